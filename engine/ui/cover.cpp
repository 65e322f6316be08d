/*
 * Cuts a rectangle into the parts left visible around a list of covers, splitting every remaining
 * piece against one cover at a time.
 */
#include "engine/ui/cover.h"

#include <algorithm>

namespace engine::ui {

std::vector<glm::vec4> UncoveredRects(const glm::vec4& rect, const std::vector<glm::vec4>& covers,
                                      std::size_t maxPieces) {
    std::vector<glm::vec4> pieces;
    if (!(rect.x < rect.z && rect.y < rect.w)) return pieces;
    pieces.push_back(rect);
    std::vector<glm::vec4> next;
    for (const glm::vec4& c : covers) {
        next.clear();
        for (const glm::vec4& p : pieces) {
            if (c.x >= p.z || c.z <= p.x || c.y >= p.w || c.w <= p.y) {
                next.push_back(p);
                continue;
            }
            // Bands below and above the cover, then the parts left and right of it.
            const float y0 = std::max(p.y, c.y), y1 = std::min(p.w, c.w);
            // Cover {4,4,6,6} on {0,0,10,10} leaves {0,0,10,4}, {0,6,10,10}, {0,4,4,6} and
            // {6,4,10,6}.
            if (p.y < c.y) next.push_back({p.x, p.y, p.z, c.y});
            if (c.w < p.w) next.push_back({p.x, c.w, p.z, p.w});
            if (p.x < c.x) next.push_back({p.x, y0, c.x, y1});
            if (c.z < p.z) next.push_back({c.z, y0, p.z, y1});
        }
        // Leaves before the swap, so `pieces` keeps the complete result of the covers handled so
        // far.
        if (next.size() > maxPieces) break;
        pieces.swap(next);
        if (pieces.empty()) break;
    }
    return pieces;
}

}  // namespace engine::ui
