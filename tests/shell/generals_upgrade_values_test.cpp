/*
 * Checks upgrade curves and the named values built on them. A curve turns a level into a value
 * and, while a further upgrade exists, a price; a shared helper compares both for a list of
 * levels. An UpgradeValue holds a level and asks its curve, reporting -1 or false without one. The
 * manager collects these values by name when it is created, so they have to exist first, and then
 * copies levels from and to a save list.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/world.h"
#include "shell/generals/upgrade_values.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using namespace UpgradeDatas;

struct Curve {
    int level;
    float value;
    bool hasPrice;
    int price;
};

void ExpectCurve(const UpgradeValueData& data, const std::vector<Curve>& cases) {
    for (const Curve& c : cases) {
        EXPECT_FLOAT_EQ(data.GetValue(c.level), c.value) << "level " << c.level;
        // An arbitrary start value shows that the price is written even when the call returns
        // false, where -1 is expected.
        int price = 12345;
        EXPECT_EQ(data.TryGetNeededUpgradeCost(c.level, price), c.hasPrice) << "level " << c.level;
        EXPECT_EQ(price, c.price) << "level " << c.level;
    }
}

TEST(UpgradeCurves, IndexCurveWithStartingValues) {
    IndexUpgradeData d;
    // The value is 1.2 x 1.6 to the power of the level, so level 3 gives 1.2 x 4.096 = 4.9152. The
    // price doubles from 5, giving 5 x 8 = 40.
    ExpectCurve(d, {{0, 1.2f, true, 5}, {1, 1.92f, true, 10}, {3, 4.9152f, true, 40}});
    d.valueNeedRoundToInt = true;
    EXPECT_FLOAT_EQ(d.GetValue(3), 5.0f);
    EXPECT_FLOAT_EQ(d.GetValue(0), 1.0f);

    d.valueNeedRoundToInt = false;
    // At the top level there is no price, and levels beyond it keep the value of level 3.
    d.maxLevel = 3;
    ExpectCurve(d, {{2, 1.2f * 1.6f * 1.6f, true, 20}, {3, 4.9152f, false, -1}, {5, 4.9152f, false, -1}});

    // Prices halfway between two integers go to the even one.
    d.maxLevel = -1;
    d.costMultiplier = 2.5f;
    d.costIndex = 1.0f;
    int price = 0;
    d.TryGetNeededUpgradeCost(7, price);
    EXPECT_EQ(price, 2);
    d.costMultiplier = 3.5f;
    d.TryGetNeededUpgradeCost(0, price);
    EXPECT_EQ(price, 4);
}

TEST(UpgradeCurves, LinearValueWithPowerPrice) {
    ValueLinearIndexCost d;
    // The value is 1 + level and the price 100 x 2 to the power of the level: 1600 at level 4.
    // Level 40 would cost about 1.1e14, far beyond an int.
    ExpectCurve(d, {{0, 1.0f, true, 100}, {4, 5.0f, true, 1600}, {10, 11.0f, true, 102400}});
    int price = 0;
    EXPECT_TRUE(d.TryGetNeededUpgradeCost(40, price));
    EXPECT_EQ(price, INT_MAX);  // beyond the int range: clamped, not wrapped
}

TEST(UpgradeCurves, TableHasNoPriceOnItsLastEntry) {
    EnumUpgradeData d;
    d.upgradeDatas = {{1.5f, 30}, {2.5f, 70}};
    LogCapture log;
    // The last entry holds 70, but there is no level left to buy, so that price is not given out.
    // This is a normal case and logs no warning, unlike a level outside the table.
    ExpectCurve(d, {{0, 1.5f, true, 30}, {1, 2.5f, false, -1}});
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);
    ExpectCurve(d, {{2, 0.0f, false, -1}, {-1, 0.0f, false, -1}});
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Current level 2 is out of range for upgradeDatas."));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Current level -1 is out of range for upgradeDatas."));
}

// Hands out a pointer to its own list, so loading and saving work on the same vector.
struct Save : ISaveUpgradeValueData {
    std::vector<UpgradeValueSaveData> list;
    std::vector<UpgradeValueSaveData>* UpgradeValueSaveDatas() override { return &list; }
};

class UpgradeValueTest : public ::testing::Test {
  protected:
    UpgradeValueTest() { world.CreateEmptyScene("Gym"); }
    UpgradeValue* Value(const std::string& object, const std::string& name) {
        auto* v = world.CreateEntity(object)->AddComponent<UpgradeValue>();
        v->valueName = name;
        // Each raise is noted as name, level and whether the level changed, so a test can compare
        // the whole sequence.
        v->OnLevelChanged.Add(events::ListenerId::Keyed(v, this), [this](UpgradeValue* u, bool changed) {
            events.push_back(u->valueName + " " + std::to_string(u->Level()) +
                             (changed ? " changed" : " same"));
        });
        return v;
    }
    engine::World world;
    std::vector<std::string> events;
};

TEST_F(UpgradeValueTest, ValueAndPriceComeFromTheCurveOrNothing) {
    UpgradeValue* v = Value("Speed", "speed");
    float value = 0;
    int cost = 0;
    EXPECT_FLOAT_EQ(v->GetValue(), -1.0f);
    EXPECT_FALSE(v->TryGetValue(value));
    EXPECT_FALSE(v->CanUpgrade());
    EXPECT_FALSE(v->TryGetUpgradeCost(cost));
    EXPECT_EQ(cost, -1);

    v->upgradeDataSO = std::make_shared<ValueLinearIndexCost>();
    v->SetLevel(4);
    EXPECT_TRUE(v->TryGetValue(value));
    EXPECT_FLOAT_EQ(value, 5.0f);
    EXPECT_TRUE(v->TryGetUpgradeCost(cost));
    EXPECT_EQ(cost, 1600);
}

TEST_F(UpgradeValueTest, EveryWriteRaisesTellingWhetherTheLevelChanged) {
    UpgradeValue* v = Value("Speed", "speed");
    v->SetLevel(2);
    v->SetLevel(2);
    EXPECT_EQ(events, (std::vector<std::string>{"speed 2 changed", "speed 2 same"}));
}

TEST_F(UpgradeValueTest, ManagerRegistersByNameAndCopiesLevels) {
    Value("Speed", "");  // takes its object's name
    Value("Power", "power");
    world.CreateEntity("Hidden")->SetActive(false);
    auto* hidden = world.Find("Hidden", true)->AddComponent<UpgradeValue>();
    hidden->valueName = "hidden";
    Value("Power2", "power");

    // The capture must come before the manager, whose creation logs the warning about the second
    // value named power. The first one found keeps the name, and an inactive object is registered
    // too.
    LogCapture log;
    auto* mgr = world.CreateEntity("UpgradeValueManager")->AddComponent<UpgradeValueManager>();
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "UpgradeValueManager 已经包含名为 'power' 的 UpgradeValue。"));
    ASSERT_NE(mgr->Find("Speed"), nullptr);
    EXPECT_EQ(mgr->Find("hidden"), hidden);
    EXPECT_EQ(mgr->Find("power")->Name(), "Power");

    // A level other than 0 makes the reset visible: Load sets values that the save does not list
    // back to 0.
    mgr->Find("hidden")->SetLevel(4);
    events.clear();
    Save save;
    save.list = {{"power", 3}, {"nobody", 1}};
    mgr->Load(&save);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "找不到名为 'nobody' 的 UpgradeValue。"));
    EXPECT_EQ(mgr->Find("power")->Level(), 3);
    EXPECT_EQ(mgr->Find("hidden")->Level(), 0);

    mgr->Save(&save);
    // Saving replaces the list: the unknown name is gone, the rejected duplicate is absent, and
    // values still at level 0 are written as well.
    EXPECT_EQ(save.list, (std::vector<UpgradeValueSaveData>{{"Speed", 0}, {"power", 3}, {"hidden", 0}}));
}

}  // namespace
