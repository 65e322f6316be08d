#pragma once
// Progress::LevelRule: levels on a geometric scale of points, shared by the
// games whose points grow by a constant factor per level.
//
// With growth g and base b, level L ends at floor((g^L - 1) / (g - 1) * b)
// points (division before multiplication), and a count p above b has the level
// ceil(ln(p / b * (g - 1) + 1) / ln g - 0.000001). Everything is computed in
// single precision with the constants given to the rule, so every game that
// uses one rule sees the same levels on every platform.
//
// The two formulas disagree at a few counts (the rounding of the logarithm
// against the rounding of the power): a count may get a level whose
// MaxLevelValue lies below it. Callers that show progress inside a level clamp
// it to 0..1; the level itself is always Level().
//
// Progress::SaturatingAdd keeps 32-bit point counts from wrapping around.

#include <cmath>
#include <cstdint>
#include <limits>

namespace Progress {

struct LevelRule {
    float growth;          // g (1.15f: +15 % per level)
    float growthMinusOne;  // g - 1 as the float the rule divides by
    float logGrowth;       // ln g as the float the rule divides by

    // Level of `points` with base `base`: 1 for a base below 1, for fewer than
    // one point and for counts up to the base.
    int Level(std::int64_t points, std::int64_t base) const {
        if (base < 1 || points < 1) return 1;
        const float r = static_cast<float>(points) / static_cast<float>(base);
        if (r <= 1.0f) return 1;
        const float x = std::log(r * growthMinusOne + 1.0f) / logGrowth - 0.000001f;
        const float level = std::ceil(x);
        if (!(level >= 1.0f)) return 1;
        if (level >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
        return static_cast<int>(level);
    }

    // The highest count of `level` (0 for level 0 and below), saturated to the
    // 64-bit range.
    std::int64_t MaxLevelValue(int level, std::int64_t base) const {
        if (level <= 0) return 0;
        const float v = std::floor((std::pow(growth, static_cast<float>(level)) - 1.0f) / growthMinusOne *
                                   static_cast<float>(base));
        if (!(v == v)) return 0;
        if (v >= 9.2e18f) return std::numeric_limits<std::int64_t>::max();
        if (v <= -9.2e18f) return std::numeric_limits<std::int64_t>::min();
        return static_cast<std::int64_t>(v);
    }

    // The same threshold rounded up instead of down (the smallest whole count
    // not below it), saturated to the 64-bit range the same way.
    std::int64_t MaxLevelValueCeil(int level, std::int64_t base) const {
        if (level <= 0) return 0;
        const float v = std::ceil((std::pow(growth, static_cast<float>(level)) - 1.0f) / growthMinusOne *
                                  static_cast<float>(base));
        if (!(v == v)) return 0;
        if (v >= 9.2e18f) return std::numeric_limits<std::int64_t>::max();
        if (v <= -9.2e18f) return std::numeric_limits<std::int64_t>::min();
        return static_cast<std::int64_t>(v);
    }
};

// The run game's rule: +15 % per level.
inline constexpr LevelRule kGrowth115{1.15f, 0.14999998f, 0.13976192f};
// The monkey rule: +16 % per level.
inline constexpr LevelRule kGrowth116{1.16f, 0.15999997f, 0.14841998f};

// a + b for 32-bit counts, held at the ends of the range instead of wrapping.
inline int SaturatingAdd(int a, int b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

// A 64-bit count clamped into the 32-bit range.
inline int ClampToInt(std::int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// The gain a folded value pays: the smallest integer not below value - 0.001,
// in single precision, held within 0..INT_MAX (a negative or NaN value pays 0).
inline int GainOf(float value) {
    const float g = std::ceil(value - 0.001f);
    if (!(g > 0.0f)) return 0;
    if (g >= 2147483520.0f) return std::numeric_limits<int>::max();
    return static_cast<int>(g);
}

}  // namespace Progress
