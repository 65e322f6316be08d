#pragma once
// Generals::FloatingObject bobs its object up and down around its rest height
// on the game clock (sin wave: up to maxUp above, maxDown below) and spins it
// about the up axis. Switching floatingInWorld while running re-bases the rest
// position in the new space, so the object doesn't jump.

#include <glm/glm.hpp>

#include "engine/component.h"

namespace Generals {

class FloatingObject : public engine::Component {
  public:
    // Fields, in declaration order.
    bool floatingInWorld = true;  // else in the parent's space
    float frequency = 1.0f;       // cycles per second
    float maxUp = 0.5f;
    float maxDown = 0.5f;
    float phase = 0.0f;  // seconds added to the clock
    bool rotate = true;
    float rotationSpeed = 30.0f;  // degrees per second
    bool rotateInWorld = true;
    glm::vec3 startLocalPos{0.0f};
    glm::vec3 startWorldPos{0.0f};
    bool lastFloatingInWorld = true;

    void OnCreate() override;
    void OnUpdate() override;

    // The height offset at a clock time (seconds since start).
    float OffsetAt(double time) const;
};

}  // namespace Generals
