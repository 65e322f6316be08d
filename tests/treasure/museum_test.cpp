// The museum by its rules: the income's exact decimal product, placing and
// replacing exhibits (a fresh washed floating copy, the old one gone), the
// payments and the income label, the exhibit, replace and sell buttons when
// the hand changes before the click, the locked areas and their save, the
// exhibits' save, the three video offers and the tutorial's steps.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "core/events/event_bus.h"
#include "engine/log.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/world_text.h"
#include "games/treasure/hand.h"
#include "games/treasure/inventory.h"
#include "games/treasure/museum.h"
#include "games/treasure/offers.h"
#include "games/treasure/search.h"
#include "games/treasure/treasure_string.h"
#include "games/treasure/tutorial.h"
#include "games/treasure/wash.h"
#include "shell/generals/floating_object.h"
#include "treasure/treasure_fixture.h"
#include "ui/window/window.h"

namespace treasuretest {
namespace {

using EventSystems::EventBus;
// The ends of the 64-bit range, for the products that must saturate.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// ExhibitIncome multiplies by the decimal a float is written as, not by its binary value, then
// rounds up and saturates.
TEST(ExhibitIncomeTest, ExactDecimalCeiling) {
    struct Case {
        std::int64_t sum;
        float value;
        std::int64_t paid;
    };
    // 1.2f is really about 1.20000005, so a plain binary product of 100 would lie just above 120
    // and round up to 121. Rounding is towards plus infinity, so -10.5 gives -10. kMax / 2 + 1 is
    // 2^62, whose double is one more than kMax and saturates. Infinity pays kMax, and a NaN pays
    // 0.
    const Case cases[] = {
        {75, 1.1f, 83},          // 82.5
        {7, 1.5f, 11},           // 10.5
        {10, 1.0f, 10},
        {100, 1.2f, 120},        // the float's binary tail does not make it 121
        {3, 0.1f, 1},            // 0.3
        {0, 6.0f, 0},
        {5, 0.0f, 0},
        {1, 1e-30f, 1},          // far below one still pays the ceiling
        {-7, 1.5f, -10},         // the ceiling of -10.5
        {kMax, 2.0f, kMax},
        {kMax / 2 + 1, 2.0f, kMax},
        {kMin, 2.0f, kMin},
        {1000, 3e38f, kMax},
        {10, std::numeric_limits<float>::infinity(), kMax},
        {10, std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sum);
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ExhibitIncome(c.sum, c.value), c.paid);
    }
}

// A small museum: three slots under one parent, an inventory with three places, a hand, and the
// managers for money, boosts and income. Slot 0 is the one being listened to, so changes and
// prices say nothing about the other two.
class Museum : public TreasureFixture {
  protected:
    engine::Entity* managers = nullptr;
    TreasureMoneyManager* money = nullptr;
    DoubleManager* boosts = nullptr;
    TreasureAttribute* attribute = nullptr;
    Inventory* inventory = nullptr;
    HandItemSlot* hand = nullptr;
    engine::Entity* slotParent = nullptr;
    std::vector<ExhibitSlot*> slots;
    engine::Entity* museum = nullptr;
    ExhibitMoneyManager* income = nullptr;
    // What slot 0 announced, in order; a null entry means the slot was emptied.
    std::vector<Treasure*> changes;
    std::vector<std::int64_t> prices;

    // The template's prices come from the treasure's asset file, so the sums in these tests depend
    // on those files.
    Treasure* Kind(TreasureType kind, const char* file) {
        Treasure* t = Template(kind, 0.0f, 1.0f, "", 3);
        t->treasureSO = world->LoadAsset<TreasureSO>(std::string("assets/treasure/treasures/") + file + ".json");
        return t;
    }

    // The order matters: the slots refer to nothing, but the income needs the attribute and the
    // slot parent, and More() runs after the slots and the hand exist so that a derived fixture
    // can point at them. The listeners are added before the first load.
    void SetUp() override {
        TreasureFixture::SetUp();
        managers = Make("Managers", [&](engine::Entity& e) {
            boosts = e.AddComponent<DoubleManager>();
            money = e.AddComponent<TreasureMoneyManager>();
            attribute = e.AddComponent<TreasureAttribute>();
        });
        // The duck: view 1, sell 10; the crab: view 9, sell 70.
        Factory({Kind(TreasureType::YellowDuck, "yellow_duck"), Kind(TreasureType::Crab, "crab")});
        Make("Player", [&](engine::Entity& e) {
            inventory = e.AddComponent<Inventory>();
            inventory->Capacity = 3;
        });
        Make("Hand", [&](engine::Entity& e) { hand = e.AddComponent<HandItemSlot>(); });
        museum = Make("Museum", [&](engine::Entity& e) {
            slotParent = world->CreateEntity("Slots", &e);
            for (int i = 0; i < 3; ++i) {
                engine::Entity* s = world->CreateEntity("Slot" + std::to_string(i), slotParent);
                s->GetTransform().SetLocalPosition({3.0f * i, 0.5f, 0.0f});
                auto* slot = s->AddComponent<ExhibitSlot>();
                // The saved index is kept apart from the position in the vector, 10 to 12 against
                // 0 to 2, so code that mixed them up would fail.
                slot->slotIndex = 10 + i;
                slots.push_back(slot);
            }
            e.AddComponent<ExhibitManager>()->slotParent.Reset(slotParent);
            income = e.AddComponent<ExhibitMoneyManager>();
            income->moneyParent.Reset(slotParent);
            income->treasureAttribute.Reset(attribute);
        });
        slots[0]->OnExhibitTreasureChanged.Add(events::ListenerId::Keyed(this, &changes),
                                               [this](Treasure* t) { changes.push_back(t); });
        slots[0]->OnGetExhibitPrice.Add(events::ListenerId::Keyed(this, &prices),
                                        [this](std::int64_t p) { prices.push_back(p); });
        // These objects take part in saving. The player and the hand are not among them, so the
        // inventory is checked directly and not through the stored record.
        std::vector<engine::Entity*> saved{managers, museum};
        for (engine::Entity* e : More()) saved.push_back(e);
        Manager(saved);
        Frame();  // the first load (nothing stored)
    }
    // Further objects of a fixture, saved with the rest.
    virtual std::vector<engine::Entity*> More() { return {}; }

    // Puts the treasure in the inventory and in the hand, which are filled separately; a test that
    // only wants to swap the hand calls EquipTreasure alone. A failed ASSERT leaves this helper
    // but not the calling test.
    void Hold(TreasureType kind, bool washed) {
        ASSERT_TRUE(inventory->AddItem(kind, washed));
        hand->EquipTreasure(kind, washed);
        ASSERT_NE(hand->currentTreasure.Get(), nullptr);
    }
    // Steps of 0.05 s. The small margin keeps the rounding error of the added floats from causing
    // one step too many: 3.0 s gives 60 frames.
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f) Frame(0.05f);
    }
    // {slotIndex, kind} of the stored exhibits.
    std::vector<std::pair<int, int>> StoredExhibits() {
        std::vector<std::pair<int, int>> out;
        auto s = Stored();
        // Nothing saved yet gives an empty list.
        if (!s) return out;
        for (const auto& e : (*s)["exhibitDataList"])
            out.emplace_back(e["slotIndex"].get<int>(), e["treasureType"].get<int>());
        return out;
    }
};

// Brings a list in memory into the same {slotIndex, kind} shape that StoredExhibits reads from the
// record.
std::vector<std::pair<int, int>> Pairs(const std::vector<ExhibitData>& list) {
    std::vector<std::pair<int, int>> out;
    for (const ExhibitData& d : list) out.emplace_back(d.slotIndex, static_cast<int>(d.treasureType));
    return out;
}

TEST_F(Museum, PlacingReplacingEmptyingAndAKindWithoutTemplate) {
    engine::LogCapture log;
    changes.clear();  // the load emptied every slot
    // The slot makes its own copy from the template and returns it, so the caller gets a new
    // object under the slot.
    Treasure* duck = slots[0]->SetExhibitingTreasure(TreasureType::YellowDuck);
    ASSERT_NE(duck, nullptr);
    EXPECT_EQ(duck->GetEntity()->Parent(), slots[0]->GetEntity());
    EXPECT_TRUE(duck->isWashed()) << "the copy's crust is gone";
    EXPECT_EQ(duck->stoneParent.Get(), nullptr);
    auto* fo = duck->GetEntity()->GetComponent<Generals::FloatingObject>();
    ASSERT_NE(fo, nullptr);
    EXPECT_FLOAT_EQ(fo->frequency, 0.1f);
    EXPECT_FLOAT_EQ(fo->maxUp, 0.1f);
    EXPECT_FLOAT_EQ(fo->maxDown, 0.1f);
    EXPECT_FLOAT_EQ(fo->rotationSpeed, 10.0f);
    // The slot stands at y = 0.5, so the copy rests at 0.5 + 0.2 = 0.7. It may move 0.1 up or
    // down, which the tolerance of 0.11 covers.
    EXPECT_NEAR(duck->GetTransform().Position().y, 0.7f, 0.11f) << "0.2 over the slot (no box points), bobbing";
    EXPECT_EQ(changes, std::vector<Treasure*>{duck});
    // Asking for the price also announces it: this one call is what puts the 1 into prices. An
    // empty slot is worth 0.
    EXPECT_EQ(slots[0]->GetExhibitPrice(), 1);
    EXPECT_EQ(slots[1]->GetExhibitPrice(), 0);
    EXPECT_EQ(prices, std::vector<std::int64_t>{1});

    // Replaced: the duck is gone for good.
    engine::Ref<engine::Entity> duckObject(duck->GetEntity());
    Treasure* crab = slots[0]->SetExhibitingTreasure(TreasureType::Crab);
    ASSERT_NE(crab, nullptr);
    // Removal may take until the end of the frame, so at this point the duck is either gone or at
    // least inactive. After the next frame the reference must be empty.
    EXPECT_TRUE(!duckObject.Get() || !duckObject->ActiveSelf());
    Frame();
    EXPECT_EQ(duckObject.Get(), nullptr);
    // The crab is the slot's one child, so nothing of the duck is left behind.
    EXPECT_EQ(slots[0]->GetEntity()->ChildCount(), 1u);
    EXPECT_EQ(slots[0]->ExhibitType(), TreasureType::Crab);

    // None empties and tells; a kind with no template empties and tells nothing.
    changes.clear();
    EXPECT_EQ(slots[0]->SetExhibitingTreasure(TreasureType::None), nullptr);
    EXPECT_EQ(changes, std::vector<Treasure*>{nullptr});
    slots[0]->SetExhibitingTreasure(TreasureType::Crab);
    changes.clear();
    // The factory has templates for the duck and the crab only. The old crab still goes, but
    // listeners are not told, unlike with None.
    EXPECT_EQ(slots[0]->SetExhibitingTreasure(TreasureType::Dragon), nullptr);
    EXPECT_TRUE(changes.empty());
    EXPECT_FALSE(slots[0]->Occupied());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "ExhibitSlot"), 1);
}

TEST_F(Museum, PaymentsEveryIntervalDoubledAndTheLabelFollowsTheIncome) {
    engine::ui::Text* label = nullptr;
    engine::ui::Text* twice = nullptr;
    // The display is built on the same slot parent as the income, so the label and the payments
    // add up the same slots.
    Make("IncomeLabel", [&](engine::Entity& e) {
        label = e.AddComponent<engine::ui::Text>();
        twice = world->CreateEntity("Double", &e)->AddComponent<engine::ui::Text>();
        auto* d = e.AddComponent<TMoneySpeedDisplay>();
        d->slotParent.Reset(slotParent);
        d->exhibitMoneyManager.Reset(income);
        d->doubleText.Reset(twice);
    });
    // A frame runs before the slots change. The label is then read with no further frame, so it
    // has to follow the slots' events and not a per-frame refresh.
    Frame();
    // The crab (9) and the duck (1) on show: 10 every 3 s.
    slots[0]->SetExhibitingTreasure(TreasureType::Crab);
    slots[2]->SetExhibitingTreasure(TreasureType::YellowDuck);
    EXPECT_EQ(label->text, "展品总值:$10");
    EXPECT_EQ(twice->text, "");
    const std::int64_t start = money->money.Value();
    Run(3.0f);
    EXPECT_EQ(money->money.Value(), start + 10) << "3 s after enabling";
    // Cleared so that the list holds the second payment alone. The 9 is the crab in slot 0; the
    // duck's 1 is announced by slot 2, which is not listened to.
    prices.clear();
    Run(3.0f);
    EXPECT_EQ(money->money.Value(), start + 20);
    EXPECT_EQ(prices, std::vector<std::int64_t>{9}) << "each payment floats the slot's price";
    // Double income: 20 a payment, "x2" beside the label.
    boosts->SetDoubleMoney(true);
    EXPECT_EQ(label->text, "展品总值:$20");
    EXPECT_EQ(twice->text, "x2");
    Run(3.0f);
    // 20 from the first two payments and 20 from the doubled one.
    EXPECT_EQ(money->money.Value(), start + 40);
    // A new factor of the income attribute (a tail worn) shows at once: 10 x 1.5 x 2.
    auto buff = std::make_shared<IncomeModifier>("Tail", AttributeName1::GetMoney, MultiplierType::Tail, 0.0f, 0.5f,
                                                 0.0f);
    // The attribute starts at a factor of 1, so the buff's 0.5 makes it 1.5. The label must change
    // inside AddBuff, as no frame runs before it is read.
    attribute->AddBuff(buff);
    EXPECT_FLOAT_EQ(attribute->Value(), 1.5f);
    EXPECT_EQ(label->text, "展品总值:$30");
    // Disabled: no payments.
    income->SetEnabled(false);
    // Six seconds would hold two payments if the component still counted while disabled.
    const std::int64_t before = money->money.Value();
    Run(6.0f);
    EXPECT_EQ(money->money.Value(), before);
    EXPECT_FALSE(Stored().has_value()) << "payments never save";
}

// Both the exhibit button and the replace window check the hand again when clicked, because it can
// change after they were shown. The steps build on each other: the inventory and slot 0 carry over
// from one block to the next.
TEST_F(Museum, ExhibitButtonTakesOnlyAWashedTreasureHeldAtTheClick) {
    engine::Entity* buttonObject = nullptr;
    ExhibitButton* button = nullptr;
    ReplaceWindow* replace = nullptr;
    engine::ui::Text* description = nullptr;
    UIFrame::PopupWindow* popup = nullptr;
    Make("Replace", [&](engine::Entity& e) {
        replace = e.AddComponent<ReplaceWindow>();
        engine::Entity* p = world->CreateEntity("Popup", &e);
        // The popup starts inactive, so it counts as open only after the button has asked.
        p->SetActive(false);
        popup = p->AddComponent<UIFrame::PopupWindow>();
        description = world->CreateEntity("Text", &e)->AddComponent<engine::ui::Text>();
        replace->popupWindow.Reset(popup);
        replace->descriptionText.Reset(description);
        replace->handItemSlot.Reset(hand);
    });
    buttonObject = Make("ExhibitButton", [&](engine::Entity& e) {
        e.AddComponent<engine::ui::Button>();
        button = e.AddComponent<ExhibitButton>();
        button->handItemSlot.Reset(hand);
        button->replaceWindow.Reset(replace);
    });
    // InitUI is called before the button is hidden. It must still hear the slot event while
    // inactive, since that event is what shows it.
    button->InitUI();
    buttonObject->SetActive(false);
    // Raises the event of a player reaching a slot, so no physics is needed.
    auto enter = [&](ExhibitSlot* s) { EventBus::EventTrigger<ExhibitSlot*>(TreasureString::OnExhibitTriggerEnter, s); };

    // An unwashed treasure in the hand shows no button.
    Hold(TreasureType::Crab, false);
    enter(slots[0]);
    EXPECT_FALSE(buttonObject->ActiveSelf());
    // A washed one does; emptied before the click, the click does nothing.
    Hold(TreasureType::YellowDuck, true);
    enter(slots[0]);
    ASSERT_TRUE(buttonObject->ActiveSelf());
    // This empties the hand but leaves the inventory alone, so both entries are still counted
    // after the click.
    hand->UnequipAndDestroyTreasure();
    // A click that places nothing still hides the button.
    button->OnClick();
    EXPECT_FALSE(buttonObject->ActiveSelf());
    EXPECT_FALSE(slots[0]->Occupied());
    EXPECT_EQ(inventory->Count(), 2);
    EXPECT_FALSE(Stored().has_value());
    // Held at the click: on show, one washed duck out of the inventory, saved.
    hand->EquipTreasure(TreasureType::YellowDuck, true);
    // The last click hid the button, so the slot has to be entered again. EquipTreasure is enough
    // here because the duck is still in the inventory from Hold.
    enter(slots[0]);
    button->OnClick();
    EXPECT_EQ(slots[0]->ExhibitType(), TreasureType::YellowDuck);
    // The unwashed crab is what remains, still at index 0.
    EXPECT_EQ(inventory->GetItems(), (std::vector<TreasureInventoryData>{{0, TreasureType::Crab, false}}));
    EXPECT_FALSE(buttonObject->ActiveSelf());
    // The save lists empty slots too, with kind 0; the duck is kind 1.
    EXPECT_EQ(StoredExhibits(), (std::vector<std::pair<int, int>>{{10, 1}, {11, 0}, {12, 0}}));

    // An occupied slot asks first.
    Hold(TreasureType::Crab, true);
    enter(slots[0]);
    // The click only opens the question. The text shows the view prices, 1 for the duck and 9 for
    // the crab, and the slot stays as it was.
    button->OnClick();
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_EQ(description->text, "当前正在展览小黄鸭[1]\n是否替换为大螃蟹[9]?");
    EXPECT_EQ(slots[0]->ExhibitType(), TreasureType::YellowDuck);
    // The hand swapped for an unwashed crab before the replace: the window closes, the duck stays.
    hand->EquipTreasure(TreasureType::Crab, false);
    // The answer is judged by what is in the hand now, not by what was there when the question was
    // asked.
    replace->OnReplaceButtonClick();
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_EQ(slots[0]->ExhibitType(), TreasureType::YellowDuck);
    EXPECT_EQ(inventory->Count(), 2);
    // Washed again: replaced, the duck lost, one washed crab out, saved.
    hand->EquipTreasure(TreasureType::Crab, true);
    // Opened directly, as the button's part in this has been checked above.
    popup->Open();
    replace->OnReplaceButtonClick();
    EXPECT_EQ(slots[0]->ExhibitType(), TreasureType::Crab);
    // The inventory held one unwashed and one washed crab. The washed one has to go, so the
    // removal matches the flag as well as the kind, and the duck does not come back.
    EXPECT_EQ(inventory->GetItems(), (std::vector<TreasureInventoryData>{{0, TreasureType::Crab, false}}));
    // The crab is stored as kind 16.
    EXPECT_EQ(StoredExhibits()[0], (std::pair<int, int>{10, 16}));
}

// The button reads the hand when it is shown and again when it is clicked; a sale depends on the
// second reading.
TEST_F(Museum, SellButtonStatesAndAClickAfterTheHandChanged) {
    engine::ui::Text* text = nullptr;
    engine::ui::Button* b = nullptr;
    engine::Entity* jump = Make("Jump");
    engine::Entity* sell = Make("Sell", [&](engine::Entity& e) {
        b = e.AddComponent<engine::ui::Button>();
        text = world->CreateEntity("Text", &e)->AddComponent<engine::ui::Text>();
        auto* s = e.AddComponent<SellButton>();
        s->sellText.Reset(text);
        s->inventory.Reset(inventory);
        s->handItemSlot.Reset(hand);
        s->jumpButton.Reset(jump);
        s->button.Reset(b);
    });
    // Hidden first, so that each case below shows it anew and makes it read the hand.
    sell->SetActive(false);
    struct Case {
        TreasureType kind;
        bool washed;
        const char* text;
        bool interactable;
    };
    const Case cases[] = {
        {TreasureType::None, false, "没有可出售的宝藏", false},
        {TreasureType::Crab, false, "宝藏未清洗，无法出售", false},
        {TreasureType::Crab, true, "出售 大螃蟹 可获得 $70", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The hand is set while the button is hidden. The text and the interactable state must
        // therefore come from the showing itself.
        hand->UnequipAndDestroyTreasure();
        if (c.kind != TreasureType::None) hand->EquipTreasure(c.kind, c.washed);
        sell->SetActive(true);
        EXPECT_EQ(text->text, c.text);
        EXPECT_EQ(b->IsInteractable(), c.interactable);
        EXPECT_FALSE(jump->ActiveSelf()) << "the jump button makes room";
        sell->SetActive(false);
        EXPECT_TRUE(jump->ActiveSelf()) << "and comes back";
    }
    // Shown with a washed crab, then the hand takes an unwashed one: nothing is sold.
    Hold(TreasureType::Crab, true);
    sell->SetActive(true);
    // The inventory still has the washed crab, but the hand decides: with an unwashed one in it
    // the click sells nothing, refreshes the text and leaves the button up.
    hand->EquipTreasure(TreasureType::Crab, false);
    sell->GetComponent<SellButton>()->OnSellButtonClicked();
    EXPECT_EQ(money->money.Value(), 0);
    EXPECT_EQ(inventory->Count(), 1);
    EXPECT_EQ(text->text, "宝藏未清洗，无法出售");
    EXPECT_TRUE(sell->ActiveSelf());
    // Emptied: nothing either (no crash).
    hand->UnequipAndDestroyTreasure();
    // With nothing in the hand the click has no treasure to read a price from and must return
    // early.
    sell->GetComponent<SellButton>()->OnSellButtonClicked();
    EXPECT_EQ(money->money.Value(), 0);
    // The washed crab at the click: sold for 70, its entry out, the hand empty, the button gone.
    hand->EquipTreasure(TreasureType::Crab, true);
    // Equipping alone is enough, because the washed crab from Hold was never sold and its entry is
    // still there to be taken out.
    sell->GetComponent<SellButton>()->OnSellButtonClicked();
    EXPECT_EQ(money->money.Value(), 70);
    EXPECT_EQ(inventory->Count(), 0);
    EXPECT_EQ(hand->currentTreasure.Get(), nullptr);
    EXPECT_FALSE(sell->ActiveSelf());
    EXPECT_TRUE(jump->ActiveSelf());
    EXPECT_FALSE(Stored().has_value()) << "a sale saves with the next save";
}

TEST_F(Museum, ExhibitsSaveAndLoadKeyedBySlotIndex) {
    engine::LogCapture log;
    TreasureSaveData data;
    // The entries are out of order on purpose and are matched by slotIndex: 12 is slots[2] and 11
    // is slots[1].
    data.exhibitDataList = {{12, TreasureType::Crab}, {99, TreasureType::YellowDuck}, {10, TreasureType::None},
                            {11, TreasureType::YellowDuck}};
    // Filled beforehand so that the load has something to clear away.
    slots[0]->SetExhibitingTreasure(TreasureType::Crab);
    changes.clear();
    auto* m = museum->GetComponent<ExhibitManager>();
    m->Load(data);
    // Exactly one event: emptying tells the listeners once, and the None entry for slot 10 adds no
    // second call.
    EXPECT_EQ(changes, std::vector<Treasure*>{nullptr}) << "emptied first; the None entry leaves it empty";
    EXPECT_EQ(slots[0]->ExhibitType(), TreasureType::None);
    EXPECT_EQ(slots[1]->ExhibitType(), TreasureType::YellowDuck);
    EXPECT_EQ(slots[2]->ExhibitType(), TreasureType::Crab);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "ExhibitManager"), 1) << "slot 99 is not here";
    // The same record goes back in with its four entries, and three come out. Save replaces the
    // list instead of adding to it, so the entry for slot 99 is dropped.
    data = m->Save(data);
    EXPECT_EQ(Pairs(data.exhibitDataList), (std::vector<std::pair<int, int>>{{10, 0}, {11, 1}, {12, 16}}));
}

// A region's object is the barrier itself, so unlocking switches the object off.
TEST_F(Museum, LockedAreasOpenByVideoAndComeBackFromTheSave) {
    engine::LogCapture log;
    std::vector<UnlockExhibitRegion*> regions;
    UnlockExhibitManager* manager = nullptr;
    Make("Regions", [&](engine::Entity& e) {
        manager = e.AddComponent<UnlockExhibitManager>();
        for (int id : {0, 1}) {
            auto* r = world->CreateEntity("Region" + std::to_string(id), &e)->AddComponent<UnlockExhibitRegion>();
            r->id = id;
            regions.push_back(r);
            manager->unlockExhibitRegions.emplace_back(r);
        }
    });
    TreasureSaveData saved;
    // Region 1 is open and region 0 has no entry. Id 7 belongs to no region here and causes the
    // one warning.
    saved.unlockExhibitDataList = {{1, true}, {7, true}};
    regions[0]->isUnlocked = true;  // the field only: a region without an entry stays locked
    manager->Load(saved);
    EXPECT_FALSE(regions[0]->isUnlocked);
    EXPECT_TRUE(regions[0]->GetEntity()->ActiveSelf());
    EXPECT_TRUE(regions[1]->isUnlocked);
    EXPECT_FALSE(regions[1]->GetEntity()->ActiveSelf()) << "the barrier and its trigger are gone";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "UnlockExhibitManager"), 1);
    // Regions are written whether open or locked, in the manager's order; the stray id 7 is not
    // carried over.
    TreasureSaveData out = manager->Save({});
    ASSERT_EQ(out.unlockExhibitDataList.size(), 2u);
    EXPECT_EQ(out.unlockExhibitDataList[0].id, 0);
    EXPECT_FALSE(out.unlockExhibitDataList[0].isUnlocked);
    EXPECT_TRUE(out.unlockExhibitDataList[1].isUnlocked);

    // The button follows the region events; the video's reward opens the region and saves.
    UnlockExhibitButton* button = nullptr;
    engine::Entity* bo = Make("UnlockButton", [&](engine::Entity& e) {
        button = e.AddComponent<UnlockExhibitButton>();
        button->button.Reset(e.AddComponent<engine::ui::Button>());
    });
    // As with the exhibit button, InitUI runs first and the hidden button must still hear the
    // region events.
    button->InitUI();
    bo->SetActive(false);
    EventBus::EventTrigger<UnlockExhibitRegion*>(TreasureString::OnPlayerEnterExhibitRegion, regions[0]);
    ASSERT_TRUE(bo->ActiveSelf());
    // The reward arrives inside OnClick in this setup, so the region can be checked straight after
    // it.
    button->OnClick();
    EXPECT_TRUE(regions[0]->isUnlocked);
    EXPECT_FALSE(regions[0]->GetEntity()->ActiveSelf());
    EXPECT_TRUE(bo->ActiveSelf()) << "shown until the exit event";
    // This shows only that a save took place. The regions were made after SetUp passed its objects
    // to Manager, so their entries are not looked for.
    EXPECT_TRUE(Stored().has_value());
    EventBus::EventTrigger<UnlockExhibitRegion*>(TreasureString::OnPlayerExitExhibitRegion, regions[0]);
    EXPECT_FALSE(bo->ActiveSelf());
    // False only stores the value.
    regions[0]->SetUnlocked(false);
    EXPECT_FALSE(regions[0]->isUnlocked);
    EXPECT_FALSE(regions[0]->GetEntity()->ActiveSelf());
}

TEST_F(Museum, VideoOffersGrantLockTheirWindowsAndSave) {
    // Makes a lock group with one object of its own. Lock() switches the group's object off and
    // Unlock() switches it on.
    auto group = [&](const char* name) {
        engine::Entity* e = Make(name);
        return Generals::LockObjects{{engine::Ref<engine::Entity>(e)}};
    };
    DoubleMoneyWindow* dbl = nullptr;
    Make("DoubleWindow", [&](engine::Entity& e) {
        dbl = e.AddComponent<DoubleMoneyWindow>();
        dbl->doubleMoneyButton.Reset(e.AddComponent<engine::ui::Button>());
        dbl->lockObjects = group("DoubleBadge");
        dbl->unlockObjects = group("DoubleTaken");
    });
    // The "taken" mark is hidden by hand, so its appearance after the click is the window's doing.
    dbl->unlockObjects.Lock();
    dbl->InitUI();
    MoreLuckyWindow* lucky = nullptr;
    Make("LuckyWindow", [&](engine::Entity& e) {
        lucky = e.AddComponent<MoreLuckyWindow>();
        lucky->claimButton.Reset(e.AddComponent<engine::ui::Button>());
        lucky->lockObjects = group("LuckyBadge");
        lucky->unlockObjects = group("LuckyTaken");
    });
    MoreMoneyWindow* more = nullptr;
    engine::ui::Text* description = nullptr;
    // Kept inactive until the income is set up, because its text is checked right after it is
    // shown.
    engine::Entity* moreObject = Make("MoreWindow", [&](engine::Entity& e) {
        more = e.AddComponent<MoreMoneyWindow>();
        description = e.AddComponent<engine::ui::Text>();
        more->descriptionText.Reset(description);
        more->moreMoneyButton.Reset(e.AddComponent<engine::ui::Button>());
        more->exhibitMoneyManager.Reset(income);
        e.SetActive(false);
    });
    moreObject->SetActive(false);

    // The click grants the boost, swaps the two marks, disables the button and saves, in one go.
    dbl->OnButtonClick();
    EXPECT_TRUE(boosts->isDoubleMoney);
    EXPECT_FALSE(dbl->lockObjects.objectsToLock[0].Get()->ActiveSelf());
    EXPECT_TRUE(dbl->unlockObjects.objectsToLock[0].Get()->ActiveSelf());
    EXPECT_FALSE(dbl->doubleMoneyButton->IsInteractable());
    ASSERT_TRUE(Stored().has_value());
    EXPECT_EQ((*Stored())["isDoubleMoney"], true);

    lucky->OnClaimButtonClicked();
    EXPECT_EQ(boosts->additionalLuckyValue, 1);
    EXPECT_FALSE(lucky->claimButton->IsInteractable());
    EXPECT_FALSE(lucky->lockObjects.objectsToLock[0].Get()->ActiveSelf());
    // The second offer saves again; the record now holds its value too.
    EXPECT_EQ((*Stored())["additionalLuckyValue"], 1);

    // Three minutes of an income of 83 a payment: 60 payments.
    boosts->SetDoubleMoney(false);
    // The double income was switched off just before, otherwise the payment below would be twice
    // as large.
    auto buff = std::make_shared<IncomeModifier>("Tail", AttributeName1::GetMoney, MultiplierType::Tail, 8.2f, 0.0f,
                                                 0.0f);
    attribute->AddBuff(buff);  // 1 + 8.2: the crab's 9 x 9.2 = 82.8, paid 83
    slots[1]->SetExhibitingTreasure(TreasureType::Crab);
    ASSERT_EQ(income->GetTotalExhibitMoney(), 83);
    moreObject->SetActive(true);
    // One payment every 3 s makes 60 in 180 s, and 83 x 60 = 4980. The payment is rounded up
    // before it is multiplied; the other way round 82.8 x 60 would give 4968.
    EXPECT_EQ(description->text, "看视频领取\n$4.98K\n(3分钟收益)");
    const std::int64_t before = money->money.Value();
    more->OnMoreMoneyButtonClick();
    EXPECT_EQ(money->money.Value(), before + 4980);

    // Taken earlier: a load raises both events and the windows lock again.
    dbl->lockObjects.Unlock();
    // The buttons are enabled again by hand, so that finding them locked afterwards proves the
    // load did it.
    dbl->doubleMoneyButton->SetInteractable(true);
    lucky->claimButton->SetInteractable(true);
    TreasureSaveData saved;
    saved.isDoubleMoney = true;
    saved.additionalLuckyValue = 1;
    // The lucky value is already 1, and the load must announce it all the same, or a window would
    // not learn that its offer was taken.
    boosts->Load(saved);
    EXPECT_FALSE(dbl->doubleMoneyButton->IsInteractable());
    EXPECT_FALSE(dbl->lockObjects.objectsToLock[0].Get()->ActiveSelf());
    EXPECT_FALSE(lucky->claimButton->IsInteractable());
}

// Adds the tutorial and what it points at to the museum: a start point, a wash table and a guide
// arrow. The spawner and the wash system are there for their events, which the test raises itself.
class TutorialWorld : public Museum {
  protected:
    Tutorial* tutorial = nullptr;
    GuideArrow* arrow = nullptr;
    engine::Entity* start = nullptr;
    engine::Entity* table = nullptr;
    TreasureSpawnManager* spawner = nullptr;
    WashSystem* wash = nullptr;

    // SetUp calls this hook before it registers the saved objects. The tutorial has to be built by
    // then so that its part of the record is saved as well.
    std::vector<engine::Entity*> More() override {
        Build();
        return {tutorial->GetEntity()};
    }
    void Build() {
        Make("Spawner", [&](engine::Entity& e) {
            spawner = e.AddComponent<TreasureSpawnManager>();
            wash = e.AddComponent<WashSystem>();
        });
        start = Make("Start");
        table = Make("Table");
        Make("Arrow", [&](engine::Entity& e) {
            arrow = e.AddComponent<GuideArrow>();
            // The template itself stays inactive.
            engine::Entity* tpl = world->CreateEntity("ArrowTemplate", &e);
            tpl->SetActive(false);
            arrow->arrowTemplate.Reset(tpl);
        });
        Make("Tutorial", [&](engine::Entity& e) {
            tutorial = e.AddComponent<Tutorial>();
            tutorial->tutorialStartPoint.Reset(start);
            tutorial->guideArrow.Reset(arrow);
            tutorial->handItemSlot.Reset(hand);
            tutorial->table.Reset(table);
            // Slot 0 is where the arrow leads at the end, while the parent lets the tutorial watch
            // the other slots too.
            tutorial->exhibitSlot.Reset(slots[0]);
            tutorial->exhibitParent.Reset(slotParent);
        });
    }
    // A crack object as the spawner makes one (no treasure inside: the tutorial only points at it).
    Crack* SpawnCrack(const char* name) {
        Crack* c = nullptr;
        Make(name, [&](engine::Entity& e) { c = e.AddComponent<Crack>(); });
        // The event is raised by hand, so the tutorial hears of the crack without a real spawn.
        spawner->OnCrackSpawned.Invoke(c);
        return c;
    }
};

// Follows the arrow through the steps in order; each block starts from the state the one before it
// left.
TEST_F(TutorialWorld, ArrowFromTheStartThroughCracksWashAndTheFirstExhibit) {
    engine::LogCapture log;
    TreasureFactory* factory = TreasureFactory::Instance();
    // The factory asks through this callable whether the tutorial is running. It must be set
    // before it can be called below.
    ASSERT_TRUE(factory->tutorialPending);
    TreasureSaveData data;
    // A default record has needTutorial true, which starts the tutorial.
    tutorial->Load(data);  // a new game: pending
    EXPECT_TRUE(factory->tutorialPending());
    // While the tutorial is pending the draw is fixed to the duck, although the factory also has
    // the crab.
    EXPECT_EQ(factory->GetLuckTreasure()->treasureType(), TreasureType::YellowDuck);
    EXPECT_TRUE(arrow->isShowing);
    EXPECT_EQ(arrow->targetTransform.Get(), start);

    // Two cracks before the pick-up: the arrow points at the later one.
    SpawnCrack("Crack1");
    Crack* second = SpawnCrack("Crack2");
    EXPECT_EQ(arrow->targetTransform.Get(), second->GetEntity());
    // A second of frames gives the watch on the hand time to go wrong; with an empty hand the
    // arrow must not move on.
    Run(1.0f);
    EXPECT_EQ(arrow->targetTransform.Get(), second->GetEntity()) << "nothing in the hand yet";
    // In the hand: both watches see it and lead to the table; later cracks are ignored.
    hand->EquipTreasure(TreasureType::YellowDuck, false);
    // The hand is watched over time and not by an event, so some frames have to pass before the
    // arrow moves.
    Run(0.6f);
    EXPECT_EQ(arrow->targetTransform.Get(), table);
    SpawnCrack("Crack3");
    EXPECT_EQ(arrow->targetTransform.Get(), table);
    // The wash ends (both steps run): to the exhibit slot.
    wash->OnEndWash.Invoke(hand->currentTreasure.Get());
    EXPECT_EQ(arrow->targetTransform.Get(), slots[0]->GetEntity());
    EXPECT_TRUE(tutorial->needTutorial());
    // Any slot's first change ends it, saved.
    slots[2]->SetExhibitingTreasure(TreasureType::YellowDuck);
    EXPECT_FALSE(arrow->isShowing);
    EXPECT_FALSE(tutorial->needTutorial());
    EXPECT_FALSE(factory->tutorialPending());
    ASSERT_TRUE(Stored().has_value());
    EXPECT_EQ((*Stored())["needTutorial"], false);
    // The tutorial must take its listeners off the slots when it ends, or a later exhibit would
    // run its last step again.
    EXPECT_EQ(slots[0]->OnExhibitTreasureChanged.Count(), 1u) << "only the test's own listener is left";
    EXPECT_EQ(slots[2]->OnExhibitTreasureChanged.Count(), 0u);

    // Done earlier: skipped, with one info line.
    TreasureSaveData done;
    done.needTutorial = false;
    // Loading a finished record leaves the arrow hidden.
    tutorial->Load(done);
    EXPECT_FALSE(arrow->isShowing);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Tutorial: Skipping tutorial..."), 1);
    // Neither the full run nor the skipped one may log a warning or an error.
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace treasuretest
