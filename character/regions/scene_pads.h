#pragma once
// Simple trigger pads for test and tutorial scenes: a trap that pushes the
// player through its TrapVelocity (on entering and every physics step inside)
// and a pad that teleports the player to a marker.

#include <glm/glm.hpp>

#include <string>

#include "engine/component.h"
#include "engine/entity.h"
#include "engine/physics/physics.h"

namespace Characters {

class TrapPushRegion : public engine::Component {
public:
    std::string enterTag = "Player";
    glm::vec3 push{0.0f, 0.0f, 10.0f};
    void OnTriggerEnter(engine::Collider& other) override { Push(other); }
    void OnTriggerStay(engine::Collider& other) override { Push(other); }

private:
    void Push(engine::Collider& other);
};

class TeleportPad : public engine::Component {
public:
    std::string enterTag = "Player";
    engine::Ref<engine::Entity> destination;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool reported_ = false;
};

}  // namespace Characters
