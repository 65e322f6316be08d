// Item grids and UI singletons.

#include <gtest/gtest.h>

#include <memory>

#include "engine/entity.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/world.h"
#include "ui/grid/color_items.h"
#include "ui/grid/singleton_ui.h"

namespace gridtest {

using namespace UI::GridPanel;

// Checks an item grid that makes one slot per data item from a template, finds slots by id and
// passes the selected one to a display, and checks UI singletons. The fixture assembles the panel
// while it is inactive and activates it at the end. A test then fills dataList and calls InitUI,
// after which turning a slot's toggle on drives the selection. CurrentSlot and CurrentData must
// agree after each step.
class GridTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world = std::make_unique<engine::World>();
        world->CreateEmptyScene("Test");
        panel = world->CreateEntity("Panel");
        panel->SetActive(false);
        panel->AddComponent<engine::ui::ToggleGroup>();
        tpl = world->CreateEntity("Template", panel);
        // The template stays hidden, yet the slots made from it must come out active, which the
        // first test checks.
        tpl->SetActive(false);
        tpl->AddComponent<engine::ui::Toggle>();
        tpl->AddComponent<ColorItemSlot>();
        slots = world->CreateEntity("Slots", panel);
        displayEntity = world->CreateEntity("Display", panel);
        display = displayEntity->AddComponent<ColorItemDisplay>();
        grid = panel->AddComponent<ColorItemGrid>();
        // Otherwise the build might select a slot itself, and the tests that count changes or
        // expect no current slot need a neutral start.
        grid->selectFirst = false;
        grid->slotTemplate.Reset(tpl);
        grid->slotParent.Reset(slots);
        grid->display.Reset(displayEntity);
        panel->SetActive(true);
    }
    std::shared_ptr<ColorItemSO> Item(std::int64_t id) {
        auto i = std::make_shared<ColorItemSO>();
        i->id = id;
        i->displayName = "item" + std::to_string(id);
        return i;
    }
    engine::ui::Toggle* ToggleOf(ColorItemSlot* s) {
        return s->GetEntity()->GetComponent<engine::ui::Toggle>();
    }

    std::unique_ptr<engine::World> world;
    engine::Entity *panel, *tpl, *slots, *displayEntity;
    ColorItemDisplay* display;
    ColorItemGrid* grid;
};

TEST_F(GridTest, BuildsOneSlotPerItemAndTheLaterDuplicateIdWins) {
    // Ids 1, 2, 2 still give three slots. Only the look-up by id is affected: id 2 leads to the
    // child at index 2, not the one at index 1.
    grid->dataList = {Item(1), Item(2), Item(2)};
    grid->InitUI();
    ASSERT_EQ(grid->slotList.size(), 3u);
    EXPECT_EQ(slots->ChildCount(), 3u);
    auto* last = grid->GetSlotById<ColorItemSlot>(2);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetEntity(), slots->Child(2));
    EXPECT_EQ(grid->GetSlotById<ColorItemSlot>(7), nullptr);
    EXPECT_EQ(grid->CurrentSlot(), nullptr);  // nothing selected by the build
    EXPECT_TRUE(last->GetEntity()->ActiveSelf());
}

TEST_F(GridTest, EmptyListBuildsNothing) {
    // dataList was never filled. Looking up id 0 must then give null and not some default slot.
    grid->InitUI();
    EXPECT_TRUE(grid->slotList.empty());
    EXPECT_EQ(grid->GetSlotById<ColorItemSlot>(0), nullptr);
}

TEST_F(GridTest, SelectingASlotShowsItAndTheGroupKeepsOneOn) {
    grid->dataList = {Item(1), Item(2)};
    grid->InitUI();
    auto* s1 = grid->GetSlotById<ColorItemSlot>(1);
    auto* s2 = grid->GetSlotById<ColorItemSlot>(2);
    // Counts what the display reports, so an extra notification shows even where the final state
    // is right.
    int changes = 0;
    display->OnDataChanged.Add(events::ListenerId::Keyed(display, &changes),
                               [&](ISlot<ColorItemSO>*) { ++changes; });
    ToggleOf(s1)->SetIsOn(true);
    EXPECT_EQ(display->CurrentData()->id, 1);
    ToggleOf(s2)->SetIsOn(true);  // s1 turns off, which the slot ignores
    EXPECT_FALSE(ToggleOf(s1)->IsOn());
    EXPECT_EQ(display->CurrentData()->id, 2);
    EXPECT_EQ(grid->CurrentSlot(), s2);
    // One change per selection. Had s1 turning off been passed on as well, the count would be
    // higher.
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(displayEntity->ActiveSelf());
    // a slot that can't be selected closes the display
    s1->InvokeSelectedWithNull();
    // Emptying the selection clears the data, the current slot and the display's visibility
    // together.
    EXPECT_EQ(display->CurrentData(), nullptr);
    EXPECT_EQ(grid->CurrentSlot(), nullptr);
    EXPECT_FALSE(displayEntity->ActiveSelf());
    // Closing counts as a change too, so a listener of OnDataChanged must accept a null slot.
    EXPECT_EQ(changes, 3);
}

TEST_F(GridTest, WithoutADisplaySelectionChangesNothing) {
    // Removed before InitUI, so the slots are built with no display to report to.
    grid->display.Reset();
    grid->dataList = {Item(1)};
    grid->InitUI();
    ToggleOf(grid->GetSlotById<ColorItemSlot>(1))->SetIsOn(true);
    // The toggle is on, but without a display the grid records no current slot.
    EXPECT_EQ(grid->CurrentSlot(), nullptr);
}

// A type of its own gives this test its own instance, which the first check needs to find empty.
class Ladder : public Tools::Singletons::SingletonUI<Ladder> {};

TEST(SingletonUI, FirstStaysTheInstanceTheSecondRemovesItselfAndAGoneOneIsReplaced) {
    auto world = std::make_unique<engine::World>();
    world->CreateEmptyScene("Test");
    EXPECT_EQ(Ladder::Instance(), nullptr);
    auto* first = world->CreateEntity("First")->AddComponent<Ladder>();
    first->InitUI();
    auto* secondEntity = world->CreateEntity("Second");
    secondEntity->AddComponent<Ladder>()->InitUI();
    // The second component's entity is looked for only after a step has given its removal time to
    // take effect.
    world->Step(0.02f);
    EXPECT_EQ(Ladder::Instance(), first);
    EXPECT_EQ(world->Find("Second"), nullptr);
    world->Destroy(first->GetEntity());
    // A destroyed instance must read as null and not as a stale pointer; this also frees the place
    // for the third.
    EXPECT_EQ(Ladder::Instance(), nullptr);
    auto* third = world->CreateEntity("Third")->AddComponent<Ladder>();
    third->InitUI();
    EXPECT_EQ(Ladder::Instance(), third);
}

}  // namespace gridtest
