#pragma once
// Random numbers that tests can replace. Each Tag (one per game feature) has
// its own generator, seeded from the device, and its own replacement sources;
// empty functions restore the generator. Main thread only.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <utility>

namespace Tools {

template <class Tag>
class ReplaceableRandom {
  public:
    // A float from 0 to 1, both ends included.
    static float Value() {
        if (value_) return std::clamp(value_(), 0.0f, 1.0f);
        // 2^24 + 1 equally likely steps: 0 and 1 are both reachable.
        constexpr std::uint32_t kSteps = 1u << 24;
        return static_cast<float>(std::uniform_int_distribution<std::uint32_t>(0, kSteps)(Generator())) /
               static_cast<float>(kSteps);
    }
    // An integer from lo up to but excluding hi (lo when hi <= lo).
    static int Range(int lo, int hi) {
        if (hi <= lo) return lo;
        if (range_) return std::clamp(range_(lo, hi), lo, hi - 1);
        return std::uniform_int_distribution<int>(lo, hi - 1)(Generator());
    }
    static void SetSources(std::function<float()> value, std::function<int(int, int)> range) {
        value_ = std::move(value);
        range_ = std::move(range);
    }

  private:
    static std::mt19937& Generator() {
        static std::mt19937 g{std::random_device{}()};
        return g;
    }
    static inline std::function<float()> value_;
    static inline std::function<int(int, int)> range_;
};

}  // namespace Tools
