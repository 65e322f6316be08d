// The strength game's numbers: thresholds and levels (base 15, +15 % per
// level), the cap per rebirth, the gain of one lift, the level bar's fill and
// the body band of a level.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "games/strong/strong_hud.h"
#include "games/strong/strong_lift.h"
#include "games/strong/strong_value.h"

using Strongs::StrongValue;

namespace {

TEST(StrongLevels, ThresholdsWithBase15) {
    // These match 100 x (1.15^level - 1) rounded up: level 2 gives 32.25, so 33, and level 10
    // gives 304.56, so 305. Each is the whole strength needed from zero, not the width of the
    // level.
    const std::int64_t expected[] = {15, 33, 53, 75, 102, 132, 167, 206, 252, 305};
    for (int level = 1; level <= 10; ++level) EXPECT_EQ(StrongValue::Threshold(level, 15), expected[level - 1]) << level;
    EXPECT_EQ(StrongValue::Threshold(20, 15), 1537);
    EXPECT_EQ(StrongValue::Threshold(30, 15), 6522);
    // Level 0 is the floor under level 1, so the first level starts at 0. Negative levels read the
    // same.
    EXPECT_EQ(StrongValue::Threshold(0, 15), 0);
    EXPECT_EQ(StrongValue::Threshold(-3, 15), 0);
}

TEST(StrongLevels, LevelOfStrength) {
    struct Case {
        std::int64_t strength;
        int level;
    } cases[] = {{0, 1}, {1, 1}, {15, 1}, {16, 2}, {33, 2}, {34, 3}, {305, 10}, {306, 11}, {-5, 1}};
    // A threshold belongs to the level it closes: 15 is still level 1 and 16 is level 2.
    for (const Case& c : cases) EXPECT_EQ(StrongValue::LevelOf(c.strength, 15), c.level) << c.strength;
    // A base below 1 makes every strength level 1.
    EXPECT_EQ(StrongValue::LevelOf(1000, 0), 1);
}

TEST(StrongLevels, TheWalkMatchesEveryThreshold) {
    // Each base checks both sides of each boundary, so the walk and the threshold formula can't
    // drift apart by a rounding step.
    for (std::int64_t base : {1, 15, 36, 1000}) {
        for (int level = 1; level < 270; ++level) {
            const std::int64_t top = StrongValue::Threshold(level, base);
            if (top <= StrongValue::Threshold(level - 1, base)) continue;  // a level without width
            ASSERT_EQ(StrongValue::LevelOf(top, base), level) << "base " << base << " top of " << level;
            // With base 1000 the thresholds reach the largest 64-bit value before level 270. The
            // test for a higher next level then also keeps top + 1 from overflowing.
            if (StrongValue::Threshold(level + 1, base) > top) {
                ASSERT_EQ(StrongValue::LevelOf(top + 1, base), level + 1) << "base " << base << " past " << level;
            }
        }
    }
}

TEST(StrongLevels, ThresholdsSaturatePastTheRange) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    EXPECT_LT(StrongValue::Threshold(279, 15), kMax);
    EXPECT_GT(StrongValue::Threshold(279, 15), 0);
    EXPECT_EQ(StrongValue::Threshold(280, 15), kMax);
    EXPECT_EQ(StrongValue::Threshold(1000, 15), kMax);
    EXPECT_EQ(StrongValue::Threshold(std::numeric_limits<int>::max(), 15), kMax);
    // No strength lies above the largest value, so the search for its level has to stop by itself.
    // The range leaves room for where exactly it stops.
    const int top = StrongValue::LevelOf(kMax, 15);
    EXPECT_GE(top, 279);
    EXPECT_LE(top, 300);
}

TEST(StrongGains, RoundedHalfAwayFromZero) {
    struct Case {
        float value;
        // 2.5 gives 3, where rounding to even would give 2. A negative value gives 0, so a lift
        // can't take strength away.
        std::int64_t gain;
    } cases[] = {{1.0f, 1}, {1.4f, 1}, {1.5f, 2}, {2.5f, 3}, {0.4f, 0}, {0.0f, 0}, {-2.0f, 0}, {1e6f, 1000000}};
    for (const Case& c : cases) EXPECT_EQ(Strongs::AddStrength::GainOf(c.value), c.gain) << c.value;
    EXPECT_EQ(Strongs::AddStrength::GainOf(std::nanf("")), 0);
    // 1e30 doesn't fit in 64 bits and a plain cast would be undefined, so the gain is held at the
    // largest value.
    EXPECT_EQ(Strongs::AddStrength::GainOf(1e30f), std::numeric_limits<std::int64_t>::max());
}

TEST(StrongRebirth, NeedAndShare) {
    for (int t = 1; t <= 5; ++t) {
        EXPECT_EQ(Strongs::StrongRespawn::GetRespawnNeedLevels(t), t * 10);
        // The share starts at 0 for the first count, so a new game lifts at x1 and the second
        // count at x2.
        EXPECT_FLOAT_EQ(Strongs::StrongRespawn::GetRespawnBuffPercent(t), static_cast<float>(t - 1));
    }
    // Ten times the largest int would overflow, so the need is held at that int.
    EXPECT_EQ(Strongs::StrongRespawn::GetRespawnNeedLevels(std::numeric_limits<int>::max()), std::numeric_limits<int>::max());
}

TEST(StrongLevelBar, FillWithinTheLevel) {
    EXPECT_FLOAT_EQ(Strongs::StrongValueBar::Fill(15, 15, 33), 0.0f);
    // 24 is 9 above the lower bound of 15 in a level 18 wide, hence 0.5. Strength above the upper
    // bound stays at a full bar, and a width of 0 gives an empty one where a division would have
    // no result.
    EXPECT_FLOAT_EQ(Strongs::StrongValueBar::Fill(24, 15, 33), 0.5f);
    EXPECT_FLOAT_EQ(Strongs::StrongValueBar::Fill(33, 15, 33), 1.0f);
    EXPECT_FLOAT_EQ(Strongs::StrongValueBar::Fill(40, 15, 33), 1.0f);
    EXPECT_FLOAT_EQ(Strongs::StrongValueBar::Fill(0, 0, 0), 0.0f) << "a level without width";
}

TEST(StrongBodies, BandPerTenLevels) {
    struct Case {
        int level;
        // The band is the level divided by ten, rounded up and kept from 1 to 6: level 11 gives 2,
        // level 0 is lifted to 1, and level 260 would give 26 but stays at 6.
        int band;
    } cases[] = {{0, 1}, {1, 1}, {10, 1}, {11, 2}, {20, 2}, {21, 3}, {30, 3}, {31, 4}, {41, 5}, {50, 5}, {51, 6}, {260, 6}};
    for (const Case& c : cases) EXPECT_EQ(Strongs::PlayerModelController::BandOf(c.level), c.band) << c.level;
}

}  // namespace
