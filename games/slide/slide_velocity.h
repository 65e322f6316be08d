#pragma once
// SlideVelocity: the Slide game's own velocity source on the character rig:
// the throw out of the water at the end of a slide and the horizontal push onto
// the end platform. Both fade out linearly over kFadeSeconds.

#include <glm/glm.hpp>

#include "character/motion/motion.h"
#include "engine/component.h"
#include "engine/object.h"

namespace Slides {

class SlideVelocity : public engine::Component, public Characters::IVelocity {
  public:
    static constexpr float kFadeSeconds = 1.5f;

    float yVelocity = 10.0f;        // upward part of the throw
    float startSlideSpeed = 20.0f;  // forward part of the throw
    engine::Ref<Characters::GravityVelocity> gravityVelocity;
    glm::vec3 velocity{0.0f};

    glm::vec3 Velocity() const override { return velocity; }
    bool Sliding() const { return sliding_; }

    // The throw out of the water along the object's forward axis.
    void StartSlide();
    // A horizontal push along the flattened forward axis; a speed <= 0 takes the
    // current horizontal speed.
    void ShortSlide(float shortSlideSpeed);
    // One step of the fade (every physics step).
    void HandleSlideDecay(float dt);
    void OnFixedUpdate() override;

  private:
    bool sliding_ = false;
    float slideElapsed_ = 0.0f;
    glm::vec3 initialXZVelocity_{0.0f};
};

}  // namespace Slides
