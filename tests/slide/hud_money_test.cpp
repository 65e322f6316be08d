/*
 * Checks the coin icon's pulse and its sounds by raising climb events and stepping frames by hand.
 * A start event begins a loop that grows the icon and brings it back within 0.2 s, then pauses for
 * a time taken from the climb speed. Either end event, or hiding the HUD, stops the loop and puts
 * the icon back at its base scale. A separate watcher loop compares the money label with what it
 * last saw and asks the audio group for a sound.
 */
#include <gtest/gtest.h>

#include "core/tools/audio_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "games/slide/hud.h"
#include "slide_fixture.h"

using namespace Slides;
using slidetest::SlideFixture;

// Wires one animation to a player action, an icon and three separate channels. The icon lives on
// its own entity, so switching the HUD off doesn't switch the icon off.
class CoinPulseTest : public SlideFixture {
  protected:
    std::shared_ptr<EventSystems::EventSO> startClimb = Channel(), endClimb = Channel(), finish = Channel();
    ClimbSlideAction* action = nullptr;
    engine::ui::RectTransform* icon = nullptr;
    GetMoneyAnimation* anim = nullptr;
    engine::Entity* hud = nullptr;

    void SetUp() override {
        // The base set-up comes first because Make needs its world.
        SlideFixture::SetUp();
        Make("Player", [&](engine::Entity& e) { action = e.AddComponent<ClimbSlideAction>(); });
        Make("Icon", [&](engine::Entity& e) { icon = e.AddComponent<engine::ui::RectTransform>(); });
        // A base other than 1 tells a real restore from a reset to unit scale.
        icon->GetEntity()->GetTransform().SetLocalScale({2, 2, 1});
        // The action and the icon have to exist by now, since the callback copies their pointers.
        hud = Make("Hud", [&](engine::Entity& e) {
            anim = e.AddComponent<GetMoneyAnimation>();
            anim->startClimb = startClimb;
            anim->endClimb = endClimb;
            anim->climbFinish = finish;
            anim->climb = action;
            anim->scaleTarget = icon;
        });
    }
    glm::vec3 Scale() const { return icon->GetEntity()->GetTransform().LocalScale(); }
};

// Between speeds 0 and 1000 the pause falls in a straight line from 0.5 s to 0.15 s, and outside
// that range it stays at the nearer end. At 250, a quarter of the way, it is 0.5 - 0.25 x 0.35 =
// 0.4125.
TEST_F(CoinPulseTest, PauseBetweenPulsesShrinksWithClimbSpeed) {
    struct Case {
        float speed, pause;
    } cases[] = {{-5, 0.5f}, {0, 0.5f}, {250, 0.4125f}, {500, 0.325f}, {1000, 0.15f}, {5000, 0.15f}};
    for (const Case& c : cases) {
        action->climbSpeed = c.speed;
        EXPECT_NEAR(anim->GetCoinInterval(), c.pause, 1e-5f) << c.speed;
    }
    // Without an action there is no speed to read, and the longest pause applies.
    anim->climb = nullptr;
    EXPECT_FLOAT_EQ(anim->GetCoinInterval(), 0.5f);
    // Equal speed bounds never divide by zero.
    anim->climb = action;
    // With no range left the pause becomes a step: 0.5 s up to the bound of 100, 0.15 s just above
    // it.
    anim->coinIntervalSpeedMin = anim->coinIntervalSpeedMax = 100.0f;
    action->climbSpeed = 100.0f;
    EXPECT_FLOAT_EQ(anim->GetCoinInterval(), 0.5f);
    action->climbSpeed = 100.5f;
    EXPECT_FLOAT_EQ(anim->GetCoinInterval(), 0.15f);
}

TEST_F(CoinPulseTest, PulseRisesToThePeakAndBackThenRepeatsUntilTheClimbEnds) {
    action->climbSpeed = 0.0f;  // 0.5 s pauses
    startClimb->Invoke();
    // The loop is already running when Invoke returns, before a frame has passed.
    ASSERT_TRUE(anim->IsPulsing());
    EXPECT_EQ(anim->_coinOriginalScale, glm::vec3(2, 2, 1));
    float peak = 0.0f;
    for (int i = 0; i < 10; ++i) {  // 0.2 s: one pulse
        Frame(0.02f);
        // The scale is sampled once a frame, and the exact top may fall between two samples; hence
        // the tolerance of 0.05 below.
        peak = std::max(peak, Scale().x);
    }
    EXPECT_NEAR(peak, 2.4f, 0.05f);  // 1.2 x the base
    Frame(0.02f);
    EXPECT_EQ(Scale(), glm::vec3(2, 2, 1));  // back at rest during the pause
    // 0.5 s of pause and then 0.06 s more, enough to be inside the second pulse.
    for (int i = 0; i < 10; ++i) Frame(0.05f);
    for (int i = 0; i < 3; ++i) Frame(0.02f);
    EXPECT_GT(Scale().x, 2.0f);  // the next pulse has begun

    // A second start while the loop runs starts no other loop.
    const engine::RoutineHandle first = anim->_coinRoutine;
    // The icon is larger than its base at this moment. Capturing the scale again here would make
    // the grown size the new base, and every restart would enlarge the icon further.
    startClimb->Invoke();
    EXPECT_EQ(anim->_coinRoutine, first);
    EXPECT_EQ(anim->_coinOriginalScale, glm::vec3(2, 2, 1));

    finish->Invoke();  // the top exit ends it as the end-climb does
    EXPECT_FALSE(anim->IsPulsing());
    EXPECT_EQ(Scale(), glm::vec3(2, 2, 1));
    for (int i = 0; i < 20; ++i) Frame(0.05f);
    EXPECT_EQ(Scale(), glm::vec3(2, 2, 1));

    // Starting again after a stop must work. One frame later the icon has left its base, so the
    // exact match below proves that stopping resets it at once.
    startClimb->Invoke();
    Frame(0.02f);
    endClimb->Invoke();
    EXPECT_FALSE(anim->IsPulsing());
    EXPECT_EQ(Scale(), glm::vec3(2, 2, 1));
}

TEST_F(CoinPulseTest, HidingTheHudMidPulseLeavesTheIconAtRest) {
    startClimb->Invoke();
    // 0.1 s is halfway through the pulse, when the icon is well above its base.
    for (int i = 0; i < 5; ++i) Frame(0.02f);
    ASSERT_GT(Scale().x, 2.0f);
    hud->SetActive(false);
    EXPECT_EQ(Scale(), glm::vec3(2, 2, 1));
    hud->SetActive(true);
    // The start event is heard again after reactivation, and the base is captured anew from the
    // restored icon.
    startClimb->Invoke();
    EXPECT_EQ(anim->_coinOriginalScale, glm::vec3(2, 2, 1));  // never builds on a grown icon
}

TEST_F(CoinPulseTest, NoIconOrNoChannelsMeansNoPulse) {
    anim->scaleTarget = nullptr;
    // The handler is called directly, so the missing icon is the only thing that can prevent a
    // pulse.
    anim->OnStartClimb();
    EXPECT_FALSE(anim->IsPulsing());

    GetMoneyAnimation* bare = nullptr;
    Make("Bare", [&](engine::Entity& e) {
        bare = e.AddComponent<GetMoneyAnimation>();
        bare->scaleTarget = icon;
    });
    bare->PlaySoundOnce();  // no audio group: nothing
    // Switching off and on goes through the unsubscribe and subscribe steps, which have to accept
    // channels that were not set.
    bare->SetEnabled(false);
    bare->SetEnabled(true);
    EXPECT_FALSE(bare->IsPulsing());
}

// The coin group's turn counter tells how many sounds were asked for.
TEST_F(CoinPulseTest, EachPulsePlaysOneCoinSoundAndTheWatcherPlaysOnChanges) {
    Tools::AudioGroup* group = nullptr;
    engine::ui::Text* money = nullptr;
    Make("Coins", [&](engine::Entity& e) {
        group = e.AddComponent<Tools::AudioGroup>();
        // Many more slots than the test requests sounds, so the turn counter can be read as a
        // plain count.
        group->audioSources.resize(100);
        money = e.AddComponent<engine::ui::Text>();
        money->text = "0";
    });
    anim->audioGroup = group;
    anim->moneyText = money;
    action->climbSpeed = 1000.0f;  // 0.2 s pulse + 0.15 s pause
    startClimb->Invoke();
    // The first sound comes with the start event itself, not with the next frame.
    EXPECT_EQ(group->currentIndex, 1);
    // Pulses begin at about 0, 0.35 and 0.7 s; a fourth would come only at 1.05 s.
    for (int i = 0; i < 45; ++i) Frame(0.02f);  // 0.9 s: the third pulse has begun
    EXPECT_EQ(group->currentIndex, 3);
    endClimb->Invoke();

    group->currentIndex = 0;
    anim->StartPlayLoop();
    for (int i = 0; i < 5; ++i) Frame(0.05f);
    EXPECT_EQ(group->currentIndex, 0);  // unchanged label: silence
    // Five frames follow a single change, and only one sound may result: the watcher has to
    // remember the new text.
    money->text = "35";
    for (int i = 0; i < 5; ++i) Frame(0.05f);
    EXPECT_EQ(group->currentIndex, 1);
    money->text = "0";  // back to zero: no sound
    for (int i = 0; i < 5; ++i) Frame(0.05f);
    EXPECT_EQ(group->currentIndex, 1);
    anim->SetEnabled(false);  // switching off ends the watcher
    money->text = "70";
    for (int i = 0; i < 5; ++i) Frame(0.05f);
    EXPECT_EQ(group->currentIndex, 1);
}
