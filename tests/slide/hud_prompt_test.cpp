/*
 * Covers the HUD parts that show or hide something after an event: the payout prompt, the tired
 * banner, the pause screen and the start panel. An event or a button press starts a delay, and
 * Wait steps the world to just before and just after the moment it runs out. The payout prompt is
 * the delicate one, because a new climb may begin while an earlier close is still pending.
 */
#include <gtest/gtest.h>

#include "engine/clock.h"
#include "engine/ui/controls.h"
#include "games/slide/hud.h"
#include "slide_fixture.h"
#include "ui/init/ui_init.h"

using namespace Slides;
using slidetest::SlideFixture;

// The panel starts hidden, so seeing it active proves that the prompt opened it.
class HudPromptTest : public SlideFixture {
  protected:
    std::shared_ptr<EventSystems::EventSO> startClimb = Channel(), complete = Channel();
    ClimbSlide* climb = nullptr;
    engine::Entity* panel = nullptr;
    MoneyPrompt* prompt = nullptr;

    void SetUp() override {
        SlideFixture::SetUp();
        Make("Climb", [&](engine::Entity& e) { climb = e.AddComponent<ClimbSlide>(); });
        panel = Make("Panel");
        panel->SetActive(false);
        Make("Prompt", [&](engine::Entity& e) {
            prompt = e.AddComponent<MoneyPrompt>();
            prompt->startClimb = startClimb;
            prompt->slideCompelet = complete;
            prompt->panel = panel;
            prompt->climbSlide = climb;
        });
    }
    void Wait(float seconds) {
        // Steps of 0.05 s; the small margin keeps rounding in the running sum from adding a frame,
        // so 2.0 s gives 40 frames and not 41.
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f) Frame(0.05f);
    }
};

TEST_F(HudPromptTest, PayoutPromptHidesThreeSecondsAfterTheSlide) {
    startClimb->Invoke();
    EXPECT_TRUE(panel->ActiveSelf());
    complete->Invoke();
    // 2.9 s and then 3.1 s in total bracket the 3 s delay without relying on the exact frame.
    Wait(2.9f);
    EXPECT_TRUE(panel->ActiveSelf());
    Wait(0.2f);
    EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(HudPromptTest, ANewClimbKeepsThePromptUp) {
    startClimb->Invoke();
    complete->Invoke();
    Wait(2.0f);
    climb->isClimbing = true;  // a new climb 2 s after the slide
    startClimb->Invoke();
    // The first slide's close falls due at 3 s, inside this wait, which ends at 4 s. It must find
    // the new climb and leave the panel alone.
    Wait(2.0f);
    EXPECT_TRUE(panel->ActiveSelf());

    // The second slide completes at once: the first slide's close must not cut it short.
    climb->isClimbing = false;
    // The delay starts over from here, 4 s into the test: the panel is still up at 5.5 s and gone
    // by 7.1 s.
    complete->Invoke();
    Wait(1.5f);
    EXPECT_TRUE(panel->ActiveSelf());
    Wait(1.6f);
    EXPECT_FALSE(panel->ActiveSelf());
}

// Counts the calls and switches its entity immediately, with a duration of 0, so the banner's
// timing isn't mixed with an animation's.
class FakeAppearance : public engine::Component, public ::UI::IAppearance {
  public:
    int appeared = 0, disappeared = 0;
    float GetAppearDuration() const override { return 0.0f; }
    void Appear() override {
        ++appeared;
        GetEntity()->SetActive(true);
    }
    void Disappear() override {
        ++disappeared;
        GetEntity()->SetActive(false);
    }
};

TEST_F(HudPromptTest, TiredBannerShowsForTwoSeconds) {
    FakeAppearance* look = nullptr;
    engine::Entity* banner =
        Make("Banner", [&](engine::Entity& e) { look = e.AddComponent<FakeAppearance>(); });
    banner->SetActive(false);
    Slides::UI::YouAreTired* tired = nullptr;
    Make("Tired", [&](engine::Entity& e) {
        tired = e.AddComponent<Slides::UI::YouAreTired>();
        tired->climbSlide = climb;
        tired->panel = banner;
    });
    // The test never assigns the appearance; the banner finds it on its panel, even though that
    // panel is inactive.
    EXPECT_EQ(tired->appearance.Get(), look);
    climb->OnTired.Invoke();
    EXPECT_TRUE(banner->ActiveSelf());
    // The banner's 2 s are bracketed by 1.9 s and 2.1 s.
    Wait(1.9f);
    EXPECT_EQ(look->disappeared, 0);
    Wait(0.2f);
    EXPECT_EQ(look->disappeared, 1);
    EXPECT_FALSE(banner->ActiveSelf());

    world->Destroy(tired);
    // A frame runs between the destroy call and the event, so the removal is complete when OnTired
    // is raised.
    Frame();
    climb->OnTired.Invoke();  // a destroyed banner no longer listens
    EXPECT_EQ(look->appeared, 1);
}

TEST_F(HudPromptTest, PauseContinueClosesAfterItsDelayEvenWithTheClockStopped) {
    engine::ui::Button* button = nullptr;
    Make("Continue", [&](engine::Entity& e) { button = e.AddComponent<engine::ui::Button>(); });
    engine::Entity* dim = Make("Dim");
    SlidePause* pause = nullptr;
    engine::Entity* pauseObject = Make("Pause", [&](engine::Entity& e) {
        pause = e.AddComponent<SlidePause>();
        pause->closeObject = dim;
        pause->continueButton = button;
    });
    // With scaled time standing still, only a delay counted in real time can run out.
    engine::Time().timeScale = 0.0f;
    button->Press();
    // Still open after 0.8 s and closed after 1.0 s, so the delay must end between the two.
    Wait(0.8f);
    EXPECT_TRUE(pauseObject->ActiveSelf());
    Wait(0.2f);
    // The clock is shared by all tests in the process; leaving it stopped would freeze the ones
    // that follow.
    engine::Time().timeScale = 1.0f;
    EXPECT_FALSE(pauseObject->ActiveSelf());
    EXPECT_FALSE(dim->ActiveSelf());
}

TEST_F(HudPromptTest, StartPanelIsShownWhenTheUiStarts) {
    engine::Entity* root = Make("HUD");
    engine::Entity* start = world->CreateEntity("Start", root);
    start->AddComponent<SlideStartPanel>();
    // Hidden before the initialisation, which therefore has to reach inactive children of the
    // root.
    start->SetActive(false);
    ::UI::InitChildUI::InitAll(*root);
    EXPECT_TRUE(start->ActiveSelf());
}
