#pragma once
// Triangle meshes: the built-in primitives and meshes built at run time from
// vertex, triangle and texture-coordinate arrays.
//
// Winding: a triangle (a, b, c) faces the side cross(b - a, c - a) points to;
// in our left-handed frame that is clockwise as seen from the front. Meshes are
// plain CPU data; the renderer uploads them when their version changes.

#include <glm/glm.hpp>

#include "engine/bounds.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class PrimitiveType { Box = 0, Sphere = 1, Capsule = 2, Cylinder = 3, Plane = 4, Quad = 5 };

// "box", "Sphere", "CUBE" ... -> the primitive; false for an unknown name.
bool PrimitiveFromName(std::string_view name, PrimitiveType& out);
const char* PrimitiveName(PrimitiveType type);

class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Setting vertices keeps the other arrays; arrays of another length than the
    // vertices are ignored when drawing (normals and texture coordinates fall back).
    void SetVertices(std::vector<glm::vec3> vertices);
    void SetNormals(std::vector<glm::vec3> normals);
    void SetUV(std::vector<glm::vec2> uv);
    void SetColors(std::vector<glm::vec4> colors);
    // Three indices per triangle; a trailing partial triangle is dropped.
    void SetTriangles(std::vector<std::uint32_t> triangles);
    void SetTriangles(const std::vector<int>& triangles);
    void Clear();

    const std::vector<glm::vec3>& Vertices() const { return vertices_; }
    const std::vector<glm::vec3>& Normals() const { return normals_; }
    const std::vector<glm::vec2>& UV() const { return uv_; }
    const std::vector<glm::vec4>& Colors() const { return colors_; }
    const std::vector<std::uint32_t>& Triangles() const { return triangles_; }
    std::size_t VertexCount() const { return vertices_.size(); }
    std::size_t TriangleCount() const { return triangles_.size() / 3; }

    // Smooth normals: each vertex gets the area-weighted sum of its triangles' normals.
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& GetBounds() const { return bounds_; }

    // False (and the reason in `problem`) when a triangle index is outside the
    // vertices: such a mesh is not drawn.
    bool Valid(std::string* problem = nullptr) const;

    // Grows on every change; the renderer re-uploads when it differs.
    std::uint64_t Version() const { return version_; }

    // A new mesh of the primitive (unit sizes: box 1, sphere diameter 1,
    // capsule 2 high and 1 wide along Y, cylinder 2 high and 1 wide, plane
    // 10 x 10 on XZ facing up, quad 1 x 1 on XY facing -Z).
    static std::shared_ptr<Mesh> CreatePrimitive(PrimitiveType type);
    // One shared copy per primitive (don't modify it).
    static std::shared_ptr<const Mesh> SharedPrimitive(PrimitiveType type);

    // Round primitives (sphere, capsule, cylinder) also come in coarser shared
    // copies for things that cover few pixels: level 0 is the mesh above, each
    // further level has fewer segments around (SegmentsAround; 0 for the
    // other primitives, which have level 0 only).
    static constexpr int kDetailLevels = 4;
    static std::shared_ptr<const Mesh> SharedPrimitive(PrimitiveType type, int level);
    static int SegmentsAround(PrimitiveType type, int level);
    // The level whose outline stays within about half a pixel of the true
    // circle when the radius covers `pixels` on the screen.
    static int DetailLevelForRadius(float pixels);
    // For a shared round primitive at level 0, its copy at the level its
    // radius (0.5) needs when one unit of the mesh covers `pixelsPerUnit` on
    // the screen; any other mesh as it is.
    static std::shared_ptr<const Mesh> SharedPrimitiveFor(const std::shared_ptr<const Mesh>& mesh,
                                                          float pixelsPerUnit);

private:
    void Touch();
    std::string name_;
    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uv_;
    std::vector<glm::vec4> colors_;
    std::vector<std::uint32_t> triangles_;
    Bounds bounds_;
    std::uint64_t version_ = 1;
};

}  // namespace engine
