// The inventory: places and capacity, the video masks, entry order, loading
// saved places, and how a slot shows a record.

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "games/treasure/inventory.h"
#include "treasure/treasure_fixture.h"

namespace treasuretest {
namespace {

using Data = TreasureInventoryData;
// These tests put an inventory on a player entity and check which place an item gets, in what
// order items leave, and what a load keeps. The fixture writes the inventory's three events into
// one text list, so a test can compare both their kind and their order. The mask test also reads
// the stored data after an unlock, and the last test shows records in a slot without using the
// inventory's contents.
constexpr TreasureType kDuck = TreasureType::YellowDuck;

class InventoryTest : public TreasureFixture {
  protected:
    Inventory* inv = nullptr;
    // All three events share this list, which makes their relative order visible: an add or a
    // remove is followed by its "changed".
    std::vector<std::string> events;
    void SetUp() override {
        TreasureFixture::SetUp();
        Make("Player", [&](engine::Entity& e) { inv = e.AddComponent<Inventory>(); });
        // Only the addresses matter: three distinct ones give each listener its own key. They are
        // static, so they stay valid after SetUp returns.
        static const int keys[3] = {};
        inv->OnItemAdded.Add(events::ListenerId::Keyed(this, &keys[0]),
                             [this](int p) { events.push_back("add " + std::to_string(p)); });
        inv->OnItemRemoved.Add(events::ListenerId::Keyed(this, &keys[1]),
                               [this](int p) { events.push_back("remove " + std::to_string(p)); });
        inv->OnInventoryChanged.Add(events::ListenerId::Keyed(this, &keys[2]),
                                    [this] { events.push_back("changed"); });
    }
    InventoryMask* Mask(int id) {
        InventoryMask* m = nullptr;
        Make("Mask" + std::to_string(id), [&](engine::Entity& e) {
            m = e.AddComponent<InventoryMask>();
            m->id = id;
            m->inventory.Reset(inv);
            e.AddComponent<engine::ui::Button>();
        });
        return m;
    }
};

TEST_F(InventoryTest, CapacityTwoThenMoreByVideo) {
    // Mask 1 is made and handed over first, so its place in the list differs from its id, and the
    // results below must follow the id.
    InventoryMask* mask1 = Mask(1);
    InventoryMask* mask0 = Mask(0);
    Manager({mask1->GetEntity(), mask0->GetEntity()});
    Frame();
    EXPECT_EQ(inv->Capacity, 2);
    Data a{5, kDuck, false};  // a place outside the capacity: the first free one
    EXPECT_TRUE(inv->AddItem(a));
    // The record is passed by reference and AddItem writes the place it really used back into it:
    // 5 was asked for, 0 was given.
    EXPECT_EQ(a.itemIndex, 0);
    EXPECT_TRUE(inv->AddItem(TreasureType::Crab, true));
    EXPECT_TRUE(inv->IsFull());
    EXPECT_FALSE(inv->AddItem(TreasureType::Cat, false));
    // The refused third add leaves no trace here, not even a "changed".
    EXPECT_EQ(events, (std::vector<std::string>{"add 0", "changed", "add 1", "changed"}));

    mask1->ADOnlock();  // test mode: the video rewards at once
    EXPECT_EQ(inv->Capacity, 4) << "mask 1 opens places 2 and 3";
    EXPECT_FALSE(mask1->GetEntity()->ActiveSelf());
    EXPECT_TRUE(mask0->GetEntity()->ActiveSelf()) << "mask 0's cover stays";
    ASSERT_TRUE(Stored());
    EXPECT_EQ((*Stored())["unlockedLevels"], engine::Json::parse("[1]")) << "saved at once";
    mask0->ADOnlock();
    // Mask 0 covers places 0 and 1, which would mean a capacity of 2. The larger value from mask 1
    // has to win.
    EXPECT_EQ(inv->Capacity, 4) << "nothing lowers it";
    Data c{2, TreasureType::Cat, false};
    EXPECT_TRUE(inv->AddItem(c));
    EXPECT_EQ(c.itemIndex, 2);
    // The ids are stored in the order they were unlocked and not sorted.
    EXPECT_EQ((*Stored())["unlockedLevels"], engine::Json::parse("[1, 0]"));
}

TEST_F(InventoryTest, RemovalWalksTheEntryOrder) {
    inv->Capacity = 4;
    inv->AddItem(kDuck, false);                 // 0
    inv->AddItem(kDuck, false);                 // 1
    inv->AddItem(TreasureType::Crab, false);    // 2
    EXPECT_FALSE(inv->RemoveItem(kDuck, true)) << "kind and washed state must both match";
    events.clear();
    EXPECT_TRUE(inv->RemoveItem(kDuck, false));
    // Two ducks match, at places 0 and 1; the first in entry order goes.
    EXPECT_EQ(events, (std::vector<std::string>{"remove 0", "changed"}));
    // The next entry takes the removed one's place in the order: place 0 again,
    // but first in the order, so it is the next duck removed.
    Data d{3, kDuck, false};
    // Place 3 is free and within the capacity of 4, so it is kept, while the entry itself fills
    // the gap at the front: the order becomes 3, 1, 2. The next removal therefore takes place 3
    // before place 1.
    inv->AddItem(d);
    EXPECT_EQ(inv->EntryOrder(), (std::vector<int>{3, 1, 2}));
    EXPECT_TRUE(inv->RemoveItem(kDuck, false));
    EXPECT_EQ(inv->EntryOrder(), (std::vector<int>{1, 2}));

    Data wrong{1, kDuck, true};
    // The pointer form needs the whole record to match. Place and kind are right here, but the
    // washed state is not, so nothing is removed.
    EXPECT_FALSE(inv->RemoveItem(&wrong));
    EXPECT_FALSE(inv->RemoveItem(nullptr));
    Data right{1, kDuck, false};
    EXPECT_TRUE(inv->RemoveItem(&right));
    EXPECT_EQ(inv->GetItems(), (std::vector<Data>{{2, TreasureType::Crab, false}}));
    EXPECT_EQ(inv->GetFirstFreeIndex(), 0);
}

TEST_F(InventoryTest, SavedPlacesOutsideTheCapacityMoveOrDrop) {
    struct Case {
        const char* what;
        std::vector<Data> saved;
        std::vector<Data> loaded;
    };
    // The capacity is still 2, so only places 0 and 1 are valid. In the first case place 1 is
    // taken by the cat and the duck from place 2 ends up at 0.
    const Case cases[] = {
        {"place 2 moves to the free place 0", {{2, kDuck, false}, {1, TreasureType::Cat, true}},
         {{0, kDuck, false}, {1, TreasureType::Cat, true}}},
        {"no free place: dropped", {{0, kDuck, false}, {1, TreasureType::Cat, true}, {2, TreasureType::Crab, false}},
         {{0, kDuck, false}, {1, TreasureType::Cat, true}}},
        {"a later element replaces an earlier one at its place", {{1, kDuck, false}, {1, TreasureType::Cat, false}},
         {{1, TreasureType::Cat, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        // The inventory is not emptied between cases, so each load must also replace what the
        // previous case left behind.
        inv->SetItems(&c.saved);
        EXPECT_EQ(inv->GetItems(), c.loaded);
        EXPECT_EQ(events, std::vector<std::string>{"changed"}) << "one change event, no adds";
    }
    events.clear();
    // A null list empties the inventory but raises no event, unlike a load of real data.
    inv->SetItems(nullptr);
    EXPECT_EQ(inv->Count(), 0);
    EXPECT_TRUE(events.empty());
}

TEST_F(InventoryTest, SlotShowsNameWeightOrNothing) {
    Factory({Template(kDuck, 0, 2.5f, "小黄鸭"), Template(TreasureType::Crab, 1, 1.0f, "大螃蟹")});
    Slot* slot = nullptr;
    Make("Slot", [&](engine::Entity& e) {
        slot = e.AddComponent<Slot>();
        slot->toggle.Reset(e.AddComponent<engine::ui::Toggle>());
        slot->nameText.Reset(world->CreateEntity("Name", &e)->AddComponent<engine::ui::Text>());
        slot->weightText.Reset(world->CreateEntity("Weight", &e)->AddComponent<engine::ui::Text>());
        slot->hasItemImage.Reset(world->CreateEntity("Filled", &e)->AddComponent<engine::ui::Image>());
    });
    struct Case {
        const char* what;
        std::optional<Data> data;
        bool shows;
        const char* name;
        const char* weight;
    };
    // An unwashed item hides its name but not its weight, and a whole weight is written without
    // decimals. The filled cases come first, so the blank ones must clear the text the slot still
    // shows.
    const Case cases[] = {
        {"unwashed", Data{0, kDuck, false}, true, "???", "2.5千克"},
        {"washed", Data{0, kDuck, true}, true, "小黄鸭", "2.5千克"},
        {"whole kilograms", Data{0, TreasureType::Crab, true}, true, "大螃蟹", "1千克"},
        {"a kind the catalogue lacks", Data{0, TreasureType::Dragon, true}, false, "", ""},
        {"kind None", Data{0, TreasureType::None, true}, false, "", ""},
        {"nothing", std::nullopt, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        slot->UpdateSlot(c.data);
        EXPECT_EQ(slot->hasItemImage->Enabled(), c.shows);
        // For an unknown kind or None the slot drops the record it was given, so it ends in the
        // same state as with no data.
        EXPECT_EQ(slot->currentTreasureData.has_value(), c.shows);
        EXPECT_EQ(slot->toggle->interactable, c.shows);
        EXPECT_EQ(slot->nameText->text, c.name);
        EXPECT_EQ(slot->weightText->text, c.weight);
    }
}

}  // namespace
}  // namespace treasuretest
