// Cups, the dumbbell shop, tails and portals of the strength game in a small
// world made in code: the pay-once rules of the cups, the stand states and
// what a press charges, the buy button's open count, the labels, the tail
// gain, the portal board, and what a reload restores.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "character/input/character_input.h"
#include "character/regions/regions.h"
#include "core/events/event_bus.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/transform.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/world_text.h"
#include "games/run/treadmill.h"
#include "games/strong/strong_cups.h"
#include "games/strong/strong_levels.h"
#include "games/strong/strong_lift.h"
#include "games/strong/strong_shop.h"
#include "games/strong/strong_tails.h"
#include "shell/generals/floating_object.h"
#include "strong_fixture.h"
#include "ui/init/ui_init.h"
#include "ui/widgets/text_prompt.h"

namespace {

using strongtest::StrongFixture;
using State = Strongs::StrongShopButton::ShopState;

// Stand colours as the tests expect them: green for the stage in use, red for a disabled one,
// yellow for one that can be bought. They are compared with ==, so the yellow must hold the exact
// floats, 235/255 and 4/255, not rounded ones.
const glm::vec4 kGreen{0, 1, 0, 1};
const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kYellow{1, 0.92156863f, 0.015686275f, 1};

// Describes one shop stage. `index` is given to both the stand and its dumbbell, which is how the
// shop's stage number leads to the right model; `price` is in cups and `gain` becomes the base
// strength.
struct StageSpec {
    int index;
    int price;
    int gain;
};

// Fixture for cups, shop, tails and portals. A test may seed a save and set `withCups`, then calls
// World to build the objects and Load to run the first frame. The pointers belong to the current
// world, so after Restart they are stale until World and the test's own lookups set them again.
class StrongShop : public StrongFixture {
  protected:
    Strongs::StrongCupManager* cups = nullptr;
    Strongs::StrongOneTime* oneTime = nullptr;
    Strongs::StrongShopManager* shop = nullptr;
    Strongs::StrongLevelManager* levels = nullptr;
    Strongs::StrongTailManager* tails = nullptr;
    Strongs::StrongPortalManager* portals = nullptr;
    Strongs::StartPoint* start = nullptr;
    engine::Entity* player = nullptr;
    engine::BoxCollider* playerCollider = nullptr;
    Characters::CharacterInput* input = nullptr;
    engine::ui::Text* prompt = nullptr;
    engine::Entity* stands = nullptr;
    engine::Entity* levelRoot = nullptr;
    // Filled in the order of the specs, so a position equals a shop number only when the specs are
    // numbered from 0 without gaps, as in kFive.
    std::vector<Strongs::StrongShopButton*> stage;
    std::vector<Strongs::StrongLevel*> level;
    std::vector<engine::Entity*> slots;  // the player model's idle and lift slots
    // Has to be set before World, which reads it while making the levels. Restart leaves it alone,
    // so the next World makes cups with the same ids and the saved records find them again.
    std::set<int> withCups;               // levels made with their two cups
    std::map<int, Strongs::StrongOneTimeCup*> oneCup;
    std::map<int, Strongs::StrongTrippleCup*> tripleCup;

    // The cup-side managers, the player at (5, 0, 5) with its start point at
    // the origin, the prompt, the stands, `levelCount` levels numbered from 1
    // (each with a reset point at z = 10 x number), then the shop and level
    // managers and the save manager over all of them.
    void World(const std::vector<StageSpec>& specs = {}, int levelCount = 0,
               const std::function<void()>& beforeManagers = {}) {
        Managers();
        engine::Entity* cupSide = Make("CupManagers", [&](engine::Entity& e) {
            cups = e.AddComponent<Strongs::StrongCupManager>();
            oneTime = e.AddComponent<Strongs::StrongOneTime>();
            tails = e.AddComponent<Strongs::StrongTailManager>();
            portals = e.AddComponent<Strongs::StrongPortalManager>();
        });
        Make("Prompt", [&](engine::Entity& e) {
            prompt = e.AddComponent<engine::ui::Text>();
            e.AddComponent<UI::JumpTextPrompt>()->text = prompt;
        });
        player = Make("Player", [&](engine::Entity& e) {
            e.SetTag("Player");
            // The player begins away from the origin so that being sent to the start point there
            // is a visible move.
            e.GetTransform().SetPosition({5, 0, 5});
            playerCollider = e.AddComponent<engine::BoxCollider>();
            input = e.AddComponent<Characters::CharacterInput>();
            e.AddComponent<Characters::CharacterTelesport>()->playerTransform = &e;
        });
        Make("StartPoint", [&](engine::Entity& e) {
            start = e.AddComponent<Strongs::StartPoint>();
            start->telesport = player->GetComponent<Characters::CharacterTelesport>();
        });
        Make("Dumbbells", [&](engine::Entity& f) {
            for (const StageSpec& s : specs)
                Make("Dumbbell" + std::to_string(s.index), [&](engine::Entity& d) { d.AddComponent<Dumbbell>()->index = s.index; }, &f);
            f.AddComponent<DumbbellFactory>();
        });
        Make("Model", [&](engine::Entity& m) {
            engine::Entity* idle = world->CreateEntity("Idle", &m);
            engine::Entity* lift = world->CreateEntity("Lift", &m);
            slots = {idle, lift};
            auto* body = m.AddComponent<Strongs::StrongPlayerModel>();
            body->dumbbellIdleSlot = idle;
            body->dumbbellLiftSlot = lift;
        });
        stands = Make("Stands", [&](engine::Entity& root) {
            for (const StageSpec& s : specs)
                Make("Stand" + std::to_string(s.index), [&](engine::Entity& e) {
                    auto* b = e.AddComponent<Strongs::StrongShopButton>();
                    b->shopIndex = s.index;
                    b->price = s.price;
                    b->speedIncrease = s.gain;
                    b->speedAttribute = attribute;
                    auto* r = e.AddComponent<engine::MeshRenderer>();
                    e.AddComponent<Strongs::StrongShopEffect>()->rr = r;
                    stage.push_back(b);
                    // The floating model decides whether a stand gets a label: the label test adds
                    // a stand without one and expects it to be skipped.
                    Make("Show", [&](engine::Entity& f) { f.AddComponent<Generals::FloatingObject>(); }, &e);
                    Make("Region", [&](engine::Entity& t) { t.AddComponent<Strongs::StrongShopTrigger>(); }, &e);
                }, &root);
        });
        levelRoot = Make("Levels", [&](engine::Entity& root) {
            for (int n = 1; n <= levelCount; ++n)
                Make("Level" + std::to_string(n), [&](engine::Entity& e) {
                    engine::Entity* reset = world->CreateEntity("Reset", &e);
                    // Each level has its own reset position, so the place where the player lands
                    // tells which level was used: level 2 is at z = 20.
                    reset->GetTransform().SetPosition({0, 0, 10.0f * n});
                    auto* l = e.AddComponent<Strongs::StrongLevel>();
                    l->levelIndex = n;
                    l->resetPoint = reset;
                    // The amount equals the level number, which lets a payout be traced to its
                    // level: level 2 gives 2, its triple cup 6 and the doubled ad reward 4.
                    l->cupAmount = n;
                    level.push_back(l);
                    if (withCups.count(n)) MakeCups(n, e);
                }, &root);
        });
        // Last chance to add objects before the shop and level managers exist. The duplicate-stand
        // case uses it to place a second stand under `stands`.
        if (beforeManagers) beforeManagers();
        Make("ShopManagers", [&](engine::Entity& e) {
            shop = e.AddComponent<Strongs::StrongShopManager>();
            shop->buttonParent = stands;
            levels = e.AddComponent<Strongs::StrongLevelManager>();
            levels->levelParent = levelRoot;
            auto* models = e.AddComponent<Strongs::PlayerModelController>();
            models->playerModels.emplace_back(world->FindObjectOfType<Strongs::StrongPlayerModel>(true));
            auto* m = e.AddComponent<Strongs::StrongSaveManager>();
            // The shop and level managers sit on the same entity as the save manager, so `&e`
            // covers them. `cupSide` covers cups, one-time records, tails and portals; dropping it
            // would lose those on a reload.
            m->saveList = {managers, cupSide, &e};
        });
    }
    void Load() { Frame(); }
    // Returns the stored record, or an empty Json when nothing has been written, so a missing save
    // fails a comparison and not a dereference.
    engine::Json Saved() {
        auto s = Stored();
        return s ? *s : engine::Json();
    }
    static void Seed(const std::string& json) { LoadSaveSystem::SaveSystem::WriteStored(Strongs::kStrongSaveName, json); }
    // Leaves the scene (the save manager writes) and starts a fresh world.
    void Restart() {
        // Order matters here. Destroying the world makes its save manager write, Flush completes
        // that write before anything reads it, and the event bus, which outlives the world, is
        // then cleared of listeners that belonged to it.
        world.reset();
        LoadSaveSystem::SaveSystem::Flush();
        EventSystems::EventBus::Clear();
        // World appends to these containers. Without clearing them, stage[3] would still point at
        // a stand of the destroyed world.
        stage.clear();
        level.clear();
        oneCup.clear();
        tripleCup.clear();
        world = std::make_unique<engine::World>();
        world->CreateEmptyScene("Strong");
    }
    // Reads the stage number from the slot's last child. It returns -1 for a null slot, an empty
    // one or a child that is not a dumbbell, and no stage in these tests has that number.
    int DumbbellIn(const engine::Entity* slot) const {
        if (!slot || slot->Children().empty()) return -1;
        const Dumbbell* d = slot->Children().back()->GetComponent<Dumbbell>();
        return d ? d->index : -1;
    }
    // Expects a renderer on the stand. The stands made by World have one; those that single tests
    // add by hand do not, so they must not be passed here.
    static glm::vec4 ColorOf(Strongs::StrongShopButton* b) {
        return b->GetEntity()->GetComponent<engine::MeshRenderer>()->GetMaterial()->color;
    }

    // A one-time cup and its triple cup under the level object `l` of level
    // `n` (ids 100 + n, 200 + n), made with the level.
    void MakeCups(int n, engine::Entity& l) {
        // The first Make sets this pointer and the second hands it to the triple cup, so the
        // one-time cup has to be made first.
        Strongs::StrongOneTimeCup* one = nullptr;
        Make("Cup", [&](engine::Entity& e) {
            one = e.AddComponent<Strongs::StrongOneTimeCup>();
            // The two offsets keep the ids of both cup kinds apart: level 2 gets 102 and 202. The
            // ids are what a saved record is matched by, so changing them detaches the records
            // seeded in the tests.
            one->collectionData.id = 100 + n;
            Make("Text", [&](engine::Entity& t) {
                t.AddComponent<engine::ui::WorldText>();
                t.AddComponent<Strongs::CupText>();
            }, &e);
        }, &l);
        Make("Triple", [&](engine::Entity& e) {
            auto* triple = e.AddComponent<Strongs::StrongTrippleCup>();
            triple->collectionData.id = 200 + n;
            triple->strongOneTimeCup = one;
            tripleCup[n] = triple;
            Make("Text", [&](engine::Entity& t) {
                t.AddComponent<engine::ui::WorldText>();
                t.AddComponent<Strongs::CupText>();
            }, &e);
        }, &l);
        oneCup[n] = one;
    }
};

// Gains and prices differ from stage to stage, so an attribute value or a cup count points to one
// stage. A strength of 7, for example, can come from stage 3 alone.
const std::vector<StageSpec> kFive = {{0, 0, 1}, {1, 5, 2}, {2, 20, 4}, {3, 50, 7}, {4, 90, 11}};

// ---- cups --------------------------------------------------------------------------------

TEST_F(StrongShop, AOneTimeCupPaysOnceSendsThePlayerToTheStartAndStaysCollected) {
    withCups = {2};
    World({}, 2);
    Strongs::StrongOneTimeCup* cup = oneCup[2];
    Load();
    ASSERT_EQ(cup->cupAmount, 2) << "the level sets its cup's amount";
    cup->Collect_Save();
    // A second contact in the same frame must pay nothing, so the count stays at 2 and does not
    // reach 4.
    cup->Collect_Save();  // a double contact
    EXPECT_EQ(cups->cupCount, 2);
    EXPECT_EQ(prompt->GetText(), "成功领取奖杯x2");
    EXPECT_FALSE(cup->GetEntity()->ActiveSelf());
    EXPECT_TRUE(input->inputAction.Contains(Characters::ActionName::IdleAction)) << "the input is held while the player is moved";
    EXPECT_EQ(player->GetTransform().Position(), glm::vec3(0, 0, 0)) << "sent to the start pose";
    // Running 0.2 s passes the 0.1 s hold, after which the action that blocks the input has to be
    // gone. If it stayed, the player could no longer be steered.
    RunFor(0.2f);
    EXPECT_FALSE(input->inputAction.Contains(Characters::ActionName::IdleAction)) << "released after 0.1 s";

    Restart();
    // The cup is built again with the same id 102, so its saved record applies to the new object
    // and hides it on load.
    World({}, 2);
    cup = oneCup[2];
    Load();
    EXPECT_EQ(cups->cupCount, 2);
    EXPECT_FALSE(cup->GetEntity()->ActiveSelf()) << "hidden for good";
}

TEST_F(StrongShop, ATripleCupOffersThreeTimesPaysOnceAfterTheVideoAndThePanelForgetsIt) {
    withCups = {2};
    World({}, 3);
    Strongs::StrongOneTimeCup* one = oneCup[2];
    Strongs::StrongTrippleCup* triple = tripleCup[2];
    triple->multiplier = 3;
    engine::ui::Text* description = nullptr;
    engine::ui::Text* number = nullptr;
    engine::ui::Button* claim = nullptr;
    Strongs::TrippleCupPanel* panel = nullptr;
    Make("UI", [&](engine::Entity& ui) {
        ui.AddComponent<UI::InitChildUI>();
        Make("Panel", [&](engine::Entity& p) {
            panel = p.AddComponent<Strongs::TrippleCupPanel>();
            Make("Description", [&](engine::Entity& e) { description = e.AddComponent<engine::ui::Text>(); }, &p);
            Make("Number", [&](engine::Entity& e) { number = e.AddComponent<engine::ui::Text>(); }, &p);
            Make("Claim", [&](engine::Entity& e) { claim = e.AddComponent<engine::ui::Button>(); }, &p);
            panel->descriptionText = description;
            panel->numberText = number;
            panel->button = claim;
        }, &ui);
    });
    Load();
    Frame();
    EXPECT_EQ(one->GetEntity()->GetComponentInChildren<engine::ui::WorldText>()->text, "+2奖杯");
    EXPECT_EQ(triple->GetEntity()->GetComponentInChildren<engine::ui::WorldText>()->text, "+6奖杯");
    // The panel is closed by hand first, so that the next check proves that OpenPanel is what
    // activates it.
    panel->GetEntity()->SetActive(false);
    triple->OpenPanel();
    EXPECT_TRUE(panel->GetEntity()->ActiveSelf());
    EXPECT_EQ(description->GetText(), "观看视频领取\n三倍奖杯");
    EXPECT_EQ(number->GetText(), "x6");
    claim->onClick.Invoke();  // the video completes at once in test mode
    EXPECT_EQ(cups->cupCount, 6);
    EXPECT_FALSE(panel->GetEntity()->ActiveSelf()) << "the panel closes after a granted claim";
    EXPECT_FALSE(panel->strongTrippleCup.Get()) << "and forgets the cup";
    // Two separate guards are tried. The panel has dropped its cup and so has nothing to pay for,
    // and the collected triple cup itself refuses a direct contact. Without them the count would
    // pass 6.
    panel->OnVideoRewarded();  // a second reward on the same panel
    triple->Collect_Save();    // or a second contact
    EXPECT_EQ(cups->cupCount, 6) << "paid once";
    EXPECT_TRUE(one->GetEntity()->ActiveSelf()) << "the one-time cup stays";

    Restart();
    World({}, 3);
    one = oneCup[2];
    triple = tripleCup[2];
    Load();
    EXPECT_FALSE(triple->GetEntity()->ActiveSelf()) << "gone for good";
    EXPECT_TRUE(one->GetEntity()->ActiveSelf());
}

TEST_F(StrongShop, SavedCupRecordsThatNoCupRegistersAreKept) {
    // Record 101 belongs to the cup of level 1. Records 999 and 998 have no cup in this world, one
    // collected and one not, so that both values are seen to survive.
    Seed(R"({"oneTimeCollection": [{"id": 101, "isCollected": true}, {"id": 999, "isCollected": true},
                                   {"id": 998, "isCollected": false}]})");
    withCups = {1};
    World({}, 1);
    Strongs::StrongOneTimeCup* cup = oneCup[1];
    Load();
    EXPECT_FALSE(cup->GetEntity()->ActiveSelf());
    // Adding a cup writes the save, and this is where unclaimed records could be lost: the writer
    // has to join the registered cups with the records it loaded but could not place.
    cups->AddCup(1);  // a save point
    const engine::Json saved = Saved()["oneTimeCollection"];
    ASSERT_TRUE(saved.is_array());
    std::vector<std::pair<int, bool>> got;
    for (const auto& r : saved) got.emplace_back(r["id"].get<int>(), r["isCollected"].get<bool>());
    // Id 201 was not in the seed; it appears because the triple cup registers itself as not
    // collected. The unclaimed records follow in their seeded order, 999 before 998.
    const std::vector<std::pair<int, bool>> want = {{101, true}, {201, false}, {999, true}, {998, false}};
    EXPECT_EQ(got, want) << "registered records in order, then the kept ones";
}

TEST_F(StrongShop, TheAdCupPanelOffersTwiceTheCupOfTheFurthestLevel) {
    withCups = {1, 2};
    World({}, 3);
    Strongs::StrongOneTimeCup* first = oneCup[1];
    Strongs::StrongOneTimeCup* second = oneCup[2];
    Strongs::StrongAdCupPanel* panel = nullptr;
    engine::ui::Text* text = nullptr;
    Make("AdCup", [&](engine::Entity& e) {
        panel = e.AddComponent<Strongs::StrongAdCupPanel>();
        text = e.AddComponent<engine::ui::Text>();
        panel->text = text;
    });
    Load();
    struct Step {
        int maxLevel;
        bool collectFirst;
        int amount;
    };
    // Level 0 is not registered, so index 0 offers level 1; once its cup is
    // taken, index 0 finds no cup; index 2 offers level 2's cup.
    const Step steps[] = {{0, false, 2}, {0, true, 0}, {2, true, 4}, {3, true, 0}};
    // The steps build on one another, since the first cup stays collected from the second step on.
    // Level 2's cup gives 2 x 2 = 4, and level 3 was made without cups, so the offer there is 0.
    for (const Step& s : steps) {
        levels->maxLevelIndex = s.maxLevel;
        if (s.collectFirst) first->Collect_Save();
        EXPECT_EQ(panel->GetCupRewardAmount(), s.amount) << "max level " << s.maxLevel;
    }
    levels->maxLevelIndex = 2;
    // Switching the panel off and on makes it work out its text again; changing the level field
    // alone does not prove a refresh.
    panel->GetEntity()->SetActive(false);
    panel->GetEntity()->SetActive(true);
    EXPECT_EQ(text->GetText(), "x4");
    // One cup is already in the purse from level 1, so the reward raises the count from 1 to 5.
    // Comparing against the earlier count keeps the check independent of that.
    const int before = cups->cupCount;
    panel->OnButtonClick();
    EXPECT_EQ(cups->cupCount, before + 4);
    EXPECT_EQ(prompt->GetText(), "成功领取奖杯x4");
    EXPECT_TRUE(second->GetEntity()->ActiveSelf()) << "the ad reward takes no cup away";
}

// ---- dumbbell shop -------------------------------------------------------------------------

TEST_F(StrongShop, BuyingAStageAboveSetsTheStatesTheBaseGainAndTheDumbbell) {
    Seed(R"({"currentShopIndex": 1, "cups": 100})");
    World(kFive);
    Load();
    ASSERT_EQ(shop->currentShopIndex, 1);
    EXPECT_EQ(DumbbellIn(slots[0]), 1);
    EXPECT_FLOAT_EQ(attribute->Value(), 2.0f);
    // Stage 2 is skipped, and its price is not charged: 100 - 50 = 50, not 100 - 20 - 50 = 30.
    stage[3]->Press_Save();
    EXPECT_EQ(cups->cupCount, 50);
    EXPECT_EQ(Saved()["cups"], 50);
    EXPECT_EQ(Saved()["currentShopIndex"], 3);
    EXPECT_EQ(prompt->GetText(), "解锁成功，速度更快了");
    // A purchase disables every lower stage, including stage 2, which was never bought. Unlocked
    // means open for purchase and ignores the purse: stage 4 costs 90 and is Unlocked with 50 cups
    // left.
    const State want[] = {State::Disable, State::Disable, State::Disable, State::Using, State::Unlocked};
    const glm::vec4 colors[] = {kRed, kRed, kRed, kGreen, kYellow};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(stage[i]->currentState, want[i]) << "stage " << i;
        EXPECT_EQ(ColorOf(stage[i]), colors[i]) << "stage " << i;
    }
    // The gain replaces the former base and is not added to it: 7, where adding to stage 1's gain
    // would give 9.
    EXPECT_FLOAT_EQ(attribute->Value(), 7.0f) << "the base strength is the stage's gain";
    EXPECT_EQ(DumbbellIn(slots[0]), 3);
    EXPECT_EQ(DumbbellIn(slots[1]), 3);

    int opened = 0;
    EventSystems::EventBus::AddEventListener<Strongs::StrongShopButton*>(
        Strongs::StrongString::OnDombbellShopeOpen, events::ListenerId::Keyed(this, &opened),
        [&](Strongs::StrongShopButton* const&) { ++opened; });
    // The player enters the region of each stand in turn. Stands that are in use or disabled must
    // not raise the open event, so the count ends at 1.
    for (int i = 0; i < 5; ++i)
        stage[i]->GetEntity()->GetComponentInChildren<Strongs::StrongShopTrigger>()->OnTriggerEnter(*playerCollider);
    EXPECT_EQ(opened, 1) << "only stage 4 opens the buy button";
}

// Each row has 100 cups, more than the pressed stage costs, so a refusal cannot come from an empty
// purse and a wrong charge would be visible in the count.
TEST_F(StrongShop, APressThatBuysNothingChargesNothing) {
    struct Case {
        const char* what;
        const char* stored;
        int press;  // index into the stands
        bool duplicate;  // a second stand with the pressed one's number
    };
    const Case cases[] = {
        {"the starting stage", R"({"cups": 100})", 0, false},
        {"the stage in use", R"({"cups": 100, "currentShopIndex": 2})", 2, false},
        {"a stage below the one in use", R"({"cups": 100, "currentShopIndex": 3})", 1, false},
        {"a saved stage without a stand", R"({"cups": 100, "currentShopIndex": 9})", 3, false},
        {"the hidden one of two overlapping stands", R"({"cups": 100})", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Leaving the old world writes its save, so the seed has to come after the restart or it
        // would be overwritten. Restarting on the first pass too gives each row the same
        // beginning.
        Restart();
        Seed(c.stored);
        std::vector<StageSpec> specs = kFive;
        World(specs, 0, [&] {
            if (!c.duplicate) return;
            // A later stand with the same number replaces the earlier one in the shop.
            Make("Stand2b", [&](engine::Entity& e) {
                auto* b = e.AddComponent<Strongs::StrongShopButton>();
                // Same number as stand 2 of the specs, and not added to `stage`. So stage[2]
                // remains the earlier stand, which the shop has dropped, and pressing it must have
                // no effect.
                b->shopIndex = 2;
                b->price = 20;
                b->speedAttribute = attribute;
            }, stands);
        });
        Load();
        const int stageBefore = shop->currentShopIndex;
        // Clears the prompt, so a text that is present afterwards can only come from the press.
        prompt->SetText("");
        stage[c.press]->Press_Save();
        EXPECT_EQ(cups->cupCount, 100);
        EXPECT_EQ(shop->currentShopIndex, stageBefore);
        EXPECT_EQ(prompt->GetText(), "");
    }
}

TEST_F(StrongShop, TooFewCupsChangeNothingAndALoadAppliesTheStageWithoutCharging) {
    // Stage 2 costs 20 and the purse holds 10. A load that went through the purchase path would be
    // refused or change the purse, so the stage must be applied directly.
    Seed(R"({"cups": 10, "currentShopIndex": 2})");
    World(kFive);
    Load();
    EXPECT_EQ(cups->cupCount, 10) << "the load charges nothing";
    EXPECT_EQ(prompt->GetText(), "") << "and shows nothing";
    EXPECT_EQ(stage[2]->currentState, State::Using);
    EXPECT_EQ(ColorOf(stage[1]), kRed);
    EXPECT_FLOAT_EQ(attribute->Value(), 4.0f);
    EXPECT_EQ(DumbbellIn(slots[0]), 2);
    // Stage 4 costs 90 against 10 cups. The refusal shows its message and leaves both the purse
    // and the stage as they were.
    stage[4]->Press_Save();
    EXPECT_EQ(prompt->GetText(), "奖杯不足");
    EXPECT_EQ(cups->cupCount, 10);
    EXPECT_EQ(shop->currentShopIndex, 2);

    Restart();
    // Replaces the save that the restart has just written, which still named stage 2.
    Seed("{}");  // a fresh record
    World(kFive);
    Load();
    EXPECT_EQ(shop->currentShopIndex, 0) << "a fresh save applies stage 0";
    EXPECT_EQ(stage[0]->currentState, State::Using);
    EXPECT_EQ(ColorOf(stage[0]), kGreen);
    EXPECT_EQ(ColorOf(stage[1]), kYellow);
    EXPECT_FLOAT_EQ(attribute->Value(), 1.0f);
}

TEST_F(StrongShop, TheBuyButtonCountsOverlappingStandsAndHidesOnEveryPress) {
    // Stage 0 is free and in use, so the other two are open for purchase. The four-digit prices
    // also bring out the shortened number format on the button.
    World({{0, 0, 1}, {1, 1500, 2}, {2, 3000, 3}});
    engine::ui::Text* price = nullptr;
    Strongs::StrongShopUIButton* buy = nullptr;
    Make("UI", [&](engine::Entity& ui) {
        ui.AddComponent<UI::InitChildUI>();
        Make("Buy", [&](engine::Entity& e) {
            e.AddComponent<engine::ui::Button>();
            buy = e.AddComponent<Strongs::StrongShopUIButton>();
            Make("Price", [&](engine::Entity& t) { price = t.AddComponent<engine::ui::Text>(); }, &e);
            buy->priceText = price;
        }, &ui);
    });
    Load();
    engine::Entity* b = buy->GetEntity();
    auto trigger = [&](int i) { return stage[i]->GetEntity()->GetComponentInChildren<Strongs::StrongShopTrigger>(); };
    // Each entry raises the open count and the latest stand sets the price, so after both entries
    // the count is 2 and the price is stage 2's. The first exit lowers it to 1 and the button
    // stays; the second brings it to 0 and hides it.
    trigger(1)->OnTriggerEnter(*playerCollider);
    trigger(2)->OnTriggerEnter(*playerCollider);
    EXPECT_TRUE(b->ActiveSelf());
    EXPECT_EQ(price->GetText(), "解锁需要3.00K奖杯");
    trigger(1)->OnTriggerExit(*playerCollider);
    EXPECT_TRUE(b->ActiveSelf()) << "still inside the second volume";
    trigger(2)->OnTriggerExit(*playerCollider);
    EXPECT_FALSE(b->ActiveSelf());

    trigger(1)->OnTriggerEnter(*playerCollider);
    EXPECT_EQ(price->GetText(), "解锁需要1.50K奖杯");
    b->GetComponent<engine::ui::Button>()->onClick.Invoke();  // too few cups
    EXPECT_EQ(prompt->GetText(), "奖杯不足");
    EXPECT_FALSE(b->ActiveSelf()) << "a press hides the button also when it failed";
    EXPECT_EQ(buy->openCount, 0);
    // The press has already reset the count to 0 while the player still stands in the region, so
    // this exit has nothing left to take off. Going to -1 would make the next entry reach 0 and
    // keep the button hidden.
    trigger(1)->OnTriggerExit(*playerCollider);
    EXPECT_EQ(buy->openCount, 0) << "never below 0";
    trigger(1)->OnTriggerEnter(*playerCollider);
    EXPECT_TRUE(b->ActiveSelf()) << "re-entering shows it again";
}

TEST_F(StrongShop, TheShopTexts) {
    struct Case {
        int price;
        int gain;
        const char* button;
        const char* label;
    };
    // Numbers below 1000 are written in full; larger ones get two decimals and a K, M or B.
    // INT_MAX is 2147483647, which rounds to 2.15B and shows that the largest price does not
    // overflow.
    const Case cases[] = {{6, 2, "解锁需要6奖杯", "+2肌肉\n6奖杯"},
                          {1500, 12, "解锁需要1.50K奖杯", "+12肌肉\n1.50K奖杯"},
                          {INT_MAX, 1000000, "解锁需要2.15B奖杯", "+1.00M肌肉\n2.15B奖杯"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Strongs::ShopPriceText(c.price), c.button);
        EXPECT_EQ(Strongs::ShopLabelText(c.price, c.gain), c.label);
    }
}

TEST_F(StrongShop, LabelsAreMadeForStandsWithAFloatingModelAndTurnWithTheRegion) {
    World(kFive);
    // This stand has no floating model under it. It hangs under the same root as the others, so
    // the label maker does visit it and has to pass it by.
    Make("NoModel", [&](engine::Entity& e) { e.AddComponent<Strongs::StrongShopButton>()->shopIndex = 7; }, stands);
    engine::Entity* tmpl = Make("LabelTemplate", [&](engine::Entity& e) {
        e.AddComponent<engine::ui::WorldText>();
        e.AddComponent<Strongs::StrongShopMsg>();
    });
    tmpl->SetActive(false);
    Runs::BillBoardInRagion* region = nullptr;
    Make("Region", [&](engine::Entity& e) { region = e.AddComponent<Runs::BillBoardInRagion>(); });
    // Made last, because the labels are created along with this object, before any frame runs.
    // Stands and region must already exist at that point.
    Make("Labels", [&](engine::Entity& e) {
        auto* m = e.AddComponent<Strongs::StrongShopMsgMgr>();
        m->msgPrefab = tmpl;
        m->strongShopRoot = stands;
        m->offset = {0, 2.5f, 0};
        m->scale = 2.0f;
        m->billBoardInRagion = region;
    });
    ASSERT_EQ(region->billboardTransform.size(), 5u) << "the stand without a model gets none";
    for (int i = 0; i < 5; ++i) {
        engine::Entity* label = region->billboardTransform[i].Get();
        ASSERT_TRUE(label);
        // The label hangs under its stand, so the offset is a local position and the label moves
        // along with the stand.
        EXPECT_EQ(label->Parent(), stage[i]->GetEntity());
        EXPECT_EQ(label->GetTransform().LocalPosition(), glm::vec3(0, 2.5f, 0));
        EXPECT_EQ(label->GetComponent<engine::ui::WorldText>()->text, Strongs::ShopLabelText(kFive[i].price, kFive[i].gain));
    }
}

// ---- tails ---------------------------------------------------------------------------------

TEST_F(StrongShop, ABoughtTailIsWornAndMultipliesTheGainAndALateEquipButtonShowsIt) {
    Seed(R"({"cups": 30})");
    World();
    Strongs::StrongTails* holder = nullptr;
    std::vector<Strongs::StrongTail*> models;
    Make("Tails", [&](engine::Entity& h) {
        // Two tails with different values, so that the gain tells which one is worn: 1.5 for
        // Normal and 2 for Rare.
        for (auto [type, value] : {std::pair{Strongs::TailType::Normal, 1.5f}, std::pair{Strongs::TailType::Rare, 2.0f}})
            Make("Tail", [&](engine::Entity& t) {
                auto* m = t.AddComponent<Strongs::StrongTail>();
                m->tailType = type;
                m->tailValue = value;
                models.push_back(m);
            }, &h);
        holder = h.AddComponent<Strongs::StrongTails>();
        holder->speedAttribute = attribute;
    });
    Strongs::STailSet* set = nullptr;
    Strongs::SPurchaseTailButton* buy = nullptr;
    engine::ui::Text* priceText = nullptr;
    Make("Board", [&](engine::Entity& ui) {
        ui.AddComponent<UI::InitChildUI>();
        Make("Card", [&](engine::Entity& c) {
            set = c.AddComponent<Strongs::STailSet>();
            set->tailType = Strongs::TailType::Rare;
            set->price = 20;
            priceText = c.AddComponent<engine::ui::Text>();
            set->priceText = priceText;
            // The button is given neither a tail nor a price. Both are set on the card above it,
            // so the button has to stay below an STailSet.
            Make("Buy", [&](engine::Entity& b) {
                b.AddComponent<engine::ui::Button>();
                buy = b.AddComponent<Strongs::SPurchaseTailButton>();
            }, &c);
        }, &ui);
    });
    Load();
    EXPECT_EQ(priceText->GetText(), "x20");
    buy->OnPurchaseButtonClick();
    // The purchase takes 20 of 30 cups and equips the tail in the same step: with a base of 1 the
    // gain becomes 1 x 2. The 10 cups left are too few for the second press, which must change
    // nothing.
    EXPECT_EQ(cups->cupCount, 10);
    EXPECT_EQ(prompt->GetText(), "已解锁尾巴");
    EXPECT_EQ(tails->currentTailType, Strongs::TailType::Rare);
    EXPECT_FALSE(models[0]->GetEntity()->ActiveSelf());
    EXPECT_TRUE(models[1]->GetEntity()->ActiveSelf());
    EXPECT_FLOAT_EQ(attribute->Value(), 2.0f) << "gain x tail value";
    buy->OnPurchaseButtonClick();
    EXPECT_EQ(prompt->GetText(), "奖杯不足");
    EXPECT_EQ(cups->cupCount, 10);

    // An equip button made after the load's equip event reads the current tail.
    engine::ui::Text* label = nullptr;
    engine::ui::Button* equip = nullptr;
    Make("Equip", [&](engine::Entity& e) {
        equip = e.AddComponent<engine::ui::Button>();
        auto* eb = e.AddComponent<Strongs::SEquipTailButton>();
        label = e.AddComponent<engine::ui::Text>();
        eb->text = label;
        // The purchase's equip event is long past, so the button cannot wait for one. InitUI has
        // to read the current tail from the manager and set the label and the disabled state
        // itself.
        eb->InitUI();
    }, set->GetEntity());
    EXPECT_EQ(label->GetText(), "已装备");
    EXPECT_FALSE(equip->IsInteractable());

    Restart();
    World();
    // The new world has no tail models of its own, so the test makes the rare one again before the
    // load. The saved type then finds a model whose value can apply.
    Make("Tails", [&](engine::Entity& h) {
        Make("Tail", [&](engine::Entity& t) {
            auto* m = t.AddComponent<Strongs::StrongTail>();
            m->tailType = Strongs::TailType::Rare;
            m->tailValue = 2.0f;
        }, &h);
        h.AddComponent<Strongs::StrongTails>()->speedAttribute = attribute;
    });
    Load();
    EXPECT_EQ(tails->currentTailType, Strongs::TailType::Rare) << "restored";
    EXPECT_FLOAT_EQ(attribute->Value(), 2.0f);
    EXPECT_EQ(cups->cupCount, 10);
}

TEST_F(StrongShop, AnEquipButtonWithoutATailSetLogsItsPlace) {
    World();
    Load();
    // The capture has to exist before the button is set up, or the message is written before
    // anyone counts it. The logged place is the object's name followed by its parent's.
    engine::LogCapture log;
    Make("Row", [&](engine::Entity& row) {
        Make("Equip", [&](engine::Entity& e) {
            e.AddComponent<engine::ui::Button>();
            e.AddComponent<Strongs::SEquipTailButton>()->InitUI();
        }, &row);
    });
    EXPECT_EQ(log.Count("Equip/Row 没有找到STailSet组件"), 1);
}

// ---- portals -------------------------------------------------------------------------------

TEST_F(StrongShop, APortalIsLockedUntilItsLevelThenBoughtOnceAndLeadsToTheNextLevel) {
    Seed(R"({"cups": 3500})");
    World({}, 3);
    Strongs::StrongPortalSet* sets[2] = {};
    engine::ui::Button* go[2] = {};
    engine::ui::Button* purchase[2] = {};
    engine::ui::Text* priceText = nullptr;
    Make("Board", [&](engine::Entity& ui) {
        ui.AddComponent<UI::InitChildUI>();
        for (int i = 0; i < 2; ++i)
            Make("Portal", [&](engine::Entity& p) {
                auto* s = p.AddComponent<Strongs::StrongPortalSet>();
                // A portal leads to the level after its own number: portal 1 to level 2, portal 3
                // to level 4, while World makes three levels.
                s->levelIndex = i == 0 ? 1 : 3;  // portal 3 leads to a level that is not there
                s->price = 1500;
                Make("Buy", [&](engine::Entity& b) {
                    purchase[i] = b.AddComponent<engine::ui::Button>();
                    b.AddComponent<Strongs::SPurchasePortalButton>();
                }, &p);
                Make("Go", [&](engine::Entity& b) {
                    go[i] = b.AddComponent<engine::ui::Button>();
                    b.AddComponent<Strongs::SPortalButton>();
                }, &p);
                s->purchaseButton = purchase[i];
                s->portalButton = go[i];
                if (i == 0) {
                    priceText = p.AddComponent<engine::ui::Text>();
                    s->priceText = priceText;
                }
                sets[i] = s;
            }, &ui);
    });
    Load();
    using PT = Strongs::StrongPortalSet::PortalType;
    EXPECT_EQ(priceText->GetText(), "x1.50K");
    EXPECT_EQ(sets[0]->State(), PT::Lock);
    // Assigning the field raises no event, so it is invoked by hand. The field is set first so
    // that a listener reading the manager sees the same value as the argument.
    levels->maxLevelIndex = 3;
    levels->onMaxLevelIndexChanged.Invoke(3);
    EXPECT_EQ(sets[0]->State(), PT::CanPurchase);
    purchase[0]->onClick.Invoke();
    // The second click meets an unlocked portal and must not charge again: 3500 - 1500 = 2000,
    // where a second payment would leave 500.
    purchase[0]->onClick.Invoke();
    EXPECT_EQ(cups->cupCount, 2000) << "bought once";
    EXPECT_EQ(prompt->GetText(), "已解锁关卡2");
    EXPECT_EQ(sets[0]->State(), PT::UnLock);
    go[0]->GetEntity()->SetActive(true);
    go[0]->onClick.Invoke();
    RunFor(0.1f);
    EXPECT_EQ(player->GetTransform().Position(), glm::vec3(0, 0, 20)) << "the reset point of level 2";

    // The highest level reached is already 3, so this portal is open for purchase, and 2000 cups
    // cover its 1500. It can be bought although the level behind it does not exist.
    purchase[1]->onClick.Invoke();
    ASSERT_EQ(sets[1]->State(), PT::UnLock);
    engine::LogCapture log;
    go[1]->onClick.Invoke();
    RunFor(0.1f);
    EXPECT_EQ(log.Count("PortalButton clicked for level 3"), 1);
    // The click is logged but the line for a found level is not, which shows that the button stops
    // after the failed lookup and does not move the player.
    EXPECT_EQ(log.Count("StrongLevel found"), 0);
    EXPECT_EQ(player->GetTransform().Position(), glm::vec3(0, 0, 20)) << "a missing level does nothing more";

    Restart();
    World({}, 3);
    Load();
    // The unlocked portals are saved under their own level numbers, not those of the levels they
    // lead to. Portal 1 appears once despite its two clicks.
    EXPECT_EQ(portals->unLockPortals, (std::vector<int>{1, 3}));
}

}  // namespace
