/*
 * Checks how a particle system starts, emits, ages and stops, with no rendering. A fixture builds
 * a fresh world for each test and hands out systems that emit only what the test asks for. Time
 * advances either by running world frames, which also triggers the automatic start, or by calling
 * Simulate on one system, which gives exact step lengths. The results are then read back through
 * the particle count, the playing state and the values computed for single particles.
 */
#include <gtest/gtest.h>

#include "engine/entity.h"
#include "engine/render/particles.h"
#include "engine/types.h"
#include "engine/world.h"

using engine::ParticleSystem;

namespace {

class ParticlesTest : public ::testing::Test {
protected:
    void SetUp() override { world.CreateEmptyScene("T"); }
    // Switching off the automatic start and the steady emission leaves bursts and Emit calls as
    // the only sources, so the tests can compare exact counts.
    ParticleSystem* Make(const char* name, engine::Entity* parent = nullptr) {
        auto* e = world.CreateEntity(name, parent);
        auto* p = e->AddComponent<ParticleSystem>();
        p->playOnAwake = false;
        p->emissionRate = 0.0f;
        return p;
    }
    engine::World world;
};

TEST_F(ParticlesTest, PlayOnAwakeStartsAtTheFirstFrame) {
    // Built without Make, which would switch off the automatic start that is under test here.
    auto* p = world.CreateEntity("P")->AddComponent<ParticleSystem>();
    p->bursts = {{0.0f, 12}};
    EXPECT_FALSE(p->IsPlaying());
    world.Run(1);
    EXPECT_TRUE(p->IsPlaying());
    EXPECT_EQ(p->ParticleCount(), 12u);
}

TEST_F(ParticlesTest, StopLetsParticlesFinishStopAndClearRemovesThem) {
    auto* p = Make("P");
    p->bursts = {{0.0f, 20}};
    p->startLifetime = 0.5f;
    p->Play();
    world.Run(1);
    ASSERT_EQ(p->ParticleCount(), 20u);
    p->Stop();
    EXPECT_TRUE(p->IsPlaying());  // still has living particles
    EXPECT_FALSE(p->IsEmitting());
    world.Run(60);                // 1 s: longer than a life, and no new burst
    EXPECT_EQ(p->ParticleCount(), 0u);
    EXPECT_FALSE(p->IsPlaying());
    EXPECT_FALSE(p->IsAlive());

    // Playing again after a full stop starts a new cycle, so the burst at time zero fires once
    // more.
    p->Play();
    world.Run(1);
    EXPECT_EQ(p->ParticleCount(), 20u);
    p->StopAndClear();
    EXPECT_EQ(p->ParticleCount(), 0u);
    EXPECT_FALSE(p->IsPlaying());
}

TEST_F(ParticlesTest, LoopingRepeatsBurstsOneShotStopsEmitting) {
    auto* loop = Make("Loop");
    loop->duration = 0.5f;
    // Longer than the whole run, so the bursts add up: 5 at 0 s, 5 at 0.5 s and perhaps 5 at 1 s,
    // hence the range 10 to 15 below.
    loop->startLifetime = 10.0f;
    loop->bursts = {{0.0f, 5}};
    auto* once = Make("Once");
    once->duration = 0.5f;
    once->looping = false;
    once->startLifetime = 0.2f;
    once->bursts = {{0.0f, 5}};
    loop->Play();
    once->Play();
    world.Run(60);  // 1 s: two full cycles, the third starts at the end
    EXPECT_GE(loop->ParticleCount(), 10u);
    EXPECT_LE(loop->ParticleCount(), 15u);
    EXPECT_TRUE(loop->IsPlaying());
    EXPECT_EQ(once->ParticleCount(), 0u);
    EXPECT_FALSE(once->IsPlaying());
}

TEST_F(ParticlesTest, EmissionRateAndCapCountParticles) {
    auto* p = Make("P");
    p->duration = 5.0f;
    p->startLifetime = 10.0f;
    p->emissionRate = 30.0f;
    p->Play();
    for (int i = 0; i < 100; ++i) p->Simulate(0.01f);  // 1 s in small steps
    EXPECT_NEAR(static_cast<double>(p->ParticleCount()), 30.0, 1.0);
    p->maxParticles = 40;
    // About 30 of the 40 places are taken, so only about 10 of these 100 particles fit.
    p->Emit(100);
    EXPECT_EQ(p->ParticleCount(), 40u);
    p->Emit(-3);
    EXPECT_EQ(p->ParticleCount(), 40u);
}

TEST_F(ParticlesTest, PlayAndStopReachChildSystems) {
    auto* parent = Make("Parent");
    auto* child = Make("Child", parent->GetEntity());
    child->bursts = {{0.0f, 3}};
    parent->Play();
    EXPECT_TRUE(child->IsPlaying());
    world.Run(1);
    EXPECT_EQ(child->ParticleCount(), 3u);
    parent->StopAndClear();
    EXPECT_FALSE(child->IsPlaying());
    EXPECT_EQ(child->ParticleCount(), 0u);
    // By registered name, as scene events call it.
    EXPECT_TRUE(engine::CallMethod(*parent, "Play"));
    EXPECT_TRUE(child->IsPlaying());
}

TEST_F(ParticlesTest, SameSeedSameParticlesAndColoursFadeOverLife) {
    auto* a = Make("A");
    auto* b = Make("B");
    for (auto* p : {a, b}) {
        p->seed = 42;
        p->OnCreate();  // re-seed after the change
        p->startSize = 1.0f;
        p->endSize = 0.0f;
        p->startColor = {1, 0, 0, 1};
        p->endColor = {0, 0, 1, 0};
        p->startLifetime = 2.0f;
        p->Emit(5);
        // Half of the 2 s life: size goes from 1 to 0.5, and red and blue meet at 0.5 with alpha
        // 0.5.
        p->Simulate(1.0f);
    }
    ASSERT_EQ(a->ParticleCount(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(a->Particles()[i].position, b->Particles()[i].position);
        EXPECT_FLOAT_EQ(a->SizeOf(a->Particles()[i]), 0.5f);
        EXPECT_EQ(a->ColorOf(a->Particles()[i]), glm::vec4(0.5f, 0, 0.5f, 0.5f));
    }
}

TEST_F(ParticlesTest, GravityPullsDownAndLocalParticlesFollowTheObject) {
    auto* p = Make("P");
    p->startSpeed = 0.0f;
    p->shapeRadius = 0.0f;
    p->gravityModifier = 1.0f;
    p->startLifetime = 5.0f;
    p->Emit(1);
    // One step of 1 s is expected to drop the particle by the full 9.81, as when the speed is
    // updated before the position; the exact formula for a fall would give 4.905.
    p->Simulate(1.0f);
    EXPECT_NEAR(p->Particles()[0].position.y, -9.81f, 1e-3f);

    auto* local = Make("Local");
    local->worldSpace = false;
    local->startSpeed = 0.0f;
    local->shapeRadius = 0.0f;
    local->Emit(1);
    // Moved after the emission: the particle must follow, because its stored position is relative
    // to the object.
    local->GetTransform().SetPosition({5, 0, 0});
    EXPECT_EQ(local->WorldPosition(local->Particles()[0]), glm::vec3(5, 0, 0));
}

}  // namespace
