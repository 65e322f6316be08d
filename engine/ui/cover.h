#pragma once
// Rectangles hidden under opaque ones drawn later: what the UI drawing can
// leave out.

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

namespace engine::ui {

// What is left of `rect` outside every rectangle of `covers` (all as
// {x0, y0, x1, y1}, x0 < x1, y0 < y1), as rectangles that don't overlap.
// Once the pieces would pass `maxPieces` the remaining covers are not taken
// away (the pieces then still hold every uncovered point).
std::vector<glm::vec4> UncoveredRects(const glm::vec4& rect, const std::vector<glm::vec4>& covers,
                                      std::size_t maxPieces = 16);

}  // namespace engine::ui
