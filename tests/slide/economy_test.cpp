/*
 * Runs the money, attribute and save code of a Slide world and compares results in memory, on a
 * label and in the stored record. The save tests share one path: Make builds an entity with a
 * MoneyManager, Manager registers it for saving, and the first Frame loads whatever is stored.
 * From then on a money change, a quit notice or the end of the world writes the record, which
 * Stored reads back. NewWorld replaces the world but leaves the record, so a test can play a
 * second session on top of the first.
 */
#include "games/slide/economy.h"

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/types.h"
#include "games/slide/tools.h"
#include "slide_fixture.h"

using namespace Slides;
using slidetest::SlideFixture;

namespace {

// Stand-ins for the pet and potion buffs of the other Slide features.
struct PlusBuff : Characters::IBuff<SlideAttribute> {
    SlideAttribute type;
    int priority;
    float value;
    PlusBuff(SlideAttribute t, int p, float v) : type(t), priority(p), value(v) {}
    SlideAttribute BuffType() const override { return type; }
    // Additive, so its place among other additive buffs makes no difference; it matters only
    // relative to a multiplying one.
    float BuffEffect(float v) override { return v + value; }
    int Priority() const override { return priority; }
};
struct PotionBuff : Characters::IBuff<SlideAttribute> {
    SlideAttribute type;
    float addition;
    PotionBuff(SlideAttribute t, float a) : type(t), addition(a) {}
    SlideAttribute BuffType() const override { return type; }
    // The addition is a fraction on top of 1: 0.2 scales the value by 1.2, and 0 leaves it
    // unchanged.
    float BuffEffect(float v) override { return v * (1.0f + addition); }
    // Far below the priority 0 given to the pets, which puts the potion last in the fold. Were it
    // applied first, speed would be 10 x 1.2 + 15 = 27 instead of 30.
    int Priority() const override { return -100; }
};

}  // namespace

class EconomyTest : public SlideFixture {};

TEST_F(EconomyTest, AttributesFoldToolPetsAndPotions) {
    SlideAttributes* attrs = nullptr;
    Make("Player", [&](engine::Entity& e) { attrs = slidetest::AddAttributes(e); });
    // Without buffs a read returns the base values, 10 and 1, from which the sums below start.
    EXPECT_FLOAT_EQ(attrs->GetAttributeValue(SlideAttribute::AddSpeed), 10.0f);
    EXPECT_FLOAT_EQ(attrs->GetAttributeValue(SlideAttribute::MoneyMultiplier), 1.0f);

    ShopItemBuff tool;
    tool.buffValue = 15.0f;
    // One buff carries the sum of two pet bonuses, 1.5 in total.
    PlusBuff pets(SlideAttribute::MoneyMultiplier, 0, 0.5f + 1.0f);
    PotionBuff speedPotion(SlideAttribute::AddSpeed, 0.2f);
    PotionBuff moneyPotion(SlideAttribute::MoneyMultiplier, 0.5f);
    // The attributes hold on to the pointers and call the buffs on later reads, so these locals
    // must stay alive as long as values are read.
    attrs->AddBuff(SlideAttribute::AddSpeed, &speedPotion);  // the order of adding doesn't matter
    attrs->AddBuff(SlideAttribute::AddSpeed, &tool);
    attrs->AddBuff(SlideAttribute::MoneyMultiplier, &moneyPotion);
    attrs->AddBuff(SlideAttribute::MoneyMultiplier, &pets);
    EXPECT_FLOAT_EQ(attrs->GetAttributeValue(SlideAttribute::AddSpeed), 30.0f);         // (10 + 15) x 1.2
    EXPECT_FLOAT_EQ(attrs->GetAttributeValue(SlideAttribute::MoneyMultiplier), 3.75f);  // (1 + 1.5) x 1.5

    // Folded on every read: a potion running out shows at once.
    speedPotion.addition = 0.0f;
    moneyPotion.addition = 0.0f;
    // With both factors at 1 only the additive parts remain: 10 + 15 and 1 + 1.5.
    EXPECT_FLOAT_EQ(attrs->GetAttributeValue(SlideAttribute::AddSpeed), 25.0f);
    EXPECT_FLOAT_EQ(attrs->GetAttributeValue(SlideAttribute::MoneyMultiplier), 2.5f);

    // The capture has to exist before the call whose message it should catch.
    engine::LogCapture log;
    attrs->AddBuff(SlideAttribute::MoneyMultiplier, &tool);  // an AddSpeed buff on the wrong attribute
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "does not match attribute"));
    // The mismatched buff must be refused as well as reported; had it been folded in, its 15 would
    // have raised the result to 17.5.
    EXPECT_FLOAT_EQ(attrs->GetAttributeValue(SlideAttribute::MoneyMultiplier), 2.5f);
}

TEST_F(EconomyTest, MoneyChangesSaveAndRemoveNeverGoesBelowZero) {
    MoneyManager* money = nullptr;
    engine::Entity* holder =
        Make("Money", [&](engine::Entity& e) { money = e.AddComponent<MoneyManager>(); });
    Manager({holder});
    Frame();  // the manager loads: nothing stored, the initial save

    money->AddMoney(50);
    // An assertion rather than an expectation, because the following lines dereference the stored
    // record.
    ASSERT_TRUE(Stored());
    EXPECT_EQ((*Stored())["money"], 50);

    // 50 - 80 would be -30; the balance stops at 0 and the whole call still counts as a change.
    money->RemoveMoney(80);
    EXPECT_EQ(money->money, 0);
    EXPECT_EQ((*Stored())["money"], 0);  // the save is still written

    money->AddMoney(1500);
    // The boundary of the clamp: removing all of the balance must leave 0 with nothing left over.
    money->RemoveMoney(1500);  // exactly the amount
    EXPECT_EQ(money->money, 0);
}

TEST_F(EconomyTest, FreshSaveHoldsTheElevenKeysInOrder) {
    MoneyManager* money = nullptr;
    engine::Entity* holder =
        Make("Money", [&](engine::Entity& e) { money = e.AddComponent<MoneyManager>(); });
    Manager({holder});
    Frame();
    // Adding 0 keeps the balance at its initial value yet still goes through the save point, so
    // the record holds untouched defaults.
    money->AddMoney(0);
    auto stored = Stored();
    ASSERT_TRUE(stored);
    std::vector<std::string> keys;
    // Keys are collected in the record's own order and compared as a list, so a key that is moved,
    // renamed, added or dropped fails the test.
    for (auto it = stored->begin(); it != stored->end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"money", "playerItems", "currentArmIndex", "capsuleToyUnlock",
                                              "petList", "equippedPets", "onlineTime", "onlineRewardClaimed",
                                              "moneyPotionRemain", "speedPotionRemain", "passTime"}));
    // The index starts at -1, not 0, which keeps it distinct from the first valid position of a
    // list.
    EXPECT_EQ((*stored)["currentArmIndex"], -1);
    EXPECT_TRUE((*stored)["playerItems"].empty());
}

TEST_F(EconomyTest, MissingKeysLoadAsDefaults) {
    SlideSaveData data;
    data.passTime = 7;
    data.speedPotionRemain = 9;
    data.currentArmIndex = 4;
    engine::FromRecord(engine::Json::parse(R"({"money": 12, "playerItems": [1, 2]})"), data);
    // FromRecord keeps what a missing key doesn't name; a save is read into a fresh object.
    SlideSaveData fresh;
    // Only two keys are present, so the other values checked below come from the initial values of
    // the object itself.
    engine::FromRecord(engine::Json::parse(R"({"money": 12, "playerItems": [1, 2]})"), fresh);
    EXPECT_EQ(fresh.money, 12);
    EXPECT_EQ(fresh.passTime, 0);
    EXPECT_EQ(fresh.speedPotionRemain, 0);
    EXPECT_EQ(fresh.currentArmIndex, -1);
    // Items are stored as plain numbers: 1 and 2 read back as Donut and WoodBoat, in the stored
    // order. Renumbering the enum would change what existing saves contain.
    EXPECT_EQ(fresh.playerItems, (std::vector<ShopItemType>{ShopItemType::Donut, ShopItemType::WoodBoat}));
}

TEST_F(EconomyTest, StoredMoneyIsLoadedAndShown) {
    {
        // The inner scope keeps this world's pointers from being used after NewWorld has replaced
        // it.
        MoneyManager* money = nullptr;
        engine::Entity* holder =
            Make("Money", [&](engine::Entity& e) { money = e.AddComponent<MoneyManager>(); });
        Manager({holder});
        Frame();
        money->AddMoney(1500);
    }
    NewWorld();
    // The label is made first because the next callback reads its Text component.
    engine::Entity* label = Make("Label", [](engine::Entity& e) { e.AddComponent<engine::ui::Text>(); });
    MoneyManager* money = nullptr;
    engine::Entity* holder = Make("Money", [&](engine::Entity& e) {
        money = e.AddComponent<MoneyManager>();
        money->moneyText = label->GetComponent<engine::ui::Text>();
    });
    Manager({holder});
    Frame();
    EXPECT_EQ(money->money, 1500);
    // Loading must refresh the label by itself, since nothing changes the money in this world.
    // 1500 is shown as 1.5 thousands.
    EXPECT_EQ(label->GetComponent<engine::ui::Text>()->text, "1.5K");
}

TEST_F(EconomyTest, SceneSavesWhenItEndsAndWhenTheGameCloses) {
    MoneyManager* money = nullptr;
    engine::Entity* holder =
        Make("Money", [&](engine::Entity& e) { money = e.AddComponent<MoneyManager>(); });
    Manager({holder});
    Frame();
    // Writing the field directly bypasses AddMoney and its save, so 77 can reach the record only
    // through the quit notice.
    money->money = 77;  // changed without a save point
    world->NotifyQuit();
    EXPECT_EQ((*Stored())["money"], 77);

    // A value other than 77, so that the last check cannot pass on what the quit notice already
    // wrote.
    money->money = 88;
    NewWorld();  // the scene ends with the world
    EXPECT_EQ((*Stored())["money"], 88);
}

TEST_F(EconomyTest, SceneEndBeforeTheFirstLoadKeepsTheStoredSave) {
    {
        MoneyManager* money = nullptr;
        engine::Entity* holder =
            Make("Money", [&](engine::Entity& e) { money = e.AddComponent<MoneyManager>(); });
        Manager({holder});
        Frame();
        money->AddMoney(40);
    }
    NewWorld();
    // This manager still holds its initial balance, which differs from the stored 40, so a save at
    // this point would show up as lost money.
    engine::Entity* holder = Make("Money", [&](engine::Entity& e) { e.AddComponent<MoneyManager>(); });
    Manager({holder});
    // No Frame may be added between Manager and this call: the frame would load the 40, and the
    // test would no longer cover the unloaded state.
    NewWorld();  // ended before its first frame: nothing loaded, nothing written
    EXPECT_EQ((*Stored())["money"], 40);
}
