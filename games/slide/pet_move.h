#pragma once
// PetMove: the follow movement of a pet model shown beside the player, used by
// the pet points of every game (Slide, Jump and the games built on the Jump
// pets). Every physics step while `petPoint` is set:
//   1. glide: a critically damped spring toward petPoint + offset (it never
//      passes the target: an overshoot ends on the target with zero velocity);
//   2. turn: toward petPoint (about the vertical axis only with onlyYaw), at
//      most rotationSpeed * response degrees per second, where response =
//      clamp(1 - cos, 0, 1) ^ rotationResponseExponent; no turn while the
//      cosine is at least rotationDotThreshold;
//   3. sway: while farther than rollSwayDistanceThreshold, a roll about its own
//      forward axis of rollSwayAngle * sin(rollPhase) degrees is added per
//      step; close to the point the roll is removed at once and the phase reset.
// Registered as "Slides.PetMove".

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>

#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"

namespace Slides {

class PetMove : public engine::Component {
  public:
    // Fields, in declaration order (the pet points set petPoint and smoothTime).
    engine::Ref<engine::Entity> petPoint;  // the point to follow; nothing happens without one
    glm::vec3 offset{0.0f};
    float smoothTime = 0.1f;
    float maxSpeed = std::numeric_limits<float>::infinity();
    float rotationSpeed = 360.0f;  // degrees per second
    bool onlyYaw = true;
    float rotationDotThreshold = 0.999f;
    float rotationResponseExponent = 1.0f;
    float rollSwayDistanceThreshold = 0.2f;
    float rollSwayAngle = 1.5f;      // degrees
    float rollSwayFrequency = 2.3f;  // cycles per second
    float rollPhase = 0.0f;          // radians
    glm::vec3 velocity{0.0f};        // the spring's state

    void OnFixedUpdate() override;
    // One step of dt seconds (what the physics step runs; tests call it directly).
    void Step(float dt);
};

// The critically damped spring of one glide step. Moves `current` toward
// `target`, updating `velocity`; the result never passes the target.
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float maxSpeed, float dt);

// `from` turned toward `to` by at most maxDegrees (reaching `to` when it is closer).
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);

}  // namespace Slides
