/*
 * Checks how progress becomes a JSON record and returns from it. InventorySL copies the item list
 * between inventory and record, and JumpSaveManager writes that record at save points, on quitting
 * and when the world ends, and loads it in the first frame. Until that load is done it writes
 * nothing, so a test has to run a frame before it expects a save.
 */
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/types.h"
#include "jcore_fixture.h"
#include "shell/items/item_factory.h"

using namespace Jumps;
using jcoretest::JumpCoreFixture;

namespace {

class JumpSaveTest : public JumpCoreFixture {
  protected:
    // An inventory with the coin item registered.
    Items::Inventory* Inventory(engine::Entity** holder = nullptr) {
        // The coin has id 1, which the tests use for adding and counting. A caller that needs the
        // player entity for Manager passes holder; null leaves it out.
        Make("Items", [](engine::Entity& e) {
            auto* f = e.AddComponent<Items::ItemFactory>();
            auto coin = std::make_shared<Items::ItemSO>();
            coin->id = 1;
            coin->maxStack = 1000000;
            f->itemSOList.push_back(coin);
        });
        Items::Inventory* inv = nullptr;
        engine::Entity* e = Make("Player", [&](engine::Entity& p) {
            inv = p.AddComponent<Items::Inventory>();
            p.AddComponent<InventorySL>()->inventory = inv;
        });
        if (holder) *holder = e;
        return inv;
    }
};

TEST_F(JumpSaveTest, RecordKeysFollowTheFieldOrderWithTheirDefaults) {
    engine::Json j = engine::ToRecord(JumpSaveData{});
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    // The key names are the stored format: a renamed field would find no key in an older save and
    // keep its default.
    EXPECT_EQ(keys, (std::vector<std::string>{"inventoryItems", "currentAnimal", "equippedShooseId", "currentJumpValue",
                                              "unlockedLadders", "capsuleToyUnlock", "petList", "equippedPets",
                                              "passTime", "onlineTime", "moneyPotionRemain", "jumpPotionRemain",
                                              "onlineRewardClaimed", "hasDoubleJumpValue", "hasDoubleCoin"}));
    EXPECT_EQ(j["currentAnimal"], 1);  // a fresh game is the cricket
    EXPECT_EQ(j["equippedShooseId"], 0);
    EXPECT_EQ(j["hasDoubleCoin"], false);

    // A stored save lacking keys keeps the defaults; enumerations are integers.
    JumpSaveData d;
    engine::FromRecord(engine::Json::parse(R"({"currentJumpValue": 5.5, "petList": [3, 13],
        "capsuleToyUnlock": [{"index": 2, "unlockList": [1, 4]}], "inventoryItems": [{"id": 1, "quantity": 40}]})"),
                       d);
    EXPECT_EQ(d.currentAnimal, 1);
    EXPECT_FALSE(d.hasDoubleCoin);
    EXPECT_FLOAT_EQ(d.currentJumpValue, 5.5f);
    EXPECT_EQ(d.petList, (std::vector<JumpPetEnum>{JumpPetEnum::HeihieMan, JumpPetEnum::Robox}));
    ASSERT_EQ(d.capsuleToyUnlock.size(), 1u);
    EXPECT_EQ(d.capsuleToyUnlock[0].index, 2);
    EXPECT_EQ(d.capsuleToyUnlock[0].unlockList, (std::vector<JumpPetEnum>{JumpPetEnum::Boke, JumpPetEnum::NoEar}));
    ASSERT_EQ(d.inventoryItems.size(), 1u);
    EXPECT_EQ(d.inventoryItems[0].quantity, 40);
}

TEST_F(JumpSaveTest, InventorySaverWithoutInventoryWritesNothingAndLoadsNothing) {
    InventorySL* sl = nullptr;
    Make("Lonely", [&](engine::Entity& e) { sl = e.AddComponent<InventorySL>(); });
    JumpSaveData d;
    d.inventoryItems = {{1, 5}};
    // The record passed in already lists an item, yet the result is empty: the saver replaces the
    // list instead of leaving it.
    EXPECT_TRUE(sl->Save(d).inventoryItems.empty());
    // Must exist before Load, since it counts messages logged while it is alive.
    engine::LogCapture log;
    sl->Load(d);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "InventorySL: No data to load or inventory is null"), 1);
}

TEST_F(JumpSaveTest, InventoryIsStoredAtSavePointsSceneEndAndRestored) {
    engine::Entity* player = nullptr;
    Items::Inventory* inv = Inventory(&player);
    Manager({player});
    Frame();  // first load: nothing stored yet
    inv->AddItem(1, 25);
    WriteJumpSave("Test");
    auto stored = Stored();
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["inventoryItems"], engine::Json::parse(R"([{"id": 1, "quantity": 25}])"));

    // Coins gained after the last save point reach the save when the scene ends
    // (here: with the world).
    inv->AddItem(1, 5);
    NewWorld();
    // The new world is empty, so the coin asset is registered again before the load brings back 25
    // + 5 = 30.
    inv = Inventory(&player);
    Manager({player});
    Frame();
    EXPECT_EQ(inv->GetTotalQuantity(1), 30);
}

TEST_F(JumpSaveTest, NothingIsWrittenBeforeTheFirstLoadCompleted) {
    engine::Entity* player = nullptr;
    Items::Inventory* inv = Inventory(&player);
    JumpSaveManager* m = Manager({player});
    // Writing here would replace a stored game with an inventory that has not been loaded yet.
    m->OnQuit();  // closed before the first frame
    EXPECT_FALSE(Stored());
    // This frame completes the load, after which the same call does write.
    Frame();
    inv->AddItem(1, 3);
    m->OnQuit();
    ASSERT_TRUE(Stored());
    EXPECT_EQ((*Stored())["inventoryItems"][0]["quantity"], 3);
}

}  // namespace
