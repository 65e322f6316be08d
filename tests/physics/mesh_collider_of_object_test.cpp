/*
 * Checks which shape a MeshCollider takes: its own triangles if it has some, else the mesh of the
 * object's MeshFilter, else none. Every test puts one object at z = 10 and casts a ray from the
 * origin along +Z, so the hit distance tells which surface is in place. Changes to the collider or
 * the filter are followed by Rebuild before the ray is cast. No test steps the world.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/world.h"

using namespace engine;

namespace {

// The scene is created before a test adds entities. GoogleTest builds a new fixture for each test,
// so no collider carries over from one to the next.
class MeshColliderOfObjectTest : public ::testing::Test {
protected:
    MeshColliderOfObjectTest() { world.CreateEmptyScene("Test"); }
    World world;
};

TEST_F(MeshColliderOfObjectTest, WithoutTrianglesTheShapeIsTheObjectsMeshAtItsScale) {
    struct Case {
        const char* primitive;
        glm::vec3 scale;
        bool convex;
        bool dynamic;
        float near;  // the face nearest a ray along +Z from z = 0, for an object at z = 10
    };
    // The expected distance is 10 minus half the scaled depth: a box scaled to 4 along Z gives 10
    // - 2 = 8, and the sphere, of diameter 1 before scaling, gives the same.
    const Case cases[] = {
        {"Box", {1, 1, 1}, false, false, 9.5f},
        {"Box", {2, 3, 4}, false, false, 8.0f},
        {"Box", {2, 2, 2}, true, false, 9.0f},
        {"Box", {2, 2, 2}, false, true, 9.0f},  // a body: made convex
        {"Sphere", {4, 4, 4}, false, false, 8.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.primitive) + (c.convex ? " convex" : "") + (c.dynamic ? " dynamic" : ""));
        Entity* e = world.CreateEntity("Piece");
        e->GetTransform().SetPosition({0, 0, 10});
        e->GetTransform().SetLocalScale(c.scale);
        e->AddComponent<MeshFilter>()->primitive = c.primitive;
        auto* mc = e->AddComponent<MeshCollider>();
        mc->convex = c.convex;
        if (c.dynamic) {
            auto* body = e->AddComponent<Rigidbody>();
            body->useGravity = false;
        }
        // Adding the collider already makes a shape, before convex and the body are set, so it has
        // to be rebuilt to take them in.
        mc->Rebuild();
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50.0f));
        EXPECT_EQ(hit.collider, mc);
        EXPECT_NEAR(hit.distance, c.near, 0.05f);
        // The piece must go before the next case: the face at 8 from the second would otherwise
        // stop the ray ahead of the face at 9 in the third.
        world.Destroy(e);
    }
}

TEST_F(MeshColliderOfObjectTest, OwnTrianglesWinAndARebuildTakesANewMesh) {
    Entity* e = world.CreateEntity("Piece");
    e->GetTransform().SetPosition({0, 0, 10});
    auto* filter = e->AddComponent<MeshFilter>();
    filter->primitive = "Box";
    auto* mc = e->AddComponent<MeshCollider>();
    // A wall of its own at z = -2 (local) comes before the box.
    mc->vertices = {{-5, -5, -2}, {5, -5, -2}, {5, 5, -2}, {-5, 5, -2}};
    // Both triangles are wound to face -Z, toward the ray. The wall's local z of -2 lies at 10 - 2
    // = 8 in the world, ahead of the box face at 9.5.
    mc->triangles = {0, 2, 1, 0, 3, 2};
    mc->Rebuild();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50.0f));
    EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);

    // Back to the object's mesh, then a run-time mesh: a quad facing -Z at local z = 3.
    mc->vertices.clear();
    mc->triangles.clear();
    mc->Rebuild();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50.0f));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    auto mesh = std::make_shared<Mesh>("Made");
    mesh->SetVertices({{-1, -1, 3}, {-1, 1, 3}, {1, 1, 3}, {1, -1, 3}});
    mesh->SetTriangles(std::vector<int>{0, 1, 2, 0, 2, 3});
    filter->SetMesh(mesh);
    // The new mesh reaches the collider through this rebuild. Its quad lies at 10 + 3 = 13, behind
    // the old box face at 9.5, so a hit at 13 also shows that the box is gone.
    mc->Rebuild();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50.0f));
    EXPECT_NEAR(hit.distance, 13.0f, 1e-3f);
}

TEST_F(MeshColliderOfObjectTest, NoTrianglesAndNoMeshIsOneWarningAndNoShape) {
    // The capture has to exist before the collider is added, since the warning is logged during
    // AddComponent.
    LogCapture log;
    Entity* e = world.CreateEntity("Bare");
    e->GetTransform().SetPosition({0, 0, 10});
    e->AddComponent<MeshCollider>();  // enabled at once: the shape is made here
    EXPECT_EQ(log.Count(LogLevel::Warning, "MeshCollider: no usable triangles on 'Bare'"), 1);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 50.0f));
}

}  // namespace
