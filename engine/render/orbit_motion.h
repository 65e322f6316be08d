#pragma once
// Moves its object round a circle on the XZ plane ("Render.OrbitMotion"): a
// small driver for showcase and benchmark scenes (trails need something moving).

#include <glm/glm.hpp>

#include "engine/component.h"

namespace engine {

class OrbitMotion : public Component {
public:
    glm::vec3 center{0.0f};
    float radius = 2.0f;
    float degreesPerSecond = 90.0f;
    float startAngle = 0.0f;  // degrees; 0 = towards -Z from the centre
    float bobHeight = 0.0f;   // up and down by this much, twice a turn

    float Angle() const { return angle_; }
    void OnCreate() override;
    void OnUpdate() override;

private:
    void Place();
    float angle_ = 0.0f;
};

}  // namespace engine
