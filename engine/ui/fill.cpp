/*
 * Works out which part of a unit square a partly filled image shows, as a flat list of points,
 * three per triangle. FillTriangles normalises its inputs, then sends straight fills to Quad and
 * radial ones to Pie, which fans triangles out from a centre. Pie takes its outer points from Exit
 * and from the square's corners. The helpers append to the caller's list and keep no state.
 */
#include "engine/ui/fill.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

constexpr float kPi = 3.14159265358979f;

void Quad(std::vector<glm::vec2>& out, glm::vec2 a, glm::vec2 b) {
    // Axis-aligned rectangle a (min) .. b (max) as two triangles.
    out.insert(out.end(), {{a.x, a.y}, {a.x, b.y}, {b.x, b.y}, {a.x, a.y}, {b.x, b.y}, {b.x, a.y}});
}

// Where a ray from c (inside or on the unit square) along angle leaves the square.
glm::vec2 Exit(glm::vec2 c, float degrees) {
    float r = degrees * kPi / 180.0f;
    glm::vec2 d(std::cos(r), std::sin(r));
    float t = 1e9f;
    for (int i = 0; i < 2; ++i) {
        // Skips an axis the ray runs parallel to. At 180 degrees the float sine is a tiny negative
        // number, not 0; with the centre on the bottom edge it would give ti = 0 and collapse the
        // exit point onto the centre.
        if (std::abs(d[i]) < 1e-6f) continue;
        float bound = d[i] > 0 ? 1.0f : 0.0f;
        float ti = (bound - c[i]) / d[i];
        if (ti >= 0.0f) t = std::min(t, ti);
    }
    if (t > 1e8f) t = 0.0f;
    glm::vec2 p = c + d * t;
    return glm::clamp(p, glm::vec2(0.0f), glm::vec2(1.0f));
}

// fmod keeps the sign of its input, so -90 needs the added turn to become 270.
float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

// A pie of `sweep` degrees around c starting at `start`, going clockwise
// (decreasing angle, y up) or counter-clockwise, clipped to the square.
void Pie(std::vector<glm::vec2>& out, glm::vec2 c, float start, float sweep, bool clockwise) {
    if (sweep <= 0.0f) return;
    float sign = clockwise ? -1.0f : 1.0f;
    std::vector<std::pair<float, glm::vec2>> pts;  // (angle from start along the sweep, point)
    pts.push_back({0.0f, Exit(c, start)});
    const glm::vec2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (auto k : corners) {
        glm::vec2 v = k - c;
        if (glm::dot(v, v) < 1e-10f) continue;
        float a = std::atan2(v.y, v.x) * 180.0f / kPi;
        float rel = Wrap360((a - start) * sign);
        // A corner on the start or end ray is left out because Exit already supplies that point.
        if (rel > 1e-4f && rel < sweep - 1e-4f) pts.push_back({rel, k});
    }
    pts.push_back({sweep, Exit(c, start + sign * sweep)});
    // Corners are visited in a fixed order, so sorting is what makes neighbours adjacent.
    // Radial360, origin 0, clockwise, amount 0.25 gives (0.5, 0), (0, 0), (0, 0.5): two triangles
    // of area 0.125.
    std::sort(pts.begin(), pts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        glm::vec2 a = pts[i].second, b = pts[i + 1].second;
        out.insert(out.end(), {c, a, b});
    }
}

}  // namespace

std::vector<glm::vec2> FillTriangles(FillMethod method, int origin, float amount, bool clockwise) {
    std::vector<glm::vec2> out;
    if (!(amount > 0.0f)) return out;  // NaN and <= 0: nothing
    amount = std::min(amount, 1.0f);
    // Negative origins wrap too: -1 % 4 is -1, which becomes 3.
    origin = ((origin % 4) + 4) % 4;
    switch (method) {
        case FillMethod::Horizontal:
            if (origin % 2 == 0)
                Quad(out, {0, 0}, {amount, 1});
            else
                Quad(out, {1 - amount, 0}, {1, 1});
            break;
        case FillMethod::Vertical:
            if (origin % 2 == 0)
                Quad(out, {0, 0}, {1, amount});
            else
                Quad(out, {0, 1 - amount}, {1, 1});
            break;
        case FillMethod::Radial90: {
            const glm::vec2 centres[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            const float inward[4] = {45.0f, -45.0f, 225.0f, 135.0f};
            // Turns from the corner's diagonal to the edge where the sweep begins: origin 0
            // clockwise starts at 90 and reaches 0 when full.
            float start = inward[origin] + (clockwise ? 45.0f : -45.0f);
            Pie(out, centres[origin], start, 90.0f * amount, clockwise);
            break;
        }
        case FillMethod::Radial180: {
            const glm::vec2 centres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            const float inward[4] = {90.0f, 0.0f, -90.0f, 180.0f};
            float start = inward[origin] + (clockwise ? 90.0f : -90.0f);
            Pie(out, centres[origin], start, 180.0f * amount, clockwise);
            break;
        }
        case FillMethod::Radial360: {
            const float starts[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
            Pie(out, {0.5f, 0.5f}, starts[origin], 360.0f * amount, clockwise);
            break;
        }
    }
    return out;
}

float TrianglesArea(const std::vector<glm::vec2>& t) {
    float area = 0.0f;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        glm::vec2 a = t[i + 1] - t[i], b = t[i + 2] - t[i];
        // The absolute value makes winding irrelevant, since Pie's winding follows its sweep
        // direction.
        area += std::abs(a.x * b.y - a.y * b.x) * 0.5f;
    }
    return area;
}

}  // namespace engine::ui
