/*
 * Checks that the pause panel stops the game through the engine's time scale half a second after
 * it is shown, and that hiding, resuming or quitting sets the scale back to 1. Each test starts
 * from a hidden panel, shows it, steps the world in fixed frames and reads the scale. The scale is
 * shared beyond the fixture, so the destructor resets it for the next test.
 */
#include "shell/menu/pause_panel.h"

#include <gtest/gtest.h>

#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/ui/controls.h"
#include "engine/world.h"
#include "shell/scenes/game_scene_manager.h"
#include "ui/window/window.h"

namespace {

constexpr float kFrame = 1.0f / 50.0f;

// A pause panel as a mini-game scene holds it: hidden at first, with its two
// buttons and an appear group.
class PausePanelTest : public ::testing::Test {
  protected:
    PausePanelTest() {
        world.CreateEmptyScene("Level");
        Build();
    }
    // A new hidden panel in the world.
    void Build() {
        // A repeated call leaves the earlier panel in the world and moves the pointers to the new
        // one.
        root = world.CreateEntity("PauseUI");
        panelObject = world.CreateEntity("PausePanel", root);
        resume = world.CreateEntity("Resume", panelObject)->AddComponent<engine::ui::Button>();
        quit = world.CreateEntity("Quit", panelObject)->AddComponent<engine::ui::Button>();
        appear = panelObject->AddComponent<UI::AppearMany>();
        // Hidden before PausePanel is attached, so the panel's first showing, and with it the
        // delay, comes only after the fields below are set.
        panelObject->SetActive(false);
        panel = panelObject->AddComponent<UI::PausePanel>();
        panel->resumeButton = resume;
        panel->quitButton = quit;
        panel->appearMany = appear;
    }
    ~PausePanelTest() override { engine::Time().timeScale = 1.0f; }

    // Real time passes even at time scale 0.
    void Run(float seconds) {
        // The 1e-4 slack absorbs rounding in the sum of frames: 0.4 s is 20 frames, and a sum just
        // short of 0.4 must not add a 21st.
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) world.Step(kFrame);
    }
    float Scale() const { return engine::Time().timeScale; }

    engine::World world;
    engine::Entity* root = nullptr;
    engine::Entity* panelObject = nullptr;
    engine::ui::Button* resume = nullptr;
    engine::ui::Button* quit = nullptr;
    UI::AppearMany* appear = nullptr;
    UI::PausePanel* panel = nullptr;
};

TEST_F(PausePanelTest, TimeStopsHalfASecondOfRealTimeAfterShowing) {
    panelObject->SetActive(true);
    Run(0.4f);
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_TRUE(panel->IsPausePending());
    Run(0.16f);
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_FALSE(panel->IsPausePending());
    Run(1.0f);
    EXPECT_EQ(Scale(), 0.0f) << "stays paused while shown";
}

// Every way of hiding the panel, before and after the pause took hold, leaves
// the game running.
TEST_F(PausePanelTest, EveryHideRouteRestoresTheTimeScale) {
    enum class Route { DeactivatePanel, DeactivateParent, DestroyPanel, DisableComponent };
    for (Route route :
         {Route::DeactivatePanel, Route::DeactivateParent, Route::DestroyPanel, Route::DisableComponent}) {
        // 0.3 s hides the panel while the pause is still pending, 1.0 s once it has taken hold.
        for (float shownFor : {0.3f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << "route " << int(route) << ", shown " << shownFor << " s");
            Build();  // a fresh panel each time
            panelObject->SetActive(true);
            Run(shownFor);
            EXPECT_EQ(Scale(), shownFor < 0.5f ? 1.0f : 0.0f);
            switch (route) {
                case Route::DeactivatePanel:
                    panelObject->SetActive(false);
                    break;
                case Route::DeactivateParent:
                    // Here the panel's own active flag stays set; it is hidden only through its
                    // parent.
                    root->SetActive(false);
                    break;
                case Route::DestroyPanel:
                    world.Destroy(panelObject);
                    break;
                case Route::DisableComponent:
                    panel->SetEnabled(false);
                    break;
            }
            // Checked without a step in between, so the scale has to be restored inside the hiding
            // call itself.
            EXPECT_EQ(Scale(), 1.0f);
            // Long enough for a delay left over from the 0.3 s case to run out.
            Run(1.0f);
            EXPECT_EQ(Scale(), 1.0f) << "a hidden panel never pauses later";
        }
    }
}

TEST_F(PausePanelTest, ShowingAgainRestartsTheDelay) {
    panelObject->SetActive(true);
    Run(0.3f);
    panelObject->SetActive(false);
    panelObject->SetActive(true);
    // The panel has now been shown for 0.6 s in all, but only 0.3 s since the last showing, so an
    // old timer would have fired by now.
    Run(0.3f);
    EXPECT_EQ(Scale(), 1.0f);
    Run(0.3f);
    EXPECT_EQ(Scale(), 0.0f);
}

TEST_F(PausePanelTest, ResumeRunsTheGameAtOnceThenClosesThePanel) {
    panelObject->SetActive(true);
    Run(1.0f);
    ASSERT_EQ(Scale(), 0.0f);
    resume->Press();
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_TRUE(panelObject->ActiveSelf()) << "closing waits for the appear animations";
    // Closing falls between 0.4 s and 0.6 s after the press.
    Run(0.4f);
    EXPECT_TRUE(panelObject->ActiveSelf());
    Run(0.2f);
    EXPECT_FALSE(panelObject->ActiveSelf()) << "without a panel manager or window the panel hides itself";
    EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(PausePanelTest, ResumeBeforeThePauseTookHoldNeverPauses) {
    panelObject->SetActive(true);
    Run(0.2f);
    panel->Resume();
    Run(1.0f);
    EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(PausePanelTest, ClosingThroughThePanelManager) {
    auto* manager = root->AddComponent<Panels::PanelAppear>();
    manager->panelRoot = root;
    panel->panelAppear = manager;
    manager->OpenPanel(panelObject);
    Run(1.0f);
    ASSERT_EQ(Scale(), 0.0f);
    panel->Resume();
    Run(1.0f);
    EXPECT_FALSE(panelObject->ActiveInHierarchy());
    EXPECT_EQ(Scale(), 1.0f);
    manager->OpenPanel(panelObject);
    Run(0.6f);
    EXPECT_EQ(Scale(), 0.0f) << "the panel pauses again when opened again";
}

TEST_F(PausePanelTest, ClosingThroughItsPopupWindow) {
    auto* window = panelObject->AddComponent<UIFrame::PopupWindow>();
    int closes = 0;
    window->onCloseWindow.AddListener([&] { ++closes; });
    window->Open();
    Run(1.0f);
    ASSERT_EQ(Scale(), 0.0f);
    // Resume closes through the window on the same object, so its close event must come exactly
    // once.
    resume->Press();
    Run(0.6f);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(panelObject->ActiveSelf());
    EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(PausePanelTest, QuitToMenuRestoresTheTimeScaleFirst) {
    panelObject->SetActive(true);
    Run(1.0f);
    ASSERT_EQ(Scale(), 0.0f);
    quit->Press();
    // The scene fades run on scaled time, so the scale has to be back before a switch to the menu
    // can proceed.
    EXPECT_EQ(Scale(), 1.0f);
}

}  // namespace
