// The two timed text prompts.

#include "appear_fixture.h"
#include "ui/appear/appearances.h"
#include "ui/init/ui_init.h"
#include "ui/widgets/text_prompt.h"

namespace uitest {
namespace {

using Prompts = UiTest;

// Checks TextPrompt and JumpTextPrompt, which set a text, show a panel through its appearance and
// hide it when a timer ends. A Show while the prompt is up only changes the text and restarts the
// timer; one during the hide starts a new appearance. FakeAppearance counts the calls where only
// the order matters, while MoveAppearance is used where positions are compared. The timer follows
// scaled time, so the last test can stop it.
TEST_F(Prompts, ASecondShowReplacesTheTextAndRestartsTheTimerWithoutAppearingAgain) {
    Entity* panel = Elem(nullptr, "Prompt");
    auto* fake = panel->AddComponent<FakeAppearance>();
    auto* label = Elem(panel, "Label")->AddComponent<Text>();
    panel->SetActive(false);
    Entity* owner = world->CreateEntity("Prompts");
    owner->SetActive(false);
    auto* prompt = owner->AddComponent<UI::TextPrompt>();
    prompt->panel = panel;
    prompt->text = label;
    owner->SetActive(true);

    prompt->Show("金币不足！", 2.0f);
    EXPECT_EQ(fake->appears, 1);
    EXPECT_EQ(label->text, "金币不足！");
    RunFor(0.5f);
    prompt->Show("second", 2.0f);
    EXPECT_EQ(fake->appears, 1);
    EXPECT_EQ(label->text, "second");
    // This reaches 2.5 s less one frame after the first Show. The first timer would have ended at
    // 2.0 s, so no hide yet proves the restart.
    RunFor(2.0f - kFrame);
    EXPECT_EQ(fake->disappears, 0);
    Frames(2);
    EXPECT_EQ(fake->disappears, 1);
    EXPECT_FALSE(prompt->IsShowing());
}

TEST_F(Prompts, DurationZeroHidesOneFrameLaterAndAShowDuringTheHideAppearsAgain) {
    Entity* root = world->CreateEntity("UiRoot", canvas->GetEntity());
    root->SetActive(false);
    Entity* pe = Elem(root, "JumpPrompt");
    auto* move = pe->AddComponent<UI::MoveAppearance>();
    auto* prompt = pe->AddComponent<UI::JumpTextPrompt>();
    prompt->text = Elem(pe, "Label")->AddComponent<Text>();
    pe->SetActive(false);
    // Initialises the prompt although its own object is still inactive, which the check of its
    // appearance below relies on.
    root->AddComponent<UI::InitChildUI>();
    root->SetActive(true);
    ASSERT_EQ(prompt->appearance.Get(), move);  // taken in InitUI while hidden

    prompt->Show("短", 0.0f);
    EXPECT_TRUE(pe->ActiveSelf());
    EXPECT_EQ(prompt->text->text, "短");
    Frames(1);
    EXPECT_FALSE(prompt->IsShowing());  // Disappear is under way
    // Stops part of the way through the slide-out, so the next Show meets a hide that has not
    // finished.
    RunFor(0.1f);
    prompt->Show("again", 1.0f);  // the slide-out is interrupted by a fresh slide-in
    // The slide-in starts again from its full offset of 100, not from where the slide-out had got
    // to.
    ExpectNear(Anchored(pe), {0, 100});
    RunFor(0.9f);
    EXPECT_TRUE(pe->ActiveSelf());
    ExpectNear(Anchored(pe), {0, 0});
    // Brings the total since the second Show to 1.4 s, just past the 1.0 s of display and the 0.35
    // s slide-out.
    RunFor(0.5f);
    EXPECT_FALSE(pe->ActiveSelf());
}

TEST_F(Prompts, TheTimerStandsStillWhileTheClockIsStopped) {
    Entity* panel = Elem(nullptr, "Prompt");
    auto* fake = panel->AddComponent<FakeAppearance>();
    auto* prompt = world->CreateEntity("P")->AddComponent<UI::TextPrompt>();
    prompt->panel = panel;
    prompt->OnCreate();  // the panel was set after the component was added
    prompt->Show("x", 1.0f);
    Time().timeScale = 0.0f;
    // Three times the prompt's duration, so a timer running on unscaled time would have hidden it.
    RunFor(3.0f);
    EXPECT_EQ(fake->disappears, 0);
    Time().timeScale = 1.0f;
    // Almost the whole second is still left, since the clock stopped right after Show; 1.1 s
    // covers it with a small margin.
    RunFor(1.1f);
    EXPECT_EQ(fake->disappears, 1);
}

}  // namespace
}  // namespace uitest
