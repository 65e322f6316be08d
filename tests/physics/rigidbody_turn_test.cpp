// Turning a kinematic body from code: the entity and its collider in the
// physics world turn together, at once.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/entity.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody_turn.h"
#include "engine/world.h"

namespace {

TEST(RigidbodyTurn, AKinematicBodyTurnsWithItsCollider) {
    engine::World world;
    world.CreateEmptyScene("Test");
    engine::Entity* e = world.CreateEntity("Plank");
    e->GetTransform().SetPosition({0, 0, 5});
    e->AddComponent<engine::BoxCollider>()->size = {6, 1, 0.2f};  // wide along x, thin along z
    auto* body = e->AddComponent<engine::Rigidbody>();
    body->SetKinematic(true);
    world.Step(1.0f / 60);

    // A ray along z at x = 2 hits the plank lying across it...
    EXPECT_TRUE(engine::Physics::Raycast({2, 0, 0}, {0, 0, 1}, 20.0f));
    // ...and misses once it is turned a quarter about the vertical axis.
    engine::MoveRotation(*body, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    EXPECT_FALSE(engine::Physics::Raycast({2, 0, 0}, {0, 0, 1}, 20.0f));
    EXPECT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20.0f));
    const glm::quat r = e->GetTransform().Rotation();
    EXPECT_NEAR(std::abs(glm::dot(r, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)))), 1.0f, 1e-5f);
    world.Step(1.0f / 60);
    EXPECT_FALSE(engine::Physics::Raycast({2, 0, 0}, {0, 0, 1}, 20.0f)) << "the step keeps the turn";
}

}  // namespace
