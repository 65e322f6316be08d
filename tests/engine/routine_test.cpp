/*
 * Checks when coroutine routines resume within a frame and what ends them. Host's routines and
 * callbacks append markers to the shared trace, and each test starts some routines, advances the
 * world by hand and then counts markers or compares their positions. The fixture steps the world
 * once and clears the trace before each test, so only markers from the test itself remain.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/world.h"

using engine::Component;
using engine::Routine;
using engine::World;

namespace {

// One list for callbacks and routines alike, so that positions in it show which ran first.
std::vector<std::string> trace;

struct Host : Component {
    void OnLateUpdate() override { trace.push_back("late"); }
    void OnFixedUpdate() override { trace.push_back("fixed"); }

    Routine Seconds(float s) {
        trace.push_back("begin");
        co_await engine::WaitSeconds(s);
        trace.push_back("after-seconds");
    }
    Routine Real(float s) {
        co_await engine::WaitRealSeconds(s);
        trace.push_back("after-real");
    }
    Routine Frames() {
        trace.push_back("f0");
        co_await engine::NextFrame();
        trace.push_back("f1");
        co_await engine::NextFrame();
        trace.push_back("f2");
    }
    Routine EndFrame() {
        co_await engine::EndOfFrame();
        trace.push_back("end-of-frame");
    }
    Routine Fixed() {
        co_await engine::NextFixedStep();
        trace.push_back("after-fixed");
    }
    bool flag = false;
    Routine Until() {
        // The lambda reads flag through this at each check, so a later change by the test is seen;
        // the host must outlive the wait.
        co_await engine::WaitUntil([this] { return flag; });
        trace.push_back("until");
    }
    Routine Inner() {
        trace.push_back("inner-begin");
        co_await engine::NextFrame();
        trace.push_back("inner-end");
    }
    Routine Outer() {
        trace.push_back("outer-begin");
        co_await Inner();
        trace.push_back("outer-end");
    }
    // Has no end of its own, so only StopRoutine or the loss of its active owner can finish it.
    Routine Forever() {
        for (;;) {
            co_await engine::NextFrame();
            trace.push_back("tick");
        }
    }
    // Waits a frame first, so the exception is thrown while the world is stepping and not inside
    // StartRoutine.
    Routine Fails() {
        co_await engine::NextFrame();
        throw std::runtime_error("oops");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        trace.clear();
        host = world.CreateEntity("Host")->AddComponent<Host>();
        // This step already calls OnLateUpdate, which leaves a "late" marker; hence the second
        // clear.
        world.Step(0.0f);  // started
        trace.clear();
    }
    int Count(const std::string& s) { return static_cast<int>(std::count(trace.begin(), trace.end(), s)); }
    World world;
    Host* host = nullptr;
};

TEST_F(RoutineTest, FirstStepRunsAtOnceAndSecondsFollowTheTimeScale) {
    host->StartRoutine(host->Seconds(0.5f));
    EXPECT_EQ(trace, (std::vector<std::string>{"begin"}));
    // Nine frames give 0.45 s of game time, short of 0.5. The frozen second below adds nothing,
    // and the last 0.1 s brings the total to 0.55.
    world.RunFor(0.45f, 0.05f);
    EXPECT_EQ(Count("after-seconds"), 0);
    engine::Time().timeScale = 0.0f;
    world.RunFor(1.0f, 0.05f);  // frozen game time
    EXPECT_EQ(Count("after-seconds"), 0);
    engine::Time().timeScale = 1.0f;
    world.RunFor(0.1f, 0.05f);
    EXPECT_EQ(Count("after-seconds"), 1);
}

TEST_F(RoutineTest, RealSecondsIgnoreTheTimeScale) {
    engine::Time().timeScale = 0.0f;
    host->StartRoutine(host->Real(0.3f));
    // With game time frozen, the wait can only end by real time: 0.25 s is too short for 0.3, and
    // 0.35 s in total is enough.
    world.RunFor(0.25f, 0.05f);
    EXPECT_EQ(Count("after-real"), 0);
    world.RunFor(0.1f, 0.05f);
    EXPECT_EQ(Count("after-real"), 1);
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
    host->StartRoutine(host->Frames());
    EXPECT_EQ(trace, (std::vector<std::string>{"f0"}));
    world.Step(0.0f);
    EXPECT_EQ(Count("f1"), 1);
    EXPECT_EQ(Count("f2"), 0);
    world.Step(0.0f);
    EXPECT_EQ(Count("f2"), 1);
}

TEST_F(RoutineTest, EndOfFrameRunsAfterLateCallsAndFixedAfterThePhysicsStep) {
    host->StartRoutine(host->EndFrame());
    host->StartRoutine(host->Fixed());
    // The step must be long enough for a fixed step to run, or neither "fixed" nor "after-fixed"
    // would be in the trace. The expected order is fixed, after-fixed, late, end-of-frame.
    world.Step(0.02f);
    auto late = std::find(trace.begin(), trace.end(), "late");
    auto eof = std::find(trace.begin(), trace.end(), "end-of-frame");
    auto fixed = std::find(trace.begin(), trace.end(), "fixed");
    auto afterFixed = std::find(trace.begin(), trace.end(), "after-fixed");
    ASSERT_NE(eof, trace.end());
    ASSERT_NE(afterFixed, trace.end());
    EXPECT_LT(late, eof);
    EXPECT_LT(fixed, afterFixed);
    EXPECT_LT(afterFixed, late);
}

TEST_F(RoutineTest, ConditionIsCheckedEachFrame) {
    host->StartRoutine(host->Until());
    world.Run(3);
    EXPECT_EQ(Count("until"), 0);
    host->flag = true;
    world.Step(0.0f);
    EXPECT_EQ(Count("until"), 1);
}

TEST_F(RoutineTest, InnerRoutineRunsToItsEndFirst) {
    host->StartRoutine(host->Outer());
    // Awaiting the inner routine starts it at once, in the same call, and doesn't cost a frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"outer-begin", "inner-begin"}));
    world.Run(3);
    EXPECT_EQ(Count("inner-end"), 1);
    EXPECT_EQ(Count("outer-end"), 1);
    auto ie = std::find(trace.begin(), trace.end(), "inner-end");
    auto oe = std::find(trace.begin(), trace.end(), "outer-end");
    EXPECT_LT(ie, oe);
}

TEST_F(RoutineTest, StopByHandleAndEndWithTheOwner) {
    auto h = host->StartRoutine(host->Forever());
    world.Run(2);
    EXPECT_EQ(Count("tick"), 2);
    host->StopRoutine(h);
    world.Run(2);
    EXPECT_EQ(Count("tick"), 2);
    host->StopRoutine(h);  // stopping an ended routine does nothing

    host->StartRoutine(host->Forever());
    // Both changes happen before the next frame, so the tick count staying at 2 shows that
    // reactivating the object doesn't revive the routine.
    host->GetEntity()->SetActive(false);  // deactivating the object ends it
    host->GetEntity()->SetActive(true);
    world.Run(2);
    EXPECT_EQ(Count("tick"), 2);
    EXPECT_EQ(world.Routines().Count(), 0u);

    host->StartRoutine(host->Forever());
    // Destroying the owner must drop the routine too, or it would resume with a dangling this.
    world.Destroy(host->GetEntity());
    world.Run(2);
    EXPECT_EQ(world.Routines().Count(), 0u);
}

TEST_F(RoutineTest, CannotStartOnInactiveObjectAndFailuresAreLogged) {
    engine::LogCapture log;
    host->GetEntity()->SetActive(false);
    auto h = host->StartRoutine(host->Frames());
    EXPECT_FALSE(h);
    // Frames writes "f0" before its first wait, so an empty trace shows that calling the coroutine
    // runs none of its body; only StartRoutine does.
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "cannot start a routine"), 1);
    host->GetEntity()->SetActive(true);
    host->StartRoutine(host->Fails());
    world.Run(2);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "routine failed on 'Host': oops"), 1);
    // The failed routine is removed after its error is logged, and the exception doesn't leave
    // Run.
    EXPECT_EQ(world.Routines().Count(), 0u);
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectEndsCleanly) {
    // Here the routine is still running when its owner goes inactive. Its coroutine frame can't be
    // freed at that moment, because the code after SetActive still uses it; it has to end at the
    // next wait, so "never" isn't reached.
    struct SelfStopper : Component {
        Routine Run() {
            co_await engine::NextFrame();
            GetEntity()->SetActive(false);
            trace.push_back("after-deactivate");  // the current step finishes
            co_await engine::NextFrame();
            trace.push_back("never");
        }
    };
    auto* s = world.CreateEntity("S")->AddComponent<SelfStopper>();
    s->StartRoutine(s->Run());
    world.Run(3);
    EXPECT_EQ(Count("after-deactivate"), 1);
    EXPECT_EQ(Count("never"), 0);
    EXPECT_EQ(world.Routines().Count(), 0u);
}

}  // namespace
