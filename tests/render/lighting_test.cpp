/*
 * Checks that the ambient light computed from an Environment is a stored result, renewed on enable
 * and by an explicit refresh but not by editing the colours, and that the main light follows
 * intensity and enabled state. The ambient result lives outside the World, so the first test
 * resets it before it starts and after it ends.
 */
#include <gtest/gtest.h>

#include "engine/entity.h"
#include "engine/render/light.h"
#include "engine/world.h"

namespace {

// Compares each component within 1e-5, since the ambient terms come out of float sums.
void ExpectVec(const glm::vec3& a, const glm::vec3& b) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-5f);
}

TEST(EnvironmentLighting, ComputedOnEnableAndAgainOnlyWhenRefreshed) {
    engine::ResetEnvironmentLighting();
    engine::World world;
    world.CreateEmptyScene("T");
    auto* env = world.CreateEntity("Env")->AddComponent<engine::Environment>();
    env->skyColor = {0, 0, 1, 1};
    env->horizonColor = {0, 1, 0, 1};
    env->groundColor = {1, 0, 0, 1};
    env->ambientIntensity = 2.0f;
    // OnEnable ran inside AddComponent with the default colours.
    engine::AmbientLight before = engine::CurrentAmbientLight();
    engine::RefreshEnvironmentLighting();
    engine::AmbientLight a = engine::CurrentAmbientLight();
    // Guards the checks below: if the edited colours gave the same light as the defaults, a
    // refresh that did nothing would go unnoticed.
    EXPECT_NE(a.up, before.up);
    engine::AmbientLight expected = engine::ComputeAmbient({0, 0, 1}, {0, 1, 0}, {1, 0, 0}, 2.0f);
    ExpectVec(a.up, expected.up);
    ExpectVec(a.horizon, expected.horizon);
    ExpectVec(a.down, expected.down);
    // Up sees mostly sky, down mostly ground.
    EXPECT_GT(a.up.b, a.up.r);
    EXPECT_GT(a.down.r, a.down.b);

    env->skyColor = {1, 1, 1, 1};
    ExpectVec(engine::CurrentAmbientLight().up, expected.up);  // not until a refresh
    engine::RefreshEnvironmentLighting();
    // The sky's red went from 0 to 1, so the light from above must gain red.
    EXPECT_GT(engine::CurrentAmbientLight().up.r, expected.up.r);

    // No environment at all: the neutral default.
    env->GetEntity()->SetActive(false);
    engine::RefreshEnvironmentLighting();
    ExpectVec(engine::CurrentAmbientLight().up, engine::AmbientLight{}.up);
    engine::ResetEnvironmentLighting();
}

TEST(LightTest, MainIsTheBrightestActiveLightAndShinesAlongForward) {
    engine::World world;
    world.CreateEmptyScene("T");
    EXPECT_EQ(engine::Light::Main(), nullptr);
    auto* dim = world.CreateEntity("Dim")->AddComponent<engine::Light>();
    dim->intensity = 0.5f;
    auto* bright = world.CreateEntity("Bright")->AddComponent<engine::Light>();
    bright->intensity = 1.5f;
    // A quarter turn about X takes the forward axis (0, 0, 1) to (0, -1, 0), a light shining
    // straight down.
    bright->GetTransform().SetEulerAngles({90, 0, 0});
    EXPECT_EQ(engine::Light::Main(), bright);
    ExpectVec(bright->Direction(), {0, -1, 0});
    // Disabling the component is enough to drop it from the choice; the light of 0.5 then wins
    // although 1.5 still exists.
    bright->SetEnabled(false);
    EXPECT_EQ(engine::Light::Main(), dim);
}

}  // namespace
