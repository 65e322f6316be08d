/*
 * Produces a velocity that the character rig can read through IVelocity. StartSlide and ShortSlide
 * each set it, remember its horizontal part and restart the clock; every physics step then scales
 * that remembered part down until the push ends.
 */
#include "games/slide/slide_velocity.h"

#include <algorithm>

#include "engine/clock.h"
#include "engine/transform.h"
#include "engine/types.h"

namespace Slides {

void SlideVelocity::StartSlide() {
    if (Characters::GravityVelocity* g = gravityVelocity.Get()) g->ResetVelocity();
    const glm::vec3 f = GetTransform().Forward();
    // The forward axis is not flattened to unit length, so pitch costs speed: at 45 degrees, 20
    // becomes about 14.1.
    velocity = glm::vec3(startSlideSpeed * f.x, yVelocity, startSlideSpeed * f.z);
    initialXZVelocity_ = glm::vec3(velocity.x, 0.0f, velocity.z);
    slideElapsed_ = 0.0f;
    // Facing straight up or down leaves no horizontal push, so no fade would run to clear the
    // upward part.
    if (initialXZVelocity_.x == 0.0f && initialXZVelocity_.z == 0.0f) {
        velocity.y = 0.0f;
        sliding_ = false;
    } else {
        sliding_ = true;
    }
}

void SlideVelocity::ShortSlide(float speed) {
    if (speed <= 0.0f) speed = glm::length(glm::vec2(velocity.x, velocity.z));
    if (speed <= 0.0f) return;
    glm::vec3 d = GetTransform().Forward();
    d.y = 0.0f;
    if (d.x == 0.0f && d.z == 0.0f) d = glm::vec3(0.0f, 0.0f, 1.0f);
    const float len = glm::length(d);
    d = len < 1e-5f ? glm::vec3(0.0f) : d / len;
    // The vertical part is kept, so a push during a throw doesn't cut its rise.
    velocity = glm::vec3(speed * d.x, velocity.y, speed * d.z);
    initialXZVelocity_ = glm::vec3(velocity.x, 0.0f, velocity.z);
    slideElapsed_ = 0.0f;
    sliding_ = initialXZVelocity_.x != 0.0f || initialXZVelocity_.z != 0.0f;
}

void SlideVelocity::HandleSlideDecay(float dt) {
    if (!sliding_) return;
    slideElapsed_ += dt;
    const float t = std::clamp(slideElapsed_ / kFadeSeconds, 0.0f, 1.0f);
    // Scaling the starting value, not the current one, keeps the fade linear: 20 is 10 after 0.75
    // s. The y part stays constant until the end, when everything drops to zero.
    velocity.x = initialXZVelocity_.x * (1.0f - t);
    velocity.z = initialXZVelocity_.z * (1.0f - t);
    if (t >= 1.0f) {
        velocity = glm::vec3(0.0f);
        sliding_ = false;
    }
}

void SlideVelocity::OnFixedUpdate() {
    HandleSlideDecay(engine::Time().fixedDeltaTime);
}

}  // namespace Slides

ENGINE_TYPE(Slides::SlideVelocity, "Slides.SlideVelocity") {
    using V = Slides::SlideVelocity;
    type.Base<engine::Component>()
        .Field("yVelocity", &V::yVelocity)
        .Field("startSlideSpeed", &V::startSlideSpeed)
        .Field("gravityVelocity", &V::gravityVelocity)
        .Field("velocity", &V::velocity)
        .Method("StartSlide", &V::StartSlide)
        .Method("ShortSlide", &V::ShortSlide);
}
