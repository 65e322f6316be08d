/*
 * Runs the physics layer through small scenes with distances that can be worked out by hand: ray
 * and box queries, colliders that follow their entities, trigger callbacks, rigid bodies, the
 * character controller and the orbiting camera. Shape settings are written to a collider first and
 * take effect through Rebuild, while moves, layer changes and disabling are expected to show in
 * the next query. Queries are static calls that answer for the fixture's world. Characters are
 * moved by explicit steps of 0.02 s; bodies, trigger events and the camera need the world to be
 * stepped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/physics/free_look_camera.h"
#include "engine/physics/physics.h"
#include "engine/world.h"

using namespace engine;

namespace {

// Each callback is stored as its kind and the other collider's name, such as "enter:Cart", in
// order of arrival. Count matches the whole string, so a test can tell both the kind of event and
// who caused it.
struct TriggerLog : Component {
    std::vector<std::string> events;
    void OnTriggerEnter(Collider& o) override { events.push_back("enter:" + o.Name()); }
    void OnTriggerStay(Collider& o) override { events.push_back("stay:" + o.Name()); }
    void OnTriggerExit(Collider& o) override { events.push_back("exit:" + o.Name()); }
    int Count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
};

// Each test gets its own world and scene, so colliders and settings changed in one do not reach
// another.
class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() { world.CreateEmptyScene("Test"); }

    // `pos` is the centre and `size` the full edge lengths: size 1 at z = 5 has its near face at
    // 4.5. The size is set after the collider was added, hence the Rebuild.
    Entity* Box(const std::string& name, glm::vec3 pos, glm::vec3 size, const char* layer = "Ground") {
        Entity* e = world.CreateEntity(name);
        e->SetLayer(world.LayerFromName(layer));
        e->GetTransform().SetPosition(pos);
        e->AddComponent<BoxCollider>()->size = size;
        e->GetComponent<BoxCollider>()->Rebuild();
        return e;
    }
    // The entity's position is at the feet: a height of 2 around a centre 1 above it makes the
    // capsule reach from the position to 2 units higher.
    CharacterController* Character(glm::vec3 feet) {
        Entity* e = world.CreateEntity("Player");
        e->SetLayer(world.LayerFromName("Character"));
        e->SetTag("Player");
        e->GetTransform().SetPosition(feet);
        auto* cc = e->AddComponent<CharacterController>();
        cc->radius = 0.4f;
        cc->height = 2.0f;
        cc->center = glm::vec3(0, 1, 0);
        cc->Rebuild();
        return cc;
    }
    // Moves like a character under a steady fall speed of 1 unit per second.
    void Walk(CharacterController* cc, glm::vec3 velocity, int steps) {
        // Each step covers 0.02 s, so 60 steps at speed 3 ask for 3.6 units. The downward part of
        // the velocity keeps the capsule pressed to the floor; a step without it may end
        // ungrounded.
        for (int i = 0; i < steps; ++i) cc->Move(velocity * 0.02f);
    }

    World world;
};

TEST_F(PhysicsTest, RaycastClosestAllAndMasks) {
    Box("Near", {0, 0, 5}, {1, 1, 1});
    Box("Far", {0, 0, 10}, {1, 1, 1}, "Default");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f));
    EXPECT_EQ(hit.collider->Name(), "Near");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);

    // The hits are expected nearest first, although the two boxes are on different layers.
    auto all = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100.0f);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider->Name(), "Near");
    EXPECT_EQ(all[1].collider->Name(), "Far");

    // Masked to Default only, the near box on Ground is skipped; too short a ray hits nothing.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, world.LayerMask({"Default"})));
    EXPECT_EQ(hit.collider->Name(), "Far");
    // A ray of length 4 ends before the near face at 4.5, and a zero direction yields no hit
    // instead of an error.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.0f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 10.0f));
}

// An explicit Collide or Ignore decides for its own query; without one, the world's
// queriesHitTriggers setting applies. With the setting turned off, the same zone is missed by
// default and still found with Collide.
TEST_F(PhysicsTest, TriggerRuleOfQueries) {
    Entity* t = Box("Zone", {0, 0, 3}, {1, 1, 1}, "Default");
    t->GetComponent<BoxCollider>()->isTrigger = true;
    t->GetComponent<BoxCollider>()->Rebuild();
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10.0f, kAllLayers, QueryTriggerInteraction::Collide));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10.0f, kAllLayers, QueryTriggerInteraction::Ignore));
    PhysicsWorld::Of()->queriesHitTriggers = false;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10.0f));
    EXPECT_TRUE(Physics::OverlapBox({0, 0, 3}, {0.1f, 0.1f, 0.1f}, glm::quat(1, 0, 0, 0), kAllLayers,
                                    QueryTriggerInteraction::Collide)
                    .size() == 1);
    EXPECT_TRUE(Physics::OverlapBox({0, 0, 3}, {0.1f, 0.1f, 0.1f}).empty());
}

TEST_F(PhysicsTest, OverlapBoxIntoBufferAndAllocating) {
    // The boxes are 0.9 wide at x = 0 to 4, which leaves gaps of 0.1 between neighbours.
    for (int i = 0; i < 5; ++i) Box("B" + std::to_string(i), {i * 1.0f, 0, 0}, {0.9f, 1, 1});
    std::array<Collider*, 3> buf{};
    // The query takes half extents, so 3 around x = 2 covers -1 to 5 and touches all five boxes.
    // The return value is the number written to the buffer, not the number found. Further down,
    // 0.04 around 0.5 spans 0.46 to 0.54 and fits into a gap.
    int n = Physics::OverlapBoxNonAlloc({2, 0, 0}, {3, 1, 1}, buf);
    EXPECT_EQ(n, 3);  // five overlap, the buffer holds three
    EXPECT_EQ(Physics::OverlapBox({2, 0, 0}, {3, 1, 1}).size(), 5u);
    // Just apart: boxes end at 0.45 and 0.55.
    EXPECT_EQ(Physics::OverlapBox({0.5f, 0, 0}, {0.04f, 0.1f, 0.1f}).size(), 0u);
    EXPECT_EQ(Physics::OverlapBox({0, 0, 0}, {0.1f, 0.1f, 0.1f}, glm::quat(1, 0, 0, 0), world.LayerMask({"Default"}))
                  .size(),
              0u);
}

TEST_F(PhysicsTest, CollidersFollowTheirEntityAndLeaveWhenDisabled) {
    Entity* b = Box("Mover", {0, 0, 5}, {1, 1, 1});
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f));
    b->GetTransform().SetPosition({3, 0, 5});
    world.Step(1.0f / 60.0f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f));
    EXPECT_TRUE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, 10.0f));
    // Disabling and enabling count from the very next query, with no step in between, and so does
    // destroying the entity below.
    b->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, 10.0f));
    b->GetComponent<BoxCollider>()->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, 10.0f));
    world.Destroy(b);
    EXPECT_FALSE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, 10.0f));
    EXPECT_EQ(PhysicsWorld::Of()->ColliderCount(), 0u);
}

// Physics syncs only what moved: a collider follows moves of its ancestors
// (also when its placement was read in between), several moves before one
// query, a change of layer, a new parent and a scale.
TEST_F(PhysicsTest, CollidersFollowTheirAncestorsLayerAndScale) {
    Entity* holder = world.CreateEntity("Holder");
    Entity* b = Box("Child", {0, 0, 5}, {1, 1, 1});
    // The holder is still at the origin, so the child's local position is (0, 0, 5); the later
    // moves build on that.
    b->SetParent(holder);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f));
    holder->GetTransform().SetPosition({3, 0, 0});
    // No step runs between the move of the holder and this query, so the query itself must pick up
    // the new placement.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f));
    EXPECT_TRUE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, 10.0f));
    EXPECT_FLOAT_EQ(b->GetTransform().Position().x, 3.0f);  // read: clean again
    holder->GetTransform().SetPosition({6, 0, 0});
    // Only the last of the two moves may count: the box has to be at x = 9, with nothing left
    // behind at 3.
    holder->GetTransform().SetPosition({9, 0, 0});
    world.Step(1.0f / 60.0f);
    EXPECT_FALSE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, 10.0f));
    EXPECT_TRUE(Physics::Raycast({9, 0, 0}, {0, 0, 1}, 10.0f));

    const int ground = world.LayerMask({"Ground"});
    EXPECT_TRUE(Physics::Raycast({9, 0, 0}, {0, 0, 1}, 10.0f, ground));
    // The collider is not rebuilt; the new layer alone must change which masks find it.
    b->SetLayer(world.LayerFromName("Default"));
    EXPECT_FALSE(Physics::Raycast({9, 0, 0}, {0, 0, 1}, 10.0f, ground));
    EXPECT_TRUE(Physics::Raycast({9, 0, 0}, {0, 0, 1}, 10.0f, world.LayerMask({"Default"})));

    Entity* other = world.CreateEntity("Other");
    other->GetTransform().SetPosition({-20, 0, 0});
    b->SetParent(other, false);  // keeps its local place: moves with the new parent
    // The local place (0, 0, 5) under the new parent gives x = -20 and z = 5 in the world.
    EXPECT_TRUE(Physics::Raycast({-20, 0, 0}, {0, 0, 1}, 10.0f));
    other->GetTransform().SetLocalScale(glm::vec3(4.0f));  // the box grows to 4 and moves out to z 20
    // Scaled by 4, the box spans x from -22 to -18 and its near face lies at z = 20 - 2 = 18. A
    // ray at x = -21.5 would have missed the box of size 1; it now hits with a length of 30 but
    // not with 10.
    EXPECT_TRUE(Physics::Raycast({-21.5f, 0, 0}, {0, 0, 1}, 30.0f));
    EXPECT_FALSE(Physics::Raycast({-21.5f, 0, 0}, {0, 0, 1}, 10.0f));
}

// A static trigger is met by a kinematic body that its script moves, and only
// a collider that can move touches it.
TEST_F(PhysicsTest, StaticTriggersMeetMovingBodies) {
    Entity* zone = Box("Zone", {0, 0, 5}, {2, 2, 2}, "Default");
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    zone->GetComponent<BoxCollider>()->Rebuild();
    auto* zlog = zone->AddComponent<TriggerLog>();
    Box("Wall", {0, 0, 5.5f}, {1, 1, 1});  // static, inside the zone: never reported
    Entity* cart = world.CreateEntity("Cart");
    cart->GetTransform().SetPosition({0, 0, -5});
    cart->AddComponent<Rigidbody>()->isKinematic = true;
    cart->AddComponent<BoxCollider>();
    // The script moves the transform directly, 0.1 per fixed update. The 15 units covered in 3 s
    // correspond to about 150 updates.
    struct Drive : Component {
        void OnFixedUpdate() override { GetTransform().Translate({0, 0, 0.1f}); }
    };
    cart->AddComponent<Drive>();
    world.RunFor(3.0f);  // from z -5 to about 10: in and out again
    EXPECT_EQ(zlog->Count("enter:Cart"), 1);
    // The zone reaches from z = 4 to 6 and the cart is 1 long, so they overlap while the cart's
    // centre goes from 3.5 to 6.5. That is about 30 updates, well above the limit of 5.
    EXPECT_GT(zlog->Count("stay:Cart"), 5);
    EXPECT_EQ(zlog->Count("exit:Cart"), 1);
    EXPECT_EQ(zlog->Count("enter:Wall"), 0);
}

TEST_F(PhysicsTest, MeshAndSphereAndCapsuleShapes) {
    Entity* m = world.CreateEntity("Ramp");
    auto* mc = m->AddComponent<MeshCollider>();
    mc->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // This winding makes the faces point up, toward the ray from above, which the check of the
    // normal relies on.
    mc->triangles = {0, 2, 1, 0, 3, 2};
    mc->Rebuild();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 3, 1}, {0, -1, 0}, hit, 10.0f));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);

    Entity* s = world.CreateEntity("Ball");
    s->GetTransform().SetPosition({0, 0, 20});
    s->AddComponent<SphereCollider>()->radius = 2.0f;
    s->GetComponent<SphereCollider>()->Rebuild();
    ASSERT_TRUE(Physics::Raycast({0, 0, 10}, {0, 0, 1}, hit, 20.0f));
    // The ray starts at z = 10 and the sphere's near side is at 20 - 2 = 18, hence 8.
    EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
    auto b = s->GetComponent<SphereCollider>()->GetBounds();
    EXPECT_NEAR(b.Size().x, 4.0f, 1e-3f);
}

TEST_F(PhysicsTest, DynamicBodyFallsAndTakesImpulse) {
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    Entity* e = world.CreateEntity("Crate");
    e->GetTransform().SetPosition({0, 3, 0});
    e->AddComponent<BoxCollider>();
    auto* rb = e->AddComponent<Rigidbody>();
    world.RunFor(2.0f);
    // The floor's top is at y = 0, so a crate of edge 1 comes to rest with its centre at 0.5.
    EXPECT_NEAR(e->GetTransform().Position().y, 0.5f, 0.05f);
    rb->AddImpulse({5, 0, 0});
    world.RunFor(0.1f);
    EXPECT_GT(e->GetTransform().Position().x, 0.1f);
    // The crate may still be sliding from the impulse; once it is kinematic it must stop where it
    // is and stay there.
    rb->SetKinematic(true);
    glm::vec3 p = e->GetTransform().Position();
    world.RunFor(0.5f);
    EXPECT_NEAR(glm::length(e->GetTransform().Position() - p), 0.0f, 1e-4f);
    // Only the body is destroyed, not the entity. The collider stays and must count as static
    // again.
    world.Destroy(rb);
    world.RunFor(0.1f);
    EXPECT_TRUE(e->GetComponent<BoxCollider>()->IsStaticObject());
}

TEST_F(PhysicsTest, ControllerStandsWalksAndReportsFlags) {
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    Box("Wall", {0, 1.5f, 5}, {10, 3, 1});
    auto* cc = Character({0, 0.5f, 0});
    // 50 steps ask for a fall of 1 unit, twice the starting height, so the capsule is sure to
    // land. It rests skinWidth above the floor, not on it.
    Walk(cc, {0, -1, 0}, 50);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(cc->GetTransform().Position().y, cc->skinWidth, 0.01f);
    // Into the wall: stops in front of it, sides flagged, still grounded.
    Walk(cc, {0, -1, 5}, 100);
    // The wall's near face is at z = 5 - 0.5 = 4.5, and the capsule's axis stops one radius before
    // it.
    EXPECT_NEAR(cc->GetTransform().Position().z, 4.5f - 0.4f, 0.05f);
    EXPECT_TRUE(cc->collisionFlags() & CollisionSides);
    EXPECT_TRUE(cc->isGrounded());
    // Slides along it diagonally.
    float x0 = cc->GetTransform().Position().x;
    // 20 steps are 0.4 s, so the sideways part of the velocity should carry the capsule 3 * 0.4 =
    // 1.2 along the wall while the part into the wall is lost.
    Walk(cc, {3, -1, 3}, 20);
    EXPECT_NEAR(cc->GetTransform().Position().x - x0, 3 * 0.4f, 0.05f);
    // Jumping up: airborne.
    cc->Move({0, 0.1f, 0});
    EXPECT_FALSE(cc->isGrounded());
}

TEST_F(PhysicsTest, ControllerClimbsStepsAndGentleSlopesButNotWallsOrSteepSlopes) {
    Box("Floor", {0, -0.5f, 0}, {100, 1, 100});
    Box("Step", {0, 0.1f, 3}, {4, 0.2f, 2});           // 0.2 high: under stepOffset
    Box("Ledge", {10, 0.5f, 3}, {4, 1.0f, 2});         // 1.0 high: a wall
    auto* cc = Character({0, 0.1f, 0});
    Walk(cc, {0, -1, 0}, 10);
    // 60 steps lead from z = 0 to about 3.6, which is on top of the step that spans z from 2 to 4.
    Walk(cc, {0, -1, 3}, 60);
    EXPECT_NEAR(cc->GetTransform().Position().y, 0.2f + cc->skinWidth, 0.02f);
    EXPECT_TRUE(cc->isGrounded());

    // The character is placed through its transform, and the few downward moves that follow settle
    // it on the floor before it walks.
    cc->GetTransform().SetPosition({10, 0.05f, 0});
    Walk(cc, {0, -1, 0}, 5);
    Walk(cc, {0, -1, 3}, 60);
    // An unhindered walk would end near 3.6 again; the ledge's face at z = 2 must hold the capsule
    // at about 1.6, and at floor height.
    EXPECT_LT(cc->GetTransform().Position().z, 2.0f - 0.4f + 0.05f);
    EXPECT_LT(cc->GetTransform().Position().y, 0.1f);

    // A 20 degree ramp is walked up; a 70 degree one is not.
    auto ramp = [&](const char* name, float x, float degrees) {
        Entity* r = Box(name, {x, 0, 10}, {4, 0.5f, 20});
        r->GetTransform().SetEulerAngles({-degrees, 0, 0});  // rising toward +Z
        return r;
    };
    ramp("Gentle", 30, 20);
    ramp("Steep", 50, 70);
    // Both ramps come out of the floor near z = 9.3.
    cc->GetTransform().SetPosition({30, 0.05f, -2});
    Walk(cc, {0, -1, 0}, 5);
    // 200 steps at speed 4 ask for 16 units, from z = -2 to about 14, far enough up the ramp to be
    // more than 1 unit high.
    Walk(cc, {0, -1, 4}, 200);
    EXPECT_GT(cc->GetTransform().Position().y, 1.0f);
    EXPECT_TRUE(cc->isGrounded());
    // On a 20 degree slope the normal's upward part is cos 20 = 0.94; on flat ground it would be
    // 1. This shows that the character stands on the ramp itself.
    EXPECT_LT(glm::dot(cc->GroundNormal(), glm::vec3(0, 1, 0)), 0.97f);

    cc->GetTransform().SetPosition({50, 0.05f, 4});
    Walk(cc, {0, -1, 0}, 5);
    Walk(cc, {0, -1, 4}, 150);
    EXPECT_LT(cc->GetTransform().Position().y, 0.5f);
}

TEST_F(PhysicsTest, ControllerFallsOffALedgeAndPushesOutOfOverlaps) {
    Box("Cliff", {0, -0.5f, 0}, {4, 1, 4});
    auto* cc = Character({0, 0.05f, 0});
    Walk(cc, {0, -1, 0}, 5);
    ASSERT_TRUE(cc->isGrounded());
    // The cliff ends at z = 2, while 40 steps at speed 5 ask for 4 units, so the last part of the
    // walk is a fall.
    Walk(cc, {0, -1, 5}, 40);
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_LT(cc->GetTransform().Position().y, 0.0f);

    // A box placed into the capsule pushes it out on the next move.
    Box("Floor", {0, -10.5f, 0}, {50, 1, 50});
    cc->GetTransform().SetPosition({20, -10.0f + 0.02f, 0});
    Walk(cc, {0, -1, 0}, 3);
    Box("Intruder", {20.6f, -9, 0}, {1, 2, 1});
    // The move has no sideways part, so a change in x can come only from the push. The intruder's
    // near face is at 20.6 - 0.5 = 20.1, while the capsule reaches 20.4; its axis must go from 20
    // back to about 19.7.
    cc->Move({0, -0.02f, 0});
    EXPECT_LT(cc->GetTransform().Position().x, 20.6f - 0.5f - 0.4f + 0.03f);
}

// The player has no Rigidbody, only a CharacterController, and still sets off the zone. Both sides
// are notified, each with the other's name.
TEST_F(PhysicsTest, TriggerEnterStayExitReachBothObjects) {
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    Entity* zone = Box("Zone", {0, 1, 5}, {2, 2, 2}, "Default");
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    zone->GetComponent<BoxCollider>()->Rebuild();
    auto* zlog = zone->AddComponent<TriggerLog>();
    auto* cc = Character({0, 0.02f, 0});
    auto* plog = cc->GetEntity()->AddComponent<TriggerLog>();
    struct Walker : Component {
        glm::vec3 v{0, -1, 3};
        // One move of 0.02 s per fixed update takes the player about 9 units along Z in 3 s,
        // through the zone between 4 and 6 and out again.
        void OnFixedUpdate() override { GetEntity()->GetComponent<CharacterController>()->Move(v * 0.02f); }
    };
    cc->GetEntity()->AddComponent<Walker>();
    world.RunFor(3.0f);
    EXPECT_EQ(zlog->Count("enter:Player"), 1);
    EXPECT_EQ(plog->Count("enter:Zone"), 1);
    EXPECT_GT(zlog->Count("stay:Player"), 5);
    EXPECT_EQ(zlog->Count("exit:Player"), 1);
    EXPECT_EQ(plog->Count("exit:Zone"), 1);
    // The static floor never reported anything to the static zone.
    EXPECT_EQ(zlog->Count("enter:Floor"), 0);
}

TEST_F(PhysicsTest, FreeLookRigOrbitsAndTakesAForcedPose) {
    Entity* target = world.CreateEntity("Target");
    target->GetTransform().SetPosition({1, 0, 1});
    Entity* cam = world.CreateEntity("Camera");
    auto* rig = cam->AddComponent<FreeLookCamera>();
    rig->follow = target;
    // Each orbit starts with a height and a radius. The rings run from top to bottom, for
    // yAxisValue 1, 0.5 and 0.
    rig->orbits = {{4, 2, {}}, {2, 4, {}}, {0, 6, {}}};
    rig->yAxisValue = 0.5f;  // middle ring
    rig->xAxisValue = 0.0f;
    world.Step(1.0f / 60.0f);
    glm::vec3 p = cam->GetTransform().Position();
    EXPECT_NEAR(p.y, 2.0f, 1e-4f);
    // At xAxisValue 0 the camera is on the -Z side of the target at z = 1, so the middle ring's
    // radius of 4 puts it at -3, looking down at the target.
    EXPECT_NEAR(p.z, 1.0f - 4.0f, 1e-4f);
    EXPECT_NEAR(cam->GetTransform().Forward().z, glm::normalize(glm::vec3(0, -2, 4)).z, 1e-3f);
    rig->yAxisValue = 0.75f;  // between the top ring and the middle one
    rig->xAxisValue = 90.0f;  // camera on the -X side
    world.Step(1.0f / 60.0f);
    p = cam->GetTransform().Position();
    // 0.75 is halfway between the rings {4, 2} and {2, 4}, which gives a height of 3 and a radius
    // of 3.
    EXPECT_NEAR(p.y, 3.0f, 1e-4f);
    EXPECT_NEAR(p.x, 1.0f - 3.0f, 1e-4f);

    glm::vec3 forced(1 + 0.0f, 4.0f, 1 + 2.0f);  // on the top ring, in front of the target
    rig->ForceCameraPosition(forced, glm::quat(1, 0, 0, 0));
    // The forced position is turned back into axis values at once. It lies on the +Z side, half a
    // turn from angle 0, and the absolute value accepts both 180 and -180.
    EXPECT_NEAR(std::abs(rig->xAxisValue), 180.0f, 1e-3f);
    EXPECT_NEAR(rig->yAxisValue, 1.0f, 1e-3f);
    // The next step computes the position from the axis values again, so the camera stays in place
    // only if they describe the forced pose.
    world.Step(1.0f / 60.0f);
    EXPECT_NEAR(glm::length(cam->GetTransform().Position() - forced), 0.0f, 1e-3f);
}

}  // namespace
