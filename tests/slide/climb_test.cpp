/*
 * Checks climb speed and energy as formulas, then the full round from start to payout. ClimbSlide
 * turns the height climbed into an energy ratio, the ratio into a speed, and writes the speed to
 * the climb action. SlideManager ties this to event channels: a start begins the climb and blocks
 * an end for 0.5 s, and an accepted end stops it and requests the slide. The completion channel
 * then triggers the delayed payment. Tests place the player by hand and run frames to let the
 * components react.
 */
#include "games/slide/climb.h"

#include <gtest/gtest.h>

#include "character/actions/action_model.h"
#include "character/input/character_input.h"
#include "engine/log.h"
#include "games/slide/slide_velocity.h"
#include "games/slide/tools.h"
#include "slide_fixture.h"

using namespace Slides;
using slidetest::SlideFixture;

class ClimbTest : public SlideFixture {
  protected:
    engine::Entity* player = nullptr;
    engine::Entity* start = nullptr;
    SlideAttributes* attrs = nullptr;
    ClimbSlide* climb = nullptr;
    ClimbSlideAction* action = nullptr;

    void SetUp() override {
        SlideFixture::SetUp();
        start = Make("Start");
        player = Make("Player", [&](engine::Entity& e) {
            attrs = slidetest::AddAttributes(e);
            action = e.AddComponent<ClimbSlideAction>();
        });
        Make("Climb", [&](engine::Entity& e) {
            climb = e.AddComponent<ClimbSlide>();
            climb->playerTransform = player;
            climb->startPoint = start;
            climb->attribute = attrs;
            climb->climb = action;
        });
    }
    void SetHeight(float y) { player->GetTransform().SetPosition({0, y, 0}); }
};

TEST_F(ClimbTest, ClimbSpeedFollowsEnergyWithAFloor) {
    struct Case {
        float ratio, speed;
    } cases[] = {
        {1.0f, 20.0f}, {0.5f, 20.0f}, {0.21f, 20.0f},  // full speed above the threshold: A + 10
        {0.1f, 9.58f},                                 // 0.479 x 20
        {0.05f, 8.0f},                                 // 4.37 raised to the floor
        {0.0f, 8.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(climb->CalculatePlayerSpeed(c.ratio), c.speed, 5e-3f) << c.ratio;
    EXPECT_NEAR(climb->GetSpeedMultiplier(0.1f), 0.479f, 1e-3f);
}

// The ratio is 1 minus height over span: 142.56 / 178.2 = 0.8 leaves 0.2. With strength 20 the
// span is 252.4, so 126.2 is exactly half.
TEST_F(ClimbTest, EnergySpanGrowsWithStrength) {
    climb->StartClimb();
    SetHeight(142.56f);  // base strength 10: span 178.2, ratio 0.2
    EXPECT_NEAR(climb->CalculateEnergyRatio(), 0.2f, 1e-4f);

    ShopItemBuff tool;  // a tool of +10: A = 20, span 252.4
    tool.buffValue = 10.0f;
    attrs->AddBuff(SlideAttribute::AddSpeed, &tool);
    SetHeight(126.2f);
    EXPECT_NEAR(climb->CalculateEnergyRatio(), 0.5f, 1e-4f);
    EXPECT_NEAR(climb->CalculatePlayerSpeed(0.5f), 30.0f, 1e-4f);
    // Above the span the formula would go negative (1 - 300 / 252.4); the ratio stops at 0.
    SetHeight(300.0f);
    EXPECT_EQ(climb->CalculateEnergyRatio(), 0.0f);
    // The buff was added by address and tool is a local, so it is taken out before the test
    // returns.
    attrs->RemoveBuff(SlideAttribute::AddSpeed, &tool);
}

// The factor is applied after the floor: 8 x 2 = 16. The other way round, a tired speed such as
// 4.37 would double to 8.74 and pass the floor unchanged.
TEST_F(ClimbTest, DoubleSpeedDoublesTheFloorToo) {
    climb->displaySpeed = 2.0f;
    climb->StartClimb();
    SetHeight(170.0f);  // ratio ~0.046: tired
    climb->ClimbStep();
    EXPECT_NEAR(action->climbSpeed, 16.0f, 1e-4f);
    SetHeight(0.0f);
    climb->ClimbStep();
    EXPECT_NEAR(action->climbSpeed, 40.0f, 1e-4f);
}

// Energy is low from the start, so time is what holds the event back: none by 0.9 s, one by 1.2 s,
// no repeat by 2.2 s. StartClimb arms it again.
TEST_F(ClimbTest, TiredFiresOncePerClimbAndNotInTheFirstSecond) {
    int tired = 0;
    climb->OnTired.Add(events::ListenerId::Keyed(this, &tired), [&] { ++tired; });
    climb->StartClimb();
    SetHeight(170.0f);  // below the threshold from the start
    RunFor(0.9f);
    EXPECT_EQ(tired, 0);
    RunFor(0.3f);
    EXPECT_EQ(tired, 1);
    RunFor(1.0f);
    EXPECT_EQ(tired, 1);
    climb->StartClimb();  // a new climb may tire again
    RunFor(1.2f);
    EXPECT_EQ(tired, 2);
}

// ---- the climb controller ---------------------------------------------------------------

TEST_F(ClimbTest, EnteringTurnsTheCharacterUpTheTrack) {
    engine::Entity* track = Make("Track");
    track->GetTransform().SetLocalEulerAngles({-30.0f, 90.0f, 0.0f});  // up the track along +X
    action->slide = track;
    // Still facing down the water slide, pitch included, as the last slide left it.
    player->GetTransform().SetForward(glm::normalize(glm::vec3(-0.866f, -0.5f, 0.0f)));
    // The track is tilted by 30 degrees, but the character takes just its level direction, +X. The
    // pitch left from the slide must go as well, which is why y is compared with 0.
    action->OnEnter();
    const glm::vec3 f = player->GetTransform().Forward();
    EXPECT_NEAR(f.x, 1.0f, 1e-4f);
    EXPECT_NEAR(f.y, 0.0f, 1e-4f);
    EXPECT_NEAR(f.z, 0.0f, 1e-4f);
}

// Adds the manager, payout, money and channels around the climb of ClimbTest. Its SetUp runs the
// base one first, because the manager and payout are given climb, action and attrs.
class ClimbFlowTest : public ClimbTest {
  protected:
    std::shared_ptr<EventSystems::EventSO> startChannel = Channel();
    std::shared_ptr<EventSystems::EventSO> endChannel = Channel();
    std::shared_ptr<EventSystems::EventSO> completeChannel = Channel();
    std::shared_ptr<EventSystems::EventSO> finishChannel = Channel();
    Characters::CharacterInput* input = nullptr;
    SlideManager* manager = nullptr;
    MoneyWhenClimb* payout = nullptr;
    MoneyManager* money = nullptr;
    SlideVelocity* slideVelocity = nullptr;
    engine::Entity* anchor = nullptr;
    engine::Entity* prompt = nullptr;
    engine::Entity* walls = nullptr;

    void SetUp() override {
        ClimbTest::SetUp();
        anchor = Make("Anchor");
        prompt = Make("Prompt");
        walls = Make("Walls");
        walls->SetActive(false);
        Make("Rig", [&](engine::Entity& e) {
            input = e.AddComponent<Characters::CharacterInput>();
            slideVelocity = e.AddComponent<SlideVelocity>();
        });
        engine::Entity* moneyHolder =
            Make("Money", [&](engine::Entity& e) { money = e.AddComponent<MoneyManager>(); });
        Manager({moneyHolder});
        Make("SlideManager", [&](engine::Entity& e) {
            manager = e.AddComponent<SlideManager>();
            manager->startSlide = startChannel;
            manager->endSlide = endChannel;
            manager->characterInput = input;
            manager->climbSlide = climb;
            manager->climbAction = action;
            manager->slideVelocity = slideVelocity;
            manager->endAnchor = anchor;
            manager->endPlatformWalls = walls;
            manager->moneyPrompt = prompt;
            manager->climbFinish = finishChannel;
            payout = e.AddComponent<MoneyWhenClimb>();
            payout->climb = climb;
            payout->attributes = attrs;
            payout->moneyManager = money;
            payout->onSlideCompelete = completeChannel;
        });
        // Far above the ordinary climbs here (50 and 100), so those end through endChannel and not
        // at the top.
        anchor->GetTransform().SetPosition({0, 1000, 0});
        Frame();
    }

    // Climbs to `height` and ends the climb after the start's 0.5 s.
    void ClimbTo(float height) {
        startChannel->Invoke();
        SetHeight(height);
        RunFor(0.6f);
        endChannel->Invoke();
    }
};

// The Climb request is time-limited: present at once and gone after 0.6 s. The climb itself goes
// on until an end arrives with isChanging clear.
TEST_F(ClimbFlowTest, StartRequestsTheClimbForHalfASecond) {
    startChannel->Invoke();
    EXPECT_TRUE(climb->isClimbing);
    EXPECT_TRUE(input->inputAction.Contains(Characters::ActionName::Climb));
    EXPECT_TRUE(manager->isChanging);
    endChannel->Invoke();  // within 0.5 s: dropped
    EXPECT_TRUE(climb->isClimbing);
    RunFor(0.6f);
    EXPECT_FALSE(input->inputAction.Contains(Characters::ActionName::Climb));
    EXPECT_FALSE(manager->isChanging);
    endChannel->Invoke();
    EXPECT_FALSE(climb->isClimbing);
    EXPECT_TRUE(input->inputAction.Contains(Characters::ActionName::SlideDown));
}

TEST_F(ClimbFlowTest, EndClimbWhileNotClimbingIsIgnored) {
    endChannel->Invoke();
    EXPECT_FALSE(input->inputAction.Contains(Characters::ActionName::SlideDown));

    ClimbTo(50.0f);
    RunFor(0.6f);          // the slide request has expired
    endChannel->Invoke();  // a second end of the same climb
    EXPECT_FALSE(input->inputAction.Contains(Characters::ActionName::SlideDown));
}

// The same height pays by multiplier: 35 at 1, and 131 at 3.75 (35 x 3.75 = 131.25, without the
// fraction). total carries over, so the money ends at 35 + 131 = 166.
TEST_F(ClimbFlowTest, PayoutIsShownWhileClimbingAndPaidOnceAfterTheSlide) {
    struct Case {
        float multiplierBase;
        int pay;
    } cases[] = {{1.0f, 35}, {3.75f, 131}};
    int total = 0;
    for (const Case& c : cases) {
        attrs->attributes[SlideAttribute::MoneyMultiplier]->orginalValue = c.multiplierBase;
        ClimbTo(100.0f);
        EXPECT_EQ(payout->curentMoney, c.pay);
        completeChannel->Invoke();
        RunFor(1.1f);
        EXPECT_EQ(money->money, total) << "paid 1.2 s after the slide, not before";
        RunFor(0.2f);
        total += c.pay;
        EXPECT_EQ(money->money, total);
        EXPECT_EQ((*Stored())["money"], total);

        completeChannel->Invoke();  // raised again: the climb was paid already
        // Longer than the payment delay, so a second payment would have arrived by now.
        RunFor(1.5f);
        EXPECT_EQ(money->money, total);
    }
}

// No end is raised here: at the anchor's height the climb ends by itself within one frame, raises
// climbFinish once and hides the prompt. The walls are read after a further 0.6 s.
TEST_F(ClimbFlowTest, TopExitPushesOntoThePlatformAndPaysNothing) {
    int finished = 0;
    finishChannel->Subscribe(
        events::ListenerId::Keyed(this, &finished), [&] { ++finished; }, manager);
    startChannel->Invoke();
    SetHeight(1000.0f);
    Frame();
    EXPECT_FALSE(climb->isClimbing);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(prompt->ActiveSelf());
    EXPECT_NEAR(slideVelocity->Velocity().z, 10.0f, 0.5f);
    RunFor(0.6f);
    EXPECT_TRUE(walls->ActiveSelf());
    EXPECT_EQ(money->money, 0);
}

// The player is 400 above this anchor and the climb still goes on, whereas an anchor at 1000 ends
// it once reached.
TEST_F(ClimbFlowTest, LowAnchorNeverEndsTheClimb) {
    anchor->GetTransform().SetPosition({0, 100, 0});
    startChannel->Invoke();
    SetHeight(500.0f);
    RunFor(0.2f);
    EXPECT_TRUE(climb->isClimbing);
}

TEST_F(ClimbFlowTest, AutoModeEndsTheClimbWhenTheBarIsNearlyEmpty) {
    engine::Entity* fill = Make("Fill");
    OutoButton* autoButton = nullptr;
    Make("Auto", [&](engine::Entity& e) {
        autoButton = e.AddComponent<OutoButton>();
        autoButton->barfill = fill;
        autoButton->endClimb = endChannel;
        autoButton->startClimb = startChannel;
        autoButton->firstThouch = false;
    });
    startChannel->Invoke();
    // Gets past the 0.5 s in which the manager drops an end, so that the one raised by auto mode
    // counts.
    RunFor(0.6f);
    // Auto mode judges by the bar's x scale, so shrinking the bar is enough; the player is not
    // moved.
    fill->GetTransform().SetLocalScale({0.01f, 1, 1});
    Frame();
    EXPECT_TRUE(climb->isClimbing) << "auto mode is off";
    autoButton->OnToggleValueChanged(true);
    Frame();
    EXPECT_FALSE(climb->isClimbing);
    EXPECT_FALSE(autoButton->climbing);
}
