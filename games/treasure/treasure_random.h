#pragma once
// The Treasure game's random numbers (the luck pick). Tests replace the source
// to make a pick certain; empty functions restore the generator.

#include <functional>

namespace Treasures {

class TreasureRandom {
  public:
    // A float from 0 to 1, both ends included.
    static float Value();
    // An integer from lo up to but excluding hi (lo when hi <= lo).
    static int Range(int lo, int hi);
    static void SetSources(std::function<float()> value, std::function<int(int, int)> range);
};

}  // namespace Treasures
