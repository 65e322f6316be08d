// The numbers of the speed game as tables: levels and thresholds, run speed,
// rebirth needs and buffs, gains, the buff fold and a treadmill payment.

#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "games/run/speed_hud.h"
#include "games/run/speed_points.h"
#include "games/run/treadmill.h"
#include "run_fixture.h"
#include "shell/progress/level_rule.h"

namespace runtest {
namespace {

using Progress::kGrowth115;
using Progress::kGrowth116;

// Pins down the arithmetic of the speed game with tables, mostly by calling the rules without a
// scene. Level and MaxLevelValue are two views of one growth curve: a threshold is the last point
// count that still belongs to its level, and the bar shows the share between the thresholds of the
// previous and the current level. The last two tests create the managers, fold buffs into the
// shared attribute and let a treadmill turn its value into points.
TEST(RunLevels, LevelOfPointsWithBase100) {
    struct Case {
        int points;
        int level;
    };
    // The pairs sit on both sides of a threshold, such as 215 and 216 around the end of level 2.
    // Zero and negative counts are held at level 1.
    const Case cases[] = {{-5, 1},   {0, 1},    {1, 1},    {100, 1},  {101, 2},   {215, 2},   {216, 3},
                          {347, 3},  {348, 4},  {2030, 10}, {2031, 11}, {10244, 20}, {10245, 21}, {43474, 30},
                          {43475, 31}};
    for (const Case& c : cases) EXPECT_EQ(kGrowth115.Level(c.points, 100), c.level) << c.points << " points";
}

TEST(RunLevels, BaseBelowOneMakesEveryCountLevelOne) {
    for (int base : {0, -10})
        for (int points : {0, 1, 500, INT_MAX}) EXPECT_EQ(kGrowth115.Level(points, base), 1) << base << "/" << points;
}

TEST(RunLevels, ThresholdsOfTheFirstLevels) {
    // Each level needs 15% more than the one before, and the sum is cut off, not rounded: level 7
    // comes to about 1106.7 and gives 1106.
    const int expected[] = {100, 215, 347, 499, 674, 875, 1106, 1372, 1678, 2030};
    for (int level = 1; level <= 10; ++level)
        EXPECT_EQ(kGrowth115.MaxLevelValue(level, 100), expected[level - 1]) << "level " << level;
    EXPECT_EQ(kGrowth115.MaxLevelValue(20, 100), 10244);
    EXPECT_EQ(kGrowth115.MaxLevelValue(30, 100), 43474);
    // Level 0 gives 0, which the bar needs as the lower bound of level 1.
    EXPECT_EQ(kGrowth115.MaxLevelValue(0, 100), 0);
    EXPECT_EQ(kGrowth115.MaxLevelValue(-3, 100), 0);
}

TEST(RunLevels, TheMonkeyRuleGrowsBySixteenPercent) {
    // The exact sum for level 2 is 100 + 116 = 216, while the table holds 215, the floating-point
    // result after cutting off. A change in the order or precision of the arithmetic can shift
    // such entries, and players' levels with them.
    const int thresholds[] = {100, 215, 350, 506, 687, 897, 1141, 1424, 1751, 2132};
    for (int level = 1; level <= 10; ++level) EXPECT_EQ(kGrowth116.MaxLevelValue(level, 100), thresholds[level - 1]);
    EXPECT_EQ(kGrowth116.MaxLevelValue(15, 100), 5165);
    EXPECT_EQ(kGrowth116.MaxLevelValue(20, 100), 11537);
    EXPECT_EQ(kGrowth116.MaxLevelValue(30, 100), 53031);
    const std::pair<int, int> levels[] = {{100, 1}, {101, 2}, {217, 3}, {2132, 10}, {2133, 11}};
    for (auto [points, level] : levels) EXPECT_EQ(kGrowth116.Level(points, 100), level) << points;
}

TEST(RunLevels, BarFillStaysWithinTheLevelWhereTheTwoRulesDisagree) {
    // At 474,348 points the level rule and the thresholds round differently: the
    // bar is held full instead of overflowing.
    const int points = 474348;
    const int level = kGrowth115.Level(points, 100);
    // The threshold of the previous level is the lower bound, so the bar starts empty at each new
    // level.
    const int min = static_cast<int>(kGrowth115.MaxLevelValue(level - 1, 100));
    const int max = static_cast<int>(kGrowth115.MaxLevelValue(level, 100));
    const float fill = Runs::SpeedValueBar::Fill(points, min, max);
    EXPECT_GE(fill, 0.0f);
    EXPECT_LE(fill, 1.0f);
    struct Case {
        int points, min, max;
        float fill;
    };
    // The last two rows have an empty and a reversed range. They must give 0 before any division
    // by max - min takes place.
    const Case cases[] = {{0, 0, 100, 0.0f}, {50, 0, 100, 0.5f}, {150, 0, 100, 1.0f}, {-5, 0, 100, 0.0f},
                          {7, 0, 0, 0.0f},   {7, 10, 5, 0.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Runs::SpeedValueBar::Fill(c.points, c.min, c.max), c.fill);
}

TEST(RunSpeed, SpeedFromPoints) {
    Runs::SpeedDataMap map;
    struct Case {
        int points;
        float speed;
    };
    // The values fit 5 + 3 * log10(1 + points / 10), held between 5 and 20. For 100 points that is
    // 5 + 3 * 1.0414 = 8.1242, and from there each tenfold count adds about 3.
    const Case cases[] = {{-50, 5.0f},      {0, 5.0f},      {100, 8.1242f},    {1000, 11.0130f},
                          {10000, 14.0f},   {100000, 17.0f}, {1000000, 20.0f}, {INT_MAX, 20.0f}};
    for (const Case& c : cases) EXPECT_NEAR(map.GetSpeedFromValue(c.points), c.speed, 0.01f) << c.points;
}

TEST(RunRebirth, NeedsAndBuffs) {
    // The steps between needs grow by 5 each time (10, 15, 20 and so on), which matches 10 + 5 * t
    // * (t + 1) / 2; for t = 7 that is 150.
    const int needs[] = {15, 25, 40, 60, 85, 115, 150};
    for (int t = 1; t <= 7; ++t) EXPECT_EQ(Runs::RespawnSystem::GetRespawnNeedLevels(t), needs[t - 1]) << t;
    // At t = 100000 the need would be about 25 billion, beyond an int. A wrapped result could turn
    // negative and make the rebirth free, so it is held at INT_MAX.
    for (int t : {100000, INT_MAX, INT_MIN})
        EXPECT_EQ(Runs::RespawnSystem::GetRespawnNeedLevels(t), INT_MAX) << t << ": held, never wrapped";
    const std::pair<int, float> buffs[] = {{1, 0.0f}, {2, 0.5f}, {3, 1.0f}, {5, 2.0f}};
    for (auto [t, p] : buffs) EXPECT_FLOAT_EQ(Runs::RespawnSystem::GetRespawnBuffPercent(t), p);
}

TEST(RunGains, CeilingOfTheValueLessAThousandth) {
    // Taking off a thousandth keeps float noise from earning a point: 3.0000002 stays 3 and 1.0009
    // stays 1, while 1.002 becomes 2. Negative values pay nothing, and huge ones stop at INT_MAX.
    const std::pair<float, int> cases[] = {{1.0f, 1},  {1.5f, 2},     {2.0f, 2},     {3.0000002f, 3}, {3.0f, 3},
                                           {0.0f, 0},  {-4.0f, 0},    {1.0009f, 1},  {1.002f, 2},     {1e12f, INT_MAX}};
    for (auto [value, gain] : cases) EXPECT_EQ(Progress::GainOf(value), gain) << value;
}

TEST(RunGains, PointsSaturateInsteadOfWrapping) {
    EXPECT_EQ(Progress::SaturatingAdd(INT_MAX - 2, 5), INT_MAX);
    EXPECT_EQ(Progress::SaturatingAdd(INT_MIN + 1, -5), INT_MIN);
    EXPECT_EQ(Progress::SaturatingAdd(10, 5), 15);
}

class RunFold : public RunFixture {};

TEST_F(RunFold, EveryGroupMultipliesWhatCameBefore) {
    Managers();
    using M = Runs::MultiplierType;
    using A = Runs::AttributeName;
    using Mod = Runs::SpeedAttribute::Modifier;
    ASSERT_NE(attribute->speedBuff, nullptr) << "created with the component";
    EXPECT_FLOAT_EQ(attribute->Value(), 1.0f);
    attribute->speedBuff->addBaseValue = 2.0f;  // a shop stage
    auto potion = std::make_shared<Mod>("SpeedPotionBuff", A::Speed, M::Base, 0.0f, 0.5f, 0.0f);
    auto pets = std::make_shared<Mod>("", A::Speed, M::Pet, 0.0f, 0.3f, 0.0f);
    auto tail = std::make_shared<Mod>("", A::Speed, M::Tail, 0.0f, 0.2f, 0.0f);
    auto ad = std::make_shared<Mod>("DoubleSpeedBuff", A::Speed, M::AdBuff, 0.0f, 1.0f, 0.0f);
    for (auto& m : {potion, pets, tail, ad}) attribute->AddBuff(m);
    respawn->respawnTimes = 2;
    // The attribute learns of a new rebirth count only through RefreshBuff. Two rebirths on the
    // counter give 50%, a factor of 1.5.
    respawn->RefreshBuff();
    // The product is 14.04. Groups multiply each other, so adding their percentages together would
    // give a different number.
    EXPECT_NEAR(attribute->Value(), 2.0f * 1.5f * 1.3f * 1.5f * 1.2f * 2.0f, 1e-4f);
    attribute->RemoveBuff(ad);
    respawn->respawnTimes = 1;
    // The refresh has to replace the earlier rebirth buff, not add a second: at a count of 1 its
    // factor is 1, and with the ad buff gone 4.68 is left.
    respawn->RefreshBuff();
    EXPECT_NEAR(attribute->Value(), 2.0f * 1.5f * 1.3f * 1.2f, 1e-4f);
}

TEST_F(RunFold, ATreadmillPaysTheValueTimesItsMultiplier) {
    Managers();
    attribute->speedBuff->addBaseValue = 3.0f;
    Runs::Treadmill* t = nullptr;
    Make("Treadmill", [&](engine::Entity& e) {
        t = e.AddComponent<Runs::Treadmill>();
        t->multiplier = 2.0f;
        t->speedValue = points;
        t->speedAttribute = attribute;
    });
    t->PayOnce();
    EXPECT_EQ(points->allSpeedValue, 6);
    t->multiplier = 1.0f;
    attribute->speedBuff->addBaseValue = 1.5f;
    // The pay is 1.5 * 1, which rounds up to 2 and is added to the 6 already there.
    t->PayOnce();
    EXPECT_EQ(points->allSpeedValue, 8);
}

}  // namespace
}  // namespace runtest
