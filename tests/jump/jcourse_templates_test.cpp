// The course's scene pieces load cleanly, hold the data the game reads, and
// work once the scene connects them (a few references come from outside).

#include <gtest/gtest.h>

#include <set>

#include "core/tools/number_type.h"

#include "engine/log.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "games/jump/hud.h"
#include "games/jump/shoes.h"
#include "jcourse_fixture.h"
#include "ui/init/ui_init.h"

using namespace Jumps;
using jcoursetest::JumpCourseFixture;

namespace {

// The names complete both the template paths and the asset paths. Their order is the shop order:
// the price and slot tests below rely on it, so a new shoe belongs at its place by price.
const char* const kShoes[] = {"yellow", "red", "foot", "slipper", "wood", "crayon", "fish", "duck"};

class CourseTemplateTest : public JumpCourseFixture {
  protected:
    // Takes the bare template name and adds folder and ending. Without a parent the piece is
    // instantiated on its own.
    engine::Entity* Load(const std::string& name, engine::Entity* parent = nullptr) {
        return world->Instantiate(engine::TemplateRef{"templates/" + name + ".json"}, parent);
    }
};

TEST_F(CourseTemplateTest, EveryPieceLoadsWithoutWarnings) {
    // The capture must exist before the first piece is loaded, or warnings from loading would be
    // missed.
    engine::LogCapture log;
    for (const char* name : {"jump_course_stage", "jump_course_hud", "jump_course_boosts", "jump_course_ladder_panel",
                             "jump_course_shoe_shop", "jump_course_coin_pickup"})
        EXPECT_NE(Load(name), nullptr) << name;
    for (const char* shoe : kShoes) EXPECT_NE(Load(std::string("jump_course_shoe_") + shoe), nullptr) << shoe;
    // One frame lets the pieces run together, so complaints from their first update are caught as
    // well as those from loading.
    Frame();
    for (const auto& e : log.Entries())
        EXPECT_LT(static_cast<int>(e.level), static_cast<int>(engine::LogLevel::Warning)) << e.message;
}

TEST_F(CourseTemplateTest, ShoesAreSoldInRisingPricesWithRisingMultipliers) {
    // The starting values are limits too: the first shoe must cost more than 0 and multiply by
    // more than 1.0, so even the cheapest one is an improvement.
    int lastPrice = 0;
    float lastMultiplier = 1.0f;
    std::set<std::int64_t> ids;
    for (const char* name : kShoes) {
        auto shoe = world->LoadAsset<ShooseSO>(std::string("assets/jump/shoes_") + name + ".json");
        ASSERT_NE(shoe, nullptr) << name;
        EXPECT_GT(shoe->price, lastPrice) << name;
        EXPECT_GT(shoe->multiplier, lastMultiplier) << name;
        EXPECT_FALSE(shoe->worldTemplate.Empty());
        EXPECT_NE(shoe->shooseType, ShooseType::None);
        // insert() reports false in second when the id is already in the set, which turns a
        // duplicate into a failure naming no other state.
        EXPECT_TRUE(ids.insert(shoe->id).second) << "ids are unique";
        EXPECT_NE(shoe->id, jcoursetest::kCoinId);
        lastPrice = shoe->price;
        lastMultiplier = shoe->multiplier;
    }
    auto coinAsset = world->LoadAsset<Items::ItemSO>("assets/jump/course_coin.json");
    ASSERT_NE(coinAsset, nullptr);
    EXPECT_EQ(coinAsset->id, jcoursetest::kCoinId);
    EXPECT_GE(coinAsset->maxStack, 1000000000) << "coins are counted in large amounts";
}

TEST_F(CourseTemplateTest, TheStagePaysLaddersAndStepsAsAuthored) {
    engine::Entity* stage = Load("jump_course_stage");
    ASSERT_NE(stage, nullptr);
    std::vector<int> counts;
    // The argument true includes inactive objects, so hidden parts of the stage are checked as
    // well.
    for (CoinCube* c : stage->GetComponentsInChildren<CoinCube>(true)) {
        ASSERT_NE(c->coinData, nullptr);
        EXPECT_EQ(c->coinData->id, jcoursetest::kCoinId);
        EXPECT_NE(c->onCoinCollected, nullptr);
        counts.push_back(c->coinCount);
    }
    // The comparison covers order as well as amounts, so moving the cubes within the stage's
    // hierarchy can fail this test without any amount changing.
    EXPECT_EQ(counts, (std::vector<int>{1, 5, 10}));
    auto* ladders = stage->GetComponentInChildren<LadderSwitchManager>(true);
    ASSERT_NE(ladders, nullptr);
    ASSERT_EQ(ladders->ladderSwitches.size(), 2u);
    int lastPrice = 0;
    for (std::size_t i = 0; i < ladders->ladderSwitches.size(); ++i) {
        LadderSwitch* s = ladders->ladderSwitches[i].Get();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->ladderIndex, static_cast<int>(i)) << "the save uses indices as positions";
        EXPECT_GT(s->price, lastPrice);
        lastPrice = s->price;
        ASSERT_NE(s->ladder.Get(), nullptr);
        // Ladders start hidden; buying at the switch is what shows them.
        EXPECT_FALSE(s->ladder.Get()->ActiveSelf());
        ASSERT_NE(s->switchHat.Get(), nullptr);
    }
    auto* set = stage->GetComponentInChildren<MoveAlphaSet>(true);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->steps.size(), 4u);
    auto* timed = stage->GetComponentInChildren<OnTimeStep>(true);
    ASSERT_NE(timed, nullptr);
    ASSERT_NE(timed->step.Get(), nullptr);
    EXPECT_NE(timed->step.Get()->GetEntity(), timed->GetEntity()) << "the trigger stays while the step hides";
    auto* spawner = stage->GetComponentInChildren<ItemSpwaner>(true);
    ASSERT_NE(spawner, nullptr);
    // The spawner has its instance only after it has run, so a frame comes before the check.
    Frame();
    EXPECT_NE(spawner->currentInstance.Get(), nullptr) << "the spawner places its pick-up";
}

// The scene connects the panel's panel manager and inventory; a switch of the
// stage then opens it with its price and sells its ladder.
TEST_F(CourseTemplateTest, AStageSwitchOpensTheLadderPanelAndSellsItsLadder) {
    Items();
    engine::Entity* player = Player({0, 5, 0});
    auto* inventory = player->GetComponent<Items::Inventory>();
    // Exactly the first ladder's price, so the sale must leave 0 coins.
    inventory->AddItem(jcoursetest::kCoinId, 100);
    engine::Entity* panel = nullptr;
    Make("UI", [&](engine::Entity& root) {
        root.AddComponent<UI::PanelFrame::PanelManager>();
        panel = Load("jump_course_ladder_panel", &root);
        // Inside the lambda a failed ASSERT leaves just the lambda, and the test body goes on
        // after Make.
        ASSERT_NE(panel, nullptr);
        auto* p = panel->GetComponent<LadderUnlockPanel>();
        // These two references point outside the panel's template, so they are set here, before
        // InitChildUI is added to the root.
        p->panelManager = root.GetComponent<UI::PanelFrame::PanelManager>();
        p->inventory = inventory;
        root.AddComponent<UI::InitChildUI>();
    });
    engine::Entity* stage = Load("jump_course_stage");
    LadderSwitch* first = stage->GetComponentInChildren<LadderSwitchManager>(true)->ladderSwitches[0].Get();
    RunFor(0.2f);
    EXPECT_FALSE(panel->ActiveSelf());
    // The player steps onto the switch.
    auto* controller = player->GetComponent<engine::CharacterController>();
    const glm::vec3 onSwitch = first->GetEntity()->GetTransform().Position();
    // Move takes an offset, hence target minus current position. Moving the controller brings the
    // player onto the switch, and the frames that follow let the switch notice it and open the
    // panel.
    controller->Move(onSwitch - player->GetTransform().Position());
    RunFor(0.3f);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(panel->FindChild("Buy/Price")->GetComponent<engine::ui::Text>()->text, "100");
    // The sale runs through the button, so its connection is tested along with the payment and the
    // ladder's appearance.
    panel->FindChild("Buy")->GetComponent<engine::ui::Button>()->Press();
    EXPECT_EQ(Coins(*inventory), 0);
    EXPECT_TRUE(first->ladder.Get()->ActiveSelf());
}

TEST_F(CourseTemplateTest, TheShoeShopListsTheShoesInOrderWithTheFirstOnSale) {
    std::vector<std::shared_ptr<Items::ItemSO>> shoes;
    // The loaded objects are kept in shop order and handed to the item list, so the slots can be
    // compared with them by pointer further down.
    for (const char* name : kShoes) shoes.push_back(world->LoadAsset<ShooseSO>(std::string("assets/jump/shoes_") + name + ".json"));
    Items(shoes);
    engine::Entity* player = Player();
    auto* inventory = player->GetComponent<Items::Inventory>();
    ShoosePanel* shop = nullptr;
    Make("UI", [&](engine::Entity& root) {
        engine::Entity* panel = Load("jump_course_shoe_shop", &root);
        ASSERT_NE(panel, nullptr);
        shop = panel->GetComponent<ShoosePanel>();
        shop->itemFactory = items;
        shop->inventory = inventory;
        // The panel and its buttons hold separate inventory references; both must name the same
        // player, or the slots would show one inventory while purchases used another.
        panel->GetComponent<ShooseDisplayButton>()->inventory = inventory;
        root.AddComponent<UI::InitChildUI>();
    });
    ASSERT_EQ(shop->slotList.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        ShooseSlot* s = shop->SlotAt(i);
        EXPECT_EQ(s->data.get(), shoes[i].get());
        // With nothing owned, only slot 0 is open; the other seven wait for the shoe before them.
        EXPECT_EQ(s->IsLocked, i != 0) << i;
    }
    // The label holds the formatted price, so the expected text goes through the same formatter.
    // The cast holds because the list was filled with ShooseSO assets.
    EXPECT_EQ(shop->SlotAt(0)->bottomPriceText.Get()->text, Tools::NumberType::Format(static_cast<ShooseSO*>(shoes[0].get())->price));
}

}  // namespace
