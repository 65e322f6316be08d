/*
 * Tests a float that moves to a target at constant speed and a timer that measures game time. Both
 * read the engine's global clock, which the fixture resets and advances by hand, so the expected
 * values can be worked out exactly. A move takes its first step inside the MoveTo() call and one
 * more per frame through Update(), so deltaTime has to be set before the call.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "core/tools/game_timer.h"
#include "core/tools/tween_value.h"
#include "engine/clock.h"
#include "engine/log.h"

using Tools::GameTimer;
using Tools::TweenValue;

namespace {

// Drives the global clock by hand: each Frame() is one frame of dt real seconds.
struct ClockFixture : ::testing::Test {
    // The clock is global, so it is copied before the test changes it and put back by the
    // destructor.
    engine::Clock saved;
    ClockFixture() : saved(engine::Time()) {
        engine::Time() = engine::Clock{};
        engine::Time().frameCount = 1;
    }
    ~ClockFixture() override { engine::Time() = saved; }

    // Game time moves by the previous frame's delta, not by dt. Two calls of Frame(0.5f) on a
    // fresh clock leave time at 0.5, and the second half second is added by the next call.
    void Frame(float dt) {
        engine::Clock& c = engine::Time();
        c.time += c.deltaTime;  // the time at the start of the new frame
        c.unscaledTime += c.unscaledDeltaTime;
        c.unscaledDeltaTime = dt;
        // The scale is applied when the frame begins, so changing timeScale later affects the next
        // frame only.
        c.deltaTime = dt * c.timeScale;
        ++c.frameCount;
    }
    // The values after the move's first step and after each later frame, until it stops.
    std::vector<float> Run(TweenValue& tween, float dt, int maxFrames = 100) {
        // Taken before any Frame(), because the move has already made its first step.
        std::vector<float> seen{tween.Value()};
        // maxFrames ends the loop if a move never finishes.
        for (int i = 0; i < maxFrames && tween.IsMoving(); ++i) {
            Frame(dt);
            tween.Update();
            seen.push_back(tween.Value());
        }
        return seen;
    }
};

using Tween = ClockFixture;
using Timer = ClockFixture;

void ExpectSteps(const std::vector<float>& seen, const std::vector<float>& want) {
    // Sizes must match before the loop indexes both vectors. The assert leaves only this helper,
    // not the calling test.
    ASSERT_EQ(seen.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(seen[i], want[i], 1e-5f) << "step " << i;
}

}  // namespace

TEST_F(Tween, StepsAtConstantSpeedAndFirstStepRunsWithinTheCall) {
    engine::Time().deltaTime = 0.1f;
    TweenValue t;
    t.MoveTo(1.0f, 2.0f, true, 0.0f);
    EXPECT_TRUE(t.IsMoving());
    // Speed 2 times 0.1 s gives 0.2 per step, and the first step was made by the call itself.
    ExpectSteps(Run(t, 0.1f), {0.2f, 0.4f, 0.6f, 0.8f, 1.0f});
    EXPECT_FALSE(t.IsMoving());
    EXPECT_EQ(t.Value(), 1.0f);
}

TEST_F(Tween, OwnThresholdSnapsEarly) {
    engine::Time().deltaTime = 0.1f;
    TweenValue t;
    t.MoveTo(1.0f, 2.0f, true, 0.25f);
    // At 0.6 the distance left is 0.4, so the move goes on. The next step would reach 0.8, only
    // 0.2 from the target and inside the 0.25 threshold, so the value becomes 1.0.
    ExpectSteps(Run(t, 0.1f), {0.2f, 0.4f, 0.6f, 1.0f});
    EXPECT_FALSE(t.IsMoving());
}

TEST_F(Tween, DownwardMoveWithNegativeSpeedLandsExactlyWithoutSnapping) {
    engine::Time().deltaTime = 0.25f;
    TweenValue t;
    t.SetImmediate(1.0f);
    t.MoveTo(0.0f, -3.0f, false, 0.0f);  // the sign of the speed is ignored
    EXPECT_EQ(t.speed, 3.0f);
    // A step is 3 * 0.25 = 0.75, which takes 1.0 to 0.25. The rest is shorter than a step, so the
    // value lands on 0 and does not overshoot.
    ExpectSteps(Run(t, 0.25f), {0.25f, 0.0f});
    EXPECT_EQ(t.Value(), 0.0f);
}

TEST_F(Tween, ImmediateCases) {
    // One move that must finish inside the call. With snap on, a threshold of 0 leaves the default
    // in force: 1.0 to 1.005 is close enough to jump.
    struct Case {
        const char* what;
        float start;
        int kind;  // 0 MoveTo, 1 MoveToIncrease, 2 MoveToDecrease
        float target, speed;
        bool snap;
        float threshold;
    };
    const Case cases[] = {
        {"speed 0", 0.0f, 0, 5.0f, 0.0f, false, 0.0f},
        {"within default threshold", 1.0f, 0, 1.005f, 1.0f, true, 0.0f},
        {"within own threshold", 1.0f, 0, 1.2f, 1.0f, true, 0.3f},
        {"decrease toward a higher target", 3.0f, 2, 5.0f, 1.0f, true, 0.0f},
        {"increase toward a lower target", 3.0f, 1, 1.0f, 1.0f, true, 0.0f},
        {"increase toward the same value", 3.0f, 1, 3.0f, 1.0f, true, 0.0f},
    };
    engine::Time().deltaTime = 0.1f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TweenValue t;
        t.SetImmediate(c.start);
        if (c.kind == 0) t.MoveTo(c.target, c.speed, c.snap, c.threshold);
        if (c.kind == 1) t.MoveToIncrease(c.target, c.speed, c.snap, c.threshold);
        if (c.kind == 2) t.MoveToDecrease(c.target, c.speed, c.snap, c.threshold);
        // Compared exactly, since the target itself is assigned and not approached in steps.
        EXPECT_EQ(t.Value(), c.target);
        EXPECT_FALSE(t.IsMoving());
    }
}

TEST_F(Tween, IncreaseAndDecreaseMoveTheOtherWay) {
    engine::Time().deltaTime = 0.1f;
    TweenValue up;
    up.SetImmediate(3.0f);
    up.MoveToIncrease(4.0f, 1.0f);
    EXPECT_NEAR(up.Value(), 3.1f, 1e-5f);
    EXPECT_TRUE(up.IsMoving());
    TweenValue down;
    down.SetImmediate(3.0f);
    down.MoveToDecrease(2.0f, 1.0f);
    EXPECT_NEAR(down.Value(), 2.9f, 1e-5f);
    EXPECT_TRUE(down.IsMoving());
}

TEST_F(Tween, CancelSetImmediateAndReplacement) {
    engine::Time().deltaTime = 0.1f;
    TweenValue t;
    t.MoveTo(10.0f, 10.0f);
    Frame(0.1f);
    t.Update();
    t.Cancel();
    EXPECT_FALSE(t.IsMoving());
    // One step of 1.0 in the call and one in the frame after it.
    EXPECT_NEAR(t.Value(), 2.0f, 1e-5f);  // between start and target
    Frame(0.1f);
    t.Update();
    EXPECT_NEAR(t.Value(), 2.0f, 1e-5f);  // a cancelled move takes no more steps

    // A new move replaces the running one, direction included.
    t.MoveTo(10.0f, 10.0f);
    // The first move steps from 2.0 to 3.0. This one replaces it and steps 0.5 down at once,
    // giving 2.5.
    t.MoveTo(0.0f, 5.0f, false);
    EXPECT_NEAR(t.Value(), 2.5f, 1e-5f);
    Frame(0.1f);
    t.Update();
    EXPECT_NEAR(t.Value(), 2.0f, 1e-5f);

    // The downward move is still running here, and setting a value has to end it as well.
    t.SetImmediate(7.0f);
    EXPECT_FALSE(t.IsMoving());
    Frame(0.1f);
    t.Update();
    EXPECT_EQ(t.Value(), 7.0f);
}

TEST_F(Tween, OneStepPerFrameAndPausedClockFreezes) {
    engine::Time().deltaTime = 0.1f;
    TweenValue t;
    t.MoveTo(1.0f, 1.0f);
    t.Update();  // same frame as the call: no second step
    EXPECT_NEAR(t.Value(), 0.1f, 1e-6f);
    Frame(0.1f);
    t.Update();
    t.Update();
    EXPECT_NEAR(t.Value(), 0.2f, 1e-6f);

    // Frames still advance but deltaTime is 0, so each step has length 0 and the move stays alive.
    engine::Time().timeScale = 0.0f;
    for (int i = 0; i < 5; ++i) {
        Frame(0.1f);
        t.Update();
    }
    EXPECT_NEAR(t.Value(), 0.2f, 1e-6f);
    EXPECT_TRUE(t.IsMoving());
    engine::Time().timeScale = 0.5f;
    Frame(0.1f);
    t.Update();
    // Half scale turns 0.1 s into 0.05 s, so 0.2 becomes 0.25.
    EXPECT_NEAR(t.Value(), 0.25f, 1e-6f);
}

TEST_F(Tween, NonNumberTargetIsRefusedWithAWarning) {
    engine::LogCapture capture;
    TweenValue t;
    t.SetImmediate(2.0f);
    // A NaN compares false with everything, so no distance check could ever end such a move.
    // Target and speed are each refused, with one warning apiece.
    t.MoveTo(std::numeric_limits<float>::quiet_NaN(), 1.0f);
    t.MoveTo(1.0f, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(t.Value(), 2.0f);
    EXPECT_FALSE(t.IsMoving());
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning, "TweenValue: "), 2);
}

TEST_F(Timer, NeverResetIsLongerThanAnyDuration) {
    GameTimer timer;
    EXPECT_TRUE(timer > 1e30f);
    // Holds because the elapsed time is infinity, which is above even the largest finite float.
    EXPECT_TRUE(timer >= std::numeric_limits<float>::max());
    EXPECT_FALSE(timer < 1e30f);
    EXPECT_FALSE(timer <= 0.0f);
    EXPECT_EQ(timer.Elapsed(), std::numeric_limits<float>::infinity());
}

TEST_F(Timer, CountsScaledGameTime) {
    // Moves the clock off zero, so the 0 after Reset() shows that the timer counts from the reset.
    for (int i = 0; i < 3; ++i) Frame(0.5f);
    GameTimer timer;
    timer.Reset();
    EXPECT_EQ(timer.Elapsed(), 0.0f);
    EXPECT_TRUE(timer <= 0.0f);
    EXPECT_TRUE(timer >= 0.0f);

    engine::Time().timeScale = 2.0f;
    Frame(0.5f);  // the frame before ran at scale 1: 0.5 s
    Frame(0.5f);  // one frame at scale 2: +1 s
    Frame(0.5f);  // +1 s
    EXPECT_FLOAT_EQ(timer.Elapsed(), 2.5f);
    EXPECT_TRUE(timer > 2.0f);
    EXPECT_FALSE(timer > 3.0f);
}

TEST_F(Timer, PausedClockStopsTheTimerAndComparisonsFollowElapsed) {
    GameTimer timer;
    Frame(0.1f);
    timer.Reset();
    Frame(1.0f);
    Frame(1.0f);  // 0.1 s + 1 s have passed at the start of this frame
    // Set after this frame began at scale 1, so its full second still counts: 0.1 + 1 + 1 = 2.1.
    // The later frames add nothing.
    engine::Time().timeScale = 0.0f;
    Frame(1.0f);
    Frame(1.0f);
    Frame(1.0f);
    const float e = timer.Elapsed();
    EXPECT_NEAR(e, 2.1f, 1e-5f);
    EXPECT_TRUE(timer > 2.0f);
    EXPECT_TRUE(timer < 2.2f);
    // Exactly at the boundary, the inclusive comparisons hold and the strict ones don't.
    EXPECT_TRUE(timer >= e);
    EXPECT_TRUE(timer <= e);
    EXPECT_FALSE(timer > e);
    EXPECT_FALSE(timer < e);
}

TEST_F(Timer, InsidePhysicsStepsReadsTheStepTime) {
    GameTimer timer;
    engine::Time().time = 10.0;
    engine::Time().fixedTime = 9.98;
    engine::Time().inFixedStep = true;
    // Inside a physics step the start is taken from fixedTime, 9.98, and not from time, 10.0.
    timer.Reset();
    engine::Time().fixedTime = 10.0;
    EXPECT_NEAR(timer.Elapsed(), 0.02f, 1e-6f);
    engine::Time().inFixedStep = false;
    // Outside the step the timer reads time, which is also 10.0, so a start taken in a step still
    // gives 0.02.
    EXPECT_NEAR(timer.Elapsed(), 0.02f, 1e-6f);
}
