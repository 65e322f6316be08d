#pragma once
// The turns and look-ups the Treasure game's components share.

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/clock.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/world.h"

namespace Treasures {

// The shortest turn that takes the direction `from` onto `to` (both unit length).
inline glm::quat FromTo(const glm::vec3& from, const glm::vec3& to) {
    const float d = glm::dot(from, to);
    if (d > 0.99999f) return glm::quat(1, 0, 0, 0);
    if (d < -0.99999f) {
        glm::vec3 axis = glm::cross(glm::vec3(1, 0, 0), from);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(glm::vec3(0, 0, 1), from);
        return glm::angleAxis(3.14159265f, glm::normalize(axis));
    }
    const glm::vec3 c = glm::cross(from, to);
    return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

// The rotation whose forward is `dir`, upright.
inline glm::quat LookRotation(const glm::vec3& dir) {
    glm::vec3 f = glm::normalize(dir);
    glm::vec3 r = glm::normalize(glm::cross(glm::vec3(0, 1, 0), f));
    glm::vec3 u = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, u, f));
}

// Turns `body` toward the horizontal part of `v`, as the walking actions do.
inline void TurnToward(engine::Entity* body, const glm::vec3& v, float sharpness) {
    if (!body || v.x * v.x + v.z * v.z <= 1e-4f) return;
    const float f = std::min(1.0f, sharpness * engine::Time().deltaTime);
    body->GetTransform().SetRotation(glm::slerp(body->GetTransform().Rotation(), LookRotation({v.x, 0.0f, v.z}), f));
}

// The world of `c`, or the current one while it has none.
inline engine::World* WorldOf(const engine::Component& c) {
    return c.GetWorld() ? c.GetWorld() : engine::World::Current();
}

}  // namespace Treasures
