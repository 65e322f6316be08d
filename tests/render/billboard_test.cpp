/*
 * Checks how a billboard turns its entity on a world step, and the blend, depth and culling state
 * of the ParticleAdditive shader. The pose test moves the tagged main camera through a table of
 * poses, steps the world once for each and reads the billboard's transform back. A second camera
 * stays still and is followed only at the end, when it is assigned to the billboard directly.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/entity.h"
#include "engine/render/billboard.h"
#include "engine/render/camera.h"
#include "engine/render/shader.h"
#include "engine/world.h"

using engine::Billboard;

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(BillboardTest, TheQuadFrontFacesTheCameraFromAnyPose) {
    engine::World world;
    world.CreateEmptyScene("T");
    engine::Entity* camEntity = world.CreateEntity("Cam");
    camEntity->SetTag("MainCamera");
    camEntity->AddComponent<engine::Camera>();
    engine::Entity* other = world.CreateEntity("Other");
    other->GetTransform().SetPosition({0, 50, 0});
    // Pitched 90 degrees, this camera looks straight down, a direction no pose in the table has,
    // so the last check can tell which camera was followed.
    other->GetTransform().SetEulerAngles({90, 0, 0});
    auto* otherCam = other->AddComponent<engine::Camera>();
    engine::Entity* glow = world.CreateEntity("Glow");
    glow->GetTransform().SetPosition({3, 0, 6});
    // A scale other than 1, so the check after each step would notice a turn that resets or skews
    // it.
    glow->GetTransform().SetLocalScale({2, 2, 2});
    auto* board = glow->AddComponent<Billboard>();

    struct Case {
        glm::vec3 position, euler;
        bool upright;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, false},     {{0, 5, -4}, {35, 20, 0}, false}, {{10, 2, 9}, {-10, -120, 15}, false},
        {{0, 5, -4}, {35, 20, 0}, true},   {{10, 8, 9}, {40, -120, 15}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << " " << c.euler.y << (c.upright ? " upright" : ""));
        camEntity->GetTransform().SetPosition(c.position);
        camEntity->GetTransform().SetEulerAngles(c.euler);
        board->upright = c.upright;
        world.Step(0.02f);
        const engine::Transform& t = glow->GetTransform();
        glm::vec3 front = t.Rotation() * glm::vec3(0, 0, -1);  // the quad's visible side
        glm::vec3 toCamera = glm::normalize(c.position - t.Position());
        if (c.upright) {
            ExpectNear(t.Rotation() * glm::vec3(0, 1, 0), {0, 1, 0});
            // Upright boards only yaw, so height is dropped before comparing: a camera at (0, 5,
            // -4) is (-3, 5, -10) from the board, which flattens to about (-0.29, 0, -0.96). The
            // poses must keep some horizontal distance, since a camera straight above would leave
            // a zero vector to normalize.
            glm::vec3 flat = glm::normalize(glm::vec3(toCamera.x, 0, toCamera.z));
            ExpectNear(front, flat);
        } else {
            const engine::Transform& ct = camEntity->GetTransform();
            // Otherwise the board copies the camera's rotation and does not aim at its position:
            // with the camera at the origin, front is (0, 0, -1) while toCamera is about (-0.45,
            // 0, -0.89).
            ExpectNear(front, ct.Rotation() * glm::vec3(0, 0, -1));
            ExpectNear(t.Rotation() * glm::vec3(0, 1, 0), ct.Rotation() * glm::vec3(0, 1, 0));
            EXPECT_GT(glm::dot(front, toCamera), 0.0f);
        }
        ExpectNear(t.LossyScale(), {2, 2, 2});
    }

    // A camera of its own wins over the main one.
    board->upright = false;
    board->camera = otherCam;
    world.Step(0.02f);
    ExpectNear(glow->GetTransform().Rotation() * glm::vec3(0, 0, 1), {0, -1, 0});
}

TEST(BillboardTest, TheAdditiveMaterialAddsWithoutWritingDepth) {
    const engine::ShaderSource* s = engine::FindShader("ParticleAdditive");
    ASSERT_NE(s, nullptr);
    // Fatal, because the checks below index the first pass.
    ASSERT_EQ(s->passes.size(), 1u);
    EXPECT_EQ(s->passes[0].blend, engine::BlendMode::Additive);
    EXPECT_FALSE(s->passes[0].depthWrite);
    EXPECT_FALSE(s->passes[0].cullBack);
}

}  // namespace
