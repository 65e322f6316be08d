/*
 * Builds the primitive meshes, shares them through a cache, and implements the editing and
 * checking of Mesh data. The shape functions fill a Builder with vertices and triangles, and its
 * Finish turns them into a Mesh with bounds. CreatePrimitive hands out a fresh mesh, while the
 * SharedPrimitive functions return cached ones, built on first use under the cache's mutex. Round
 * shapes take their segment and stack counts from kDetails, indexed by detail level. The array
 * setters raise the version, but bounds change only in RecalculateBounds and Clear.
 */
#include "engine/render/mesh.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <mutex>

namespace engine {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char matters: std::tolower is undefined for negative values other than
    // EOF, which a plain char can hold.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Builds primitives from quads given bottom-left, top-left, top-right,
// bottom-right as seen from the front.
struct Builder {
    // v, n and uv run in parallel, one entry per vertex, because Add appends to all three; t holds
    // indices into them, three per triangle.
    std::vector<glm::vec3> v, n;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> t;

    std::uint32_t Add(glm::vec3 p, glm::vec3 normal, glm::vec2 texcoord) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(texcoord);
        return static_cast<std::uint32_t>(v.size() - 1);
    }
    void Quad(std::uint32_t bl, std::uint32_t tl, std::uint32_t tr, std::uint32_t br) {
        // Both triangles share the bl-tr diagonal and keep the clockwise order of the corners, so
        // they face the same way.
        t.insert(t.end(), {bl, tl, tr, bl, tr, br});
    }
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) { t.insert(t.end(), {a, b, c}); }

    // A grid of (cols+1) x (rows+1) vertices: pos(i, j) for column i, row j (row 0 at the bottom).
    template <class Pos, class Normal>
    void Grid(int cols, int rows, Pos pos, Normal normal) {
        // Indices start after the vertices already in the builder, so a grid can follow other
        // parts. Vertices are stored row by row: with 10 columns a row has 11, and at(2, 1) is
        // base + 13. On a shape that closes round, the first and last column lie at the same place
        // but stay separate vertices, as one needs u = 0 and the other u = 1.
        auto base = static_cast<std::uint32_t>(v.size());
        for (int j = 0; j <= rows; ++j)
            for (int i = 0; i <= cols; ++i)
                Add(pos(i, j), normal(i, j), {float(i) / float(cols), float(j) / float(rows)});
        auto at = [&](int i, int j) { return base + static_cast<std::uint32_t>(j * (cols + 1) + i); };
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < cols; ++i) Quad(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
    }

    // Moves the arrays out, so the builder is spent afterwards. Bounds come last because they are
    // computed from the mesh's vertices.
    std::shared_ptr<Mesh> Finish(const char* name) {
        auto m = std::make_shared<Mesh>(name);
        m->SetVertices(std::move(v));
        m->SetNormals(std::move(n));
        m->SetUV(std::move(uv));
        m->SetTriangles(std::move(t));
        m->RecalculateBounds();
        return m;
    }
};

// cos of a latitude, exactly 0 at the poles (so pole triangles are exactly degenerate).
float RingScale(float lat) {
    float c = std::cos(lat);
    // In floats, cos(pi / 2) comes out as about -4e-8 rather than 0. Left like that, the pole
    // vertices would form a tiny ring, and its sliver triangles could pass the zero-area test in
    // MakeRounded.
    return std::abs(c) < 1e-6f ? 0.0f : c;
}

// A point on a ring: longitude phi from -Z towards +X.
glm::vec3 Around(float phi) { return {std::sin(phi), 0.0f, -std::cos(phi)}; }

std::shared_ptr<Mesh> MakeBox() {
    Builder b;
    const std::array<std::pair<glm::vec3, glm::vec3>, 6> faces = {{
        {{0, 0, -1}, {0, 1, 0}},
        {{0, 0, 1}, {0, 1, 0}},
        {{1, 0, 0}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}},
        {{0, -1, 0}, {0, 0, -1}},
    }};
    // Each face gets four vertices of its own, 24 in all, so normals stay flat instead of being
    // shared across edges. cross(n, up) points right as seen from outside: for n = (0, 0, -1) and
    // up = (0, 1, 0) it gives (1, 0, 0).
    for (auto [n, up] : faces) {
        glm::vec3 right = glm::cross(n, up);
        glm::vec3 c = n * 0.5f;
        auto bl = b.Add(c - right * 0.5f - up * 0.5f, n, {0, 0});
        auto tl = b.Add(c - right * 0.5f + up * 0.5f, n, {0, 1});
        auto tr = b.Add(c + right * 0.5f + up * 0.5f, n, {1, 1});
        auto br = b.Add(c + right * 0.5f - up * 0.5f, n, {1, 0});
        b.Quad(bl, tl, tr, br);
    }
    return b.Finish("Box");
}

// Rings of latitude from the bottom pole to the top; each ring is
// (latitude in radians, vertical offset of the ring's centre).
std::shared_ptr<Mesh> MakeRounded(const char* name, float radius, const std::vector<std::pair<float, float>>& rings,
                                  int segments) {
    Builder b;
    const float pi = glm::pi<float>();
    // Rows lie between rings, so n rings give n - 1 rows. Rings must run from bottom to top, or
    // the quads would face inwards.
    const int rows = static_cast<int>(rings.size()) - 1;
    b.Grid(
        segments, rows,
        [&](int i, int j) {
            float phi = 2.0f * pi * float(i) / float(segments);
            auto [lat, y] = rings[static_cast<std::size_t>(j)];
            return Around(phi) * (radius * RingScale(lat)) + glm::vec3(0, y + radius * std::sin(lat), 0);
        },
        [&](int i, int j) {
            float phi = 2.0f * pi * float(i) / float(segments);
            float lat = rings[static_cast<std::size_t>(j)].first;
            // The normal leaves out the ring's offset y: it points away from the centre of its own
            // ring's sphere, and has length 1 since cos² + sin² = 1.
            return Around(phi) * RingScale(lat) + glm::vec3(0, std::sin(lat), 0);
        });
    // Degenerate triangles at the poles are harmless, but drop them to keep counts honest.
    std::vector<std::uint32_t> kept;
    kept.reserve(b.t.size());
    // At a pole two corners of each quad coincide, so one of its two triangles has no area. For
    // the full sphere of 24 x 16 quads that drops 48 of 768 triangles. The vertices all stay, so
    // the kept indices remain right.
    for (std::size_t k = 0; k + 2 < b.t.size(); k += 3) {
        glm::vec3 a = b.v[b.t[k]], c1 = b.v[b.t[k + 1]], c2 = b.v[b.t[k + 2]];
        if (glm::length(glm::cross(c1 - a, c2 - a)) > 0.0f) kept.insert(kept.end(), {b.t[k], b.t[k + 1], b.t[k + 2]});
    }
    b.t = std::move(kept);
    return b.Finish(name);
}

// Segments around and rings from pole to pole of each detail level; level 0
// is the full mesh. Seen from the side a sphere's outline has 2 x stacks
// edges, so coarser levels need only half as many stacks as segments; stacks
// stay even so a capsule splits them between its ends.
struct Detail {
    int segments, stacks;
};
constexpr std::array<Detail, Mesh::kDetailLevels> kDetails = {{{24, 16}, {16, 8}, {12, 6}, {8, 4}}};

std::shared_ptr<Mesh> MakeSphere(Detail d) {
    const float pi = glm::pi<float>();
    std::vector<std::pair<float, float>> rings;
    // All rings share the centre y = 0; the loop includes both poles, so d.stacks rows need
    // d.stacks + 1 rings.
    for (int j = 0; j <= d.stacks; ++j) rings.emplace_back(-pi / 2 + pi * float(j) / float(d.stacks), 0.0f);
    return MakeRounded("Sphere", 0.5f, rings, d.segments);
}

std::shared_ptr<Mesh> MakeCapsule(Detail d) {
    const float pi = glm::pi<float>();
    const int half = d.stacks / 2;
    const float r = 0.5f, h = 0.5f;  // hemisphere centres at +-h: total height 2
    std::vector<std::pair<float, float>> rings;
    // The lower half ends and the upper half begins with a ring at latitude 0, one at -h and one
    // at +h. The row between these two is the straight side. With 16 stacks, each half has 9
    // rings, which makes 18 rings and 17 rows.
    for (int j = 0; j <= half; ++j) rings.emplace_back(-pi / 2 + (pi / 2) * float(j) / float(half), -h);
    for (int j = 0; j <= half; ++j) rings.emplace_back((pi / 2) * float(j) / float(half), h);
    return MakeRounded("Capsule", r, rings, d.segments);
}

std::shared_ptr<Mesh> MakeCylinder(Detail d) {
    Builder b;
    const float pi = glm::pi<float>();
    const int segments = d.segments;
    const float r = 0.5f, h = 1.0f;
    b.Grid(
        segments, 1,
        [&](int i, int j) { return Around(2 * pi * float(i) / segments) * r + glm::vec3(0, j ? h : -h, 0); },
        [&](int i, int) { return Around(2 * pi * float(i) / segments); });
    // The caps don't reuse the side's rim vertices: those have normals pointing outwards, while a
    // cap needs them straight up or down.
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap ? h : -h;
        glm::vec3 n(0, cap ? 1.0f : -1.0f, 0);
        auto c = b.Add({0, y, 0}, n, {0.5f, 0.5f});
        auto first = static_cast<std::uint32_t>(b.v.size());
        // The first rim point is repeated at the end, so p1 is a valid index for the last segment
        // too.
        for (int i = 0; i <= segments; ++i) {
            glm::vec3 d = Around(2 * pi * float(i) / segments);
            b.Add(d * r + glm::vec3(0, y, 0), n, {0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f});
        }
        for (int i = 0; i < segments; ++i) {
            auto p0 = first + static_cast<std::uint32_t>(i), p1 = p0 + 1;
            // The rim runs from -Z towards +X, so centre, p1, p0 faces up: cross((1, 0, 0), (0, 0,
            // -1)) is (0, 1, 0). The bottom cap needs the opposite order.
            if (cap)
                b.Tri(c, p1, p0);
            else
                b.Tri(c, p0, p1);
        }
    }
    return b.Finish("Cylinder");
}

bool IsRound(PrimitiveType type) {
    return type == PrimitiveType::Sphere || type == PrimitiveType::Capsule || type == PrimitiveType::Cylinder;
}

std::shared_ptr<Mesh> MakePrimitive(PrimitiveType type, int level) {
    Detail d = kDetails[static_cast<std::size_t>(std::clamp(level, 0, Mesh::kDetailLevels - 1))];
    switch (type) {
        case PrimitiveType::Sphere: return MakeSphere(d);
        case PrimitiveType::Capsule: return MakeCapsule(d);
        case PrimitiveType::Cylinder: return MakeCylinder(d);
        default: break;
    }
    // Flat shapes have no levels. This can't recurse endlessly, because CreatePrimitive calls the
    // shape functions directly.
    return Mesh::CreatePrimitive(type);
}

// Slot doesn't lock, so callers must hold mutex for as long as they use the reference it returns.
// The enum's value is the first index, so a new PrimitiveType needs a larger array.
struct PrimitiveCache {
    std::mutex mutex;
    std::array<std::array<std::shared_ptr<const Mesh>, Mesh::kDetailLevels>, 6> meshes;
    std::shared_ptr<const Mesh>& Slot(PrimitiveType type, int level) {
        // Sends all levels of a flat shape to one slot, so they share a single mesh.
        if (!IsRound(type)) level = 0;
        auto& slot = meshes[static_cast<std::size_t>(type)][static_cast<std::size_t>(level)];
        if (!slot) slot = MakePrimitive(type, level);
        return slot;
    }
};

PrimitiveCache& Cache() {
    // Created on first use; C++ makes that initialisation thread-safe, and the mutex guards what
    // follows.
    static PrimitiveCache cache;
    return cache;
}

std::shared_ptr<Mesh> MakePlane() {
    Builder b;
    const int cells = 10;
    // 11 x 11 vertices make 100 cells of size 1, spanning -5 to 5 on both axes.
    b.Grid(
        cells, cells, [&](int i, int j) { return glm::vec3(-5.0f + float(i), 0.0f, -5.0f + float(j)); },
        [](int, int) { return glm::vec3(0, 1, 0); });
    return b.Finish("Plane");
}

std::shared_ptr<Mesh> MakeQuad() {
    Builder b;
    glm::vec3 n(0, 0, -1);
    auto bl = b.Add({-0.5f, -0.5f, 0}, n, {0, 0});
    auto tl = b.Add({-0.5f, 0.5f, 0}, n, {0, 1});
    auto tr = b.Add({0.5f, 0.5f, 0}, n, {1, 1});
    auto br = b.Add({0.5f, -0.5f, 0}, n, {1, 0});
    b.Quad(bl, tl, tr, br);
    return b.Finish("Quad");
}

}  // namespace

// Ignores case and leaves `out` untouched for an unknown name. "cube" is accepted as well, but
// PrimitiveName gives back "Box" for it.
bool PrimitiveFromName(std::string_view name, PrimitiveType& out) {
    std::string n = Lower(name);
    if (n == "box" || n == "cube") out = PrimitiveType::Box;
    else if (n == "sphere") out = PrimitiveType::Sphere;
    else if (n == "capsule") out = PrimitiveType::Capsule;
    else if (n == "cylinder") out = PrimitiveType::Cylinder;
    else if (n == "plane") out = PrimitiveType::Plane;
    else if (n == "quad") out = PrimitiveType::Quad;
    else return false;
    return true;
}

const char* PrimitiveName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Box: return "Box";
        case PrimitiveType::Sphere: return "Sphere";
        case PrimitiveType::Capsule: return "Capsule";
        case PrimitiveType::Cylinder: return "Cylinder";
        case PrimitiveType::Plane: return "Plane";
        case PrimitiveType::Quad: return "Quad";
    }
    // Reached only by a number cast to the enum that matches none of its values.
    return "?";
}

void Mesh::Touch() { ++version_; }

void Mesh::SetVertices(std::vector<glm::vec3> vertices) {
    vertices_ = std::move(vertices);
    Touch();
}
void Mesh::SetNormals(std::vector<glm::vec3> normals) {
    normals_ = std::move(normals);
    Touch();
}
void Mesh::SetUV(std::vector<glm::vec2> uv) {
    uv_ = std::move(uv);
    Touch();
}
void Mesh::SetColors(std::vector<glm::vec4> colors) {
    colors_ = std::move(colors);
    Touch();
}
void Mesh::SetTriangles(std::vector<std::uint32_t> triangles) {
    // Integer division rounds down to whole triangles: 7 indices become 6.
    triangles.resize(triangles.size() / 3 * 3);
    triangles_ = std::move(triangles);
    Touch();
}
void Mesh::SetTriangles(const std::vector<int>& triangles) {
    std::vector<std::uint32_t> t;
    t.reserve(triangles.size());
    // A negative index can never be valid: map it past every vertex so Valid() refuses it.
    for (int i : triangles) t.push_back(i < 0 ? UINT32_MAX : static_cast<std::uint32_t>(i));
    // Picks the unsigned overload, which also drops a partial triangle and raises the version.
    SetTriangles(std::move(t));
}
void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    triangles_.clear();
    bounds_ = {};
    // The version keeps growing rather than starting over, so a cleared mesh can't pass for one
    // uploaded earlier. The name stays too.
    Touch();
}

void Mesh::RecalculateNormals() {
    std::vector<glm::vec3> n(vertices_.size(), glm::vec3(0.0f));
    for (std::size_t k = 0; k + 2 < triangles_.size(); k += 3) {
        auto a = triangles_[k], b = triangles_[k + 1], c = triangles_[k + 2];
        // Triangles with an index out of range are skipped, so this may run on a mesh that Valid()
        // refuses.
        if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) continue;
        glm::vec3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);  // length = 2 x area
        n[a] += face;
        n[b] += face;
        n[c] += face;
    }
    for (auto& v : n) {
        float len = glm::length(v);
        // A vertex used by no triangle, or whose faces cancel out, has a sum near zero; it gets an
        // upward normal instead of a division by zero.
        v = len > 1e-12f ? v / len : glm::vec3(0, 1, 0);
    }
    SetNormals(std::move(n));
}

// Call this after changing vertices, since SetVertices leaves the old bounds in place. It doesn't
// raise the version. A mesh without vertices gets default bounds.
void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    glm::vec3 lo = vertices_[0], hi = vertices_[0];
    for (const auto& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_.center = (lo + hi) * 0.5f;
    bounds_.extents = (hi - lo) * 0.5f;
}

// Stops at the first bad index and writes `problem` only then. A mesh without triangles counts as
// valid. Negative indices were all stored as UINT32_MAX, so the message shows -1 whichever number
// was given.
bool Mesh::Valid(std::string* problem) const {
    for (std::size_t k = 0; k < triangles_.size(); ++k) {
        if (triangles_[k] >= vertices_.size()) {
            if (problem) {
                long long shown = triangles_[k] == UINT32_MAX ? -1 : static_cast<long long>(triangles_[k]);
                *problem = "triangle index " + std::to_string(shown) + " at " + std::to_string(k) + " is outside the " +
                           std::to_string(vertices_.size()) + " vertices";
            }
            return false;
        }
    }
    return true;
}

std::shared_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Box: return MakeBox();
        case PrimitiveType::Sphere: return MakeSphere(kDetails[0]);
        case PrimitiveType::Capsule: return MakeCapsule(kDetails[0]);
        case PrimitiveType::Cylinder: return MakeCylinder(kDetails[0]);
        case PrimitiveType::Plane: return MakePlane();
        case PrimitiveType::Quad: return MakeQuad();
    }
    // A value outside the enum still yields a mesh, a box.
    return MakeBox();
}

std::shared_ptr<const Mesh> Mesh::SharedPrimitive(PrimitiveType type) { return SharedPrimitive(type, 0); }

std::shared_ptr<const Mesh> Mesh::SharedPrimitive(PrimitiveType type, int level) {
    // Slot uses the level as an array index without checking it, so it has to be in range before
    // the call.
    level = std::clamp(level, 0, kDetailLevels - 1);
    PrimitiveCache& c = Cache();
    std::lock_guard lock(c.mutex);
    return c.Slot(type, level);
}

int Mesh::SegmentsAround(PrimitiveType type, int level) {
    if (!IsRound(type)) return 0;
    return kDetails[static_cast<std::size_t>(std::clamp(level, 0, kDetailLevels - 1))].segments;
}

// A ring of n segments strays r (1 - cos(pi / n)) inside the true circle; the
// radii below keep that under about half a pixel at each level.
int Mesh::DetailLevelForRadius(float pixels) {
    // The worst case for each level is its largest radius: 26 pixels with 16 segments strays 26 x
    // (1 - cos(pi / 16)), about 0.5; 14 with 12 segments about 0.48; 6.5 with 8 segments about
    // 0.49. Changing the segments in kDetails means working these limits out again.
    if (!(pixels <= 26.0f)) return 0;  // NaN too: full detail
    if (pixels > 14.0f) return 1;
    if (pixels > 6.5f) return 2;
    return 3;
}

std::shared_ptr<const Mesh> Mesh::SharedPrimitiveFor(const std::shared_ptr<const Mesh>& mesh, float pixelsPerUnit) {
    // At 40 pixels per unit the radius covers 20 pixels, which gives level 1.
    const int level = DetailLevelForRadius(0.5f * pixelsPerUnit);  // every round primitive is 0.5 round
    if (!mesh || level == 0) return mesh;
    PrimitiveCache& c = Cache();
    std::lock_guard lock(c.mutex);
    // Compares pointers, not contents, so a mesh from CreatePrimitive is returned unchanged even
    // if it looks the same. Slot is called directly because SharedPrimitive would lock the same
    // non-recursive mutex again.
    for (PrimitiveType type : {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder})
        if (c.Slot(type, 0) == mesh) return c.Slot(type, level);
    return mesh;
}

}  // namespace engine
