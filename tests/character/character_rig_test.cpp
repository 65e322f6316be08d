/*
 * Tests the character from its parts up to the assembled rig. The first groups build single
 * components by hand and set their fields directly: camera-relative input, the choice of the
 * current action, and the probes with the velocities that depend on them. The last group loads the
 * character template and drives it with scripted input in a physics world. Requests and conditions
 * go in, the state machine's current action comes out, and the ground probe decides when falls and
 * jumps begin and end.
 */
#include <gtest/gtest.h>

#include <memory>

#include "character/actions/action_model.h"
#include "character/actions/basic_actions.h"
#include "character/input/character_input.h"
#include "character/motion/motion.h"
#include "character/regions/regions.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/world.h"

using namespace Characters;
using engine::Entity;

namespace {

// The box is centred on pos, so its top lies at pos.y + size.y / 2: a centre at -0.5 with a height
// of 1 puts the ground at y = 0. The Ground layer is what makes it visible to the probes, whose
// masks hold that layer only.
Entity* Floor(engine::World& w, glm::vec3 pos, glm::vec3 size) {
    Entity* e = w.CreateEntity("Floor");
    e->SetLayer(w.LayerFromName("Ground"));
    e->GetTransform().SetPosition(pos);
    auto* b = e->AddComponent<engine::BoxCollider>();
    b->size = size;
    // Comes after the size is set, so that the collider is built with it.
    b->Rebuild();
    return e;
}

// ---- input ------------------------------------------------------------------------

TEST(PlayerMoveInputTest, DirectionFollowsTheCameraAndNeverExceedsOne) {
    engine::World w;
    w.CreateEmptyScene("T");
    Entity* cam = w.CreateEntity("Cam");
    Entity* p = w.CreateEntity("P");
    auto* ci = p->AddComponent<CharacterInput>();
    auto* mi = p->AddComponent<PlayerMoveInput>();
    mi->player = ci;
    mi->CameraPoint = cam;
    struct Case {
        glm::vec3 camEuler;
        float h, v;
        float x, z;
    } cases[] = {
        {{0, 0, 0}, 1, 1, 0.70711f, 0.70711f},  // full diagonal: length 1
        {{0, 0, 0}, 0.5f, 0, 0.5f, 0},          // half a stick: half speed
        {{0, 90, 0}, 0, 1, 1, 0},               // camera looking along +X
        {{90, 0, 0}, 0, 1, 0, 0},               // looking straight down: no forward part
        {{90, 0, 0}, 1, 1, 1, 0},
    };
    for (const auto& c : cases) {
        cam->GetTransform().SetEulerAngles(c.camEuler);
        // The stick values are written straight into the component, so no input device or frame is
        // needed, and ApplyInput does the turning at once. With the camera pitched straight down
        // and both axes at 1, only the sideways part is left, which gives (1, 0).
        mi->h = c.h;
        mi->v = c.v;
        mi->ApplyInput();
        EXPECT_NEAR(ci->input.horizontal, c.x, 1e-4f) << c.h << "," << c.v;
        EXPECT_NEAR(ci->input.vertical, c.z, 1e-4f) << c.h << "," << c.v;
    }
}

// ---- action model -----------------------------------------------------------------

struct TestAction : ActionState {
    int priority = 16;
    // Stands in for the real test of the game state, so a test decides directly whether an action
    // is possible.
    bool condition = true;
    int enters = 0, exits = 0;
    int Priority() const override { return priority; }
    bool Condition() override { return condition; }
    void OnEnter() override { ++enters; }
    void OnExit() override { ++exits; }
};

// A bare action model without physics: a request or a passive condition goes in through the
// intention, which passes its choice to the state machine over the shared blackboard.
class ActionModelTest : public ::testing::Test {
protected:
    ActionModelTest() {
        world.CreateEmptyScene("T");
        rig = world.CreateEntity("Rig");
        input = rig->AddComponent<CharacterInput>();
        bb = rig->AddComponent<Blackboard>();
        intention = rig->AddComponent<Intention>();
        machine = rig->AddComponent<CStateMachine>();
        intention->blackboard = bb;
        intention->characterInput = input;
        intention->actionRoot = rig;
        machine->blackboard = bb;
        // Loco has the lowest priority and a false condition, yet it is the current action after
        // the first frame. It is the resting state, entered without being requested.
        loco = Add(ActionName::Loco, 0, false);
        jump = Add(ActionName::Jump, 16, true);
        drop = Add(ActionName::Drop, 16, false);
        climb = Add(ActionName::Climb, 64, true);
        dead = Add(ActionName::Dead, 100, false);
        // Passive actions need no request: their condition is looked at by the intention itself,
        // so a test triggers them by changing the condition.
        intention->AddPassive(drop);
        intention->AddPassive(dead);
        // After this frame Loco has been entered once, which the enter counts in the tests build
        // on.
        world.Step(1.0f / 60.0f);  // start calls
    }
    // The action becomes a child of the rig, which is the intention's action root. The entities
    // share one name, so an action is told apart by actionStateName, set here before the first
    // frame.
    TestAction* Add(ActionName n, int priority, bool condition) {
        Entity* e = world.CreateEntity("A", rig);
        auto* a = e->AddComponent<TestAction>();
        a->actionStateName = n;
        a->priority = priority;
        a->condition = condition;
        return a;
    }
    void Frame() { world.Step(1.0f / 60.0f); }

    engine::World world;
    Entity* rig;
    CharacterInput* input;
    Blackboard* bb;
    Intention* intention;
    CStateMachine* machine;
    TestAction *loco, *jump, *drop, *climb, *dead;
};

TEST_F(ActionModelTest, HigherPriorityRequestIsEnteredAfterLeavingLoco) {
    EXPECT_EQ(machine->currentAction(), ActionName::Loco);
    input->AddAction(ActionName::Jump);
    Frame();
    // Both accessors have to agree after a switch.
    EXPECT_EQ(machine->currentAction(), ActionName::Jump);
    EXPECT_EQ(machine->CurrentAction(), ActionName::Jump);
    // Exactly one exit and one enter: a switch must not run either of them twice.
    EXPECT_EQ(loco->exits, 1);
    EXPECT_EQ(jump->enters, 1);
}

TEST_F(ActionModelTest, EqualPriorityInterruptsOnlyThroughTheInterruptList) {
    input->AddAction(ActionName::Jump);
    Frame();
    // The request is withdrawn so that Jump stays only because it is the current action. Drop now
    // qualifies but has the same priority, 16, and has to wait through both frames.
    input->RemoveAction(ActionName::Jump);
    drop->condition = true;  // airborne
    Frame();
    Frame();
    EXPECT_EQ(machine->currentAction(), ActionName::Jump);
    // The list belongs to the newcomer and names the actions it may break into in spite of an
    // equal priority.
    drop->interruptList.insert(ActionName::Jump);
    Frame();
    EXPECT_EQ(machine->currentAction(), ActionName::Drop);
}

TEST_F(ActionModelTest, FirstQualifyingRequestWinsWhateverThePriorities) {
    input->AddAction(ActionName::Jump);
    input->AddAction(ActionName::Climb);
    Frame();
    // Climb has the higher priority, but requests aren't ranked among themselves. Each is compared
    // with the current action, and Jump (16) already beats Loco (0).
    EXPECT_EQ(machine->currentAction(), ActionName::Jump);
    Frame();  // Climb (64) now beats the current Jump (16)
    EXPECT_EQ(machine->currentAction(), ActionName::Climb);
    // A lower priority never interrupts.
    Frame();
    // Jump is still requested here, but 16 doesn't beat the 64 of the current Climb.
    EXPECT_EQ(machine->currentAction(), ActionName::Climb);
}

TEST_F(ActionModelTest, DeadTagInterruptsAnyLowerAction) {
    input->AddAction(ActionName::Climb);
    Frame();
    ASSERT_EQ(machine->currentAction(), ActionName::Climb);
    // Dead is passive, so no request is added: the condition and the tag are set together, and its
    // 100 beats Climb's 64.
    dead->condition = true;
    bb->AddTag(ActionTag::Dead);
    Frame();
    EXPECT_EQ(machine->currentAction(), ActionName::Dead);
}

TEST_F(ActionModelTest, ExitInLocoReentersLocoAndPendingChoiceIsReentered) {
    machine->ExitCurrentAction();
    // With nothing else chosen, leaving Loco leads back into it, and both callbacks run: the one
    // enter from the start becomes two.
    EXPECT_EQ(loco->exits, 1);
    EXPECT_EQ(loco->enters, 2);
    // Sets the choice by hand, as if the intention had made it. ExitCurrentAction enters it at
    // once but leaves the switch pending, so the next update enters Jump a second time. An
    // action's OnEnter therefore has to cope with being run twice in a row.
    bb->nextAction = ActionName::Jump;
    bb->needInterrupt = true;
    machine->ExitCurrentAction();
    EXPECT_EQ(machine->currentAction(), ActionName::Jump);
    EXPECT_EQ(jump->enters, 1);
    machine->OnUpdate();  // the pending switch re-enters it
    EXPECT_EQ(jump->enters, 2);
}

TEST_F(ActionModelTest, BlackboardKeepsTheRealActionWhenASwitchIsRefused) {
    engine::LogCapture log;
    bb->nextAction = ActionName::Ladder;  // no such action under the rig
    bb->needInterrupt = true;
    Frame();
    EXPECT_TRUE(log.Contains("State machine CharacterStateMachine does not contain state Ladder"));
    // After the refused switch both accessors must still name the action that is really running,
    // or later priority comparisons would be made against one that never started.
    EXPECT_EQ(machine->currentAction(), ActionName::Loco);
    EXPECT_EQ(machine->CurrentAction(), ActionName::Loco);
    // The same missing action, now through an exit: with nothing to enter, the machine ends up in
    // Loco.
    bb->nextAction = ActionName::Ladder;
    machine->ExitCurrentAction();
    EXPECT_EQ(machine->currentAction(), ActionName::Loco);
}

TEST(ActionModelReferences, MissingBlackboardIsOneErrorNotACrash) {
    engine::World world;
    world.CreateEmptyScene("T");
    Entity* rig = world.CreateEntity("Rig");
    rig->AddComponent<CharacterInput>();
    rig->AddComponent<Intention>();
    rig->AddComponent<CStateMachine>();
    engine::LogCapture log;
    // The missing reference would be met on every one of the 10 frames, so a count of 1 per
    // component shows that it is reported once and not repeated.
    world.Run(10);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "CStateMachine: no blackboard set on 'Rig'"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Intention: no blackboard set on 'Rig'"), 1);
}

// ---- probes and sources -----------------------------------------------------------

class ProbeTest : public ::testing::Test {
protected:
    ProbeTest() {
        world.CreateEmptyScene("T");
        Floor(world, {-5, -0.5f, 0}, {10, 1, 10});  // ground ends at x = 0
        e = world.CreateEntity("Probe");
        box = e->AddComponent<RaycastBox>();
        box->size = {0.6f, 0.2f, 0.6f};
        // A layer mask has one bit per layer, so the layer's number is shifted into place. The
        // cliff ray below uses the same mask, so both probes see the same ground.
        box->layerMask = 1 << world.LayerFromName("Ground");
        ground = e->AddComponent<GroundRayCast>();
        ground->box = box;
        cliffRay = e->AddComponent<DropInCliff>();
        cliffRay->groundLayerMask = box->layerMask;
        cliff = e->AddComponent<CliffVelocity>();
        cliff->groundRayCast = ground;
        cliff->dropInCliff = cliffRay;
        gravity = e->AddComponent<GravityVelocity>();
        gravity->ground = ground;
    }
    // Runs one physics step by hand, in order of dependence: the ground probe and the cliff ray
    // first, then the two velocities that read them. Another order would let the velocities work
    // with the previous step's result and shift the step counts that the tests check.
    void Step() {
        ground->Probe();
        cliffRay->OnFixedUpdate();
        cliff->Step();
        gravity->Step();
    }
    engine::World world;
    Entity* e;
    RaycastBox* box;
    GroundRayCast* ground;
    DropInCliff* cliffRay;
    CliffVelocity* cliff;
    GravityVelocity* gravity;
};

TEST_F(ProbeTest, GroundIsKeptThroughThreeMissingStepsAndLostOnTheFourth) {
    e->GetTransform().SetPosition({-2, 0.02f, 0});
    Step();
    ASSERT_TRUE(ground->isGrounded());
    // On the ground the velocity is a constant 1 downward and doesn't build up.
    EXPECT_EQ(gravity->Velocity(), glm::vec3(0, -1, 0));
    e->GetTransform().SetPosition({-2, 3, 0});
    // The probe finds nothing from the first of these steps on, yet still reports ground, which
    // bridges short gaps. Code that needs the exact moment of take-off can't rely on isGrounded
    // alone.
    for (int i = 0; i < 3; ++i) {
        Step();
        EXPECT_TRUE(ground->isGrounded()) << i;
    }
    Step();
    EXPECT_FALSE(ground->isGrounded());
    // A walk-off starts from rest, then gains 9.8 per second.
    EXPECT_NEAR(gravity->Velocity().y, -9.8f * 0.02f, 1e-5f);
    Step();
    // The first airborne step gives 9.8 * 0.02 = 0.196 and the second 0.392, so the constant 1 of
    // the grounded state isn't carried into the fall.
    EXPECT_NEAR(gravity->Velocity().y, -2 * 9.8f * 0.02f, 1e-5f);

    // Counts of 0 and 1 act alike: the very first missing step loses the ground. Each round first
    // steps on firm ground again, so that misses from before don't count.
    for (int frames : {0, 1}) {
        ground->ungroundedFrameCount = frames;
        e->GetTransform().SetPosition({-2, 0.02f, 0});
        Step();
        e->GetTransform().SetPosition({-2, 3, 0});
        Step();
        EXPECT_FALSE(ground->isGrounded()) << frames;
    }
}

TEST_F(ProbeTest, EdgePushStartsAfterTheDelayGrowsAndFades) {
    engine::LogCapture log;
    // The box still touches the ground, the centre ray misses: on the edge.
    e->GetTransform().SetPosition({0.2f, 0.02f, 0});
    // The box is 0.6 wide, so at x = 0.2 it reaches from -0.1 to 0.5 and overlaps the last 0.1 of
    // the ground, which ends at 0.
    int steps = 0;
    // The limit of 100 keeps the loop finite if the push never comes; the check on the step count
    // then fails.
    while (cliff->Velocity() == glm::vec3(0.0f) && steps < 100) {
        Step();
        ++steps;
    }
    EXPECT_EQ(steps, 15);  // 0.3 s of 0.02 s steps
    // The step that ends the delay already adds the first 0.8.
    EXPECT_NEAR(cliff->currentFallSpeed, 0.8f, 1e-4f);
    EXPECT_NEAR(cliff->Velocity().y, -0.8f, 1e-4f);
    EXPECT_NEAR(cliff->Velocity().z, -0.8f, 1e-4f);  // down minus forward (+Z)
    // 30 steps of 0.8 would add 24, so the speed must have stopped at its limit of 10.
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_NEAR(cliff->currentFallSpeed, 10.0f, 1e-4f);
    EXPECT_TRUE(log.Contains("CliffVelocity: Applied fall increase. velocity: "));
    // Back on firm ground: fades by 0.8 a step.
    e->GetTransform().SetPosition({-2, 0.02f, 0});
    Step();
    EXPECT_NEAR(cliff->currentFallSpeed, 9.2f, 1e-4f);
    // 12 more steps would take 9.6 from the remaining 9.2, so the last one has to stop at exactly
    // 0 and not turn the push around.
    for (int i = 0; i < 12; ++i) Step();
    EXPECT_EQ(cliff->currentFallSpeed, 0.0f);
    EXPECT_EQ(cliff->Velocity(), glm::vec3(0.0f));
}

TEST(GroundVelocityTest, FollowsTheSlopeAtTheSameSpeed) {
    engine::World w;
    w.CreateEmptyScene("T");
    auto* g = w.CreateEntity("G")->AddComponent<GroundRayCast>();
    // The normal is set by hand, so no floor or probe is involved.
    g->groundNormal = glm::normalize(glm::vec3(-1, 1, 0));  // 45 degrees, rising toward +X
    glm::vec3 v = g->GetGroundVelocity({3, 0, 0});
    // The flat velocity is turned onto the slope, not just projected: 3 along X becomes about
    // (2.12, 2.12, 0), still 3 long. A plain projection would give (1.5, 1.5, 0) and slow the
    // character to 2.12.
    EXPECT_NEAR(glm::length(v), 3.0f, 1e-4f);
    EXPECT_NEAR(v.x, v.y, 1e-4f);
    EXPECT_GT(v.y, 0.0f);
}

TEST(TrapVelocityTest, PushFadesOverTheDecayAndRestarts) {
    engine::World w;
    w.CreateEmptyScene("T");
    auto* t = w.CreateEntity("T")->AddComponent<TrapVelocity>();
    t->SetVelocity({0, 0, 8});
    w.Step(0.1f);
    float after = t->Velocity().z;
    EXPECT_LT(after, 8.0f);
    w.RunFor(0.4f, 0.1f);
    // The window runs from 2.3 to 4.1. It takes in half strength, 4.0, and up to two steps of 0.8
    // below it, so the test doesn't depend on which step the fade starts with.
    EXPECT_NEAR(t->Velocity().z, 8.0f * 0.5f - 0.8f, 0.9f);
    t->SetVelocity({0, 0, 8});  // restarts at full strength
    // Read before any step, so the new push counts at once and isn't added to what was left of the
    // old one's fade.
    EXPECT_GT(t->Velocity().z, 7.0f);
    w.RunFor(1.2f, 0.1f);
    EXPECT_EQ(t->Velocity(), glm::vec3(0.0f));
}

// ---- the whole rig -------------------------------------------------------------------

class RigTest : public ::testing::Test {
protected:
    RigTest() {
        world.CreateEmptyScene("T");
        Floor(world, {0, -0.5f, 0}, {40, 1, 40});
        // The members, the scripted input among them, are constructed before this body runs, so
        // the input is already there when the template's components come to life.
        root = world.Instantiate(engine::TemplateRef{"templates/character.json"});
        player = root->FindChild("Player");
        machine = player->GetComponent<CStateMachine>();
        ground = player->GetComponent<GroundRayCast>();
        // Gives the character time to land and settle in Loco, the state that the jump test starts
        // from.
        world.RunFor(0.5f);
    }
    engine::World world;
    engine::ScriptedInput input;
    Entity* root = nullptr;
    Entity* player = nullptr;
    CStateMachine* machine = nullptr;
    GroundRayCast* ground = nullptr;
};

TEST_F(RigTest, JumpEndsOnTheFirstGroundedFrameAfterAFifthOfASecond) {
    ASSERT_EQ(machine->currentAction(), ActionName::Loco);
    input.Press("Jump");
    world.Step(1.0f / 60.0f);
    input.Release("Jump");
    ASSERT_EQ(machine->currentAction(), ActionName::Jump);
    // Taken after the frame that entered Jump, so the times below count from that frame's end.
    double start = engine::Time().time;
    float lastOff = 0.0f;
    bool ended = false;
    // 300 frames are 5 s, several times the length of a jump; a jump that never ends fails the
    // assertion after the loop instead of hanging.
    for (int i = 0; i < 300 && !ended; ++i) {
        world.Step(1.0f / 60.0f);
        double t = engine::Time().time - start;
        bool grounded = ground->isGrounded();
        // Overwritten on each airborne frame, so it ends up as the last moment in the air,
        // measured from the start.
        if (!grounded) lastOff = static_cast<float>(t);
        if (machine->currentAction() != ActionName::Jump) {
            ended = true;
            EXPECT_TRUE(grounded);
            EXPECT_GE(t, 0.2);
        } else {
            // Still jumping on a grounded frame only while the first 0.2 s run.
            if (grounded) {
                // The probe still reports ground for a few steps after take-off, so the jump
                // ignores it for the first 0.2 s; otherwise it would end before it had left the
                // floor. One frame is added because the end is noticed on the frame after the
                // limit.
                EXPECT_LT(t, 0.2 + 1.0 / 60.0) << t;
            }
        }
    }
    ASSERT_TRUE(ended);
    // Rise of about jumpForce / 9.8 s after the probe let go, then the fall back.
    EXPECT_GT(lastOff, 0.9f);
    EXPECT_LT(lastOff, 1.4f);
}

TEST_F(RigTest, InterruptedMoveRoutineGivesTheControlsBack) {
    Entity* region = world.CreateEntity("Exit");
    auto* exitRegion = region->AddComponent<ExitActionRagion>();
    Entity* target = world.CreateEntity("Target");
    target->GetTransform().SetPosition({0, 0, 10});
    exitRegion->needMoveToTarget = true;
    exitRegion->target = target;
    exitRegion->quickExitAction = ActionName::Loco;
    auto* cc = player->GetComponent<engine::CharacterController>();
    auto* vel = player->GetComponent<CharacterVelocity>();
    // Called directly, so the test doesn't depend on the physics detecting the overlap. The
    // routine switches off the controller and the velocity while it moves the player itself.
    exitRegion->OnTriggerEnter(*cc);
    EXPECT_FALSE(cc->Enabled());
    EXPECT_FALSE(vel->Enabled());
    world.RunFor(0.5f);
    // An assertion, because the rest makes sense only if the move is still under way: had it
    // arrived, the controls would be back without any interruption.
    ASSERT_FALSE(cc->Enabled());
    world.Destroy(region);  // cut off half way
    // One frame for the destruction to take effect. The routine belongs to the region and dies
    // with it, so giving back the controls can't be left to its last step.
    world.Step(1.0f / 60.0f);
    EXPECT_TRUE(cc->Enabled());
    EXPECT_TRUE(vel->Enabled());

    // A speed of 0 would never arrive: placed at the target at once.
    Entity* region2 = world.CreateEntity("Exit2");
    auto* r2 = region2->AddComponent<ExitActionRagion>();
    r2->needMoveToTarget = true;
    r2->target = target;
    r2->moveSpeed = 0.0f;
    r2->OnTriggerEnter(*cc);
    world.RunFor(0.1f);
    // The distance to the target was still to be covered after the cut-off move, so arriving
    // within 0.1 s shows a jump and not a walk. The tolerance leaves room for the controller,
    // which is active again.
    EXPECT_NEAR(glm::length(player->GetTransform().Position() - glm::vec3(0, 0, 10)), 0.0f, 0.05f);
    EXPECT_TRUE(cc->Enabled());
    EXPECT_TRUE(vel->Enabled());
}

TEST_F(RigTest, TeleportKeepsTheVelocityOffForTwoStepsThenCompletes) {
    auto* tp = player->GetComponent<CharacterTelesport>();
    auto* vel = player->GetComponent<CharacterVelocity>();
    int completed = 0;
    // The key is the address of the counter, which only has to be unique among the listeners.
    tp->OnComplete.Add(events::ListenerId::Keyed(&completed, nullptr), [&] { ++completed; });
    tp->Telesport(glm::vec3(5, 0, 5));
    EXPECT_FALSE(vel->Enabled());
    // The position changes inside the call, with no step in between; only the velocity and the
    // completion wait.
    EXPECT_EQ(player->GetTransform().Position(), glm::vec3(5, 0, 5));
    // A second call during the wait moves the player again but doesn't start the wait afresh.
    tp->Telesport(glm::vec3(6, 0, 6));
    world.Step(0.02f);
    EXPECT_FALSE(vel->Enabled());
    world.Step(0.02f);
    EXPECT_TRUE(vel->Enabled());  // two steps after the first call
    world.Step(0.02f);
    // Each of the two calls reports its own completion, although the velocity was switched back on
    // only once.
    EXPECT_EQ(completed, 2);
}

}  // namespace
