// The CharacterTest scene, headless, driven by scripted input.

#include <gtest/gtest.h>

#include "character/actions/action_model.h"
#include "character/actions/basic_actions.h"
#include "character/camera/camera_rig.h"
#include "character/motion/motion.h"
#include "character/regions/regions.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/input.h"
#include "engine/physics/free_look_camera.h"
#include "engine/physics/physics.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/world.h"

using Characters::ActionName;

namespace {

// Each test gets a fresh world with the CharacterTest scene, sets axes and buttons on a scripted
// input, steps time and reads the player's position and current action. SetUp looks up the
// player's components and the camera rig once and keeps raw pointers, which are good only while
// the scene is loaded. An axis keeps its value until it is set again, so tests put it back to zero
// before they measure rest. The character moves relative to the camera, so turning the rig changes
// what "forward" means.
class CharacterScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Input::ClearAll();
        ASSERT_NE(world.LoadSceneNow("CharacterTest"), nullptr);
        player = world.FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        machine = player->GetComponent<Characters::CStateMachine>();
        ground = player->GetComponent<Characters::GroundRayCast>();
        controller = player->GetComponent<engine::CharacterController>();
        rig = world.FindObjectOfType<engine::FreeLookCamera>();
        ASSERT_TRUE(machine && ground && controller && rig);
        // Half a second lets the character settle before a test takes its first reading.
        world.RunFor(0.5f);
    }
    glm::vec3 Pos() const { return player->GetTransform().Position(); }
    ActionName State() const { return machine->currentAction(); }
    // Sets the position outright, without walking. The tests give a height slightly above the
    // floor, and the wait lets the character come down and its ground check catch up.
    void PlaceAt(glm::vec3 feet) {
        player->GetTransform().SetPosition(feet);
        world.RunFor(0.3f);
    }
    // Runs until the condition holds (checked every frame) or the time is up.
    template <class F>
    bool RunUntil(float seconds, F done) {
        // The condition is first looked at after one step, so a state that already holds still
        // costs a frame. A limit of 3 seconds gives 180 steps.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            world.Step(1.0f / 60.0f);
            if (done()) return true;
        }
        return false;
    }

    engine::World world;
    engine::ScriptedInput input;
    engine::Entity* player = nullptr;
    Characters::CStateMachine* machine = nullptr;
    Characters::GroundRayCast* ground = nullptr;
    engine::CharacterController* controller = nullptr;
    engine::FreeLookCamera* rig = nullptr;
};

TEST_F(CharacterScene, StandsOnTheGroundInLoco) {
    EXPECT_TRUE(ground->isGrounded());
    EXPECT_TRUE(controller->isGrounded());
    EXPECT_EQ(State(), ActionName::Loco);
    EXPECT_NEAR(Pos().y, 0.0f, 0.05f);
}

TEST_F(CharacterScene, WalksAndRunsRelativeToTheCamera) {
    glm::vec3 start = Pos();
    input.SetAxis("Vertical", 1.0f);
    world.RunFor(1.0f);
    glm::vec3 moved = Pos() - start;
    // One second at 5 per second gives 5 units; the tolerance leaves room for getting up to speed.
    EXPECT_NEAR(moved.z, 5.0f, 0.4f);  // runs at 5 per second, away from the camera
    EXPECT_NEAR(moved.x, 0.0f, 0.05f);

    // Camera swung round to the -X side: "forward" is now +X.
    rig->xAxisValue = 90.0f;
    // The stick is still held from the first part, so the start is taken afresh and only the
    // direction changes.
    start = Pos();
    world.RunFor(1.0f);
    moved = Pos() - start;
    EXPECT_NEAR(moved.x, 5.0f, 0.4f);
    EXPECT_NEAR(moved.z, 0.0f, 0.2f);

    // Walking (no running): 3 per second; half a stick: half of it.
    auto* loco = player->GetComponentInChildren<Characters::LocoAction>();
    ASSERT_NE(loco, nullptr);
    loco->canRun = false;
    input.SetAxis("Vertical", 0.5f);
    start = Pos();
    world.RunFor(1.0f);
    // Half a stick at walking speed: 0.5 * 3 = 1.5 units in one second, along +X because the
    // camera is still turned.
    EXPECT_NEAR((Pos() - start).x, 1.5f, 0.2f);
    input.SetAxis("Vertical", 0.0f);
    // Lets the character come to a stop first, so that the next half second measures only drift.
    world.RunFor(0.2f);
    start = Pos();
    world.RunFor(0.5f);
    EXPECT_NEAR(glm::length(Pos() - start), 0.0f, 0.01f);
}

TEST_F(CharacterScene, JumpsAndLands) {
    float y0 = Pos().y;
    input.Press("Jump");
    world.Step(1.0f / 60.0f);
    // The button is down for exactly one step, and the jump must have begun after the next.
    input.Release("Jump");
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(State(), ActionName::Jump);
    float top = y0;
    bool landed = RunUntil(3.0f, [&] {
        // The condition runs after each step, which makes it the place to record the highest
        // point. The state was Jump before, so Loco here means the landing.
        top = std::max(top, Pos().y);
        return State() == ActionName::Loco;
    });
    EXPECT_TRUE(landed);
    EXPECT_GT(top - y0, 1.0f);
    world.RunFor(0.2f);
    EXPECT_NEAR(Pos().y, y0, 0.02f);
    EXPECT_TRUE(ground->isGrounded());
}

TEST_F(CharacterScene, FallsOffTheCliff) {
    PlaceAt({0, 0.05f, 17});
    input.SetAxis("Vertical", 1.0f);
    bool dropped = RunUntil(3.0f, [&] { return State() == ActionName::Drop; });
    EXPECT_TRUE(dropped);
    input.SetAxis("Vertical", 0.0f);
    // Both parts are needed: Loco alone could also be met on the upper level, and the height alone
    // while still falling.
    bool down = RunUntil(4.0f, [&] { return State() == ActionName::Loco && Pos().y < -3.5f; });
    EXPECT_TRUE(down);
    EXPECT_GT(Pos().z, 20.0f);
    EXPECT_TRUE(ground->isGrounded());
}

TEST_F(CharacterScene, TrapPushesItOffTheEdge) {
    PlaceAt({12, 0.05f, 0});
    rig->xAxisValue = 90.0f;  // forward = +X
    input.SetAxis("Vertical", 1.0f);
    auto* trap = player->GetComponent<Characters::TrapVelocity>();
    bool pushed = RunUntil(2.0f, [&] { return glm::length(trap->Velocity()) > 5.0f; });
    ASSERT_TRUE(pushed);
    // With the stick released, walking can't be what takes the character past the edge.
    input.SetAxis("Vertical", 0.0f);  // the push alone carries it on
    world.RunFor(2.5f);
    EXPECT_GT(Pos().x, 20.0f);
    EXPECT_LT(Pos().y, -2.0f);
}

TEST_F(CharacterScene, StandsOnTheRamp) {
    PlaceAt({-10, 0.1f, -4});
    input.SetAxis("Vertical", 1.0f);
    world.RunFor(2.0f);
    input.SetAxis("Vertical", 0.0f);
    world.RunFor(0.3f);
    glm::vec3 on = Pos();
    EXPECT_GT(on.y, 0.8f);
    EXPECT_TRUE(ground->isGrounded());
    EXPECT_EQ(State(), ActionName::Loco);
    world.RunFor(1.0f);
    // Compares the whole position a second apart, so sliding in any direction fails, not just
    // losing height.
    EXPECT_NEAR(glm::length(Pos() - on), 0.0f, 0.02f);  // no sliding back down
}

TEST_F(CharacterScene, ActionRegionSwitchesTheActionAndTheCharacterLeavesIt) {
    PlaceAt({0, 0.05f, 5});
    input.SetAxis("Vertical", 1.0f);
    bool idle = RunUntil(2.0f, [&] { return State() == ActionName::IdleAction; });
    ASSERT_TRUE(idle);
    // Released at once, so that the stick doesn't carry the character off the pivot before its
    // position is read.
    input.SetAxis("Vertical", 0.0f);
    world.RunFor(0.1f);
    // Placed on the region's pivot.
    EXPECT_NEAR(Pos().x, 0.0f, 0.05f);
    EXPECT_NEAR(Pos().z, 8.0f, 0.05f);
    bool back = RunUntil(2.0f, [&] { return State() == ActionName::Loco; });
    EXPECT_TRUE(back);
    input.SetAxis("Vertical", -1.0f);
    world.RunFor(1.0f);
    EXPECT_LT(Pos().z, 6.0f);
    // Having walked from z = 8 to below 6, the character must still be in Loco, so leaving the
    // region does not set off its action again.
    EXPECT_EQ(State(), ActionName::Loco);
}

TEST_F(CharacterScene, TeleportPadMovesItToTheMarker) {
    PlaceAt({6, 0.05f, -5});
    input.SetAxis("Vertical", -1.0f);
    bool moved = RunUntil(2.0f, [&] { return Pos().z < -11.0f; });
    ASSERT_TRUE(moved);
    input.SetAxis("Vertical", 0.0f);
    world.RunFor(0.3f);
    // Depth alone proves little: at 5 per second a run from z = -5 also passes -11 within two
    // seconds. The jump from x = 6 to x = -6 is what shows the teleport.
    EXPECT_NEAR(Pos().x, -6.0f, 0.3f);
    EXPECT_NEAR(Pos().z, -12.0f, 0.3f);
    auto* v = player->GetComponent<Characters::CharacterVelocity>();
    // Movement must be switched on after the teleport, or the player would be stuck at the marker.
    EXPECT_TRUE(v->Enabled());
    EXPECT_TRUE(ground->isGrounded());
}

TEST_F(CharacterScene, ModelIsAnimatedAndTheSwitchAndStepsAreWired) {
    auto* anim = player->FindChild("Model")->GetComponent<engine::Animator>();
    ASSERT_NE(anim, nullptr);
    for (const char* part : {"Body", "Head", "ArmL", "ArmR", "LegL", "LegR"})
        EXPECT_NE(anim->BoundPart(part), nullptr) << part;
    input.SetAxis("Vertical", 1.0f);
    world.RunFor(0.5f);
    EXPECT_EQ(anim->CurrentStateName(), "Run");
    input.SetAxis("Vertical", 0.0f);

    // The far-plane switch shows the rig's distance and changes it.
    auto* far = world.FindObjectOfType<Characters::CameraFar>();
    ASSERT_NE(far, nullptr);
    // Both references are used directly below, so an unset one has to end the test here.
    ASSERT_TRUE(far->text.Get() && far->toggle.Get());
    EXPECT_EQ(far->freeLook.Get(), rig);
    EXPECT_EQ(far->text->GetText(), "相机最远: 500");
    far->toggle->SetIsOn(true);
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(far->text->GetText(), "相机最远: 5000");

    // Steering with the touch stick plays the player's footsteps.
    auto* steps = player->GetComponent<Characters::PlayerStepAudio>();
    ASSERT_NE(steps, nullptr);
    ASSERT_TRUE(steps->step1.Get() && steps->step2.Get());
    // Set on the touch source directly, since the fixture's scripted input doesn't stand for the
    // touch stick that these footsteps follow.
    engine::Input::SetAxis(engine::InputSource::Touch, "Vertical", 1.0f);
    world.Step(1.0f / 60.0f);
    world.Step(1.0f / 60.0f);
    EXPECT_TRUE(steps->isPlaying);
    EXPECT_TRUE(steps->step1->IsPlaying());
    // Input is global and would otherwise keep the held stick after this test.
    engine::Input::ClearSource(engine::InputSource::Touch);
}

}  // namespace
