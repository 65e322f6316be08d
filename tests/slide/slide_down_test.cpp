/*
 * Drives the downhill slide by hand and checks its speed, direction and end, then checks how the
 * repeating track counts its segments. SetUp builds a rig with the slide action, its water and its
 * throw velocity, and a listener on the completion channel counts the finishes. Tests set
 * isSliding and call SlideStep themselves, so the slide moves without frames. The step that
 * reaches the water raises the channel, clears isSliding and starts the throw.
 */
#include "games/slide/slide_down.h"

#include <gtest/gtest.h>

#include "character/input/character_input.h"
#include "engine/log.h"
#include "slide_fixture.h"

using namespace Slides;
using slidetest::SlideFixture;

class SlideDownTest : public SlideFixture {
  protected:
    std::shared_ptr<EventSystems::EventSO> complete = Channel();
    engine::Entity* rig = nullptr;
    engine::Entity* water = nullptr;
    engine::Entity* slideStart = nullptr;
    SlideDownAction* action = nullptr;
    SlideVelocity* throwVelocity = nullptr;
    Characters::CharacterInput* input = nullptr;
    int completed = 0;

    void SetUp() override {
        SlideFixture::SetUp();
        water = Make("Water");
        water->GetTransform().SetPosition({20, 0, 0});
        slideStart = Make("SlideStart");
        slideStart->GetTransform().SetPosition({0, 0, 0});
        rig = Make("Rig", [&](engine::Entity& e) {
            input = e.AddComponent<Characters::CharacterInput>();
            throwVelocity = e.AddComponent<SlideVelocity>();
            action = e.AddComponent<SlideDownAction>();
            action->slideStartPoint = slideStart;
            action->waterMiddlePoint = water;
            action->slideVelocity = throwVelocity;
            action->OnSlideCompelet = complete;
        });
        complete->Subscribe(
            events::ListenerId::Keyed(this, &completed), [this] { ++completed; }, action);
    }
};

// Two seconds of steps give 14.2 and five give 35.2: 21 more in 3 s, or 7 per second on top of
// 0.2. The test sets no player, so the speed must grow without one.
TEST_F(SlideDownTest, SpeedGrowsBySevenPerSecond) {
    action->isSliding = true;
    for (int i = 0; i < 100; ++i) action->SlideStep(0.02f);
    EXPECT_NEAR(action->currentSpeed, 14.2f, 1e-3f);
    for (int i = 0; i < 150; ++i) action->SlideStep(0.02f);
    EXPECT_NEAR(action->currentSpeed, 35.2f, 1e-3f);
}

TEST_F(SlideDownTest, MoveDirFollowsTheSurface) {
    EXPECT_EQ(action->MoveDir(), glm::vec3(0, -1, 0));  // no surface seen yet: straight down
    // Down is projected onto the surface: (0, -1, 0) without its part along the normal is (0,
    // -0.5, 0.5), scaled to (0, -0.7071, 0.7071). On a level surface nothing is left, and scaling
    // a zero vector would give NaN instead of the expected zero.
    action->slideNormal = glm::normalize(glm::vec3(0, 1, 1));
    glm::vec3 d = action->MoveDir();
    EXPECT_NEAR(d.y, -0.7071f, 1e-4f);
    EXPECT_NEAR(d.z, 0.7071f, 1e-4f);
    action->slideNormal = glm::vec3(0, 1, 0);  // level: no direction
    EXPECT_EQ(action->MoveDir(), glm::vec3(0.0f));
}

TEST_F(SlideDownTest, EnteringTakesBackTheSlideRequest) {
    input->AddAction(Characters::ActionName::SlideDown);
    action->OnEnter();
    EXPECT_FALSE(input->inputAction.Contains(Characters::ActionName::SlideDown));
}

TEST_F(SlideDownTest, ReachingTheWaterCompletesOnceAndThrows) {
    auto* controller = Make("Player", [&](engine::Entity& e) {
                           e.AddComponent<engine::CharacterController>();
                       })->GetComponent<engine::CharacterController>();
    controller->GetEntity()->GetTransform().SetPosition({0, 0.2f, 0});  // below water + 0.5
    action->player = controller;
    action->isSliding = true;
    action->SlideStep(0.02f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(action->isSliding);
    EXPECT_TRUE(throwVelocity->Sliding());
    action->SlideStep(0.02f);
    EXPECT_EQ(completed, 1);
}

TEST_F(SlideDownTest, LeavingTheWaterStandsTheCharacterUprightWithItsHeading) {
    auto* controller = Make("Player", [&](engine::Entity& e) {
                           e.AddComponent<engine::CharacterController>();
                       })->GetComponent<engine::CharacterController>();
    engine::Transform& t = controller->GetEntity()->GetTransform();
    t.SetPosition({0, 0.2f, 0});
    // Without its vertical part the heading is (0, 0, -0.866), which scales to (0, 0, -1): upright
    // and still facing the same way.
    t.SetForward(glm::normalize(glm::vec3(0.0f, -0.5f, -0.866f)));  // down a 30 degree slide
    action->player = controller;
    action->isSliding = true;
    action->SlideStep(0.02f);
    ASSERT_EQ(completed, 1);
    EXPECT_NEAR(t.Forward().y, 0.0f, 1e-4f);
    EXPECT_NEAR(t.Forward().z, -1.0f, 1e-4f);
}

// The count is the whole part of height / rise plus one: 7000 / 100 gives 70 + 1 = 71, and a rise
// of 7001 gives 0 + 1. A rise of 0.01 would ask for about 700,000 segments and is refused with -1,
// like zero and negative ones.
TEST(SlideRepeatCount, SegmentsCoverTheHeight) {
    struct Case {
        float height, rise;
        int count;
    } cases[] = {
        {7000, 100, 71}, {7000, 7000, 2},  {7000, 7001, 1},   {0, 100, 1},
        {7000, 0, -1},   {7000, -100, -1}, {7000, 0.01f, -1},  // no meaningful count
    };
    for (const Case& c : cases)
        EXPECT_EQ(SlideRepeat::SegmentCount(c.height, c.rise), c.count) << c.height << " / " << c.rise;
}

class SlideRepeatTest : public SlideFixture {};

TEST_F(SlideRepeatTest, FlatSegmentsAreRejectedWithAnErrorLine) {
    engine::Entity* a = Make("A");
    engine::Entity* b = Make("B");
    // Moved sideways, so both points keep height 0 and the rise is 0. The log capture starts
    // before the track is made, because the error comes at its creation.
    b->GetTransform().SetPosition({5, 0, 0});
    ClimbSlide* climb = nullptr;
    Make("Climb", [&](engine::Entity& e) { climb = e.AddComponent<ClimbSlide>(); });
    engine::LogCapture log;
    SlideRepeat* repeat = nullptr;
    Make("Track", [&](engine::Entity& e) {
        repeat = e.AddComponent<SlideRepeat>();
        repeat->startPoint = a;
        repeat->restartPoint = b;
        repeat->climb = climb;
    });
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "SlideRepeat: a segment rise of 0"), 1);
    EXPECT_EQ(repeat->repeatCount, 2);
    RunFor(0.5f);
    EXPECT_EQ(repeat->GetEntity()->ChildCount(), 0u);
}
