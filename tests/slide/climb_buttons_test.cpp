/*
 * Checks the controls around a climb: a button that ends it, walls that open and close with it,
 * and a reward that doubles its speed. The tests raise event channels or call the button methods
 * directly, then read the resulting state or count the events that come out. Each test builds its
 * own objects on the shared slide fixture.
 */
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "games/slide/climb.h"
#include "games/slide/slide_down.h"
#include "slide_fixture.h"

using namespace Slides;
using slidetest::SlideFixture;

class ClimbButtonsTest : public SlideFixture {};

TEST_F(ClimbButtonsTest, EndClimbButtonIsSilentInTheStartZone) {
    auto end = Channel();
    int raised = 0;
    SlideStartTrigger* zone = nullptr;
    StartSlideButton* button = nullptr;
    Make("Zone", [&](engine::Entity& e) { zone = e.AddComponent<SlideStartTrigger>(); });
    Make("Button", [&](engine::Entity& e) {
        button = e.AddComponent<StartSlideButton>();
        button->endClimb = end;
        button->slideStartTrigger = zone;
    });
    end->Subscribe(
        events::ListenerId::Keyed(this, &raised), [&] { ++raised; }, button);
    // The flag is set by hand in place of a physics contact. While it is true EndClimb raises
    // nothing; once it is false the same call goes through.
    zone->playerInTrigger = true;
    button->EndClimb();
    EXPECT_EQ(raised, 0);
    zone->playerInTrigger = false;
    button->EndClimb();
    EXPECT_EQ(raised, 1);
}

TEST_F(ClimbButtonsTest, WallsOpenForTheClimbAndCloseAfterTheSlide) {
    auto start = Channel();
    auto complete = Channel();
    engine::BoxCollider* box = nullptr;
    SlideLimitWall* wall = nullptr;
    Make("Wall", [&](engine::Entity& e) {
        box = e.AddComponent<engine::BoxCollider>();
        wall = e.AddComponent<SlideLimitWall>();
        wall->startClimb = start;
        wall->onSlideCompelete = complete;
    });
    // Opening means disabling the collider, which is not handed to the wall but sits on the same
    // entity.
    start->Invoke();
    EXPECT_FALSE(box->Enabled());
    complete->Invoke();
    EXPECT_TRUE(box->Enabled());
    wall->SetEnabled(false);  // stops listening, for good
    wall->SetEnabled(true);
    // The collider is enabled at this point, so a wall that had started listening again would
    // switch it off here.
    start->Invoke();
    EXPECT_TRUE(box->Enabled());
}

TEST_F(ClimbButtonsTest, DoubleSpeedRewardSetsTheFactorAndSpendsTheButton) {
    ClimbSlide* climb = nullptr;
    DoubleSpeed* ds = nullptr;
    engine::Entity* on = Make("On");
    engine::Entity* off = Make("Off");
    off->SetActive(false);
    Make("Climb", [&](engine::Entity& e) { climb = e.AddComponent<ClimbSlide>(); });
    Make("Double", [&](engine::Entity& e) {
        ds = e.AddComponent<DoubleSpeed>();
        ds->climb = climb;
        ds->interactableObject = on;
        ds->uninteractableObject = off;
    });
    ds->DoubleSpeedButton();
    EXPECT_EQ(climb->displaySpeed, 2.0f);
    EXPECT_FALSE(on->ActiveSelf());
    EXPECT_TRUE(off->ActiveSelf());
}
