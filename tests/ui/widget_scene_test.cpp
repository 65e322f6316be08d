// The UI test scene: the panels, prompt, reward, coins, red point, bar and
// typed text wired there work together when driven through their buttons.

#include "appear_fixture.h"
#include "ui/widgets/panel_appear.h"
#include "ui/widgets/reward_display.h"
#include "ui/widgets/small_widgets.h"

namespace uitest {
namespace {

// Loads the UiTest scene itself and operates it through its own buttons, slider and toggle, so the
// tests depend on the scene's node names and wiring. Press and Find look nodes up by path below
// AppearCanvas. After a press, RunFor moves the game clock on far enough for the animation to end
// before the result is read. No component is set up here by hand, unlike in the tests of the
// single widgets.
class UiTestScene : public ::testing::Test {
  protected:
    void SetUp() override {
        world = std::make_unique<World>();
        ASSERT_NE(world->LoadSceneNow("UiTest"), nullptr);
        // Gives the freshly loaded scene one frame before a test touches it.
        world->Run(1, kFrame);
    }
    // A failed ASSERT leaves just this helper, not the calling test, which goes on after it; the
    // path in the message tells which node was missing.
    void Press(const char* path) {
        Entity* e = world->Find("AppearCanvas")->FindChild(path);
        ASSERT_NE(e, nullptr) << path;
        e->GetComponent<Button>()->Press();
    }
    Entity* Find(const char* path) { return world->Find("AppearCanvas")->FindChild(path); }
    void RunFor(float s) { world->RunFor(s, kFrame); }
    std::unique_ptr<World> world;
};

TEST_F(UiTestScene, EveryAppearKindOpensAndClosesThroughThePanelRoot) {
    // The kind completes three paths: MovePanel gives the buttons AppearButtons/OpenMovePanel and
    // AppearButtons/CloseMovePanel and the panel AppearPanels/PanelRoot/MovePanel.
    for (const char* kind : {"MovePanel", "StretchPanel", "FadePanel", "ScalePanel"}) {
        std::string open = std::string("AppearButtons/Open") + kind;
        std::string close = std::string("AppearButtons/Close") + kind;
        Press(open.c_str());
        RunFor(0.5f);
        Entity* panel = Find((std::string("AppearPanels/PanelRoot/") + kind).c_str());
        // Checked in the hierarchy because the root was hidden by the previous round's close and
        // must have been switched on again along with the panel.
        EXPECT_TRUE(panel->ActiveInHierarchy()) << kind;
        Press(close.c_str());
        RunFor(0.5f);
        EXPECT_FALSE(panel->ActiveSelf()) << kind;
        EXPECT_FALSE(Find("AppearPanels/PanelRoot")->ActiveSelf()) << kind;
    }
}

TEST_F(UiTestScene, PromptRewardCoinsBarAndTypedTextRunFromTheirControls) {
    Press("AppearButtons/ShowPrompt");
    EXPECT_EQ(Find("PromptPanel/Text")->GetComponent<Text>()->text, "金币不足！");
    EXPECT_TRUE(Find("PromptPanel")->ActiveSelf());
    RunFor(2.5f);
    EXPECT_FALSE(Find("PromptPanel")->ActiveSelf());

    Press("AppearButtons/ShowReward");
    RunFor(0.5f);
    EXPECT_TRUE(Find("RewardMask")->ActiveSelf());
    ExpectNear(Find("RewardIcon")->GetComponent<RectTransform>()->Size(), {220, 110});
    // The reward's icon is its own close button.
    Find("RewardIcon")->GetComponent<Button>()->Press();
    RunFor(0.5f);
    EXPECT_FALSE(Find("RewardMask")->ActiveSelf());

    Press("AppearButtons/FlyCoins");
    EXPECT_TRUE(Find("Coins/Coin0")->ActiveSelf());
    // Slightly longer than the 1.15 s flight. The coins are hidden by then, while the counter they
    // fly to stays on screen here.
    RunFor(1.25f);
    EXPECT_FALSE(Find("Coins/Coin0")->ActiveSelf());
    EXPECT_TRUE(Find("CoinCounter")->ActiveSelf());

    // No frame runs before the text is read, so the slider has to pass its value on to the bar
    // inside SetValue. The toggle and its red point work the same way.
    Find("RatioSlider")->GetComponent<Slider>()->SetValue(0.25f);
    EXPECT_EQ(Find("RatioBar/Text")->GetComponent<Text>()->text, "25%");
    Find("RedPointButton")->GetComponent<Toggle>()->SetIsOn(false);
    EXPECT_FALSE(Find("RedPointButton/RedPoint")->GetComponent<Image>()->Enabled());

    // With the runs above, 7.75 s have passed since the scene was loaded, enough for the whole
    // sentence to be typed.
    RunFor(3.0f);
    EXPECT_EQ(Find("TypedText")->GetComponent<Text>()->text, "欢迎来到游乐场，点一点按钮看看效果。");
}

}  // namespace
}  // namespace uitest
