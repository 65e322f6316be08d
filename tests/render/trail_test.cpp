/*
 * Checks colour gradients on their own, then the trail that samples one along its length. The
 * gradient tests compare evaluated colours with hand-worked values through a shared tolerance
 * helper. The trail tests step a small world frame by frame, because points are added and dropped
 * as it runs, and the fixture gives each test a fresh world, entity and trail.
 */
#include <gtest/gtest.h>

#include "engine/entity.h"
#include "engine/render/gradient.h"
#include "engine/render/trail.h"
#include "engine/types.h"
#include "engine/world.h"

using engine::Gradient;

namespace {

void ExpectColor(const glm::vec4& a, const glm::vec4& b) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], 1e-5f) << "component " << i;
}

TEST(GradientTest, BlendsBetweenKeysAndHoldsPastTheEnds) {
    Gradient g;
    // Keys out of order on purpose: data needn't be sorted.
    g.colorKeys = {{{0, 0, 1, 1}, 1.0f}, {{1, 0, 0, 1}, 0.0f}, {{0, 1, 0, 1}, 0.5f}};
    // Each key is {alpha, time}: opaque until 0.2, then fading to nothing at 0.8. At t = 0.25 that
    // gives 1 - 0.05 / 0.6 = 0.9166667. The alpha inside the colour keys plays no part.
    g.alphaKeys = {{1.0f, 0.2f}, {0.0f, 0.8f}};
    struct Case {
        float t;
        glm::vec4 expected;
    };
    const Case cases[] = {
        {-1.0f, {1, 0, 0, 1}},      {0.0f, {1, 0, 0, 1}},    {0.25f, {0.5f, 0.5f, 0, 0.9166667f}},
        {0.5f, {0, 1, 0, 0.5f}},    {0.75f, {0, 0.5f, 0.5f, 0.0833333f}}, {1.0f, {0, 0, 1, 0}},
        {2.0f, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        // A failure inside ExpectColor reports the helper's own line, so the trace adds which t
        // was being tried.
        SCOPED_TRACE(c.t);
        ExpectColor(g.Evaluate(c.t), c.expected);
    }
}

TEST(GradientTest, EmptyIsOpaqueWhiteAndBetweenMakesTwoKeysOfEach) {
    ExpectColor(Gradient{}.Evaluate(0.3f), {1, 1, 1, 1});
    Gradient g = Gradient::Between({1, 0, 0, 1}, {1, 1, 0, 0.5f});
    ASSERT_EQ(g.colorKeys.size(), 2u);
    ASSERT_EQ(g.alphaKeys.size(), 2u);
    ExpectColor(g.Evaluate(0.5f), {1, 0.5f, 0, 0.75f});
}

TEST(GradientTest, ReadFromSceneData) {
    Gradient g;
    engine::FromRecord(engine::Json::parse(R"({"colorKeys": [{"color": [1, 1, 0, 1], "time": 0}],
                                               "alphaKeys": [{"alpha": 0.25, "time": 0}]})"),
                       g);
    // A single key holds at every t, and the 0.25 of the alpha key replaces the colour's own alpha
    // of 1.
    ExpectColor(g.Evaluate(0.7f), {1, 1, 0, 0.25f});
}

class TrailTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.CreateEmptyScene("T");
        e = world.CreateEntity("Mover");
        trail = e->AddComponent<engine::TrailRenderer>();
        trail->time = 0.5f;
        trail->minVertexDistance = 0.1f;
    }
    engine::World world;
    engine::Entity* e = nullptr;
    engine::TrailRenderer* trail = nullptr;
};

TEST_F(TrailTest, PointsFollowTheObjectAndAgeOut) {
    for (int i = 0; i < 10; ++i) {
        e->GetTransform().SetPosition({0.05f * float(i), 0, 0});  // half the minimum distance a frame
        world.Run(1);
    }
    // One point per 0.1 travelled: x = 0, 0.1, ..., 0.4.
    EXPECT_EQ(trail->PositionCount(), 5u);
    for (std::size_t i = 1; i < trail->Points().size(); ++i)
        EXPECT_GE(trail->Points()[i].position.x - trail->Points()[i - 1].position.x, 0.1f - 1e-5f);

    // Standing still for longer than `time` leaves the newest point only.
    world.Run(40);
    EXPECT_EQ(trail->PositionCount(), 1u);
    // While emitting, the newest point outlives `time`; with emission off it ages out like the
    // rest.
    trail->emitting = false;
    world.Run(40);
    EXPECT_EQ(trail->PositionCount(), 0u);
}

TEST_F(TrailTest, ColourAndWidthAlongTheTrail) {
    trail->colorGradient = Gradient::Between({1, 1, 1, 1}, {1, 0, 0, 0});
    trail->startWidth = 1.0f;
    trail->endWidth = 0.2f;
    auto m = trail->GetMaterial();
    m->color = {0.5f, 1, 1, 1};
    ExpectColor(trail->ColorAt(0.0f), {0.5f, 1, 1, 1});
    // Gradient times material colour: (1, 0.5, 0.5, 0.5) by (0.5, 1, 1, 1). The width halfway is 1
    // + 0.5 * (0.2 - 1) = 0.6, and a position past 1 keeps the end width.
    ExpectColor(trail->ColorAt(0.5f), {0.5f, 0.5f, 0.5f, 0.5f});
    EXPECT_FLOAT_EQ(trail->WidthAt(0.5f), 0.6f);
    EXPECT_FLOAT_EQ(trail->WidthAt(3.0f), 0.2f);
    // Cleared by name (scene events) and when re-enabled elsewhere.
    world.Run(1);
    // One frame lays a point even without movement, so the clear below has something to remove.
    ASSERT_EQ(trail->PositionCount(), 1u);
    EXPECT_TRUE(engine::CallMethod(*trail, "Clear"));
    EXPECT_EQ(trail->PositionCount(), 0u);
}

}  // namespace
