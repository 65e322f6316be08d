// The rig's animator, the per-source camera readings, the footstep sounds and
// the far-plane switch.

#include <gtest/gtest.h>

#include "character/actions/action_model.h"
#include "character/actions/basic_actions.h"
#include "character/camera/camera_rig.h"
#include "character/input/character_input.h"
#include "character/regions/regions.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/input.h"
#include "engine/physics/free_look_camera.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/world.h"

using namespace Characters;
using engine::Entity;
using engine::Input;
using engine::InputSource;

namespace {

// ---- the rig's animator ------------------------------------------------------------

class RigAnimatorTest : public ::testing::Test {
  protected:
    // Builds a floor with its top at y = 0 and the full character from its template, then runs
    // half a second so that the tests begin with the rig settled in its idle state. The pointers
    // refer to objects owned by the world.
    RigAnimatorTest() {
        Input::ClearAll();
        world.CreateEmptyScene("T");
        Entity* floor = world.CreateEntity("Floor");
        floor->SetLayer(world.LayerFromName("Ground"));
        floor->GetTransform().SetPosition({0, -0.5f, 0});
        auto* b = floor->AddComponent<engine::BoxCollider>();
        b->size = {40, 1, 40};
        b->Rebuild();
        root = world.Instantiate(engine::TemplateRef{"templates/character.json"});
        player = root->FindChild("Player");
        machine = player->GetComponent<CStateMachine>();
        animator = root->FindChild("Player/Model")->GetComponent<engine::Animator>();
        world.RunFor(0.5f);
    }
    // Clears the static input axes, which would otherwise carry over into the next test.
    ~RigAnimatorTest() override { Input::ClearAll(); }
    // Steps until the rig leaves `action` (or the time is up); the seconds it took.
    float TimeIn(ActionName action, float dt, float limit) {
        // Time is counted in whole steps, so the result can exceed the true duration by up to one
        // step. It is 0 if the action is not current at the call, and at least `limit` if the
        // action never ended.
        float t = 0.0f;
        while (machine->currentAction() == action && t < limit) {
            world.Step(dt);
            t += dt;
        }
        return t;
    }
    engine::World world;
    engine::ScriptedInput input;
    Entity* root = nullptr;
    Entity* player = nullptr;
    CStateMachine* machine = nullptr;
    engine::Animator* animator = nullptr;
};

// Follows one chain from input to action to animator parameter to animator state. The action and
// its parameter change in the step that reads the input; the jump state is checked one step later.
TEST_F(RigAnimatorTest, ActionsDriveTheModelsAnimator) {
    ASSERT_NE(animator, nullptr);
    for (const char* part : {"Body", "Head", "ArmL", "ArmR", "LegL", "LegR"})
        EXPECT_NE(animator->BoundPart(part), nullptr) << part;
    // The action must drive the very animator found on the model, or the parameters read below
    // would belong to another object.
    auto* loco = root->FindChild("Player/Actions")->GetComponent<LocoAction>();
    EXPECT_EQ(loco->animator.Get(), animator);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");

    input.SetAxis("Vertical", 1.0f);
    world.RunFor(0.5f);
    // Half a second lets the parameter climb to its target, hence the tolerance. After release it
    // must be exactly 0, with no small remainder left.
    EXPECT_NEAR(animator->GetFloat("Speed"), 1.0f, 1e-3f);
    EXPECT_EQ(animator->CurrentStateName(), "Run");
    input.SetAxis("Vertical", 0.0f);
    world.RunFor(0.5f);
    EXPECT_EQ(animator->GetFloat("Speed"), 0.0f);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");

    // The button is down for a single step, so the jump cannot be triggered again on landing.
    input.Press("Jump");
    world.Step(1.0f / 60.0f);
    input.Release("Jump");
    ASSERT_EQ(machine->currentAction(), ActionName::Jump);
    EXPECT_TRUE(animator->GetBool("Jump"));
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(animator->CurrentStateName(), "Jump");
    // The time is not needed here; the call only waits for the landing, after which the parameter
    // must have been cleared.
    TimeIn(ActionName::Jump, 1.0f / 60.0f, 3.0f);
    EXPECT_FALSE(animator->GetBool("Jump"));
}

// The flourish ends when its one-shot state has played out. The animator leaves
// that state in the same step that reaches its end, so at some frame rates no
// frame sees a normalised time between 0.99 and 1; the action must end anyway
// instead of waiting for the next state's cycle.
TEST_F(RigAnimatorTest, IdleFlourishEndsWhenItsStateHasPlayedOut) {
    auto* ci = player->GetComponent<CharacterInput>();
    // The window from 0.99 to 1 of a 1.2 s state is 0.012 s wide, less than any of these steps.
    // Counted from zero at 0.045 s, step 26 lands on 1.17 s (0.975) and step 27 on 1.215 s, so the
    // window is jumped over.
    for (float dt : {1.0f / 60.0f, 0.045f, 0.07f}) {
        // The request lasts one step. Left in place, it could start the flourish again as soon as
        // it ended.
        ci->AddAction(ActionName::IdleAction);
        world.Step(dt);
        ci->RemoveAction(ActionName::IdleAction);
        ASSERT_EQ(machine->currentAction(), ActionName::IdleAction) << dt;
        world.Step(dt);
        EXPECT_EQ(animator->CurrentStateName(), "IdleAction") << dt;
        // The count starts one step after the action began, because the step that checks the
        // animator state is already spent. The bounds leave room for that and for the coarsest
        // step of 0.07 s.
        float t = TimeIn(ActionName::IdleAction, dt, 5.0f);
        // The state is 1.2 s long.
        EXPECT_GT(t, 1.1f) << dt;
        // Waiting for another state's cycle would push the time past this bound.
        EXPECT_LT(t, 1.4f) << dt;
        EXPECT_EQ(machine->currentAction(), ActionName::Loco) << dt;
        // Lets the rig settle again before the next step size is tried.
        world.RunFor(0.5f);
    }
}

// The action has a minimum length of its own, independent of how soon its animation ends.
TEST_F(RigAnimatorTest, IdleFlourishLastsAtLeastHalfASecond) {
    auto* idle = root->FindChild("Player/Actions")->GetComponent<IdleAction>();
    auto* ci = player->GetComponent<CharacterInput>();
    ci->AddAction(ActionName::IdleAction);
    world.Step(1.0f / 60.0f);
    ci->RemoveAction(ActionName::IdleAction);
    ASSERT_EQ(machine->currentAction(), ActionName::IdleAction);
    // A very short flourish: its state is over almost at once.
    animator->SetSpeed(50.0f);
    // At 50 times the speed the 1.2 s state lasts 0.024 s, under two steps, so the remaining time
    // in the action comes from the half-second minimum.
    float t = TimeIn(ActionName::IdleAction, 1.0f / 60.0f, 3.0f);
    // One step of slack, since the time is a sum of steps; the check against enterTime below uses
    // the world clock and needs none.
    EXPECT_GT(t, 0.5f - 1.0f / 60.0f);
    EXPECT_LT(t, 0.6f);
    EXPECT_GT(static_cast<float>(engine::Time().time) - idle->enterTime, 0.5f);
}

// ---- camera readings ------------------------------------------------------------------

class CameraInputTest : public ::testing::Test {
  protected:
    // Puts the reader and the manager on one entity. The reader has to exist, with its rig set,
    // before the manager is added.
    CameraInputTest() {
        Input::ClearAll();
        world.CreateEmptyScene("T");
        Entity* cam = world.CreateEntity("Rig");
        rig = cam->AddComponent<engine::FreeLookCamera>();
        rig->orbits = {{4, 2, {}}, {0, 6, {}}};
        Entity* mgr = world.CreateEntity("Input");
        look = mgr->AddComponent<FreeLookInput>();
        look->freeLook = rig;
        manager = mgr->AddComponent<InputManager>();  // gathers the reader above
        manager->type = InputManager::InputType::Both;
    }
    ~CameraInputTest() override { Input::ClearAll(); }
    // One frame with the given axis values on one source; the heading change.
    float Frame(InputSource source, float mouseX, float mouseY, float dt = 0.02f) {
        Input::SetAxis(source, "Mouse X", mouseX);
        Input::SetAxis(source, "Mouse Y", mouseY);
        float before = rig->xAxisValue;
        world.Step(dt);
        Input::ClearSource(source);
        return rig->xAxisValue - before;
    }
    engine::World world;
    engine::FreeLookCamera* rig = nullptr;
    FreeLookInput* look = nullptr;
    InputManager* manager = nullptr;
};

// Checks that each input type listens to its own sources and applies each reading once. Keyboard:
// 0.5 * 1000 * 0.02 = 10 degrees; touch: 0.5 * 30 * 0.02 = 0.3. A reading applied twice would give
// double these values.
TEST_F(CameraInputTest, EachReadingTurnsFromItsOwnSourceOnce) {
    // The mouse is ignored for a while after start-up, so that delay must pass before keyboard
    // readings can be measured.
    world.RunFor(1.0f, 0.02f);
    ASSERT_TRUE(look->canUpdate);
    struct Case {
        InputManager::InputType type;
        InputSource source;
        float heading;  // per unit of "Mouse X" per second
    } cases[] = {
        {InputManager::InputType::Both, InputSource::Keyboard, 1000.0f},
        {InputManager::InputType::Both, InputSource::Touch, 30.0f},
        {InputManager::InputType::Keyboard, InputSource::Keyboard, 1000.0f},
        {InputManager::InputType::Keyboard, InputSource::Touch, 0.0f},
        {InputManager::InputType::Phone, InputSource::Touch, 30.0f},
        {InputManager::InputType::Phone, InputSource::Keyboard, 0.0f},
    };
    for (const auto& c : cases) {
        manager->type = c.type;
        // Each case starts from heading 0, free of the turn made by the one before.
        rig->xAxisValue = 0.0f;
        EXPECT_NEAR(Frame(c.source, 0.5f, 0.0f), 0.5f * c.heading * 0.02f, 1e-3f)
            << static_cast<int>(c.type) << "/" << static_cast<int>(c.source);
    }
    // Vertical: the keyboard's 5 per unit, the touch pad's 0.15, downward for a positive axis.
    manager->type = InputManager::InputType::Both;
    // Starting mid-range leaves room to move: one unit for 0.02 s lowers the value by 0.1, to 0.4.
    rig->yAxisValue = 0.5f;
    Input::SetAxis(InputSource::Keyboard, "Mouse Y", 1.0f);
    world.Step(0.02f);
    Input::ClearAll();
    EXPECT_NEAR(rig->yAxisValue, 0.5f - 5.0f * 0.02f, 1e-4f);
}

// On the very first frame the mouse gives no turn at all, while the same touch value already gives
// 30 * 0.02 = 0.6.
TEST_F(CameraInputTest, TouchTurnsAtOnceAndTheMouseOnlyAfterTheDelay) {
    EXPECT_EQ(Frame(InputSource::Keyboard, 1.0f, 0.0f), 0.0f);
    EXPECT_NEAR(Frame(InputSource::Touch, 1.0f, 0.0f), 30.0f * 0.02f, 1e-3f);
    // A suspended rig turns for neither.
    world.RunFor(1.0f, 0.02f);
    // The delay has already run out at this point, so a zero turn from the keyboard can only come
    // from the rig being inactive.
    rig->GetEntity()->SetActive(false);
    EXPECT_EQ(Frame(InputSource::Keyboard, 1.0f, 0.0f), 0.0f);
    EXPECT_EQ(Frame(InputSource::Touch, 1.0f, 0.0f), 0.0f);
}

// ---- footsteps ----------------------------------------------------------------------------

class StepAudioTest : public ::testing::Test {
  protected:
    // Both sources share one short clip, so the tests tell the steps apart by which source is
    // playing.
    StepAudioTest() {
        Input::ClearAll();
        world.CreateEmptyScene("T");
        Entity* p = world.CreateEntity("Player");
        s1 = world.CreateEntity("FootStep1")->AddComponent<engine::AudioSource>();
        s2 = world.CreateEntity("FootStep2")->AddComponent<engine::AudioSource>();
        s1->clip = s2->clip = "sounds/FootStep1.wav";  // 0.14 s long
        steps = p->AddComponent<PlayerStepAudio>();
        steps->step1 = s1;
        steps->step2 = s2;
    }
    ~StepAudioTest() override { Input::ClearAll(); }
    engine::World world;
    engine::AudioSource* s1 = nullptr;
    engine::AudioSource* s2 = nullptr;
    PlayerStepAudio* steps = nullptr;
};

// The default interval is half a second and the clip lasts 0.14 s, so there is silence between two
// steps. stepIndex names the source that plays next, not the one sounding.
TEST_F(StepAudioTest, StepsAlternateWhileTheStickIsHeldAndRestartOnRelease) {
    Input::SetAxis(InputSource::Touch, "Vertical", 1.0f);
    world.Step(0.02f);
    EXPECT_TRUE(steps->isPlaying);
    EXPECT_TRUE(s1->IsPlaying());  // the first step sounds at once
    EXPECT_FALSE(s2->IsPlaying());
    EXPECT_EQ(steps->stepIndex, 1);
    // 0.4 s after the first step its clip has run out and the second step is not yet due.
    world.RunFor(0.4f, 0.02f);
    EXPECT_FALSE(s1->IsPlaying());
    EXPECT_FALSE(s2->IsPlaying());
    world.RunFor(0.12f, 0.02f);  // 0.5 s after the first step
    EXPECT_TRUE(s2->IsPlaying());
    EXPECT_EQ(steps->stepIndex, 0);

    // The second clip began only a moment ago and would still be sounding, so silence after this
    // step means it was cut off by the release.
    Input::ClearSource(InputSource::Touch);
    world.Step(0.02f);
    EXPECT_FALSE(steps->isPlaying);
    EXPECT_FALSE(s2->IsPlaying());  // stopped
    EXPECT_EQ(steps->timer, 0.0f);

    // A small negative value on the other axis also counts as holding the stick. With the timer
    // back at 0, the step sounds in the first frame instead of half a second later.
    Input::SetAxis(InputSource::Touch, "Horizontal", -0.3f);
    world.Step(0.02f);
    EXPECT_TRUE(s1->IsPlaying());  // step1 again, at once
    EXPECT_EQ(steps->stepIndex, 1);
}

// Only the touch source drives the footsteps; a key held for 0.3 s leaves the rhythm stopped.
TEST_F(StepAudioTest, TheKeyboardPlaysNoStepsAndMissingSourcesAreSkipped) {
    Input::SetAxis(InputSource::Keyboard, "Vertical", 1.0f);
    world.RunFor(0.3f, 0.02f);
    EXPECT_FALSE(steps->isPlaying);
    EXPECT_FALSE(s1->IsPlaying());
    Input::ClearAll();

    // A zero duration is floored to a thousandth: a step every physics step.
    steps->duration = 0.0f;
    // The turn of a missing source is silent but still advances the index, so the alternation goes
    // on.
    steps->step2 = nullptr;
    Input::SetAxis(InputSource::Touch, "Vertical", 1.0f);
    for (int i = 0; i < 4; ++i) world.Step(0.02f);
    EXPECT_EQ(steps->stepIndex, 0);  // four steps: 0, 1, 0, 1 -> back to 0
    // The third step restarted this source one step earlier, well within the clip's 0.14 s.
    EXPECT_TRUE(s1->IsPlaying());
}

// ---- far-plane switch ------------------------------------------------------------------------

TEST(CameraFarTest, ToggleSetsTheFarPlaneAndTheTextShowsIt) {
    engine::World world;
    world.CreateEmptyScene("T");
    Entity* cam = world.CreateEntity("Rig");
    auto* rig = cam->AddComponent<engine::FreeLookCamera>();
    // The lens sits on the rig's entity and is never handed to the switch, yet its far plane has
    // to follow the rig's.
    auto* lens = cam->AddComponent<engine::Camera>();
    rig->farClipPlane = 500.0f;
    auto* toggle = world.CreateEntity("Toggle")->AddComponent<engine::ui::Toggle>();
    auto* text = world.CreateEntity("Text")->AddComponent<engine::ui::Text>();
    auto* far = world.CreateEntity("Far")->AddComponent<CameraFar>();
    far->freeLook = rig;
    far->text = text;
    far->toggle = toggle;
    world.Step(0.02f);
    EXPECT_EQ(text->GetText(), "相机最远: 500");

    toggle->SetIsOn(true);
    EXPECT_EQ(rig->farClipPlane, 5000.0f);
    EXPECT_EQ(lens->farClipPlane, 5000.0f);
    world.Step(0.02f);
    EXPECT_EQ(text->GetText(), "相机最远: 5000");

    toggle->SetIsOn(false);
    world.Step(0.02f);
    EXPECT_EQ(rig->farClipPlane, 500.0f);
    EXPECT_EQ(text->GetText(), "相机最远: 500");

    // Once the switch is gone the toggle no longer reaches it.
    world.Destroy(far->GetEntity());
    // No step runs after the destruction, so the listener must be gone from the toggle at once.
    // Otherwise this call would set 5000 through an object that no longer exists.
    toggle->SetIsOn(true);
    EXPECT_EQ(rig->farClipPlane, 500.0f);
    EXPECT_EQ(toggle->onValueChanged.ListenerCount(), 0u);
}

}  // namespace
