#include <gtest/gtest.h>

#include <string>

#include "core/tools/transform_extension.h"
#include "engine/physics/physics.h"
#include "engine/types.h"
#include "engine/world.h"

namespace {

using engine::Entity;
using Tools::BoxColliderExtension;

class BoxContainsTest : public ::testing::Test {
  protected:
    void SetUp() override { world.CreateEmptyScene("Boxes"); }
    Entity* Make(const std::string& name) { return world.CreateEntity(name); }
    // Added by its registered type, as scene data adds it.
    engine::BoxCollider* AddBox(Entity* e) {
        const engine::TypeInfo* type = engine::TypeRegistry::Get().Find("BoxCollider");
        return type ? dynamic_cast<engine::BoxCollider*>(e->AddComponent(*type)) : nullptr;
    }
    engine::World world;
};

// ---- points in boxes -------------------------------------------------------------

TEST_F(BoxContainsTest, BoxContainsPointInItsOwnSpaceFacesIncluded) {
    Entity* plain = Make("Plain");
    auto* box = AddBox(plain);
    ASSERT_NE(box, nullptr);
    box->size = {2, 4, 6};
    box->center = {1, 0, 0};
    plain->GetTransform().SetPosition({10, 0, 0});

    Entity* turned = Make("Turned");
    auto* turnedBox = AddBox(turned);
    ASSERT_NE(turnedBox, nullptr);
    turnedBox->size = {4, 1, 1};
    turned->GetTransform().SetEulerAngles({0, 90, 0});  // its long x side now runs along world z
    turned->GetTransform().SetLocalScale({2, 1, 1});    // ... and is 8 long

    struct Case {
        const engine::BoxCollider* box;
        glm::vec3 point;
        bool inside;
    };
    const Case cases[] = {
        {box, {11, 0, 0}, true},                                       // the centre
        {box, {12, 2, 3}, true},                                       // a corner, on three faces
        {box, {10, -2, -3}, true},                                     // the opposite corner
        {box, {12.01f, 0, 0}, false},                                  // just past a face
        {box, {11, 0, 3.01f}, false},     {box, {9.5f, 0, 0}, false},  // the centre offset moved the box off
                                                                       // the origin
        {turnedBox, {0, 0, 3.9f}, true},  {turnedBox, {0, 0, -3.9f}, true},  {turnedBox, {3.9f, 0, 0}, false},
        {turnedBox, {0.45f, 0, 0}, true}, {turnedBox, {0.55f, 0, 0}, false}, {nullptr, {0, 0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoxColliderExtension::ContainsPoint(c.box, c.point), c.inside)
            << c.point.x << "," << c.point.y << "," << c.point.z;
}

}  // namespace
