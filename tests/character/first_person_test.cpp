/*
 * Exercises first-person movement, crouching, looking and the physics probes by building small
 * scenes in code and reading the component state back. Each test gets a fresh world from the
 * fixture, while the input axes and the clock live outside that world and are shared. Some tests
 * step the world, so values flow from the input axes through the manager to the player. Others
 * call a method such as Move or UpdateCamera directly, so that no physics step or start-up code
 * interferes with the number being checked. Bodies that need references are assembled while
 * inactive and activated last.
 */
#include <gtest/gtest.h>

#include "character/first_person/box_probes.h"
#include "character/first_person/first_person_input.h"
#include "character/first_person/first_person_player.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/world.h"

namespace {

using namespace Characters;
using engine::Input;
using engine::InputSource;

class FirstPersonTest : public ::testing::Test {
  protected:
    FirstPersonTest() { world.CreateEmptyScene("FirstPerson"); }
    // The input axes are static state that outlives the world, so a value left set here would
    // steer the next test.
    ~FirstPersonTest() override { Input::ClearAll(); }

    // The box is 1 high and centred at y = -0.5, so its top face lies at y = 0, where Body puts
    // the feet by default.
    engine::Entity* Ground() {
        engine::Entity* g = world.CreateEntity("Floor");
        g->SetLayer(world.LayerFromName("Ground"));
        g->GetTransform().SetPosition({0, -0.5f, 0});
        g->AddComponent<engine::BoxCollider>()->size = {20, 1, 20};
        g->GetComponent<engine::BoxCollider>()->Rebuild();
        return g;
    }
    // A controller body standing at `feet`, with a head and a headroom probe above it.
    PlayerUseController* Body(glm::vec3 feet = {0, 0, 0}) {
        engine::Entity* e = world.CreateEntity("Player");
        e->SetLayer(world.LayerFromName("Character"));
        e->GetTransform().SetPosition(feet);
        // Kept inactive until the references are wired, so that activation finds the head and the
        // headroom probe already in place.
        e->SetActive(false);
        auto* cc = e->AddComponent<engine::CharacterController>();
        cc->radius = 0.3f;
        cc->height = 1.6f;
        // Half the height of 1.6, which makes the capsule run from the feet at 0 to the top at
        // 1.6.
        cc->center = {0, 0.8f, 0};
        engine::Entity* head = world.CreateEntity("Head", e);
        head->GetTransform().SetLocalPosition({0, 1.6f, 0});
        auto* probe = world.CreateEntity("Headroom", e)->AddComponent<BoxRayCast>();
        // With a height of 0.4 the probe covers 1.1 to 1.5 above the feet: over the crouched
        // height of 1.0, inside the standing height of 1.6.
        probe->boxCenter = {0, 1.3f, 0};
        probe->boxSize = {0.5f, 0.4f, 0.5f};
        auto* p = e->AddComponent<PlayerUseController>();
        p->cameraPoint.Reset(head);
        p->crouchCast.Reset(probe);
        e->SetActive(true);
        return p;
    }
    engine::World world;
};

// Body leaves rayCast and controller unset, so both must be filled in from the player's own entity
// during start-up.
TEST_F(FirstPersonTest, BodyWithoutGroundProbeGetsOneAndUsesIt) {
    Ground();
    PlayerUseController* p = Body();
    ASSERT_NE(p->rayCast.Get(), nullptr);
    EXPECT_EQ(p->rayCast.Get(), p->GetEntity()->GetComponent<CharacterRayCast>());
    EXPECT_EQ(p->controller.Get(), p->GetEntity()->GetComponent<engine::CharacterController>());
    world.Run(3);
    EXPECT_TRUE(p->isGrounded);
    EXPECT_EQ(p->velocity.y, 0.0f);

    // Lifting the body 5 units off the floor puts it out of the probe's reach, so the zero
    // vertical speed it had on the ground must give way to gravity.
    p->GetTransform().SetPosition({0, 5, 0});
    world.Run(10);
    EXPECT_FALSE(p->isGrounded);
    EXPECT_LT(p->velocity.y, 0.0f);  // falling under its own gravity
}

// Forward input of 1 at the standing speed of 4 gives a velocity of 4 along world X after the 90
// degree turn. LocalVelocity reports the same motion relative to the body, with the forward part
// in y.
TEST_F(FirstPersonTest, ControllerWalksAlongItsFacingAtHalfSpeedWhileCrouched) {
    Ground();
    PlayerUseController* p = Body();
    p->GetTransform().SetEulerAngles({0, 90, 0});  // forward is world +X
    p->moveDir = {0, 0, 1};
    world.Run(2);
    EXPECT_NEAR(p->velocity.x, 4.0f, 1e-4f);
    EXPECT_NEAR(p->velocity.z, 0.0f, 1e-4f);
    EXPECT_NEAR(p->LocalVelocity().y, 4.0f, 1e-4f);
    // Setting the flag directly skips Crouch and its height change, so only the effect on speed is
    // seen: 4 halves to 2.
    p->isCrouching = true;
    EXPECT_FLOAT_EQ(p->Speed(), 2.0f);
    // The input is about 0.07 long. One frame is enough to bring the velocity to exactly zero; the
    // body does not coast.
    p->moveDir = {0.05f, 0, 0.05f};  // below the dead zone: stops
    world.Run(1);
    EXPECT_EQ(p->velocity.x, 0.0f);
}

// Crouch is a toggle: the flag flips at once on the way down, while the capsule height and the
// head move over the following frames. Standing up is refused while the headroom probe overlaps
// something.
TEST_F(FirstPersonTest, CrouchNeedsHeadroomToStandUp) {
    Ground();
    PlayerUseController* p = Body();
    engine::Entity* head = p->cameraPoint.Get();
    p->Crouch();
    EXPECT_TRUE(p->isCrouching);
    world.RunFor(0.3f);
    EXPECT_NEAR(p->controller->height, 1.0f, 1e-5f);
    EXPECT_NEAR(head->GetTransform().LocalPosition().y, 1.0f, 1e-5f);

    engine::Entity* beam = world.CreateEntity("Beam");
    // The beam spans 1.3 to 1.7, so it overlaps the probe's 1.1 to 1.5 yet clears the crouched
    // capsule, which ends at 1.0.
    beam->GetTransform().SetPosition({0, 1.5f, 0});
    beam->AddComponent<engine::BoxCollider>()->size = {2, 0.4f, 2};
    world.Run(1);
    p->Crouch();  // something above the head: stays down
    world.RunFor(0.3f);
    EXPECT_TRUE(p->isCrouching);
    EXPECT_NEAR(p->controller->height, 1.0f, 1e-5f);

    world.Destroy(beam);
    // A frame passes between destroying the beam and asking the probe again, so the removal has
    // taken effect when Crouch checks for headroom.
    world.Run(1);
    p->Crouch();
    world.RunFor(0.3f);
    EXPECT_FALSE(p->isCrouching);
    EXPECT_NEAR(p->controller->height, 1.6f, 1e-5f);
    EXPECT_NEAR(head->GetTransform().LocalPosition().y, 1.6f, 1e-5f);
}

// Unlike the controller body, which stops inside the dead zone, this one is left to its physics
// velocity. Input above the dead zone replaces the horizontal velocity instead of adding to it:
// (3, 0, 1) becomes (4, 0, 0).
TEST_F(FirstPersonTest, RigidBodyKeepsItsVelocityWithoutMoveInput) {
    engine::Entity* e = world.CreateEntity("Body");
    e->GetTransform().SetPosition({0, 5, 0});
    e->AddComponent<engine::CapsuleCollider>();
    auto* rb = e->AddComponent<engine::Rigidbody>();
    // Gravity is off and the world is never stepped, so a change in velocity can come only from
    // Move.
    rb->useGravity = false;
    auto* p = e->AddComponent<Player>();
    rb->SetVelocity({3, 0, 1});
    p->moveDir = {0.05f, 0, 0.05f};
    p->Move();
    EXPECT_EQ(rb->Velocity(), glm::vec3(3, 0, 1));
    p->moveDir = {1, 0, 0};
    p->Move();
    EXPECT_EQ(rb->Velocity(), glm::vec3(4, 0, 0));
}

TEST_F(FirstPersonTest, PitchStopsAtTheLimits) {
    engine::Entity* e = world.CreateEntity("Body");
    engine::Entity* head = world.CreateEntity("Head", e);
    auto* p = e->AddComponent<Player>();
    p->cameraPoint.Reset(head);
    // UpdateCamera runs outside a frame here, so the shared clock needs a non-zero delta by hand
    // for the track pad to have an effect.
    engine::Time().deltaTime = 0.1f;
    // The sign is inverted: a negative vertical drag raises the pitch. The size is far beyond the
    // range, so the result is the limit itself, 60 one way and -30 the other.
    p->trackPad = {0, -1000};
    p->UpdateCamera();
    EXPECT_FLOAT_EQ(p->camPitch, 60.0f);
    p->trackPad = {0, 1000};
    p->UpdateCamera();
    EXPECT_FLOAT_EQ(p->camPitch, -30.0f);

    auto* cam = world.CreateEntity("Camera")->AddComponent<CameraController>();
    // The free camera has its own symmetric limits of 80 degrees. Yaw adds up across calls, 1
    // degree for each turn of 10, which gives 2 after both.
    cam->RotateCamera(10, -1e6f);
    EXPECT_FLOAT_EQ(cam->pitch, 80.0f);
    cam->RotateCamera(10, 1e6f);
    EXPECT_FLOAT_EQ(cam->pitch, -80.0f);
    EXPECT_FLOAT_EQ(cam->yaw, 2.0f);
}

TEST_F(FirstPersonTest, HeadPitchedDownAtStartReadsAsANegativePitch) {
    engine::Entity* e = world.CreateEntity("Body");
    engine::Entity* head = world.CreateEntity("Head", e);
    // An Euler angle of -10 can equally be read back as 350, which would lie outside the player's
    // pitch range, so the start-up value has to be brought into signed form.
    head->GetTransform().SetLocalEulerAngles({-10, 0, 0});
    e->SetActive(false);
    auto* p = e->AddComponent<Player>();
    p->cameraPoint.Reset(head);
    e->SetActive(true);
    EXPECT_NEAR(p->camPitch, -10.0f, 1e-3f);
}

// A touch value is dropped for one frame when it both reverses direction and jumps far: -3 to 25
// is rejected, while -3 to 15 is a small enough reversal. A large move in the same direction, or
// one starting from zero, passes.
TEST_F(FirstPersonTest, TouchLookSpikeFilter) {
    auto* p = world.CreateEntity("Body")->AddComponent<Player>();
    auto* m = world.CreateEntity("GameInputManager")->AddComponent<GameInputManager>();
    // One frame of start-up lets the manager find the player by itself.
    world.Run(1);
    ASSERT_EQ(m->player.Get(), p);

    struct Case {
        float last, next;
        bool accepted;
    };
    for (Case c : {Case{-3, 25, false}, Case{-3, 15, true}, Case{3, 25, true}, Case{0, -40, true},
                   Case{-3, -25, true}}) {
        // Seeds both the filter's memory and the current output, so that no case depends on the
        // one before it.
        m->lastMouseX = c.last;
        m->trackPad = {c.last, 0};
        Input::SetAxis(InputSource::Touch, "Mouse X", c.next);
        m->TouchInput();
        EXPECT_EQ(m->trackPad.x, c.accepted ? c.next : c.last) << c.last << " -> " << c.next;
        m->TouchInput();  // a second frame of the same value is taken as a real reversal
        EXPECT_EQ(m->trackPad.x, c.next) << c.last << " -> " << c.next;
    }

    Input::SetAxis(InputSource::Touch, "Vertical", 1.0f);
    world.Run(1);
    // Vertical maps to z and Horizontal to x. The look value of -25 is still on the touch axis
    // from the last case of the loop.
    EXPECT_EQ(p->moveDir, glm::vec3(0, 0, 1));
    EXPECT_EQ(p->trackPad.x, -25.0f);

    // Scripted input (tests, bots, input files) adds to the touch controls.
    Input::SetAxis(InputSource::Touch, "Vertical", 0.0f);
    Input::SetAxis(InputSource::Touch, "Mouse X", 0.0f);
    Input::SetAxis(InputSource::Script, "Horizontal", -0.5f);
    Input::SetAxis(InputSource::Script, "Mouse X", -10.0f);
    world.Run(1);
    EXPECT_EQ(p->moveDir, glm::vec3(-0.5f, 0, 0));
    EXPECT_EQ(p->trackPad.x, -10.0f);
    Input::SetAxis(InputSource::Script, "Horizontal", 0.0f);
    Input::SetAxis(InputSource::Script, "Mouse X", 0.0f);
}

// The pad is 0.1 thick and centred at -0.05, so its top touches the probe's origin at y = 0. The
// position never changes; only layer, trigger flag and mask decide the results.
TEST_F(FirstPersonTest, GroundProbeIgnoresTriggersAndOtherLayers) {
    engine::Entity* e = world.CreateEntity("Probe");
    auto* probe = e->AddComponent<CharacterRayCast>();
    engine::Entity* pad = world.CreateEntity("Pad");
    pad->GetTransform().SetPosition({0, -0.05f, 0});
    auto* box = pad->AddComponent<engine::BoxCollider>();
    box->size = {1, 0.1f, 1};
    box->Rebuild();
    EXPECT_FALSE(probe->CheckGround());  // Default layer: not ground
    pad->SetLayer(world.LayerFromName("Ground"));
    box->isTrigger = true;
    box->Rebuild();
    EXPECT_FALSE(probe->CheckGround());  // a trigger
    box->isTrigger = false;
    box->Rebuild();
    EXPECT_TRUE(probe->CheckGround());
    probe->groundLayerName = "NoSuchLayer";  // falls back to the mask
    // The mask holds only Water while the pad is on Ground, so a miss shows that the mask was used
    // once the name could not be resolved.
    probe->layerMask = 1 << world.LayerFromName("Water");
    EXPECT_FALSE(probe->IsGrounded());
}

TEST_F(FirstPersonTest, BoxProbeIgnoresItsChildrenWhenAsked) {
    engine::Entity* e = world.CreateEntity("Head");
    // Inactive until the child collider exists, so that it is there when the ignore list is
    // gathered.
    e->SetActive(false);
    auto* probe = e->AddComponent<BoxRayCast>();
    probe->ignoreChildren = true;
    engine::Entity* hair = world.CreateEntity("Hair", e);
    hair->AddComponent<engine::SphereCollider>()->radius = 0.2f;
    e->SetActive(true);
    world.Run(1);
    ASSERT_EQ(probe->ignoreList.size(), 1u);
    EXPECT_FALSE(probe->IsAnyObjectInBox());

    // The wall sits at the origin like the hair, so both overlap the probe and only the ignore
    // list tells them apart.
    engine::Entity* wall = world.CreateEntity("Wall");
    wall->AddComponent<engine::BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
    engine::Collider* hit = nullptr;
    EXPECT_TRUE(probe->IsAnyObjectInBox(hit));
    EXPECT_EQ(hit, wall->GetComponent<engine::Collider>());
    EXPECT_EQ(probe->GetOverlappingColliders().size(), 1u);

    probe->ignoreChildren = false;
    // Brings the list in line with the changed flag. The hair now counts next to the wall, which
    // makes two hits.
    probe->UpdateIgnoreChildren();
    EXPECT_TRUE(probe->ignoreList.empty());
    EXPECT_EQ(probe->GetOverlappingColliders().size(), 2u);

    // The line query is static and has no ignore list, so it reports both colliders at the origin.
    // A line whose ends coincide gives an empty result.
    auto line = BoxRayCast::GetCollidersOnLine({-5, 0, 0}, {5, 0, 0});
    EXPECT_EQ(line.size(), 2u);
    EXPECT_TRUE(BoxRayCast::GetCollidersOnLine({1, 1, 1}, {1, 1, 1}).empty());
}

}  // namespace
