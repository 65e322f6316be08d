/*
 * Checks components that move, shake, fade or switch scene objects. The floating tests set the
 * clock by hand and call the update directly, which makes the heights exact; the shake and text
 * tests let the world run for a while in 0.02 s frames. A recurring rule is that a finished or
 * stopped effect puts the object back to the pose it had when the effect began. Several objects
 * are kept inactive while their fields are set, so that activation starts from the final settings.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/clock.h"
#include "engine/ui/world_text.h"
#include "engine/world.h"
#include "shell/generals/floating_object.h"
#include "shell/generals/floating_text.h"
#include "shell/generals/lock_objects.h"
#include "shell/generals/shake.h"

namespace {

using namespace Generals;

constexpr float kFrame = 1.0f / 50.0f;

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A quaternion and its negative describe the same rotation, hence the absolute value. Both inputs
// must have unit length. The limit allows a difference of about 0.16 degrees, as the dot product
// is the cosine of half the angle.
bool SameRotation(const glm::quat& a, const glm::quat& b) {
    return std::abs(glm::dot(a, b)) > 1.0f - 1e-6f;
}

class SceneObjectsTest : public ::testing::Test {
  protected:
    SceneObjectsTest() { world.CreateEmptyScene("Hall"); }
    engine::World world;
};

TEST_F(SceneObjectsTest, FloatingHeightsAtAQuarterAndThreeQuartersOfACycle) {
    engine::Entity* e = world.CreateEntity("Prize");
    e->GetTransform().SetPosition({1, 2, 3});
    e->SetActive(false);
    auto* f = e->AddComponent<FloatingObject>();
    f->maxUp = 0.5f;
    f->maxDown = 0.2f;
    f->frequency = 1.0f;
    f->rotate = false;
    e->SetActive(true);

    struct Case {
        double time;
        float height;
    };
    // Around the rest height of 2, a quarter cycle gives 2 + 0.5 and three quarters give 2 - 0.2,
    // so up and down have separate ranges. The times also run backwards, from 0.75 to 0.5: the
    // height follows from the clock and is not added up frame by frame.
    for (Case c : {Case{0.25, 2.5f}, Case{0.75, 1.8f}, Case{0.5, 2.0f}, Case{1.25, 2.5f}}) {
        engine::Time().time = c.time;
        f->OnUpdate();
        ExpectNear(e->GetTransform().Position(), {1, c.height, 3});
    }
    // The phase counts in cycles: 0.25 + 0.5 = 0.75, the low point.
    f->phase = 0.5f;  // half a cycle later
    engine::Time().time = 0.25;
    f->OnUpdate();
    EXPECT_NEAR(e->GetTransform().Position().y, 1.8f, 1e-4f);
}

TEST_F(SceneObjectsTest, SwitchingFloatSpaceDoesNotJumpAndSpinFollowsTheClock) {
    engine::Entity* parent = world.CreateEntity("Shelf");
    parent->GetTransform().SetPosition({0, 10, 0});
    engine::Entity* e = world.CreateEntity("Prize", parent);
    e->GetTransform().SetLocalPosition({0, 1, 0});
    auto* f = e->AddComponent<FloatingObject>();
    f->rotationSpeed = 90.0f;
    engine::Time().time = 0.25;
    engine::Time().deltaTime = 0.5f;
    // The rest height in the world is 10 + 1 = 11, and the quarter cycle adds 0.5. The spin is 90
    // degrees a second x 0.5 s = 45.
    f->OnUpdate();
    EXPECT_NEAR(e->GetTransform().Position().y, 11.5f, 1e-4f);
    EXPECT_NEAR(e->GetTransform().EulerAngles().y, 45.0f, 1e-3f);

    f->floatingInWorld = false;
    f->OnUpdate();  // same clock: the object stays where it was
    EXPECT_NEAR(e->GetTransform().Position().y, 11.5f, 1e-4f);
    parent->GetTransform().SetPosition({0, 20, 0});
    f->OnUpdate();  // now it bobs in the parent's space
    // The height is now 20 + 1 + 0.5, so the rest position of 1 is taken relative to the moved
    // parent.
    EXPECT_NEAR(e->GetTransform().Position().y, 21.5f, 1e-4f);
}

TEST_F(SceneObjectsTest, ShakeForIsReplacedByALaterCallAndRestoresTheOrigin) {
    engine::Entity* e = world.CreateEntity("Stone");
    e->GetTransform().SetPosition({0, 1, 0});
    auto* s = e->AddComponent<ShakeObject>();
    s->enablePositionShake = true;
    s->ShakeFor(1.0f);
    world.RunFor(0.5f, kFrame);
    EXPECT_TRUE(s->isShaking);
    EXPECT_FALSE(SameRotation(e->GetTransform().Rotation(), glm::quat(1, 0, 0, 0)));
    glm::vec3 shaken = e->GetTransform().Position();
    EXPECT_GT(glm::distance(shaken, glm::vec3(0, 1, 0)), 0.0f);

    s->ShakeFor(1.0f);  // the origin is now the shaken pose
    // The second call ends at 0.5 + 1.0 = 1.5 s. At 1.2 s the first call's end has passed without
    // stopping the shake, and at 1.6 s the shake is over.
    world.RunFor(0.7f, kFrame);
    EXPECT_TRUE(s->isShaking);  // 1.2 s after the first call
    world.RunFor(0.4f, kFrame);
    EXPECT_FALSE(s->isShaking);
    ExpectNear(e->GetTransform().Position(), shaken);
}

TEST_F(SceneObjectsTest, ShakeWithoutPositionLeavesThePositionAlone) {
    engine::Entity* e = world.CreateEntity("Crack");
    e->GetTransform().SetPosition({2, 0, 0});
    auto* s = e->AddComponent<ShakeObject>();
    // StartShake takes no duration, so the shake lasts until StopShake. The zero tolerance demands
    // that the position is not touched at all, not even by rounding.
    s->StartShake();
    world.RunFor(0.3f, kFrame);
    ExpectNear(e->GetTransform().Position(), {2, 0, 0}, 0.0f);
    EXPECT_FALSE(SameRotation(e->GetTransform().Rotation(), glm::quat(1, 0, 0, 0)));
    s->StopShake();
    ExpectNear(e->GetTransform().Position(), {2, 0, 0}, 0.0f);
    EXPECT_TRUE(SameRotation(e->GetTransform().Rotation(), glm::quat(1, 0, 0, 0)));
    s->StopShake();  // twice: nothing
}

TEST_F(SceneObjectsTest, ShakeIconTurnsAboutZAndStopsWithItsObject) {
    engine::Entity* e = world.CreateEntity("Icon");
    e->SetActive(false);
    auto* s = e->AddComponent<ShakeIcon>();
    s->playOnEnable = true;
    e->SetActive(true);
    world.RunFor(0.3f, kFrame);
    EXPECT_TRUE(s->isShaking);
    EXPECT_FALSE(SameRotation(e->GetTransform().LocalRotation(), glm::quat(1, 0, 0, 0)));
    // A turn about z leaves the z axis where it is; a tilt about x or y would move it.
    ExpectNear(e->GetTransform().LocalRotation() * glm::vec3(0, 0, 1), {0, 0, 1});  // only about z
    e->SetActive(false);
    EXPECT_FALSE(s->isShaking);
    EXPECT_TRUE(SameRotation(e->GetTransform().LocalRotation(), glm::quat(1, 0, 0, 0)));
}

TEST_F(SceneObjectsTest, LockObjectsSwitchesTheGroup) {
    // The group is a plain object, not a component. The unset reference in the middle checks that
    // both calls skip it and still reach the last entity.
    LockObjects group;
    engine::Entity* a = world.CreateEntity("A");
    engine::Entity* b = world.CreateEntity("B");
    group.objectsToLock = {engine::Ref<engine::Entity>(a), engine::Ref<engine::Entity>(),
                           engine::Ref<engine::Entity>(b)};
    group.Lock();
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
    group.Unlock();
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_TRUE(b->ActiveSelf());
}

TEST_F(SceneObjectsTest, FloatingTextFloatsFadesHidesAndRestartsFromRest) {
    engine::Entity* e = world.CreateEntity("Price");
    e->GetTransform().SetPosition({0, 1, 0});
    auto* label = e->AddComponent<engine::ui::WorldText>();
    label->color = {1, 0.5f, 0, 0.8f};
    auto* f = e->AddComponent<FloatingText>();
    // The second, unset entry must be skipped by the fade.
    f->texts = {engine::Ref<engine::ui::WorldText>(label), engine::Ref<engine::ui::WorldText>()};
    f->Play();
    world.RunFor(0.5f, kFrame);
    EXPECT_NEAR(e->GetTransform().Position().y, 1.1f, 0.01f);
    // Halfway through, the alpha is half of the label's own 0.8, so the fade scales the starting
    // value. The tolerances leave room for the frame steps.
    EXPECT_NEAR(label->color.a, 0.4f, 0.02f);

    f->Play();  // restarts from the rest state
    EXPECT_NEAR(e->GetTransform().Position().y, 1.0f, 1e-5f);
    EXPECT_NEAR(label->color.a, 0.8f, 1e-5f);
    // By 1.2 s the text has finished: it hides its object and restores height and alpha, so the
    // next Play does not start from a faded state.
    world.RunFor(1.2f, kFrame);
    EXPECT_FALSE(e->ActiveSelf());
    EXPECT_FALSE(f->IsFloating());
    EXPECT_NEAR(e->GetTransform().Position().y, 1.0f, 1e-5f);
    EXPECT_NEAR(label->color.a, 0.8f, 1e-5f);

    e->GetTransform().SetPosition({0, 3, 0});  // moved while idle: the new rest position
    f->Play();
    EXPECT_TRUE(e->ActiveSelf());
    // Ending at 3 rather than 1 shows that Play takes the rest position anew when it starts from
    // idle.
    world.RunFor(2.0f, kFrame);
    EXPECT_NEAR(e->GetTransform().Position().y, 3.0f, 1e-5f);
}

}  // namespace
