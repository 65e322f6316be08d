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

// What is left of `rect` outside every rectangle of `covers` (all as
// {x0, y0, x1, y1}, x0 < x1, y0 < y1), as rectangles that don't overlap.
// Once the pieces would pass `maxPieces` the remaining covers are not taken
// away (the pieces then still hold every uncovered point).
std::vector<glm::vec4> UncoveredRects(const glm::vec4& rect, const std::vector<glm::vec4>& covers,
                                      std::size_t maxPieces = 16);

}  // namespace engine::ui
