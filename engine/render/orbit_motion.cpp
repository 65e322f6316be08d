/*
 * Sets its object's position from angle_ on creation and on each update, overwriting positions set
 * elsewhere in between.
 */
#include "engine/render/orbit_motion.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/types.h"

namespace engine {

ENGINE_TYPE(engine::OrbitMotion, "Render.OrbitMotion") {
    type.Base<Component>()
        .Field("center", &OrbitMotion::center)
        .Field("radius", &OrbitMotion::radius)
        .Field("degreesPerSecond", &OrbitMotion::degreesPerSecond)
        .Field("startAngle", &OrbitMotion::startAngle)
        .Field("bobHeight", &OrbitMotion::bobHeight);
}

void OrbitMotion::OnCreate() {
    angle_ = startAngle;
    Place();
}

void OrbitMotion::OnUpdate() {
    // Wrapping keeps the angle small, so floats stay precise: 350 + 20 becomes 10. A negative
    // speed gives negative angles, which sine and cosine handle.
    angle_ = std::fmod(angle_ + degreesPerSecond * Time().deltaTime, 360.0f);
    Place();
}

void OrbitMotion::Place() {
    float a = glm::radians(angle_);
    glm::vec3 p = center + glm::vec3(std::sin(a), 0.0f, -std::cos(a)) * radius;
    // Doubling the angle gives two bobs a turn: highest at 45 degrees, lowest at 135.
    p.y += bobHeight * std::sin(2.0f * a);
    GetTransform().SetPosition(p);
}

}  // namespace engine
