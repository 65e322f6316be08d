/*
 * Checks how Inventory stacks, removes, swaps, saves and restores items. A typical test gives an
 * ItemFactory the assets whose stack limits matter, makes an Inventory on a Player entity, writes
 * its stacks directly and calls one operation. It then compares the stack list in order, the add
 * and remove events recorded by the fixture, and the captured log lines. AddItem depends on the
 * factory for an item's limit, while stacks can be restored in a scene that has no factory.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/world.h"
#include "shell/items/inventory.h"
#include "shell/items/item_factory.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using Items::Inventory;
using Stack = Items::Inventory::InventoryItem;

std::shared_ptr<Items::ItemSO> Item(std::int64_t id, int maxStack, std::string name = "item") {
    auto so = std::make_shared<Items::ItemSO>();
    so->id = id;
    so->maxStack = maxStack;
    so->displayName = std::move(name);
    return so;
}

class InventoryTest : public ::testing::Test {
  protected:
    InventoryTest() { world.CreateEmptyScene("Items"); }

    // A factory whose list is set before its creation step runs, as scene data would be.
    Items::ItemFactory* Factory(std::vector<std::shared_ptr<Items::ItemSO>> list) {
        engine::Entity* e = world.CreateEntity("ItemFactory");
        // Attached while the entity is inactive, the component waits for SetActive(true) before it
        // builds its dictionary; on an active entity that step would run with the list still
        // empty.
        e->SetActive(false);
        auto* f = e->AddComponent<Items::ItemFactory>();
        f->itemSOList = std::move(list);
        e->SetActive(true);
        return f;
    }
    Inventory* Make() {
        inv = world.CreateEntity("Player")->AddComponent<Inventory>();
        inv->OnItemAdded.Add(events::ListenerId::Keyed(this, &added),
                             [this](std::int64_t id, int q) { added.emplace_back(id, q); });
        inv->OnItemRemoved.Add(events::ListenerId::Keyed(this, &removed),
                               [this](std::int64_t id, int q) { removed.emplace_back(id, q); });
        return inv;
    }

    engine::World world;
    Inventory* inv = nullptr;
    std::vector<std::pair<std::int64_t, int>> added, removed;
};

TEST_F(InventoryTest, AddTopsUpStacksOfTheIdInOrderThenAppends) {
    Factory({Item(7, 5), Item(8, 5)});
    Make();
    inv->items = {{7, 3}, {8, 1}, {7, 5}, {7, 4}};
    // The first stack takes 2 (3 to 5), the full one is passed over, the last takes 1 (4 to 5),
    // and the remaining 2 open a new stack at the end.
    inv->AddItem(7, 5);
    EXPECT_EQ(inv->items, (std::vector<Stack>{{7, 5}, {8, 1}, {7, 5}, {7, 5}, {7, 2}}));
    // One event carries the whole amount, however many stacks it was spread over.
    EXPECT_EQ(added, (std::vector<std::pair<std::int64_t, int>>{{7, 5}}));
    EXPECT_EQ(inv->GetTotalQuantity(7), 17);

    inv->AddItem(8, 12);  // 1 + 12 = 5 + 5 + 3
    EXPECT_EQ(inv->GetTotalQuantity(8), 13);
    EXPECT_EQ(inv->items.back(), (Stack{8, 3}));
}

TEST_F(InventoryTest, StackLimitBelowTwoMakesOneStackPerUnit) {
    // Limits of 0 and -3 act like 1: the existing single unit counts as full, so three added units
    // become three more stacks.
    for (int limit : {1, 0, -3}) {
        Factory({Item(2, limit)});
        Make();
        inv->items = {{2, 1}};
        inv->AddItem(2, 3);
        EXPECT_EQ(inv->items, (std::vector<Stack>{{2, 1}, {2, 1}, {2, 1}, {2, 1}})) << limit;
        // The old factory goes before the next pass, which must read its limit from the one it
        // creates.
        world.Destroy(world.FindObjectOfType<Items::ItemFactory>()->GetEntity());
    }
}

TEST_F(InventoryTest, RemoveTakesFromTheLastStackAndDeletesEmptiedOnes) {
    Factory({Item(1, 5)});
    Make();
    inv->items = {{1, 5}, {9, 2}, {1, 5}, {1, 2}};
    // Working backwards, 2 units empty and delete the last stack, then 4 come from the stack of 5
    // before it, leaving 1. Id 9 is skipped and the first stack stays whole.
    inv->RemoveItem(1, 6);
    EXPECT_EQ(inv->items, (std::vector<Stack>{{1, 5}, {9, 2}, {1, 1}}));
    EXPECT_EQ(removed.back(), (std::pair<std::int64_t, int>{1, 6}));

    inv->items = {{1, 5}};
    inv->RemoveItem(1, 5);
    EXPECT_TRUE(inv->items.empty());  // never left at 0
    EXPECT_FALSE(inv->HasItem(1));
}

TEST_F(InventoryTest, ShortfallRemovesWhatThereIsThenWarns) {
    Factory({Item(1, 5)});
    Make();
    inv->items = {{1, 3}, {4, 1}, {1, 1}};
    LogCapture log;
    // Only 3 + 1 = 4 units exist, so the event reports 4 and the warning the missing 6.
    inv->RemoveItem(1, 10);
    EXPECT_EQ(inv->items, (std::vector<Stack>{{4, 1}}));
    EXPECT_EQ(removed, (std::vector<std::pair<std::int64_t, int>>{{1, 4}}));
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "RemoveItem: not enough items with ID 1 to remove. Short by 6."));

    inv->RemoveItem(99, 1);  // nothing of the id: no event, only the warning
    EXPECT_EQ(removed.size(), 1u);
    EXPECT_TRUE(log.Contains("Short by 1."));
}

TEST_F(InventoryTest, ZeroOrNegativeAmountsDoNothing) {
    Factory({Item(1, 5)});
    Make();
    inv->items = {{1, 2}};
    LogCapture log;
    // A negative amount must not act as the opposite operation, and neither call may warn.
    for (int q : {0, -4}) {
        inv->AddItem(1, q);
        inv->RemoveItem(1, q);
    }
    EXPECT_EQ(inv->items, (std::vector<Stack>{{1, 2}}));
    EXPECT_TRUE(added.empty());
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);
}

TEST_F(InventoryTest, UnknownIdWritesBothWarningsAndAddsNothing) {
    Factory({Item(1, 5)});
    Make();
    LogCapture log;
    // The factory's lookup logs the first warning and the inventory, on getting no asset, adds its
    // own.
    inv->AddItem(42, 3);
    EXPECT_TRUE(inv->items.empty());
    EXPECT_TRUE(added.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "ItemSO with ID 42 not found in factory."));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Cannot add item with ID 42: ItemSO not found."));
}

TEST_F(InventoryTest, SceneWithoutFactoryGetsAnEmptyOneOnDemand) {
    Make();
    LogCapture log;
    inv->AddItem(1, 1);
    ASSERT_NE(Items::ItemFactory::Instance(), nullptr);
    EXPECT_TRUE(Items::ItemFactory::Instance()->itemDataDict.empty());
    EXPECT_TRUE(inv->items.empty());
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 2);
}

TEST_F(InventoryTest, FirstAssetOfAnIdWinsAndEmptyEntriesAreSkipped) {
    auto* f = Factory({Item(3, 5, "first"), nullptr, Item(3, 9, "second"), Item(4, 1, "other")});
    LogCapture log;
    EXPECT_EQ(f->itemDataDict.size(), 2u);
    EXPECT_EQ(f->GetItemSO(3)->displayName, "first");
    Items::ItemSO* so = nullptr;
    EXPECT_FALSE(f->TryGetItemSO(5, so));
    EXPECT_EQ(so, nullptr);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);  // TryGet is silent
}

TEST_F(InventoryTest, SwapByIdExchangesFirstStacks) {
    Factory({});
    Make();
    inv->items = {{1, 2}, {2, 3}, {1, 4}, {3, 1}};
    std::vector<std::pair<int, int>> swaps;
    inv->OnItemSwapped.Add(events::ListenerId::Keyed(this, &swaps),
                           [&](int a, int b) { swaps.emplace_back(a, b); });

    // Id 3 is first found at index 3 and id 1 at index 0; the second stack of id 1 at index 2 is
    // left alone. The event gives the indices in argument order.
    EXPECT_TRUE(inv->SwapItemsById(3, 1));
    EXPECT_EQ(inv->items, (std::vector<Stack>{{3, 1}, {2, 3}, {1, 4}, {1, 2}}));
    EXPECT_EQ(swaps, (std::vector<std::pair<int, int>>{{3, 0}}));

    LogCapture log;
    // Equal ids are refused quietly, unlike a missing id, which warns and reports index -1.
    EXPECT_FALSE(inv->SwapItemsById(2, 2));
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);
    EXPECT_FALSE(inv->SwapItemsById(2, 8));
    EXPECT_TRUE(log.Contains("SwapItemsById: could not find both ids (idA=2 idxA=1, idB=8 idxB=-1)."));
    EXPECT_EQ(swaps.size(), 1u);
}

TEST_F(InventoryTest, SaveAndRestoreKeepOrderAndRaiseOncePerStack) {
    Factory({Item(1, 5)});
    Make();
    inv->items = {{1, 5}, {2, 1}, {1, 3}};
    auto saved = inv->GetItems();
    inv->AddItem(1, 2);
    EXPECT_EQ(saved, (std::vector<Stack>{{1, 5}, {2, 1}, {1, 3}}));  // a copy

    added.clear();
    // Restoring replaces the list as given: the two stacks of id 1 are not merged, and id 2 is
    // accepted although the factory has no asset for it.
    inv->SetItems(saved);
    EXPECT_EQ(inv->items, saved);
    EXPECT_EQ(added, (std::vector<std::pair<std::int64_t, int>>{{1, 5}, {2, 1}, {1, 3}}));

    added.clear();
    // Null stands for an empty inventory and raises no events.
    inv->SetItems(nullptr);
    EXPECT_TRUE(inv->items.empty());
    EXPECT_TRUE(added.empty());

    inv->SetItems(std::vector<std::optional<Stack>>{Stack{2, 1}, std::nullopt, Stack{1, 4}});
    EXPECT_EQ(inv->items, (std::vector<Stack>{{2, 1}, {1, 4}}));
}

TEST_F(InventoryTest, DamagedRestoredStacksAreDroppedWithAWarning) {
    Make();
    LogCapture log;
    inv->SetItems(std::vector<Stack>{{1, 4}, {1, 0}, {2, -7}});
    EXPECT_EQ(inv->items, (std::vector<Stack>{{1, 4}}));
    EXPECT_EQ(log.Count(LogLevel::Warning, "Inventory: dropped a restored stack"), 2);
}

TEST_F(InventoryTest, TotalsAreSixtyFourBitAndSaturate) {
    Factory({Item(1, INT_MAX)});
    Make();
    inv->AddItem(1, INT_MAX);
    // Each add finds the earlier stacks full at INT_MAX and opens another, which gives three
    // stacks and a total of 4294967299, beyond a 32-bit int.
    inv->AddItem(1, INT_MAX);
    inv->AddItem(1, 5);
    EXPECT_EQ(inv->items.size(), 3u);
    EXPECT_EQ(inv->GetTotalQuantity(1), 2LL * INT_MAX + 5);
    EXPECT_TRUE(inv->HasItem(1, 2LL * INT_MAX));
    EXPECT_FALSE(inv->HasItem(1, 2LL * INT_MAX + 6));
    EXPECT_EQ(inv->GetTotalQuantity(2), 0);
}

TEST_F(InventoryTest, CoinItemDataHoldsAFortuneInOneStack) {
    // The authored coin item: pick-ups over a long game must not pile up into thousands of saved stacks.
    auto coin = world.LoadAsset<Items::ItemSO>("assets/shell/items/coin.json");
    ASSERT_NE(coin, nullptr);
    EXPECT_GE(coin->maxStack, 1000000000);
    Factory({coin});
    Inventory* bag = Make();
    // 5000 pick-ups of 100000 make 500000000, half of the lowest limit accepted above, so one
    // stack must hold them.
    for (int i = 0; i < 5000; ++i) bag->AddItem(coin->id, 100000);
    EXPECT_EQ(bag->items.size(), 1u);
    EXPECT_EQ(bag->GetTotalQuantity(coin->id), 500000000);
}

}  // namespace
