/*
 * Draws random floats and integers, first from a replacement source if one is set, otherwise from
 * one generator that is seeded once per run and serves both kinds of draw.
 */
#include "games/treasure/treasure_random.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>

namespace Treasures {

namespace {
std::mt19937& Generator() {
    static std::mt19937 g{std::random_device{}()};
    return g;
}
std::function<float()>& ValueSource() {
    static std::function<float()> f;
    return f;
}
std::function<int(int, int)>& RangeSource() {
    static std::function<int(int, int)> f;
    return f;
}
}  // namespace

float TreasureRandom::Value() {
    if (auto& f = ValueSource()) return std::clamp(f(), 0.0f, 1.0f);
    // 2^24 + 1 equally likely steps: 0 and 1 are both reachable.
    constexpr std::uint32_t kSteps = 1u << 24;
    // A float holds whole numbers up to 2^24 exactly, so neither cast rounds.
    return static_cast<float>(std::uniform_int_distribution<std::uint32_t>(0, kSteps)(Generator())) /
           static_cast<float>(kSteps);
}

int TreasureRandom::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    // The upper bound is excluded and replacements are clamped to match: Range(0, 3) turns a
    // returned 7 into 2.
    if (auto& f = RangeSource()) return std::clamp(f(lo, hi), lo, hi - 1);
    return std::uniform_int_distribution<int>(lo, hi - 1)(Generator());
}

void TreasureRandom::SetSources(std::function<float()> value, std::function<int(int, int)> range) {
    ValueSource() = std::move(value);
    RangeSource() = std::move(range);
}

}  // namespace Treasures
