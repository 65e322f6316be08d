/*
 * Tests the animator on a small figure of named parts. A test gives it a controller, written
 * inline or loaded from an asset, sets parameters, advances time by hand and then checks the
 * current state, the turn of single parts or the captured warnings. Most tests call Advance
 * directly, which fixes the exact time that has passed; the last one lets the world run its frames
 * instead. Poses are mostly read as degrees about the X axis, where a negative turn swings a
 * hanging limb forward.
 */
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/animator_controller.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "engine/types.h"
#include "engine/world.h"

using engine::Animator;
using engine::AnimatorAvatar;
using engine::AnimatorController;
using engine::Entity;
using engine::Json;
using engine::LogCapture;
using engine::World;

namespace {

// A primitive body with the conventional part names; the arms hang from the body.
class AnimatorTest : public ::testing::Test {
  protected:
    // The arms are children of Body and the legs of the root, so tests write "Body/ArmL" but plain
    // "LegL". The positions set here are the rest pose that later tests compare with, such as the
    // body's height of 1 and the left arm at (-0.4, 0.4, 0).
    void SetUp() override {
        world.CreateEmptyScene("Anim");
        root = world.CreateEntity("Player");
        body = world.CreateEntity("Body", root);
        body->GetTransform().SetLocalPosition({0, 1, 0});
        world.CreateEntity("Head", body)->GetTransform().SetLocalPosition({0, 0.6f, 0});
        world.CreateEntity("ArmL", body)->GetTransform().SetLocalPosition({-0.4f, 0.4f, 0});
        world.CreateEntity("ArmR", body)->GetTransform().SetLocalPosition({0.4f, 0.4f, 0});
        world.CreateEntity("LegL", root)->GetTransform().SetLocalPosition({-0.15f, 0.5f, 0});
        world.CreateEntity("LegR", root)->GetTransform().SetLocalPosition({0.15f, 0.5f, 0});
        animator = root->AddComponent<Animator>();
    }

    // Uses EXPECT because gtest's ASSERT macros can't be used in a function that returns a value.
    // A failed load is reported with its path and the null pointer goes back to the test.
    std::shared_ptr<AnimatorController> Load(const std::string& path) {
        auto c = world.LoadAsset<AnimatorController>(path);
        EXPECT_TRUE(c) << path;
        return c;
    }
    // Wraps the fields in a type-and-fields object and loads that as an asset, so an inline
    // controller needs no file. The cast gives null if the result is of another type.
    std::shared_ptr<AnimatorController> Inline(const char* fields) {
        Json spec{{"type", "Anim.AnimatorController"}, {"fields", Json::parse(fields)}};
        return std::dynamic_pointer_cast<AnimatorController>(
            world.LoadAsset(spec, typeid(AnimatorController)));
    }
    // Frame-sized steps, as the late-frame call gives them.
    void Run(float seconds) {
        // The small margin keeps the rounding error of the summed steps from adding one more: 0.5
        // s gives 30 steps.
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60.0f) animator->Advance(1.0f / 60.0f);
    }
    Entity* Part(const char* path) const { return root->FindChild(path); }
    // The part's turn about its own X axis, in degrees, -180..180 (rest poses are
    // unturned; for parts turned about X alone).
    float RotX(const char* path) const { return AngleX(Part(path)->GetTransform().LocalRotation()); }
    static float AngleX(const glm::quat& q) {
        // For a turn about X the quaternion holds x = sin(a/2) and w = cos(a/2), so atan2 gives
        // half the angle. As q and -q are the same turn, the doubled value can lie a full circle
        // off: -40 degrees may come out as 320, which the next line brings back to -40.
        float a = glm::degrees(2.0f * std::atan2(q.x, q.w));
        return a > 180.0f ? a - 360.0f : (a <= -180.0f ? a + 360.0f : a);
    }
    // Where a limb that hangs down at rest points now.
    glm::vec3 LimbDirection(const char* path) const {
        // For a turn about X by angle a the y part is -cos(a): -1 hanging at rest, 0 when level
        // and 1 straight up.
        return Part(path)->GetTransform().LocalRotation() * glm::vec3(0, -1, 0);
    }
    // Steps the animator alone and tracks the extremes of one part's X turn.
    std::pair<float, float> SwingRange(const char* path, float seconds, float dt = 1.0f / 60.0f) {
        // The start values lie outside any angle, so the first sample replaces both.
        float lo = 1e9f, hi = -1e9f;
        for (float t = 0; t < seconds; t += dt) {
            animator->Advance(dt);
            lo = std::min(lo, RotX(path));
            hi = std::max(hi, RotX(path));
        }
        return {lo, hi};
    }

    // gtest builds a new fixture for each test, so no pose, parameter or once-only warning carries
    // over to the next one.
    World world;
    Entity* root = nullptr;
    Entity* body = nullptr;
    Animator* animator = nullptr;
};

// Idle, a one-shot "Hop" entered by a trigger and left after one cycle, and a
// "Wave" held by a bool.
const char* kSmall = R"({
    "parameters": [{"name": "Go", "kind": "trigger"}, {"name": "Waving", "kind": "bool"},
                   {"name": "Speed", "kind": "float"}, {"name": "Level", "kind": "int", "value": 2}],
    "layers": [{"name": "Base", "defaultState": "Idle",
        "states": [{"name": "Idle"},
                   {"name": "Hop", "length": 0.5, "loop": false,
                    "channels": [{"part": "LegL", "property": "rotX", "wave": "const", "amplitude": -40}]},
                   {"name": "Wave", "channels": [{"part": "ArmR", "property": "rotZ", "wave": "const", "amplitude": 90}]}],
        "transitions": [{"from": "*", "to": "Hop", "when": ["Go"], "duration": 0},
                        {"from": "Hop", "to": "Idle", "exitTime": 1, "duration": 0},
                        {"from": "Idle", "to": "Wave", "when": ["Waving", "Level >= 2"], "duration": 0},
                        {"from": "Wave", "to": "Idle", "when": ["!Waving"], "duration": 0}]}]
})";

// Follows a trigger through its life: pending after SetTrigger, used up by the transition it
// fires, and gone without effect when it is reset first.
TEST_F(AnimatorTest, ATriggerIsConsumedByOneTransition) {
    animator->SetController(Inline(kSmall));
    animator->SetTrigger("Go");
    // GetBool also reads a trigger and is true while it is pending.
    EXPECT_TRUE(animator->GetBool("Go"));
    animator->Advance(0.01f);
    EXPECT_TRUE(animator->IsInState("Hop"));
    EXPECT_FALSE(animator->GetBool("Go"));
    // The transition has a duration of 0, so the full -40 of Hop shows in the same step, with no
    // cross-fade.
    EXPECT_NEAR(RotX("LegL"), -40.0f, 0.01f);
    animator->Advance(0.6f);  // one cycle done: back to idle, and not again
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    // Hop can be entered from any state, so a trigger that was still pending would start it again
    // here.
    animator->Advance(0.1f);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    // Idle has no channel for the leg, so the leg must have gone back to its rest turn and not
    // kept Hop's.
    EXPECT_NEAR(RotX("LegL"), 0.0f, 0.01f);

    // A reset trigger fires nothing.
    animator->SetTrigger("Go");
    animator->ResetTrigger("Go");
    animator->Advance(0.01f);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

// Sets and reads back each kind of parameter, then uses the two conditions of the Idle to Wave
// transition to show that both have to hold.
TEST_F(AnimatorTest, BoolFloatAndIntParameters) {
    animator->SetController(Inline(kSmall));
    EXPECT_EQ(animator->GetInteger("Level"), 2);  // the declared default
    animator->SetFloat("Speed", 0.75f);
    animator->SetInteger("Level", 3);
    animator->SetBool("Waving", true);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.75f);
    EXPECT_EQ(animator->GetInteger("Level"), 3);
    EXPECT_TRUE(animator->GetBool("Waving"));
    animator->Advance(0.01f);
    // Waving is true and Level is 3, which meets "Level >= 2"; the wave starts within one step.
    EXPECT_TRUE(animator->IsInState("Wave"));

    animator->SetBool("Waving", false);
    animator->Advance(0.01f);
    EXPECT_TRUE(animator->IsInState("Idle"));
    // An int condition holds the way back.
    animator->SetInteger("Level", 1);
    animator->SetBool("Waving", true);
    animator->Advance(0.01f);
    // Waving is true again, but Level 1 fails the second condition, so Idle stays.
    EXPECT_TRUE(animator->IsInState("Idle"));
    // A float given to an int parameter is rounded.
    animator->SetFloat("Level", 2.6f);
    // 2.6 becomes 3; cutting off the fraction would give 2.
    EXPECT_EQ(animator->GetInteger("Level"), 3);
}

// Game code may set a parameter on each frame, so a wrong name has to warn once and not flood the
// log. The test covers a missing controller, an unknown name and a wrong kind.
TEST_F(AnimatorTest, UnknownOrMismatchedParametersWarnOncePerName) {
    LogCapture capture;
    animator->SetFloat("Speed", 1.0f);  // no controller yet
    animator->SetBool("Jump", true);
    // Two calls with different names give one line, because the missing controller is what is
    // reported and not the parameter.
    EXPECT_EQ(capture.Count("Animator: 'Player' has no controller"), 1);

    animator->SetController(Inline(kSmall));
    // Drops the lines logged so far, so the counts below cover only calls made with a controller.
    capture.Clear();
    for (int i = 0; i < 5; ++i) {
        animator->SetFloat("Climb", 1.0f);
        animator->SetTrigger("Climb");
        EXPECT_FALSE(animator->GetBool("Climb"));
    }
    // Fifteen calls through three different methods share this one warning, so it is counted by
    // name and not by method.
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning, "Animator: 'Player' has no parameter 'Climb'"), 1);
    animator->SetInteger("Lift", 2);
    EXPECT_EQ(capture.Count("no parameter 'Lift'"), 1);

    // The wrong kind: a bool set as a float is refused and keeps its value.
    animator->SetFloat("Waving", 1.0f);
    // Repeated on purpose: the count below must still be 1.
    animator->SetFloat("Waving", 1.0f);
    EXPECT_FALSE(animator->GetBool("Waving"));
    EXPECT_EQ(capture.Count("parameter 'Waving' of 'Player' is a bool, not a float"), 1);
    animator->Advance(0.1f);
    // Had the refused call set Waving, the default Level of 2 would have let the animator go to
    // Wave.
    EXPECT_TRUE(animator->IsInState("Idle"));
}

// Puts three layers over each other: a base, an overriding layer that drives only the left arm,
// and an additive one that drives only the right arm. Each arm therefore shows the effect of one
// layer on the base.
TEST_F(AnimatorTest, LayerWeightsBlendOverrideAndAdditiveLayers) {
    animator->SetController(Inline(R"({
        "parameters": [],
        "layers": [
            {"name": "Base", "states": [{"name": "Stand", "channels": [
                {"part": "ArmL", "property": "rotX", "wave": "const", "amplitude": -20},
                {"part": "ArmR", "property": "rotX", "wave": "const", "amplitude": -20}]}]},
            {"name": "Carry", "weight": 0, "states": [{"name": "Hold", "channels": [
                {"part": "ArmL", "property": "rotX", "wave": "const", "amplitude": -80}]}]},
            {"name": "Shake", "blending": "additive", "weight": 0.5, "states": [{"name": "Tilt", "channels": [
                {"part": "ArmR", "property": "rotX", "wave": "const", "amplitude": -10}]}]}]
    })"));
    ASSERT_EQ(animator->LayerCount(), 3);
    EXPECT_EQ(animator->GetLayerIndex("Carry"), 1);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.0f);
    animator->Advance(0.01f);
    // Carry starts with weight 0, so the base value shows unchanged.
    EXPECT_NEAR(RotX("Body/ArmL"), -20.0f, 0.01f);
    EXPECT_NEAR(RotX("Body/ArmR"), -25.0f, 0.01f);  // -20 plus half of -10

    // An overriding layer moves the arm from -20 towards -80 by its weight: 0.5 gives -20 - 30 =
    // -50 and 0.9 gives -20 - 54 = -74. The last two cases show that the weight is held to 0..1.
    const struct {
        float weight, armL;
    } cases[] = {{0.5f, -50.0f}, {0.9f, -74.0f}, {1.0f, -80.0f}, {2.0f, -80.0f}, {-1.0f, -20.0f}};
    for (const auto& c : cases) {
        animator->SetLayerWeight(1, c.weight);
        animator->Advance(0.01f);
        EXPECT_NEAR(RotX("Body/ArmL"), c.armL, 0.01f) << "weight " << c.weight;
        EXPECT_NEAR(RotX("Body/ArmR"), -25.0f, 0.01f) << "the carry layer leaves the other arm alone";
    }

    LogCapture capture;
    animator->SetLayerWeight(7, 1.0f);
    animator->SetLayerWeight(7, 1.0f);
    EXPECT_EQ(capture.Count("Animator: 'Player' has no layer 7"), 1);
    // A layer index out of range reads as weight 0, and the refused calls above have stored
    // nothing.
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(7), 0.0f);
}

// Checks the walk by its shape and not by exact angles, so the asset's amplitudes can be tuned
// without breaking the test as long as the legs swing both ways, in turn, and wider at a higher
// speed.
TEST_F(AnimatorTest, WalkingSwingsLegsInTurnWithAmplitudeGrowingWithSpeed) {
    animator->SetController(Load("animation/character.json"));
    animator->SetFloat("Speed", 0.2f);
    Run(0.5f);  // past the cross-fade
    // An ASSERT, since the swing measured below would mean nothing in another state.
    ASSERT_TRUE(animator->IsInState("Walk"));
    auto [lo, hi] = SwingRange("LegL", 2.0f);
    EXPECT_LT(lo, -5.0f);
    EXPECT_GT(hi, 5.0f);
    const float slow = hi - lo;

    // The legs swing against each other: at any moment their signs differ.
    int opposite = 0, samples = 0;
    for (int i = 0; i < 60; ++i) {
        animator->Advance(1.0f / 60.0f);
        float l = RotX("LegL"), r = RotX("LegR");
        // Near the middle of the swing both angles are close to 0 and their signs say little, so
        // only samples with both legs more than 2 degrees out are counted.
        if (std::fabs(l) > 2.0f && std::fabs(r) > 2.0f) {
            ++samples;
            opposite += (l > 0) != (r > 0);
        }
    }
    // Without a minimum the next check would also pass with no samples at all, as 0 equals 0.
    EXPECT_GT(samples, 20);
    EXPECT_EQ(opposite, samples);

    animator->SetFloat("Speed", 0.5f);
    Run(0.5f);
    ASSERT_TRUE(animator->IsInState("Walk"));
    auto [lo2, hi2] = SwingRange("LegL", 2.0f);
    // The speed is 2.5 times the first one; the swing has to grow by more than half.
    EXPECT_GT(hi2 - lo2, slow * 1.5f);
}

// Takes one animator through idle, run, jump and lift, and checks a rough mark of each pose. The
// order matters, as each part starts from the state the one before it left.
TEST_F(AnimatorTest, RunningLeansForwardJumpingRaisesTheArmsIdlingOnlyBobs) {
    animator->SetController(Load("animation/character.json"));
    Run(0.5f);
    ASSERT_TRUE(animator->IsInState("Idle"));
    auto [lo, hi] = SwingRange("LegL", 3.0f);
    EXPECT_NEAR(lo, 0.0f, 0.01f);
    EXPECT_NEAR(hi, 0.0f, 0.01f);
    float yLo = 1e9f, yHi = -1e9f;
    // 180 steps are 3 s of idling. The limits below ask for a bob that is there but stays under
    // 0.05 units.
    for (int i = 0; i < 180; ++i) {
        animator->Advance(1.0f / 60.0f);
        yLo = std::min(yLo, body->GetTransform().LocalPosition().y);
        yHi = std::max(yHi, body->GetTransform().LocalPosition().y);
    }
    EXPECT_GT(yHi - yLo, 0.005f);
    EXPECT_LT(yHi - yLo, 0.05f);

    animator->SetFloat("Speed", 1.0f);
    Run(0.6f);
    ASSERT_TRUE(animator->IsInState("Run"));
    EXPECT_GT(RotX("Body"), 10.0f);  // leaning forward: +X turns the top toward +Z

    animator->SetBool("Jump", true);
    Run(0.5f);
    ASSERT_TRUE(animator->IsInState("Jump"));
    // With y = -cos(a), a value above 0.5 means the arm has turned more than 120 degrees away from
    // hanging.
    EXPECT_GT(LimbDirection("Body/ArmL").y, 0.5f);  // the arms point up
    EXPECT_GT(LimbDirection("Body/ArmR").y, 0.5f);
    EXPECT_LT(RotX("LegL"), -30.0f);  // the legs are tucked

    // Jump and Speed are put back before the trigger is set, so that a single short step can lead
    // from the jump into Lift.
    animator->SetBool("Jump", false);
    animator->SetFloat("Speed", 0.0f);
    animator->SetTrigger("Lift");
    animator->Advance(0.01f);
    ASSERT_TRUE(animator->IsInState("Lift"));
    // Measures over 1.1 s, so that both the raised arm and the lowered one fall inside the range.
    auto [armLo, armHi] = SwingRange("Body/ArmL", 1.1f);
    EXPECT_LT(armLo, -150.0f);  // overhead
    EXPECT_GT(armHi, -60.0f);   // and down again
}

// Checks the clock of a one-shot state at normal speed, stopped and doubled, up to the point where
// it ends by itself.
TEST_F(AnimatorTest, OneShotStateNormalisedTimeAndPlaybackSpeed) {
    animator->SetController(Load("animation/character.json"));
    animator->SetTrigger("IdleAction");
    animator->Advance(0.01f);
    ASSERT_TRUE(animator->IsInState("IdleAction"));
    animator->Advance(0.6f);  // half of its 1.2 s
    // At most 0.61 s of 1.2 s has passed, which is 0.508; the tolerance takes in the 0.01 s step
    // used to enter the state.
    EXPECT_NEAR(animator->CurrentStateNormalizedTime(), 0.5f, 0.02f);

    animator->SetSpeed(0.0f);  // frozen
    // A copy, taken so that it can be compared after the next Advance.
    const auto pose = Part("Body/ArmR")->GetTransform().LocalRotation();
    animator->Advance(0.5f);
    EXPECT_NEAR(animator->CurrentStateNormalizedTime(), 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(Part("Body/ArmR")->GetTransform().LocalRotation().w, pose.w);

    animator->SetSpeed(2.0f);
    animator->Advance(0.25f);  // twice as fast: 0.5 s of animation
    // 0.25 s at double speed adds 0.5 / 1.2 = 0.417 of the cycle, which makes about 0.92.
    EXPECT_NEAR(animator->CurrentStateNormalizedTime(), 0.5f + 0.5f / 1.2f, 0.02f);
    // Adds 0.6 s of animation, half a cycle, and so passes the end; the state is then left for
    // Idle.
    animator->Advance(0.3f);
    EXPECT_TRUE(animator->IsInState("Idle"));
}

// Swaps the controller in the middle of a lift, then removes it. Parameters that both controllers
// declare must keep their values, and the parts the old one was moving must return to rest.
TEST_F(AnimatorTest, SwappingControllerKeepsSharedParametersAndRestoresTheRestPose) {
    animator->SetController(Load("animation/character.json"));
    animator->SetFloat("Speed", 0.4f);
    animator->SetTrigger("Lift");
    // Leaves Lift partway through, so the swap happens while an animation is still playing.
    Run(0.3f);
    // The left arm's local position from SetUp.
    const glm::vec3 rest{-0.4f, 0.4f, 0};

    auto animal = Load("animation/animal.json");
    animator->SetController(animal);
    EXPECT_EQ(animator->Controller(), animal);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.4f);  // declared by both
    EXPECT_EQ(animator->CurrentStateName(), "Idle");     // the new default state
    EXPECT_EQ(Part("Body/ArmL")->GetTransform().LocalPosition(), rest);
    EXPECT_NEAR(RotX("Body/ArmL"), 0.0f, 1e-4f);

    LogCapture capture;
    animator->SetTrigger("Lift");  // the animal has no lift
    EXPECT_EQ(capture.Count("no parameter 'Lift'"), 1);
    Run(0.5f);
    // Speed was not set again: the 0.4 kept from the first controller is what starts the walk.
    EXPECT_TRUE(animator->IsInState("Walk"));

    // A null controller is allowed and leaves the animator with no layers.
    animator->SetController(nullptr);
    EXPECT_EQ(animator->LayerCount(), 0);
    animator->Advance(0.1f);  // nothing to do, and nothing breaks
    EXPECT_NEAR(RotX("Body/ArmL"), 0.0f, 1e-4f);
}

// Shows the two ways to point the same channels at other objects: an avatar that maps a part name
// to a path, and Rebind, which looks the names up again after the hierarchy has changed.
TEST_F(AnimatorTest, TheAvatarMapsPartsAndRebindTakesANewModel) {
    animator->SetController(Inline(R"({"layers": [{"states": [{"name": "Raise", "channels": [
        {"part": "ArmL", "property": "rotX", "wave": "const", "amplitude": -90},
        {"part": "Body", "property": "posY", "wave": "const", "amplitude": 0.5}]}]}]})"));
    // With no avatar set, the part is found by its own name below the animator's object.
    EXPECT_EQ(animator->BoundPart("ArmL"), Part("Body/ArmL"));

    // A second model with its arm under another name.
    Entity* other = world.CreateEntity("Model2", root);
    Entity* wing = world.CreateEntity("WingLeft", other);
    auto avatar = std::make_shared<AnimatorAvatar>();
    avatar->parts["ArmL"] = "Model2/WingLeft";
    // Scales position channels only: the arm below still turns the full -90 degrees.
    avatar->positionScale = 0.5f;
    animator->SetAvatar(avatar);
    EXPECT_EQ(animator->BoundPart("ArmL"), wing);
    animator->Advance(0.1f);
    EXPECT_NEAR(AngleX(wing->GetTransform().LocalRotation()), -90.0f, 0.01f);
    EXPECT_NEAR(RotX("Body/ArmL"), 0.0f, 1e-4f);                               // the old part is left at rest
    // The avatar has no entry for Body, so that part is still found by name. Its channel of 0.5
    // times the scale of 0.5 adds 0.25 to the resting height of 1.
    EXPECT_NEAR(body->GetTransform().LocalPosition().y, 1.0f + 0.25f, 1e-4f);  // half-size motion

    // Rebind after the model changed: the hidden body's parts give way to the new one's.
    animator->SetAvatar(nullptr);
    body->SetActive(false);
    // Now two objects are called Body, the first of them inactive; the new one has to win.
    Entity* body2 = world.CreateEntity("Body", other);
    world.CreateEntity("ArmL", body2);
    animator->Rebind();
    EXPECT_EQ(animator->BoundPart("Body"), body2);
    EXPECT_NEAR(body->GetTransform().LocalPosition().y, 1.0f, 1e-4f);  // put back to rest
}

// Mixes faulty entries with good ones in one controller: each faulty entry costs a warning and the
// good ones keep working.
TEST_F(AnimatorTest, BadControllerEntriesWarnAndTheRestWorks) {
    // Starts before the controller is loaded, because the warnings counted below are logged by
    // then and not when it is set.
    LogCapture capture;
    auto c = Inline(R"({
        "parameters": [{"name": "Speed", "kind": "float"}, {"name": "Odd", "kind": "vector"}],
        "layers": [{"states": [
            {"name": "Idle", "channels": [{"part": "Head", "property": "spin", "wave": "sin"},
                                          {"part": "LegL", "property": "rotX", "wave": "const", "amplitude": 5}]},
            {"name": "Move"}],
          "transitions": [{"from": "Idle", "to": "Move", "when": ["Speed >> 1"]},
                          {"from": "Idle", "to": "Nowhere", "when": ["Speed > 1"]},
                          {"from": "Idle", "to": "Move", "when": ["Speed > 1"]}]}]
    })");
    ASSERT_TRUE(c);
    // The four are the parameter kind "vector", the property "spin", the condition "Speed >> 1"
    // and the target state "Nowhere".
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning, "AnimatorController: "), 4);
    animator->SetController(c);
    animator->SetFloat("Speed", 2.0f);
    animator->Advance(0.01f);
    // The third transition is intact, and Speed 2 meets its "Speed > 1".
    EXPECT_TRUE(animator->IsInState("Move"));
}

// Builds the animator from scene data and lets the world's own frames drive it, with no direct
// call to Advance.
TEST_F(AnimatorTest, RunsFromSceneDataInTheLateFrameStepWithoutMovingItsOwnObject) {
    Json scene = Json::parse(R"({"name": "Walkers", "objects": [
        {"id": "p", "name": "Walker", "position": [1, 2, 3],
         "components": [{"type": "Anim.Animator", "fields": {"controller": "animation/character.json", "speed": 1}}],
         "children": [{"name": "LegL", "position": [-0.15, 0.5, 0]}, {"name": "LegR", "position": [0.15, 0.5, 0]}]}]})");
    // An ASSERT, like the two after it, because the lines that follow would use a null pointer if
    // the scene, the object or the component were missing.
    ASSERT_TRUE(world.LoadSceneFromJson(scene, "Walkers"));
    Entity* walker = world.Find("Walker");
    ASSERT_TRUE(walker);
    auto* a = walker->GetComponent<Animator>();
    ASSERT_TRUE(a);
    a->SetFloat("Speed", 0.3f);
    world.RunFor(0.5f);
    EXPECT_TRUE(a->IsInState("Walk"));
    // Only the parts may be animated; the object that carries the animator stays where the scene
    // data put it.
    EXPECT_EQ(walker->GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
    float before = AngleX(walker->FindChild("LegL")->GetTransform().LocalRotation());
    world.RunFor(0.25f);
    float after = AngleX(walker->FindChild("LegL")->GetTransform().LocalRotation());
    // The leg has to turn by more than a degree within 0.25 s, which shows that the frames really
    // advance the walk.
    EXPECT_GT(std::fabs(after - before), 1.0f);
    // Calls SetTrigger by its name in text, which works only if the animator's type registers that
    // method.
    EXPECT_TRUE(engine::CallMethod(*a, "SetTrigger", {"IdleAction"}));
}

}  // namespace
