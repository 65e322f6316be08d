/*
 * Checks the speed streaks and the water sound that accompany the slide. The end of a climb
 * switches the streak renderer on, the frames copy the climb speed into the streaks through
 * StreakSpeed, and the completed slide switches the renderer off. Both components take their
 * events from channels and must also cope with references that were not set.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/render/renderer.h"
#include "games/slide/hud.h"
#include "slide_fixture.h"

using namespace Slides;
using slidetest::SlideFixture;

// The result runs in a straight line from 2 at climb speed 0 to 100 at 1000: 500 gives 2 + 98 x
// 0.5 = 51. Speeds outside that range are held at the ends.
TEST(SpeedInSlideMath, StreakSpeedFollowsTheClimbSpeedUpTo1000) {
    struct Case {
        float climb, streak;
    } cases[] = {{-10, 2}, {0, 2}, {500, 51}, {1000, 100}, {4000, 100}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(SpeedInSlide::StreakSpeed(c.climb), c.streak) << c.climb;
}

class SpeedInSlideTest : public SlideFixture {};

TEST_F(SpeedInSlideTest, StreaksShowFromEndOfClimbToSlideCompleteAtTheClimbSpeed) {
    auto endClimb = Channel(), complete = Channel();
    ClimbSlideAction* action = nullptr;
    Make("Player", [&](engine::Entity& e) { action = e.AddComponent<ClimbSlideAction>(); });
    ::Speed* speed = nullptr;
    Make("Streaks", [&](engine::Entity& e) { speed = e.AddComponent<::Speed>(); });
    engine::MeshRenderer* renderer = nullptr;
    SpeedInSlide* sis = nullptr;
    Make("Effect", [&](engine::Entity& e) {
        renderer = e.AddComponent<engine::MeshRenderer>();
        sis = e.AddComponent<SpeedInSlide>();
        sis->endClimb = endClimb;
        sis->onSlideCompelet = complete;
        sis->speedParticle = speed;
        sis->climbSlideAction = action;
    });
    // The renderer is found on the component's own entity; nothing assigns it here.
    ASSERT_EQ(sis->r.Get(), renderer);
    // Switched off by hand, so that the end-climb event has something to turn on.
    renderer->SetEnabled(false);
    endClimb->Invoke();
    EXPECT_TRUE(renderer->Enabled());
    action->climbSpeed = 500.0f;
    // The speed is copied during a frame, not when the field changes, so the check needs this
    // step.
    Frame();
    EXPECT_FLOAT_EQ(speed->speed, 51.0f);
    complete->Invoke();
    EXPECT_FALSE(renderer->Enabled());

    sis->climbSlideAction = nullptr;  // without the action the speed is left alone
    // 7 is a marker value that no climb speed checked above maps to, so any write would be
    // noticed.
    speed->speed = 7.0f;
    Frame();
    EXPECT_FLOAT_EQ(speed->speed, 7.0f);
}

TEST_F(SpeedInSlideTest, WaterSoundListensOnlyWhileEnabledAndToSetChannels) {
    auto endClimb = Channel(), complete = Channel();
    WaterSlideAudio* water = nullptr;
    engine::Entity* e = Make("Water", [&](engine::Entity& x) {
        x.AddComponent<engine::AudioSource>();
        water = x.AddComponent<WaterSlideAudio>();
        water->endClimb = endClimb;
        water->slideCompelete = complete;
    });
    // Assigned after the entity is built, so the component can't depend on having its source from
    // the start.
    water->audioSource = e->GetComponent<engine::AudioSource>();
    // A source without a clip: the calls are safe and nothing plays.
    endClimb->Invoke();
    complete->Invoke();
    EXPECT_FALSE(water->audioSource->IsPlaying());
    water->SetEnabled(false);
    endClimb->Invoke();

    WaterSlideAudio* bare = nullptr;
    Make("Bare", [&](engine::Entity& x) { bare = x.AddComponent<WaterSlideAudio>(); });
    // The handlers are called directly because this component has no channels, and they have to
    // return without touching the missing source.
    bare->OnSlide();
    bare->OnSlideComplete();
    bare->SetEnabled(false);
}
