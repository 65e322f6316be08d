// Slide and Jump, headless: while a window that covers the screen is open,
// scripted movement and the jump button don't move the character, the HUD's
// buttons (on other canvases) don't answer, and the window's own close button
// still works; once it is closed the character moves again.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/events/event_bus.h"
#include "core/save/save_system.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"
#include "scene_test.h"

namespace fs = std::filesystem;

namespace {

using gametest::kFrame;

struct WindowCase {
    const char* scene;
    const char* openButton;   // the HUD button that opens the window
    const char* window;       // the window's object
    const char* closeButton;  // below the window
    const char* otherButton;  // a HUD button that opens another window
    const char* otherWindow;
};

class CoveringWindow : public gametest::SceneTest, public ::testing::WithParamInterface<WindowCase> {
  protected:
    // Rewarded videos as a player meets them.
    bool InstantVideos() const override { return false; }

    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) world->Step(kFrame);
    }
    // How far the feet move in `seconds` of holding forward and tapping jump.
    glm::vec2 MoveAndJump(float seconds, float* rise) {
        const glm::vec3 start = player->GetTransform().Position();
        float top = start.y;
        input.SetAxis("Vertical", 1.0f);
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (i % 20 == 0) input.Press("Jump");
            if (i % 20 == 5) input.Release("Jump");
            world->Step(kFrame);
            top = std::max(top, player->GetTransform().Position().y);
        }
        input.Clear();
        Run(0.5f);
        const glm::vec3 end = player->GetTransform().Position();
        *rise = top - start.y;
        return {end.x - start.x, end.z - start.z};
    }

    engine::Entity* player = nullptr;
};

TEST_P(CoveringWindow, StopsTheCharacterAndTheHudButKeepsItsOwnButtons) {
    const WindowCase& c = GetParam();
    ASSERT_TRUE(world->LoadScene(c.scene));
    world->Step(kFrame);
    player = world->FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    Run(1.0f);

    engine::Entity* window = world->Find(c.window, true);
    ASSERT_NE(window, nullptr) << c.window;
    ASSERT_FALSE(Shown(window));
    Tap(world->Find(c.openButton));
    Run(0.5f);
    ASSERT_TRUE(Shown(window)) << c.window << " did not open";

    float rise = 0.0f;
    const glm::vec2 moved = MoveAndJump(1.5f, &rise);
    EXPECT_LT(glm::length(moved), 0.05f) << c.scene << ": walked under the open window";
    EXPECT_LT(rise, 0.05f) << c.scene << ": jumped under the open window";

    // The HUD lies on other canvases: its buttons don't answer.
    engine::Entity* other = world->Find(c.otherWindow, true);
    ASSERT_NE(other, nullptr) << c.otherWindow;
    Tap(world->Find(c.otherButton));
    Run(0.5f);
    EXPECT_FALSE(Shown(other)) << c.otherWindow << " opened over " << c.window;

    engine::Entity* close = window->FindChild(c.closeButton);
    ASSERT_NE(close, nullptr) << c.closeButton;
    Tap(close);
    Run(1.0f);
    EXPECT_FALSE(Shown(window)) << c.window << " did not close";

    const glm::vec2 free = MoveAndJump(1.5f, &rise);
    EXPECT_GT(glm::length(free), 0.3f) << c.scene << ": the character does not move once the window is closed";
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, CoveringWindow,
    ::testing::Values(WindowCase{"Jump", "EvolveOpen", "EvolutionPanel", "Window/Close", "ShoeOpen", "ShoeShop"},
                      WindowCase{"Slide", "ShopButton", "ToolShop", "Window/CloseButton", "PetButton", "PetPanel"}),
    [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
