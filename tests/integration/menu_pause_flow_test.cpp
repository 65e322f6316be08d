// The whole road a player takes, headless: splash -> boot -> menu -> a level
// button -> the level behind the fades -> pause -> resume -> pause -> quit to
// the menu. The game's own content is used (the level is the Jump scene, which
// holds the shared pause template), in a temporary copy of the content folder.

#include <gtest/gtest.h>

#include <filesystem>

#include "core/events/event_bus.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/storage/preferences.h"
#include "engine/test_content.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"
#include "shell/menu/pause_panel.h"
#include "shell/scenes/fade_mask.h"
#include "shell/scenes/fade_mask_view.h"
#include "shell/scenes/game_scene_manager.h"

namespace {

constexpr float kFrame = 1.0f / 60;

class MenuPauseFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::filesystem::path real = engine::ContentDir();
        content = std::make_unique<TempContent>();
        std::filesystem::copy(
            real, content->Dir(),
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(std::filesystem::exists(content->Dir() / "scenes/Jump.json"));
        // The missing-scene case below needs a level without a scene file.
        std::filesystem::remove(content->Dir() / "scenes/Slide.json");
        EventSystems::EventBus::Clear();
        world = std::make_unique<engine::World>();
    }
    void TearDown() override {
        world.reset();
        content.reset();
        engine::Time().timeScale = 1.0f;
        EventSystems::EventBus::Clear();
    }

    // Real seconds of frames (also while the time scale is 0).
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) world->Step(kFrame);
    }
    // A tap in the middle of the named button, through the UI's hit test.
    void Tap(const char* name) {
        engine::Entity* e = world->Find(name);
        ASSERT_NE(e, nullptr) << name;
        auto* rt = e->GetComponent<engine::ui::RectTransform>();
        ASSERT_NE(rt, nullptr) << name;
        auto c = rt->ScreenCorners();
        const glm::vec2 centre = (c[0] + c[2]) * 0.5f;
        auto& ui = engine::ui::UiSystem::For(*world);
        ui.PointerDown(centre);
        ui.PointerUp(centre);
        world->Step(kFrame);
    }
    std::string Scene() const { return world->ActiveScene() ? world->ActiveScene()->Name() : ""; }
    float Mask() const {
        auto* m = world->FindObjectOfType<Managers::FadeMask>();
        return m ? m->Alpha() : -1.0f;
    }

    std::unique_ptr<TempContent> content;
    std::unique_ptr<engine::World> world;
};

TEST_F(MenuPauseFlowTest, MenuLevelPauseResumeQuit) {
    engine::Preferences::Default().SetInt("YinSi", 1);  // consent was given on an earlier start
    engine::LogCapture log;
    ASSERT_TRUE(world->LoadScene(0));
    Run(0.1f);
    Run(1.0f);
    ASSERT_EQ(Scene(), "Menu");
    EXPECT_EQ(Mask(), 0.0f);
    auto* maskImage = world->FindObjectOfType<Managers::FadeMaskImage>(true);
    ASSERT_NE(maskImage, nullptr) << "the boot scene draws its fade mask";

    // A level whose scene isn't there yet: one error line, the menu stays.
    Tap("LevelSlide");
    Run(1.0f);
    EXPECT_EQ(Scene(), "Menu");
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Slide"), 1);

    // The level: fade out, load, fade in.
    Tap("LevelJump");
    EXPECT_GT(Mask(), 0.0f);
    ASSERT_NE(maskImage->image.Get(), nullptr);
    EXPECT_GT(maskImage->image->color.a, 0.0f) << "the fade is visible";
    Run(0.85f);
    EXPECT_EQ(Scene(), "Jump");
    Run(1.0f);
    EXPECT_EQ(Mask(), 0.0f);
    ASSERT_NE(world->Find("JumpManagers"), nullptr);

    // Pause: the game runs for half a second of real time, then stops.
    Tap("PauseButton");
    auto* panel = world->FindObjectOfType<UI::PausePanel>();
    ASSERT_NE(panel, nullptr) << "the pause button opens the panel";
    EXPECT_EQ(engine::Time().timeScale, 1.0f);
    Run(0.6f);
    EXPECT_EQ(engine::Time().timeScale, 0.0f);
    const double frozenAt = engine::Time().time;
    Run(1.0f);
    EXPECT_EQ(engine::Time().time, frozenAt) << "game time stands still while paused";

    // Resume: running again at once; the panel goes after its animation.
    Tap("ResumeButton");
    EXPECT_EQ(engine::Time().timeScale, 1.0f);
    Run(1.0f);
    EXPECT_EQ(world->FindObjectOfType<UI::PausePanel>(), nullptr) << "the panel closed";
    EXPECT_EQ(engine::Time().timeScale, 1.0f);

    // Pause again, then quit: the fade runs because the time scale is 1.
    Tap("PauseButton");
    Run(0.6f);
    ASSERT_EQ(engine::Time().timeScale, 0.0f);
    Tap("QuitToMenuButton");
    EXPECT_EQ(engine::Time().timeScale, 1.0f);
    Run(2.0f);
    EXPECT_EQ(Scene(), "Menu");
    EXPECT_EQ(Mask(), 0.0f);
    EXPECT_EQ(engine::Time().timeScale, 1.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "切换场景Jump"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "切换场景Menu"), 2);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1) << "only the missing Slide scene";
}

}  // namespace
