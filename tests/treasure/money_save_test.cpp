// Money (adding, paying, saturating, the display), the video boosts, the income
// multiplier and the save record: its keys, a round trip and bad values.

#include <gtest/gtest.h>

#include <limits>

#include "engine/log.h"
#include "engine/types.h"
#include "engine/ui/graphic.h"
#include "games/treasure/inventory.h"
#include "games/treasure/tails.h"
#include "games/treasure/tools.h"
#include "treasure/treasure_fixture.h"

namespace treasuretest {
namespace {

// The two ends of the 64-bit range, used below to push a sum past either limit.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// One money manager, a label that shows its value and a log of its change events. The listener
// keeps the event's second argument, the new value, so seen holds the values in the order they
// were announced.
class Money : public TreasureFixture {
  protected:
    TreasureMoneyManager* money = nullptr;
    engine::ui::Text* label = nullptr;
    std::vector<std::int64_t> seen;

    void SetUp() override {
        TreasureFixture::SetUp();
        engine::Entity* m = Make("Money", [&](engine::Entity& e) { money = e.AddComponent<TreasureMoneyManager>(); });
        Make("MoneyText", [&](engine::Entity& e) {
            label = e.AddComponent<engine::ui::Text>();
            e.AddComponent<TreasureMoneyDisplay>()->text.Reset(label);
        });
        money->money.OnValueChanged.Add(events::ListenerId::Keyed(this, &seen),
                                        [this](const std::int64_t&, const std::int64_t& v) { seen.push_back(v); });
        Manager({m});
        Frame();  // the first load (nothing stored)
    }
};

TEST_F(Money, AddingPayingAndTheDisplay) {
    struct Case {
        std::int64_t start, amount, result;
        std::vector<std::int64_t> seen;
        const char* text;
    };
    // The sum saturates first and is raised to zero afterwards, and each step that changes the
    // value notifies. 300 - 500 announces -200 and then 0; -5 + kMin does not fit, so it announces
    // kMin and then 0. kMax + kMax saturates to the value already there, and an unchanged value
    // announces nothing. A null text means the label is not checked.
    const Case cases[] = {
        {0, 999, 999, {999}, "$999"},
        {0, 1500, 1500, {1500}, "$1.50K"},
        {300, -500, 0, {-200, 0}, "$0"},
        {kMax - 5, 100, kMax, {kMax}, nullptr},
        {5, kMin, 0, {kMin + 5, 0}, "$0"},
        {-5, kMin, 0, {kMin, 0}, "$0"},
        {kMax, kMax, kMax, {}, nullptr},
        {2500000, 0, 2500000, {}, "$2.50M"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        SCOPED_TRACE(c.amount);
        // The start is set silently, so seen holds just what the add announces.
        money->money.SetValueWithoutNotify(c.start);
        seen.clear();
        money->AddMoney_NoSave(c.amount);
        EXPECT_EQ(money->money.Value(), c.result);
        EXPECT_EQ(seen, c.seen);
        if (c.text && !c.seen.empty()) {
            EXPECT_EQ(label->text, c.text);
        } else if (c.text) {
            // With no change event the label never hears of this start value, so the load event
            // has to draw it: 2500000 becomes $2.50M.
            money->OnLoadMoney.Invoke(money->money.Value());
            EXPECT_EQ(label->text, c.text);
        }
    }
    EXPECT_FALSE(Stored()) << "AddMoney_NoSave writes nothing";
    // The last case left 2500000, so this stores 2499990. The ASSERT comes first because the next
    // line dereferences the record.
    money->AddMoney_Save(-10);
    ASSERT_TRUE(Stored());
    EXPECT_EQ((*Stored())["money"], money->money.Value());
}

TEST_F(Money, BoostsAndIncomeMultiplier) {
    DoubleManager* d = nullptr;
    Make("Doubles", [&](engine::Entity& e) { d = e.AddComponent<DoubleManager>(); });
    std::vector<bool> doubles;
    std::vector<int> lucks;
    d->OnDoubleMoneyChanged.Add(events::ListenerId::Keyed(this, &doubles), [&](bool v) { doubles.push_back(v); });
    d->OnAdditionalLuckyValueChanged.Add(events::ListenerId::Keyed(this, &lucks), [&](int v) { lucks.push_back(v); });
    TreasureSaveData stored;
    stored.isDoubleMoney = true;
    stored.additionalLuckyValue = 1;
    // Loading raises each event once with the restored value, which is how listeners learn of
    // boosts taken earlier.
    d->Load(stored);
    EXPECT_EQ(doubles, std::vector<bool>{true});
    EXPECT_EQ(lucks, std::vector<int>{1});
    // Save fills in the record it is given and returns it. Starting from a fresh one means nothing
    // can carry over from the loaded record.
    TreasureSaveData out = d->Save(TreasureSaveData{});
    EXPECT_TRUE(out.isDoubleMoney);
    EXPECT_EQ(out.additionalLuckyValue, 1);

    TreasureAttribute* income = nullptr;
    Make("Income", [&](engine::Entity& e) {
        income = e.AddComponent<TreasureAttribute>();
        income->baseStrong = 2.0f;
    });
    // The attribute's own buff is looked at after a frame has run, and the ASSERT guards the
    // dereference that follows.
    Frame();
    ASSERT_TRUE(income->strongBuff);
    EXPECT_EQ(income->strongBuff->buffName, "StrongBuff");
    EXPECT_FLOAT_EQ(income->Value(), 2.0f);
    // The test keeps its own pointer so that it can change the buff after adding it. The attribute
    // must pick up that change without a second AddBuff.
    auto tail = std::make_shared<TreasureTailBuff>();
    income->AddBuff(tail);
    EXPECT_FLOAT_EQ(income->Value(), 2.0f) << "a tail buff of 0 % changes nothing";
    // The buff takes the part above one: a 1.5 tail passes 0.5, and 2.0 x (1 + 0.5) = 3.0.
    tail->OnBuffChanged(1.5f - 1.0f);
    EXPECT_FLOAT_EQ(income->Value(), 3.0f);
}

// The record's keys, in order, and a round trip through every participant.
TEST_F(Money, SaveRecordKeysAndRoundTrip) {
    engine::Json j = engine::ToRecord(TreasureSaveData{});
    std::vector<std::string> keys;
    // Collected by iterating, so the comparison fixes the order of the keys as well as their
    // names.
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"additionalLuckyValue", "money", "toolSaveDataList", "exhibitDataList",
                                              "unlockExhibitDataList", "inventoryDataList", "unlockedLevels",
                                              "needTutorial", "isDoubleMoney", "currentTailType",
                                              "unlockedTailTypes"}));
    EXPECT_EQ(j["needTutorial"], true);
    // Compared as text, which fixes the field order and the stored enum numbers: Cat is 18 and,
    // below, Detector is 2. Renumbering either enum would change what existing saves mean.
    EXPECT_EQ(engine::ToRecord(TreasureInventoryData{2, TreasureType::Cat, true}).dump(),
              R"({"itemIndex":2,"treasureType":18,"isWashed":true})");
    EXPECT_EQ(engine::ToRecord(ToolSaveData{ToolType::Detector, 3}).dump(), R"({"toolType":2,"level":3})");

    TreasureSaveData d;
    d.additionalLuckyValue = 1;
    // Too big for 32 bits, so a narrowing on the way through the record would show.
    d.money = 123456789012LL;
    d.toolSaveDataList = {{ToolType::Shovel, 2}};
    d.exhibitDataList = {{1, TreasureType::Dragon}};
    d.unlockExhibitDataList = {{3, true}};
    d.inventoryDataList = {{0, TreasureType::YellowDuck, false}};
    d.unlockedLevels = {0, 1};
    d.needTutorial = false;
    d.isDoubleMoney = true;
    d.currentTailType = TailType::Gold;
    d.unlockedTailTypes = {TailType::Normal, TailType::Gold};
    TreasureSaveData back;
    engine::FromRecord(engine::ToRecord(d), back);
    // A key that FromRecord skipped would come back as the struct's default and differ here.
    EXPECT_EQ(engine::ToRecord(back), engine::ToRecord(d));

    // A stored record without needTutorial keeps the tutorial pending.
    TreasureSaveData partial;
    // A missing key leaves the struct's default in place, and for needTutorial that is true.
    engine::FromRecord(engine::Json::parse(R"({"money": 5})"), partial);
    EXPECT_TRUE(partial.needTutorial);
    EXPECT_EQ(partial.money, 5);
}

// Bad values in a stored record: negative money, an unknown kind in the
// inventory, an unknown tail. One warning each; the rest loads.
TEST_F(Money, BadValuesLoadWithoutLosingTheRest) {
    // SetUp has already done a first load, so a fresh world is built to load the bad record. The
    // money and label members belong to the old world and must not be used from here on; the test
    // goes through Instance() and its own pointers.
    world = std::make_unique<engine::World>();
    world->CreateEmptyScene("Treasure");
    Factory({Template(TreasureType::YellowDuck, 0)});
    engine::Entity* managers = Make("Managers", [&](engine::Entity& e) {
        e.AddComponent<TreasureMoneyManager>();
        e.AddComponent<DoubleManager>();
        e.AddComponent<TreasureTailManager>();
    });
    Inventory* inv = nullptr;
    engine::Entity* player = Make("Player", [&](engine::Entity& e) {
        inv = e.AddComponent<Inventory>();
        e.AddComponent<InventorySL>()->inventory.Reset(inv);
    });
    // Stored before Manager and Frame set off the load that reads it. The log capture also has to
    // start before then.
    Store(R"({"additionalLuckyValue": 1, "money": -40, "inventoryDataList": [{"itemIndex": 0, "treasureType": 99,
              "isWashed": false}, {"itemIndex": 1, "treasureType": 1, "isWashed": true}],
              "currentTailType": 77, "unlockedTailTypes": [1, 77], "isDoubleMoney": true})");
    engine::LogCapture log;
    Manager({managers, player});
    Frame();
    EXPECT_EQ(TreasureMoneyManager::Instance()->money.Value(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "TreasureMoneyManager: the saved money -40 is below 0"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "InventorySL: the saved treasure kind 99 at place 0"), 1);
    // The money and the treasure kind account for both warnings, so the unknown tail 77 adds none.
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 2) << "nothing else";
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
    EXPECT_EQ(inv->Count(), 2) << "the unknown kind keeps its place for a later catalogue";
    // The good entry behind the unknown one keeps index 1 and its washed flag.
    EXPECT_EQ(inv->GetItemAtIndex(1), (TreasureInventoryData{1, TreasureType::YellowDuck, true}));
    EXPECT_EQ(DoubleManager::Instance()->additionalLuckyValue, 1);
    EXPECT_TRUE(DoubleManager::Instance()->isDoubleMoney);
    EXPECT_EQ(TreasureTailManager::Instance()->unLockTails.size(), 2u);
}

}  // namespace
}  // namespace treasuretest
