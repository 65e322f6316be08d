#pragma once
// The visible part of a filled image, as triangles in the unit square
// (0, 0) bottom-left to (1, 1) top-right. The drawing maps them onto the
// element's rectangle and the sprite's texture rectangle.
//
// Origins: Horizontal 0 = left, 1 = right; Vertical 0 = bottom, 1 = top;
// Radial90 0 = bottom-left, 1 = top-left, 2 = top-right, 3 = bottom-right
// corner; Radial180 0 = bottom, 1 = left, 2 = top, 3 = right edge;
// Radial360 0 = bottom, 1 = right, 2 = top, 3 = left (the start ray from the
// centre). Radial fills grow clockwise unless `clockwise` is false.

#include <vector>

#include <glm/glm.hpp>

namespace engine::ui {

enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

// Triangles (three points each) covering the filled part. Amount is clamped to
// [0, 1]; 0 gives no triangles, 1 covers the whole square.
std::vector<glm::vec2> FillTriangles(FillMethod method, int origin, float amount, bool clockwise);

// Area of a triangle list (tests, checks).
float TrianglesArea(const std::vector<glm::vec2>& tris);

}  // namespace engine::ui
