// The look every playable scene shares: a sky behind the view and the light of
// an environment, and a soft shadow on the ground under the character that
// follows it (also up in the air, smaller).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "character/shadow/blob_shadow.h"
#include "core/events/event_bus.h"
#include "core/save/save_system.h"
#include "engine/input.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/world.h"
#include "scene_test.h"

namespace fs = std::filesystem;

namespace {

using gametest::kFrame;

class SceneLook : public gametest::SceneTest, public ::testing::WithParamInterface<const char*> {
  protected:
    // Rewarded videos as a player meets them.
    bool InstantVideos() const override { return false; }

    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) world->Step(kFrame);
    }
};

TEST_P(SceneLook, SkyEnvironmentLightAndAShadowUnderTheCharacter) {
    ASSERT_TRUE(world->LoadScene(GetParam()));
    Run(1.0f);
    engine::Camera* cam = engine::Camera::Main();
    ASSERT_NE(cam, nullptr);
    const glm::vec4 sky = cam->backgroundColor;
    EXPECT_GT(sky.b, 0.8f) << "a daylight sky, not the dark default";
    EXPECT_GT(sky.g, 0.6f);
    EXPECT_NE(world->FindObjectOfType<engine::Environment>(), nullptr) << "no environment light";

    engine::Entity* player = world->FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    auto* shadow = world->FindObjectOfType<Characters::BlobShadow>();
    ASSERT_NE(shadow, nullptr);
    ASSERT_TRUE(shadow->Grounded());
    auto* renderer = shadow->GetEntity()->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_TRUE(renderer->Enabled());
    auto under = [&] {
        const glm::vec3 p = player->GetTransform().Position(), s = shadow->GetTransform().Position();
        return glm::length(glm::vec2(p.x - s.x, p.z - s.z));
    };
    EXPECT_LT(under(), 0.05f);
    EXPECT_LT(std::abs(shadow->GetTransform().Position().y - player->GetTransform().Position().y), 0.2f)
        << "standing: the shadow lies at the feet";
    const float standing = shadow->GetTransform().LocalScale().x;

    // Up in the air the shadow stays on the ground, under the character, smaller.
    input.Press("Jump");
    float highest = 0.0f, smallest = standing;
    for (int i = 0; i < 40; ++i) {
        world->Step(kFrame);
        if (i == 5) input.Release("Jump");
        const float height = player->GetTransform().Position().y - shadow->GetTransform().Position().y;
        if (height > highest) {
            highest = height;
            smallest = shadow->GetTransform().LocalScale().x;
        }
        EXPECT_LT(under(), 0.05f);
    }
    ASSERT_GT(highest, 0.3f) << "the character did not jump";
    EXPECT_LT(smallest, standing);
}

INSTANTIATE_TEST_SUITE_P(Games, SceneLook, ::testing::Values("Slide", "Jump"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
