/*
 * Checks the built-in shapes, their coarser levels of detail, and meshes filled from arrays at run
 * time. Shared primitives are compared by pointer, because renderers reuse one mesh per shape and
 * level and swap it by its size on screen. Runtime meshes accept any indices and report bad ones
 * through Valid, while a version number tells users of a mesh that it changed. The last test
 * follows a primitive from a MeshFilter's name to the mesh its renderer draws.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <cmath>

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/world.h"

using engine::Mesh;
using engine::PrimitiveType;

namespace {

// One shape with its expected counts and bounding size. The counts are written as formulas in the
// list below so that the rings and segments behind them stay visible.
struct PrimitiveCase {
    PrimitiveType type;
    std::size_t vertices;
    std::size_t triangles;
    glm::vec3 size;
    // True for solids around the origin. The plane and the quad pass through the origin, so their
    // faces have no outward side to test from there.
    bool closed;
    int level = 0;  // detail level (0: a fresh full mesh)
};

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

// Compares counts and bounds with the case, then walks the triangles to check that none is
// degenerate and that each is wound to face outwards.
TEST_P(PrimitiveTest, CountsSizeAndOutwardFaces) {
    const PrimitiveCase& c = GetParam();
    std::shared_ptr<const Mesh> mesh =
        c.level == 0 ? Mesh::CreatePrimitive(c.type) : Mesh::SharedPrimitive(c.type, c.level);
    SCOPED_TRACE(std::string(engine::PrimitiveName(c.type)) + " level " + std::to_string(c.level));
    EXPECT_EQ(mesh->VertexCount(), c.vertices);
    EXPECT_EQ(mesh->TriangleCount(), c.triangles);
    // Fatal on a mismatch, because the loop below reads normals by vertex index.
    ASSERT_EQ(mesh->Normals().size(), mesh->VertexCount());
    ASSERT_EQ(mesh->UV().size(), mesh->VertexCount());
    std::string problem;
    EXPECT_TRUE(mesh->Valid(&problem)) << problem;

    glm::vec3 size = mesh->GetBounds().Size();
    EXPECT_NEAR(size.x, c.size.x, 1e-4f);
    EXPECT_NEAR(size.y, c.size.y, 1e-4f);
    EXPECT_NEAR(size.z, c.size.z, 1e-4f);
    EXPECT_NEAR(glm::length(mesh->GetBounds().center), 0.0f, 1e-4f);

    for (const auto& n : mesh->Normals()) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    const auto& v = mesh->Vertices();
    const auto& t = mesh->Triangles();
    for (std::size_t k = 0; k < t.size(); k += 3) {
        glm::vec3 a = v[t[k]], b = v[t[k + 1]], d = v[t[k + 2]];
        // The cross product is as long as twice the triangle's area, so zero means a collapsed
        // triangle, and its direction depends on the order of the corners.
        glm::vec3 face = glm::cross(b - a, d - a);
        ASSERT_GT(glm::length(face), 0.0f) << "degenerate triangle " << k / 3;
        // The winding agrees with the vertex normals (the side the face is seen from).
        glm::vec3 n = mesh->Normals()[t[k]] + mesh->Normals()[t[k + 1]] + mesh->Normals()[t[k + 2]];
        EXPECT_GT(glm::dot(face, n), 0.0f) << "triangle " << k / 3 << " winds against its normals";
        // Closed shapes around the origin: every face looks away from the centre.
        if (c.closed) {
            // In a convex solid around the origin the outward normal and the triangle's midpoint
            // point the same way, so their dot product is positive.
            EXPECT_GT(glm::dot(face, (a + b + d) / 3.0f), 0.0f) << "triangle " << k / 3 << " faces inwards";
        }
    }
}

// A ring of n segments has n + 1 points, as the first is repeated at the seam for its other
// texture coordinate. The full sphere has 17 * 25 = 425 vertices and 16 * 24 * 2 - 2 * 24 = 720
// triangles; at level 3 it has 5 * 9 = 45 and 4 * 8 * 2 - 2 * 8 = 48.
INSTANTIATE_TEST_SUITE_P(
    Primitives, PrimitiveTest,
    ::testing::Values(PrimitiveCase{PrimitiveType::Box, 24, 12, {1, 1, 1}, true},
                      // 17 rings of 25 (the seam is doubled); pole rows lose their degenerate halves.
                      PrimitiveCase{PrimitiveType::Sphere, 17 * 25, 16 * 24 * 2 - 2 * 24, {1, 1, 1}, true},
                      PrimitiveCase{PrimitiveType::Capsule, 18 * 25, 17 * 24 * 2 - 2 * 24, {1, 2, 1}, true},
                      PrimitiveCase{PrimitiveType::Cylinder, 2 * 25 + 2 * 26, 24 * 2 + 2 * 24, {1, 2, 1}, true},
                      PrimitiveCase{PrimitiveType::Plane, 121, 200, {10, 0, 10}, false},
                      PrimitiveCase{PrimitiveType::Quad, 4, 2, {1, 1, 0}, false},
                      // Coarser levels: (segments, rings) (16, 8), (12, 6), (8, 4); same sizes.
                      PrimitiveCase{PrimitiveType::Sphere, 9 * 17, 8 * 16 * 2 - 2 * 16, {1, 1, 1}, true, 1},
                      PrimitiveCase{PrimitiveType::Sphere, 7 * 13, 6 * 12 * 2 - 2 * 12, {1, 1, 1}, true, 2},
                      PrimitiveCase{PrimitiveType::Sphere, 5 * 9, 4 * 8 * 2 - 2 * 8, {1, 1, 1}, true, 3},
                      PrimitiveCase{PrimitiveType::Capsule, 10 * 17, 9 * 16 * 2 - 2 * 16, {1, 2, 1}, true, 1},
                      PrimitiveCase{PrimitiveType::Capsule, 6 * 9, 5 * 8 * 2 - 2 * 8, {1, 2, 1}, true, 3},
                      PrimitiveCase{PrimitiveType::Cylinder, 2 * 13 + 2 * 14, 12 * 2 + 2 * 12, {1, 2, 1}, true, 2},
                      PrimitiveCase{PrimitiveType::Cylinder, 2 * 9 + 2 * 10, 8 * 2 + 2 * 8, {1, 2, 1}, true, 3}));

// Round primitives far away are drawn coarser; the outline may stray at most
// about half a pixel from the true circle at any size on screen.
TEST(PrimitiveDetail, LevelsKeepOutlinesWithinHalfAPixel) {
    const float pi = 3.14159265f;
    int last = 0;
    // Shrinks by 3% at a time, so the sizes lie close together around every change of level.
    for (float pixels = 200.0f; pixels >= 0.25f; pixels *= 0.97f) {
        int level = Mesh::DetailLevelForRadius(pixels);
        // The level may only rise as the radius falls; otherwise a thing moving away would gain
        // detail again.
        ASSERT_GE(level, last) << "detail grows as things get smaller at " << pixels;
        last = level;
        for (PrimitiveType type : {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder}) {
            int n = Mesh::SegmentsAround(type, level);
            // The middle of a polygon's side lies r * (1 - cos(pi / n)) inside the circle. With 16
            // segments that is about 0.38 px at a radius of 20 px, but 12 segments would give
            // about 0.68 px, over the limit.
            float stray = pixels * (1.0f - std::cos(pi / static_cast<float>(n)));
            // 24 segments (the full mesh) are kept however big a thing is.
            if (level > 0) {
                EXPECT_LE(stray, 0.5f) << pixels << " px at level " << level;
            }
        }
    }
    // The sweep has to reach the coarsest level, or some levels would go unchecked.
    EXPECT_EQ(last, Mesh::kDetailLevels - 1);
    EXPECT_EQ(Mesh::DetailLevelForRadius(1e6f), 0);
    // NaN fails every ordered comparison, so the choice has to end at the full mesh for it and not
    // at some arbitrary level.
    EXPECT_EQ(Mesh::DetailLevelForRadius(std::nanf("")), 0);
}

TEST(PrimitiveDetail, OnlySharedRoundPrimitivesGetCoarser) {
    auto sphere = Mesh::SharedPrimitive(PrimitiveType::Sphere);
    // Pixels per unit of the mesh: its radius is half of that.
    EXPECT_EQ(Mesh::SharedPrimitiveFor(sphere, 100.0f), sphere);
    // 40 px per unit is a radius of 20 px, small enough for level 1 but not for level 2.
    EXPECT_EQ(Mesh::SharedPrimitiveFor(sphere, 40.0f), Mesh::SharedPrimitive(PrimitiveType::Sphere, 1));
    // A radius of 3 px strays by about 0.23 px even with 8 segments, so the coarsest level will
    // do.
    auto small = Mesh::SharedPrimitiveFor(sphere, 6.0f);
    EXPECT_EQ(small, Mesh::SharedPrimitive(PrimitiveType::Sphere, Mesh::kDetailLevels - 1));
    EXPECT_LT(small->TriangleCount(), sphere->TriangleCount());
    // A coarse copy isn't made coarser again, and nothing else changes.
    EXPECT_EQ(Mesh::SharedPrimitiveFor(small, 1.0f), small);
    auto box = Mesh::SharedPrimitive(PrimitiveType::Box);
    EXPECT_EQ(Mesh::SharedPrimitiveFor(box, 1.0f), box);
    // A box has no segments to drop, so each level hands back the same mesh.
    EXPECT_EQ(Mesh::SharedPrimitive(PrimitiveType::Box, 3), box);
    // A sphere made by CreatePrimitive has the same shape but isn't the shared one, so it is never
    // swapped, however small it is drawn.
    std::shared_ptr<const Mesh> own = Mesh::CreatePrimitive(PrimitiveType::Sphere);
    EXPECT_EQ(Mesh::SharedPrimitiveFor(own, 1.0f), own);
    // A missing mesh passes through as null.
    EXPECT_EQ(Mesh::SharedPrimitiveFor(nullptr, 1.0f), nullptr);
    EXPECT_EQ(Mesh::SegmentsAround(PrimitiveType::Box, 0), 0);
}

TEST(PrimitiveFacing, PlaneFacesUpAndQuadFacesMinusZ) {
    auto plane = Mesh::CreatePrimitive(PrimitiveType::Plane);
    auto quad = Mesh::CreatePrimitive(PrimitiveType::Quad);
    // Compared exactly: flat shapes get constant normals, with no rounding to allow for.
    for (const auto& n : plane->Normals()) EXPECT_EQ(n, glm::vec3(0, 1, 0));
    for (const auto& n : quad->Normals()) EXPECT_EQ(n, glm::vec3(0, 0, -1));
}

TEST(PrimitiveNames, AcceptEveryCaseAndRefuseUnknown) {
    PrimitiveType t;
    // Case doesn't matter, and "cube" is accepted as another name for Box. A refusal is judged by
    // the return value alone.
    EXPECT_TRUE(engine::PrimitiveFromName("cube", t));
    EXPECT_EQ(t, PrimitiveType::Box);
    EXPECT_TRUE(engine::PrimitiveFromName("CAPSULE", t));
    EXPECT_EQ(t, PrimitiveType::Capsule);
    EXPECT_FALSE(engine::PrimitiveFromName("teapot", t));
    EXPECT_FALSE(engine::PrimitiveFromName("", t));
}

TEST(RuntimeMesh, NormalsAndBoundsFromArrays) {
    Mesh m;
    // Two triangles of a unit square on XZ, wound to face up.
    m.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}});
    m.SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    // For the first triangle (0, 0, 1) x (1, 0, 1) = (0, 1, 0), so this order of corners makes the
    // normals point up.
    m.SetTriangles(std::vector<int>{0, 1, 2, 0, 2, 3});
    m.RecalculateNormals();
    m.RecalculateBounds();
    ASSERT_EQ(m.Normals().size(), 4u);
    for (const auto& n : m.Normals()) {
        EXPECT_NEAR(n.x, 0.0f, 1e-6f);
        EXPECT_NEAR(n.y, 1.0f, 1e-6f);
        EXPECT_NEAR(n.z, 0.0f, 1e-6f);
    }
    EXPECT_EQ(m.GetBounds().center, glm::vec3(0.5f, 0.0f, 0.5f));
    EXPECT_EQ(m.GetBounds().Size(), glm::vec3(1.0f, 0.0f, 1.0f));
    EXPECT_TRUE(m.Valid());
}

TEST(RuntimeMesh, BadTrianglesAreRefusedNotDrawn) {
    Mesh m;
    m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    std::string problem;

    // Three vertices allow the indices 0 to 2, so 3 is the first one out of range. SetTriangles
    // takes it, and Valid is what refuses it.
    m.SetTriangles(std::vector<int>{0, 1, 3});
    EXPECT_FALSE(m.Valid(&problem));
    EXPECT_NE(problem.find("index 3"), std::string::npos) << problem;

    m.SetTriangles(std::vector<int>{0, -1, 2});
    EXPECT_FALSE(m.Valid(&problem));
    // The message must show the number the caller passed, not a negative index wrapped round to a
    // huge unsigned one.
    EXPECT_NE(problem.find("index -1"), std::string::npos) << problem;

    // A trailing partial triangle is dropped.
    m.SetTriangles(std::vector<int>{0, 1, 2, 0, 1});
    // Five indices make one whole triangle; the two left over go.
    EXPECT_EQ(m.TriangleCount(), 1u);
    EXPECT_EQ(m.Triangles().size(), 3u);
    EXPECT_TRUE(m.Valid());

    // Normals of a mesh with bad indices skip those triangles instead of reading past the end.
    m.SetTriangles(std::vector<int>{0, 1, 2, 0, 1, 9});
    m.RecalculateNormals();
    // There is still one normal per vertex, whatever the triangles hold.
    EXPECT_EQ(m.Normals().size(), 3u);
}

TEST(RuntimeMesh, EveryChangeMovesTheVersion) {
    Mesh m;
    auto v0 = m.Version();
    m.SetVertices({{0, 0, 0}});
    auto v1 = m.Version();
    // Even an empty list counts as a change. Naming the vector's type picks one of the two
    // SetTriangles overloads.
    m.SetTriangles(std::vector<std::uint32_t>{});
    auto v2 = m.Version();
    m.RecalculateNormals();
    auto v3 = m.Version();
    m.Clear();
    EXPECT_LT(v0, v1);
    EXPECT_LT(v1, v2);
    EXPECT_LT(v2, v3);
    EXPECT_LT(v3, m.Version());
    EXPECT_EQ(m.VertexCount(), 0u);
}

TEST(MeshFilterTest, PrimitiveSharedUntilChangedAndUnknownWarnsOnce) {
    engine::World world;
    world.CreateEmptyScene("Test");
    auto* e = world.CreateEntity("Thing");
    auto* f = e->AddComponent<engine::MeshFilter>();
    auto* r = e->AddComponent<engine::MeshRenderer>();
    // A filter with neither a primitive nor a mesh gives the renderer nothing to draw.
    EXPECT_EQ(r->DrawnMesh(), nullptr);

    f->primitive = "Sphere";
    // Setting the name is enough: the mesh is looked up when it is asked for.
    EXPECT_EQ(f->SharedMesh(), Mesh::SharedPrimitive(PrimitiveType::Sphere));
    EXPECT_EQ(r->DrawnMesh(), f->SharedMesh());

    // Changing the filter's own mesh leaves the shared primitive alone.
    auto own = f->GetMesh();
    // GetMesh hands out the filter's own copy, so cutting it to one vertex leaves the shared
    // sphere with its 425.
    own->SetVertices({{0, 0, 0}});
    EXPECT_EQ(r->DrawnMesh(), own);
    EXPECT_EQ(Mesh::SharedPrimitive(PrimitiveType::Sphere)->VertexCount(), 17u * 25u);

    engine::LogCapture log;
    auto* g = world.CreateEntity("Other")->AddComponent<engine::MeshFilter>();
    g->primitive = "Teapot";
    EXPECT_EQ(g->SharedMesh(), nullptr);
    // Asked a second time on purpose: a renderer may ask every frame, and the warning must not be
    // repeated each time.
    EXPECT_EQ(g->SharedMesh(), nullptr);
    EXPECT_EQ(log.Count("MeshFilter: unknown primitive 'Teapot' on 'Other'"), 1);
}

}  // namespace
