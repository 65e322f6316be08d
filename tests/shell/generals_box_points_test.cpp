/*
 * Checks how a box-shaped object is measured: six child points are placed on its faces and paired
 * up as the long, middle and short axis. The fixture builds a collider first and adds the
 * measuring component last, because the measuring happens as that component becomes active. Tests
 * then compare the points' names and world positions, look points up by direction, and turn the
 * object so that its axes match given directions.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/physics.h"
#include "engine/world.h"
#include "shell/generals/box_point_object.h"

namespace {

using Generals::BoxPointObject;

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class BoxPointsTest : public ::testing::Test {
  protected:
    BoxPointsTest() { world.CreateEmptyScene("Treasures"); }

    // A box collider object at `pos`, measured as it is created.
    BoxPointObject* Box(glm::vec3 size, glm::vec3 pos = {0, 0, 0}, glm::vec3 euler = {0, 0, 0}) {
        // The order matters: pose, size and Rebuild come before the measuring component, so that
        // it meets the collider in its final shape.
        engine::Entity* e = world.CreateEntity("Treasure");
        e->GetTransform().SetPosition(pos);
        e->GetTransform().SetEulerAngles(euler);
        e->AddComponent<engine::BoxCollider>()->size = size;
        e->GetComponent<engine::BoxCollider>()->Rebuild();
        return e->AddComponent<BoxPointObject>();
    }
    // An unset reference reads as a dash, so a missing point fails a name check instead of
    // crashing. At has no such guard and needs a set reference.
    static std::string NameOf(const engine::Ref<engine::Entity>& r) { return r ? r->Name() : "-"; }
    static glm::vec3 At(const engine::Ref<engine::Entity>& r) { return r->GetTransform().Position(); }

    engine::World world;
};

// All three sides are equal, so the axes keep the order x, y, z. In each pair point 1 is on the
// positive side and point 2 on the negative, which gives shortPoint2 a signed localDiff of -0.5.
TEST_F(BoxPointsTest, UnitCubeKeepsTheOrderXYZAndPointsOnTheFaces) {
    BoxPointObject* b = Box({1, 1, 1}, {0, 0, 4});
    ASSERT_TRUE(b->longPoint1);
    EXPECT_EQ(NameOf(b->longPoint1), "axis_x_pos");
    EXPECT_EQ(NameOf(b->longPoint2), "axis_x_neg");
    EXPECT_EQ(NameOf(b->midPoint1), "axis_y_pos");
    EXPECT_EQ(NameOf(b->shortPoint1), "axis_z_pos");
    EXPECT_EQ(NameOf(b->shortPoint2), "axis_z_neg");
    ExpectNear(At(b->longPoint1), {0.5f, 0, 4});
    ExpectNear(At(b->longPoint2), {-0.5f, 0, 4});
    ExpectNear(At(b->midPoint2), {0, -0.5f, 4});
    ExpectNear(At(b->shortPoint1), {0, 0, 4.5f});
    EXPECT_EQ(b->longPoint1->Parent(), b->GetEntity());
    EXPECT_EQ(b->pointAxisDict.size(), 6u);
    EXPECT_NEAR(b->pointAxisDict.at(b->shortPoint2.Get()).localDiff, -0.5f, 1e-3f);
    EXPECT_EQ(b->pointAxisDict.at(b->midPoint1.Get()).axis, BoxPointObject::Axis::Y);
}

// The sides x and y tie at 1, yet y ranks before x here, unlike in the cube. A stable sort by
// length would give z, x, y and break this order.
TEST_F(BoxPointsTest, TallBoxRanksZThenYThenX) {
    BoxPointObject* b = Box({1, 1, 2}, {3, 0, 0});
    EXPECT_EQ(NameOf(b->longPoint1), "axis_z_pos");
    EXPECT_EQ(NameOf(b->midPoint1), "axis_y_pos");
    EXPECT_EQ(NameOf(b->shortPoint1), "axis_x_pos");
    ExpectNear(At(b->longPoint1), {3, 0, 1});
    ExpectNear(At(b->longPoint2), {3, 0, -1});
}

TEST_F(BoxPointsTest, RotatedBoxIsMeasuredAlongItsOwnAxes) {
    BoxPointObject* b = Box({3, 1, 2}, {0, 2, 0}, {0, 90, 0});  // local +X now points along world -Z
    EXPECT_EQ(NameOf(b->longPoint1), "axis_x_pos");
    EXPECT_EQ(NameOf(b->midPoint1), "axis_z_pos");
    EXPECT_EQ(NameOf(b->shortPoint1), "axis_y_pos");
    ExpectNear(At(b->longPoint1), b->GetTransform().TransformPoint({1.5f, 0, 0}));
    // The direction is in world space and need not have length 1. A zero direction favours no
    // point, so the result is null.
    EXPECT_EQ(b->GetPointWithMaxDot({0, 5, 0}), b->shortPoint1.Get());  // the top
    EXPECT_EQ(b->GetPointWithMaxDot({0, 0, 0}), nullptr);
    EXPECT_EQ(b->GetPointWithMaxDot(b->GetTransform().Right() * -1.0f), b->longPoint2.Get());
}

TEST_F(BoxPointsTest, SurfaceHitAtTheWorldOriginFallsBackToTheBoundingBox) {
    // The +X face lies exactly on the world origin: that hit reads as a miss, and the box estimate gives the
    // same point.
    BoxPointObject* b = Box({2, 1, 1}, {-1, 0, 0});
    ExpectNear(At(b->longPoint1), {0, 0, 0});
    // The opposite face lies at -1 - 1 = -2, well away from the origin.
    ExpectNear(At(b->longPoint2), {-2, 0, 0});
}

TEST_F(BoxPointsTest, TriggersAndIgnoredOwnColliderAreSkipped) {
    engine::Entity* e = world.CreateEntity("Item");
    e->AddComponent<engine::BoxCollider>()->size = {4, 4, 4};
    engine::Entity* child = world.CreateEntity("Body", e);
    child->AddComponent<engine::BoxCollider>()->isTrigger = true;
    engine::Entity* solid = world.CreateEntity("Solid", e);
    solid->AddComponent<engine::BoxCollider>()->size = {1, 2, 1};
    // Inactive until ignoreThisCollider is set, because the choice of collider is made on
    // activation. With its own 4 x 4 x 4 collider the long axis would be x; the solid child of
    // height 2 makes it y, with its tip at 1.
    e->SetActive(false);
    auto* b = e->AddComponent<BoxPointObject>();
    b->ignoreThisCollider = true;
    e->SetActive(true);
    EXPECT_EQ(b->col.Get(), solid->GetComponent<engine::BoxCollider>());
    EXPECT_EQ(NameOf(b->longPoint1), "axis_y_pos");
    ExpectNear(At(b->longPoint1), {0, 1, 0});

    engine::Entity* bare = world.CreateEntity("Bare");
    auto* none = bare->AddComponent<BoxPointObject>();
    EXPECT_FALSE(none->longPoint1);
    EXPECT_EQ(none->GetPointWithMaxDot({0, 1, 0}), nullptr);
    none->SetRotation({1, 0, 0}, {0, 1, 0});  // nothing measured: nothing turns
    EXPECT_EQ(bare->ChildCount(), 0u);
}

TEST_F(BoxPointsTest, SetRotationAlignsLongThenShortAxis) {
    BoxPointObject* b = Box({1, 0.5f, 3});  // long Z, short Y
    // Both directions run from point 1 to point 2, so from the positive side to the negative. The
    // lambdas read the positions afresh, since the points move with the object.
    auto longDir = [&] { return glm::normalize(At(b->longPoint2) - At(b->longPoint1)); };
    auto shortDir = [&] { return glm::normalize(At(b->shortPoint2) - At(b->shortPoint1)); };

    b->SetRotation({0, 1, 0}, {1, 0, 0});
    ExpectNear(longDir(), {0, 1, 0});
    ExpectNear(shortDir(), {1, 0, 0});

    b->SetRotation({1, 0, 0}, {0, 0, 0});  // zero short direction: only the long axis turns
    ExpectNear(longDir(), {1, 0, 0});
    // The short axis has no target here, but it must stay at right angles to the long one.
    EXPECT_NEAR(glm::dot(shortDir(), longDir()), 0.0f, 1e-4f);
}

}  // namespace
