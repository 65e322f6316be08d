#include <gtest/gtest.h>

#include "engine/entity.h"
#include "engine/render/camera.h"
#include "engine/render/post_effect.h"
#include "engine/render/render_system.h"
#include "engine/render/render_target.h"
#include "engine/world.h"

namespace {

// Headless runs have no GL context: everything keeps working, nothing is drawn.
TEST(RenderSystemHeadless, DrawsNothingAndKeepsRequests) {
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
    int before = engine::RenderTarget::PooledCount();
    bloom->OnRenderImage(*source, *destination);
    // Its temporaries went back to the pool: asking again reuses them.
    int after = engine::RenderTarget::PooledCount();
    EXPECT_LE(after - before, 2);
    auto again = engine::RenderTarget::GetTemporary(320, 180);
    EXPECT_EQ(engine::RenderTarget::PooledCount(), after);
    EXPECT_EQ(bloom->GetMaterial()->GetFloat("_BlurSpread"), 1.0f + 2 * bloom->blurSpread);
    EXPECT_EQ(bloom->GetMaterial()->GetRenderTexture("_Bloom"), nullptr);
    for (auto& t : {source, destination, again}) engine::RenderTarget::ReleaseTemporary(t);
    // Sizes below one pixel become one.
    auto tiny = engine::RenderTarget::GetTemporary(0, -4);
    EXPECT_EQ(tiny->Width(), 1);
    EXPECT_EQ(tiny->Height(), 1);
    engine::RenderTarget::ReleaseTemporary(tiny);
    for (int i = 0; i < 6; ++i) engine::RenderTarget::EndFrame();
    EXPECT_EQ(engine::RenderTarget::PooledCount(), 0);
}

TEST(FrameStatsTest, AveragesAboutOneSecond) {
    engine::FrameStats s;
    for (int i = 0; i < 120; ++i) s.Record(1.0f / 60.0f);
    EXPECT_NEAR(s.fps, 60.0f, 0.5f);
    s.Record(0.1f);
    EXPECT_FLOAT_EQ(s.frameSeconds, 0.1f);
    EXPECT_FLOAT_EQ(s.worstSeconds, 0.1f);
    EXPECT_LT(s.fps, 60.0f);
    EXPECT_EQ(s.frames, 121);
}

}  // namespace
