/*
 * Tests the drawing side without a GL context, so it checks decisions and bookkeeping instead of
 * pixels. The first tests run the render system and a bloom effect headless and watch pending
 * requests and the pool of temporary targets. The next ones recompute by brute force what the
 * bloom planner and the lit rectangle search should give, and compare. The last feeds frame times
 * to the statistics.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/entity.h"
#include "engine/render/camera.h"
#include "engine/render/post_effect.h"
#include "engine/render/render_system.h"
#include "engine/render/render_target.h"
#include "engine/world.h"

namespace {

// Headless runs have no GL context: everything keeps working, nothing is drawn.
TEST(RenderSystemHeadless, DrawsNothingAndKeepsRequests) {
    // Everything below depends on this, so the test ends here if a context exists.
    ASSERT_FALSE(engine::RenderSystem::HasContext());
    engine::World world;
    world.CreateEmptyScene("T");
    auto* render = world.AddSystem(std::make_unique<engine::RenderSystem>());
    world.CreateEntity("Cam")->AddComponent<engine::Camera>();
    int calls = 0;
    int id = render->AddOverlay([&](int, int) { ++calls; });
    render->RequestScreenshot("never.png");
    world.Run(3);
    EXPECT_EQ(calls, 0);
    // The request is kept until a frame is really drawn, so three undrawn frames leave it waiting.
    EXPECT_TRUE(render->ScreenshotPending());
    EXPECT_EQ(render->Stats().drawCalls, 0);
    render->RemoveOverlay(id);
}

TEST(RenderSystemHeadless, EffectsRunAgainstSizedTargets) {
    auto source = engine::RenderTarget::GetTemporary(640, 360, true);
    auto destination = engine::RenderTarget::GetTemporary(640, 360);
    EXPECT_EQ(source->Width(), 640);
    EXPECT_EQ(source->Framebuffer(), 0u);
    EXPECT_NE(source, destination);
    engine::World world;
    world.CreateEmptyScene("T");
    auto* bloom = world.CreateEntity("Cam")->AddComponent<engine::Bloom>();
    bloom->iterations = 3;
    // Source and destination are already taken, so the difference measured below comes from the
    // effect alone.
    int before = engine::RenderTarget::PooledCount();
    bloom->OnRenderImage(*source, *destination);
    // Its temporaries went back to the pool: asking again reuses them.
    int after = engine::RenderTarget::PooledCount();
    EXPECT_LE(after - before, 2);
    const engine::Bloom::Plan plan = bloom->MakePlan(640, 360);
    // Same size as the effect's own temporaries. Taking a pooled target leaves the count
    // unchanged, so an equal count shows that no new one was created.
    auto again = engine::RenderTarget::GetTemporary(plan.width, plan.height);
    EXPECT_EQ(engine::RenderTarget::PooledCount(), after);
    EXPECT_EQ(bloom->GetMaterial()->GetFloat("_BlurSpread"), plan.spread);
    // The material must not keep pointing at a target that has gone back to the pool.
    EXPECT_EQ(bloom->GetMaterial()->GetRenderTexture("_Bloom"), nullptr);
    for (auto& t : {source, destination, again}) engine::RenderTarget::ReleaseTemporary(t);
    // Sizes below one pixel become one.
    auto tiny = engine::RenderTarget::GetTemporary(0, -4);
    EXPECT_EQ(tiny->Width(), 1);
    EXPECT_EQ(tiny->Height(), 1);
    engine::RenderTarget::ReleaseTemporary(tiny);
    // Targets nobody uses are dropped after a few frames, so the pool is empty at the end.
    for (int i = 0; i < 6; ++i) engine::RenderTarget::EndFrame();
    EXPECT_EQ(engine::RenderTarget::PooledCount(), 0);
}

// The glow is drawn at half of 1 / downSample in fewer passes, as wide as the
// rounds asked for: Gaussian widths add up by their squares.
TEST(BloomPlanTest, KeepsTheGlowWidthAtAQuarterOfTheCost) {
    struct Case {
        int iterations, downSample;
        float blurSpread;
        int scale, passes;
    };
    // Example for the first case: the rounds have widths 2 and 2 * 1.6 = 3.2, whose squares add up
    // to 14.24. One pass at scale 4 covers that with a squared spread of 14.24 / 16 = 0.89. With
    // zero rounds nothing is blurred and the scale stays at 2.
    for (const Case& c : {Case{2, 2, 0.6f, 4, 1}, Case{0, 2, 0.6f, 2, 0}, Case{3, 2, 0.6f, 4, 1}, Case{3, 2, 1.0f, 4, 2},
                          Case{1, 1, 0.6f, 2, 1},
                          Case{2, 0, 0.6f, 2, 1}, Case{4, 4, 1.0f, 8, 4}}) {
        engine::Bloom b;
        b.iterations = c.iterations;
        b.downSample = c.downSample;
        b.blurSpread = c.blurSpread;
        SCOPED_TRACE(::testing::Message() << c.iterations << " rounds at 1/" << c.downSample);
        engine::Bloom::Plan p = b.MakePlan(1280, 720);
        EXPECT_EQ(p.scale, c.scale);
        EXPECT_EQ(p.width, 1280 / c.scale);
        EXPECT_EQ(p.height, 720 / c.scale);
        EXPECT_EQ(p.passes, c.passes);
        EXPECT_LE(p.passes, c.iterations);
        float asked = 0.0f, drawn = static_cast<float>(p.passes) * p.spread * p.spread * float(p.scale * p.scale);
        // A downSample of 0 counts as 1.
        const int down = std::max(1, c.downSample);
        for (int i = 0; i < c.iterations; ++i) {
            float s = static_cast<float>(down) * (1.0f + static_cast<float>(i) * c.blurSpread);
            asked += s * s;
        }
        // The tolerance is relative for large sums, but never below 0.001, so the case with zero
        // rounds still has some room.
        EXPECT_NEAR(drawn, asked, 1e-3f * std::max(1.0f, asked));
    }
    // Never smaller than a pixel.
    engine::Bloom b;
    EXPECT_EQ(b.MakePlan(2, 2).width, 1);
}

// The glow is added back only where it can be above zero: every pixel whose
// bilinear sample reaches a lit texel lies in exactly one rectangle (a pixel
// in two would get the glow twice), and dark parts are left out.
TEST(BloomInPlaceTest, LitRectsHoldEveryPixelTheGlowReachesOnce) {
    struct Case {
        const char* what;
        int glowW, glowH, targetW, targetH;
        std::vector<glm::ivec2> lit;  // texels above zero
        int maxArea;                  // at most this many pixels drawn
    };
    std::vector<glm::ivec2> scattered;
    for (int i = 0; i < 25; ++i) scattered.push_back({(i * 97) % 320, (i * 61) % 180});
    // Worked for a target four times the glow's size: texel 100,50 reaches pixels 398 to 405
    // across and 198 to 205 up, all inside one 64 pixel tile. Texel 16,32 reaches 62 to 69 and 126
    // to 133, which crosses the edges at 64 and 128 and so needs four tiles.
    const Case cases[] = {
        {"all dark", 320, 180, 1280, 720, {}, 0},
        {"one texel", 320, 180, 1280, 720, {{100, 50}}, 64 * 64},
        {"a texel on a tile edge", 320, 180, 1280, 720, {{16, 32}}, 4 * 64 * 64},
        {"the far corner of an odd size", 33, 19, 134, 77, {{32, 18}}, 134 * 77},
        {"scattered light", 320, 180, 1280, 720, scattered, 1280 * 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> glow(static_cast<std::size_t>(c.glowW * c.glowH * 4), 0);
        // The smallest value above zero in a single colour channel must already count as light.
        for (glm::ivec2 t : c.lit) glow[static_cast<std::size_t>((t.y * c.glowW + t.x) * 4 + 1)] = 1;
        const auto rects = engine::Bloom::LitRects(glow, c.glowW, c.glowH, c.targetW, c.targetH);
        std::vector<int> count(static_cast<std::size_t>(c.targetW * c.targetH), 0);
        long long area = 0;
        for (const glm::ivec4& r : rects) {
            // Each rectangle is x, y, width, height. These bounds are asserted first because the
            // loop below uses the coordinates as indices into count.
            ASSERT_GE(r.x, 0);
            ASSERT_GE(r.y, 0);
            ASSERT_LE(r.x + r.z, c.targetW);
            ASSERT_LE(r.y + r.w, c.targetH);
            area += static_cast<long long>(r.z) * r.w;
            for (int y = r.y; y < r.y + r.w; ++y)
                for (int x = r.x; x < r.x + r.z; ++x) ++count[static_cast<std::size_t>(y * c.targetW + x)];
        }
        // Without this limit, returning the whole target every time would pass the coverage check.
        EXPECT_LE(area, c.maxArea);
        for (int y = 0; y < c.targetH; ++y)
            for (int x = 0; x < c.targetW; ++x) {
                const int n = count[static_cast<std::size_t>(y * c.targetW + x)];
                ASSERT_LE(n, 1) << "pixel " << x << "," << y << " drawn twice";
                // The texels its bilinear sample mixes.
                const float u = (static_cast<float>(x) + 0.5f) * static_cast<float>(c.glowW) / static_cast<float>(c.targetW) - 0.5f;
                const float v = (static_cast<float>(y) + 0.5f) * static_cast<float>(c.glowH) / static_cast<float>(c.targetH) - 0.5f;
                bool reached = false;
                for (glm::ivec2 t : c.lit)
                    reached |= std::abs(u - static_cast<float>(t.x)) < 1.0f && std::abs(v - static_cast<float>(t.y)) < 1.0f;
                // A pixel that no light reaches may still be drawn once, since the rectangles are
                // coarser than the reach of a texel.
                if (reached) {
                    ASSERT_EQ(n, 1) << "pixel " << x << "," << y << " misses the glow";
                }
            }
    }
    // All lit: one rectangle, the whole target. A short buffer: nothing.
    std::vector<unsigned char> bright(320 * 180 * 4, 255);
    const auto whole = engine::Bloom::LitRects(bright, 320, 180, 1280, 720);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0], glm::ivec4(0, 0, 1280, 720));
    // 100 bytes hold 25 texels, far fewer than the 57600 the given size calls for, so the sizes
    // must be checked before reading.
    bright.resize(100);
    EXPECT_TRUE(engine::Bloom::LitRects(bright, 320, 180, 1280, 720).empty());
}

TEST(FrameStatsTest, AveragesAboutOneSecond) {
    engine::FrameStats s;
    for (int i = 0; i < 120; ++i) s.Record(1.0f / 60.0f);
    EXPECT_NEAR(s.fps, 60.0f, 0.5f);
    // One slow frame takes as long as six normal ones, which pulls the average below 60 at once.
    // The frame total still counts every call, 120 + 1, and is not limited to the averaged second.
    s.Record(0.1f);
    EXPECT_FLOAT_EQ(s.frameSeconds, 0.1f);
    EXPECT_FLOAT_EQ(s.worstSeconds, 0.1f);
    EXPECT_LT(s.fps, 60.0f);
    EXPECT_EQ(s.frames, 121);
}

}  // namespace
