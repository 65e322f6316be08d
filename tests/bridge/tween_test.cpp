// Value tweens stepped by the world's frames.

#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/world.h"

namespace tw = engine::tween;

namespace {

// A tween's end value depends on its ease returning 0 and 1 at the ends, so each ease listed is
// checked there, including those that leave the range in between.
TEST(TweenEase, EndsAreExactAndBackEasesOvershoot) {
    for (auto e : {tw::Ease::Linear, tw::Ease::InQuad, tw::Ease::OutQuad, tw::Ease::InOutQuad,
                   tw::Ease::InCubic, tw::Ease::OutCubic, tw::Ease::InOutSine, tw::Ease::InBack,
                   tw::Ease::OutBack, tw::Ease::InOutBack}) {
        EXPECT_NEAR(tw::Evaluate(e, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(tw::Evaluate(e, 1.0f), 1.0f, 1e-6f);
    }
    // Back-out passes 1 (about 1.1 at its peak) and settles; back-in dips below 0 first.
    float peak = 0.0f, dip = 0.0f;
    // Samples the curves at 101 points, 0.01 apart. The division is by a float, as integer
    // division would give 0 for every point but the last.
    for (int i = 0; i <= 100; ++i) {
        peak = std::max(peak, tw::Evaluate(tw::Ease::OutBack, i / 100.0f));
        dip = std::min(dip, tw::Evaluate(tw::Ease::InBack, i / 100.0f));
    }
    EXPECT_NEAR(peak, 1.1f, 0.01f);
    EXPECT_NEAR(dip, -0.1f, 0.01f);
}

// The world is stepped by each test itself, so the tests choose their own frame lengths and know
// how much time a tween has had.
class TweenTest : public ::testing::Test {
  protected:
    void SetUp() override { world.CreateEmptyScene("Test"); }
    engine::World world;
};

TEST_F(TweenTest, ScaleInWithBackOutReachesOneAfterItsDuration) {
    engine::Entity* panel = world.CreateEntity("Panel");
    panel->GetTransform().SetLocalScale(glm::vec3(0.0f));
    int completed = 0;
    tw::ScaleTo(*panel, 1.0f, 0.2f)->SetEase(tw::Ease::OutBack).OnComplete([&] { completed++; });
    EXPECT_EQ(panel->GetTransform().LocalScale().x, 0.0f) << "the first step comes with the next frame";
    float highest = 0.0f;
    // 11 steps of 0.02 s make 0.22 s, one step more than the duration, so rounding in the summed
    // time can't leave the tween unfinished. The highest scale is tracked on the way because the
    // overshoot is gone by the end.
    for (int i = 0; i < 11; ++i) {
        world.Step(0.02f);
        highest = std::max(highest, panel->GetTransform().LocalScale().x);
    }
    EXPECT_EQ(completed, 1);
    EXPECT_GT(highest, 1.0f) << "passes 1 and settles back";
    // Compared exactly: the last step has to set the end value itself and not something close to
    // it.
    EXPECT_EQ(panel->GetTransform().LocalScale(), glm::vec3(1.0f));
    // More frames after the end must neither call the callback again nor keep the finished tween
    // in the list.
    world.Run(5);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tw::Tweens(world).Count(), 0u);
}

TEST_F(TweenTest, SequenceOfScaleHoldThenMoveAndShrinkTogether) {
    engine::Entity* toast = world.CreateEntity("Toast");
    toast->GetTransform().SetLocalScale(glm::vec3(0.0f));
    toast->GetTransform().SetLocalPosition({0, 236, 0});
    int completed = 0;
    // Kept in a variable because Append takes the tween pointer, while SetEase returns a reference
    // for chaining.
    auto in = tw::ScaleTo(*toast, 1.0f, 0.2f);
    in->SetEase(tw::Ease::OutBack);
    auto seq = tw::MakeSequence();
    // The timeline is 0 to 0.2 s growing, 0.2 to 1.7 s holding, 1.7 to 2.2 s moving and shrinking.
    // Join starts together with the part appended before it and so adds no length: 0.2 + 1.5 + 0.5
    // = 2.2.
    seq->Append(in)
        .AppendInterval(1.5f)
        .Append(tw::MoveYTo(*toast, 266.0f, 0.5f))
        .Join(tw::ScaleTo(*toast, 0.0f, 0.5f));
    seq->OnComplete([&] { completed++; });
    EXPECT_FLOAT_EQ(seq->Duration(), 2.2f);
    EXPECT_EQ(tw::Tweens(world).Count(), 1u) << "the parts run only inside the sequence";

    // 1.0 s lies inside the hold, so the scale has settled at exactly 1 and the move hasn't begun.
    world.RunFor(1.0f, 0.05f);
    EXPECT_EQ(toast->GetTransform().LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(toast->GetTransform().LocalPosition().y, 236.0f);
    world.RunFor(0.95f, 0.05f);  // 1.95 s: half way through the last part
    // The last part is (1.95 - 1.7) / 0.5 = 0.5 done, which gives y = 236 + 30 * 0.5 = 251 and a
    // scale of 0.5.
    EXPECT_NEAR(toast->GetTransform().LocalPosition().y, 251.0f, 1.0f);
    EXPECT_NEAR(toast->GetTransform().LocalScale().x, 0.5f, 0.05f);
    EXPECT_EQ(completed, 0);
    world.RunFor(0.3f, 0.05f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(toast->GetTransform().LocalPosition().y, 266.0f);
    EXPECT_EQ(toast->GetTransform().LocalScale(), glm::vec3(0.0f));
}

// Covers a tween on its own and one inside a sequence. Both share the counter, so neither the
// tween's completion nor the callback appended after the scaling may run once the target is gone.
TEST_F(TweenTest, DestroyedTargetEndsTheTweenWithoutCompleting) {
    engine::Entity* a = world.CreateEntity("A");
    int completed = 0;
    auto t = tw::MoveTo(*a, {5, 0, 0}, 1.0f);
    t->OnComplete([&] { completed++; });
    auto seq = tw::MakeSequence();
    engine::Entity* b = world.CreateEntity("B");
    seq->Append(tw::ScaleTo(*b, 2.0f, 1.0f)).AppendCallback([&] { completed++; });
    // Lets both get under way first, so the targets vanish in mid-tween and not before the first
    // step.
    world.Run(10);
    world.Destroy(a);
    world.Destroy(b);
    world.Run(120);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(t->IsKilled());
    EXPECT_TRUE(seq->IsKilled());
}

TEST_F(TweenTest, PausedClockFreezesScaledTweensButNotUnscaledOnes) {
    engine::Entity* a = world.CreateEntity("A");
    engine::Entity* b = world.CreateEntity("B");
    auto scaled = tw::MoveTo(*a, {1, 0, 0}, 0.5f);
    auto unscaled = tw::MoveTo(*b, {1, 0, 0}, 0.5f);
    unscaled->SetUnscaled();
    // A scale of 0 stops scaled time while frames go on, so the 1.0 s run gives the unscaled tween
    // twice its duration and the other one nothing.
    engine::Time().timeScale = 0.0f;
    world.RunFor(1.0f);
    // The clock is reached through a free function and not through this test's world, so the
    // normal scale is put back.
    engine::Time().timeScale = 1.0f;
    EXPECT_EQ(a->GetTransform().LocalPosition().x, 0.0f);
    EXPECT_TRUE(scaled->IsPlaying());
    EXPECT_TRUE(unscaled->IsComplete());
    EXPECT_EQ(b->GetTransform().LocalPosition().x, 1.0f);
}

TEST_F(TweenTest, KillStopsWhereItIsAndCompleteJumpsToTheEnd) {
    engine::Entity* a = world.CreateEntity("A");
    int completed = 0;
    auto killed = tw::MoveTo(*a, {10, 0, 0}, 1.0f);
    killed->OnComplete([&] { completed++; });
    world.RunFor(0.5f);
    killed->Kill();
    // Read after Kill, so the exact comparison below shows that no further step moves the entity.
    const float x = a->GetTransform().LocalPosition().x;
    world.RunFor(1.0f);
    EXPECT_EQ(a->GetTransform().LocalPosition().x, x);
    EXPECT_EQ(completed, 0);

    auto done = tw::ScaleTo(*a, 3.0f, 1.0f);
    done->OnComplete([&] { completed++; });
    // Takes effect inside the call: no frame runs before the checks. The counter was still 0 after
    // the kill, so the 1 comes from this completion.
    done->Complete();
    EXPECT_EQ(a->GetTransform().LocalScale(), glm::vec3(3.0f));
    EXPECT_EQ(completed, 1);
}

}  // namespace
