/*
 * Holds the screen size in atomics, so threads may read during SetSize; one bad dimension rejects
 * both.
 */
#include "engine/render/screen.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<int> width{1280};
std::atomic<int> height{720};
}  // namespace

int Screen::Width() { return width.load(); }
int Screen::Height() { return height.load(); }
void Screen::SetSize(int w, int h) {
    if (w < 1 || h < 1) return;
    width = w;
    height = h;
}

}  // namespace engine
