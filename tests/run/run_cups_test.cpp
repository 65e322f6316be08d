// Trophies, one-time pick-ups, the speed shop, tails and portals in a small
// world: the numbers as tables, the purchase rules, the pay-once rule of the
// pick-ups, and what a load restores. A stand-in lane manager and lane give
// the furthest lane, the restart points and the portal targets.

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "character/regions/regions.h"
#include "engine/log.h"
#include "engine/render/renderer.h"
#include "engine/transform.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/world_text.h"
#include "games/run/cups.h"
#include "games/run/lane_points.h"
#include "games/run/pets.h"
#include "games/run/portals.h"
#include "games/run/speed_shop.h"
#include "games/run/tails.h"
#include "cup_test.h"
#include "run_fixture.h"
#include "ui/init/ui_init.h"
#include "ui/widgets/text_prompt.h"

namespace runtest {
namespace {

// A lane manager: furthest index and one teleport point per lane index.
class FakeLanes : public engine::Component, public Runs::ILaneProgress {
  public:
    // A write to this field raises no event, unlike Reach; it suits a state that should be in
    // place before the load.
    int furthest = 0;
    std::map<int, engine::Ref<engine::Entity>> points;
    events::Multicast<void(int)> changed;
    events::Multicast<void()> loaded;

    int FurthestLevelIndex() const override { return furthest; }
    // An index without an entry gives null, which is how a test sets up a portal that leads to no
    // lane.
    engine::Entity* LaneTeleportPoint(int i) const override {
        auto it = points.find(i);
        return it == points.end() ? nullptr : it->second.Get();
    }
    events::Multicast<void(int)>& FurthestLevelChanged() override { return changed; }
    events::Multicast<void()>& LanesLoaded() override { return loaded; }
    // Sets the index before raising the event, so a listener that asks for the furthest lane
    // already gets the new one.
    void Reach(int i) {
        furthest = i;
        changed.Invoke(i);
    }
};

// A lane object with its restart point.
class FakeLane : public engine::Component, public Runs::ILaneRestartPoint {
  public:
    engine::Ref<engine::Entity> restart;
    engine::Entity* LaneRestartPoint() const override { return restart.Get(); }
};

// The usual order in a test is Seed, Shop, the scene's own objects, Load, then the action and
// Saved. The record is read in the frame that Load runs, so a seed or an object that comes later
// takes no part in it.
class RunCups : public RunFixture {
  protected:
    Runs::CupManager* cups = nullptr;
    Runs::OneTimeManager* oneTime = nullptr;
    Runs::SpeedShopManager* shop = nullptr;
    Runs::TailManager* tails = nullptr;
    Runs::PortalManager* portals = nullptr;
    FakeLanes* lanes = nullptr;
    engine::ui::Text* prompt = nullptr;
    engine::Entity* pads = nullptr;
    std::vector<Runs::ShopButton*> stages;

    // The run managers with the trophy parts under the save manager; stage
    // pads (price, speed) when given.
    void Shop(const std::vector<std::pair<int, int>>& padSpecs = {}) {
        // The messages for the player end up in this text, where the tests read them.
        Make("Prompt", [&](engine::Entity& e) {
            prompt = e.AddComponent<engine::ui::Text>();
            e.AddComponent<UI::JumpTextPrompt>()->text = prompt;
        });
        // The pads come before the managers because the shop manager is given their parent. Their
        // index is the position in the list, so the list is also the order of the stages.
        pads = Make("Pads", [&](engine::Entity& p) {
            for (std::size_t i = 0; i < padSpecs.size(); ++i)
                Make("Pad" + std::to_string(i), [&](engine::Entity& e) {
                    auto* b = e.AddComponent<Runs::ShopButton>();
                    b->shopIndex = static_cast<int>(i);
                    b->price = padSpecs[i].first;
                    b->speedIncrease = padSpecs[i].second;
                    stages.push_back(b);
                    e.AddComponent<engine::MeshRenderer>();
                    e.AddComponent<Runs::ChangeShopButtonColor>()->buttonRenderer = e.GetComponent<engine::MeshRenderer>();
                }, &p);
        });
        managers = Make("RunManagers", [&](engine::Entity& e) {
            attribute = e.AddComponent<Runs::SpeedAttribute>();
            points = e.AddComponent<Runs::SpeedValue>();
            respawn = e.AddComponent<Runs::RespawnSystem>();
            respawn->speedAttribute = attribute;
            respawn->speedValue = points;
            cups = e.AddComponent<Runs::CupManager>();
            oneTime = e.AddComponent<Runs::OneTimeManager>();
            e.AddComponent<Runs::TripleClaimCupManager>();
            shop = e.AddComponent<Runs::SpeedShopManager>();
            shop->buttonParent = pads;
            tails = e.AddComponent<Runs::TailManager>();
            portals = e.AddComponent<Runs::PortalManager>();
            lanes = e.AddComponent<FakeLanes>();
            auto* m = e.AddComponent<Runs::RunSaveManager>();
            // The save manager's own entity is listed, and it also carries the trophy, pick-up,
            // shop, tail and portal managers.
            m->saveList.emplace_back(&e);
        });
        // Only possible now: the pads were made before the speed attribute existed.
        for (Runs::ShopButton* b : stages) b->speedAttribute = attribute;
    }
    // Loads (the first frame) and returns the stored record after the next save.
    void Load() { Frame(); }
    // The flush makes sure that a save still under way has reached the store before it is read.
    // With no record at all the result is a null value, not an empty object.
    engine::Json Saved() {
        LoadSaveSystem::SaveSystem::Flush();
        auto s = Stored();
        return s ? *s : engine::Json();
    }
    void Seed(const std::string& json) { LoadSaveSystem::SaveSystem::WriteStored(Runs::kRunSaveName, json); }

    // A pick-up under a lane whose restart point is at `restartAt`.
    Runs::OneTimeCollectionCup* PickUp(int id, int amount, glm::vec3 restartAt = {0, 0, 3}) {
        // The pick-up is a child of the lane, and the lane carries the restart point to which a
        // claim sends the player. The id links the pick-up to its saved record.
        Runs::OneTimeCollectionCup* cup = nullptr;
        Make("Lane", [&](engine::Entity& lane) {
            // A child of the lane, but placed by world position, so restartAt is where the player
            // should end up.
            engine::Entity* restart = world->CreateEntity("Restart", &lane);
            restart->GetTransform().SetPosition(restartAt);
            lane.AddComponent<FakeLane>()->restart = restart;
            Make("Cup", [&](engine::Entity& e) {
                cup = e.AddComponent<Runs::OneTimeCollectionCup>();
                cup->collectionData.id = id;
                cup->cupAmount = amount;
            }, &lane);
        });
        return cup;
    }
    // The panel has one text and two claim buttons and sits under a parent with InitChildUI. The
    // text is handed out through the pointer parameter, so a test can read the amount on offer.
    Runs::CupRewardPanel* RewardPanel(engine::ui::Text** number) {
        Runs::CupRewardPanel* panel = nullptr;
        Make("UI", [&](engine::Entity& ui) {
            ui.AddComponent<UI::InitChildUI>();
            Make("Reward", [&](engine::Entity& e) {
                panel = e.AddComponent<Runs::CupRewardPanel>();
                *number = e.AddComponent<engine::ui::Text>();
                panel->numberText = *number;
                Make("Normal", [&](engine::Entity& b) { panel->normalClaimButton = b.AddComponent<engine::ui::Button>(); }, &e);
                Make("Triple", [&](engine::Entity& b) { panel->tripleClaimButton = b.AddComponent<engine::ui::Button>(); }, &e);
            }, &ui);
        });
        return panel;
    }
};

// ---- trophies ----------------------------------------------------------------------------

TEST_F(RunCups, AddAndRemoveRaiseTheCountSaturateAndSave) {
    Shop();
    Load();
    // The steps are checked by a helper shared through cup_test.h; it gets the reading of the
    // store as a function, so it can look at the record after each step it wants to check.
    cuptest::ExpectCountStepsSaturateRaiseAndSave(*cups, [&] { return Saved(); });
}

TEST_F(RunCups, AStoredNegativeCountLoadsAsZeroWithOneWarning) {
    Seed(R"({"cups": -3})");
    engine::LogCapture log;
    Shop();
    // Starts at -1, so that a raised 0 can be told from no event at all.
    int raised = -1;
    // Has to be added before Load, because the event comes during the first frame.
    cups->onCupCountChanged.Add(events::ListenerId::Keyed(this, &raised), [&](int c) { raised = c; });
    Load();
    EXPECT_EQ(cups->cupCount, 0);
    EXPECT_EQ(raised, 0) << "the load raises the count";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "CupManager"), 1);
}

TEST_F(RunCups, AdTrophyAmounts) {
    struct Case {
        int furthest;
        std::vector<int> list;
        int amount;
    };
    // The furthest index picks the entry, cut to the last one, and the amount is twice that entry:
    // index 1 reads 6 and gives 12, index 5 uses the last entry 7 and gives 14. With no lane
    // reached or an empty list the amount is 1, and doubling INT_MAX stays at INT_MAX.
    const Case cases[] = {{0, {5, 6, 7}, 1}, {1, {5, 6, 7}, 12}, {2, {5, 6, 7}, 14}, {5, {5, 6, 7}, 14},
                          {-1, {5}, 1},       {3, {INT_MAX}, INT_MAX}, {3, {}, 1}};
    for (const Case& c : cases) EXPECT_EQ(Runs::CupRules::AdCupAmount(c.furthest, c.list), c.amount) << c.furthest;

    Shop();
    Load();
    Runs::AdCupPanel* panel = nullptr;
    engine::ui::Text* text = nullptr;
    Make("AdCup", [&](engine::Entity& e) {
        panel = e.AddComponent<Runs::AdCupPanel>();
        text = e.AddComponent<engine::ui::Text>();
        panel->text = text;
    });
    EXPECT_EQ(text->text, "x1") << "shown when the panel becomes active";
    // Index 5 is past the list of three, so the last entry 3 counts and pays 6.
    lanes->Reach(5);
    panel->cupRewardList = {1, 2, 3};
    panel->GetCupReward();
    EXPECT_EQ(cups->cupCount, 6);
    EXPECT_EQ(prompt->text, "成功领取奖杯x6");
    // An empty list pays 1 with one error line instead of reading before the list.
    panel->cupRewardList.clear();
    engine::LogCapture log;
    panel->GetCupReward();
    EXPECT_EQ(cups->cupCount, 7);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "AdCupPanel"), 1);
}

TEST_F(RunCups, TheAdTrophyButtonPaysOncePerClickAfterTheVideo) {
    Shop();
    Runs::AdCupPanel* panel = nullptr;
    engine::ui::Button* button = nullptr;
    Make("UI", [&](engine::Entity& ui) {
        // Sets up the panels below it, through which the watch button gets its handler.
        ui.AddComponent<UI::InitChildUI>();
        Make("AdCup", [&](engine::Entity& e) {
            panel = e.AddComponent<Runs::AdCupPanel>();
            panel->text = e.AddComponent<engine::ui::Text>();
            panel->cupRewardList = {1, 2, 3};
            Make("Watch", [&](engine::Entity& b) { button = b.AddComponent<engine::ui::Button>(); }, &e);
            panel->button = button;
        }, &ui);
    });
    Load();
    // The third entry of the list is 3, so each video pays 6.
    lanes->Reach(2);
    button->onClick.Invoke();  // the video completes at once in test mode
    EXPECT_EQ(cups->cupCount, 6);
    EXPECT_EQ(prompt->text, "成功领取奖杯x6");
    panel->InitUI();  // a second set-up replaces the first binding
    // If the second set-up had added a handler instead of replacing it, this click would pay twice
    // and the count would be 18.
    button->onClick.Invoke();
    EXPECT_EQ(cups->cupCount, 12) << "one payment a click";
}

// ---- one-time pick-ups ---------------------------------------------------------------

TEST_F(RunCups, APickUpPaysOnceNormalOrTripleAndSendsThePlayerBack) {
    Shop();
    engine::Entity* player = Make("Player", [](engine::Entity& e) { e.AddComponent<Characters::CharacterTelesport>(); });
    // The teleporter moves the entity named here, which is the player itself.
    player->GetComponent<Characters::CharacterTelesport>()->playerTransform = player;
    // The restart points differ, at z 30 and z 60, so the player's position tells which lane a
    // claim used.
    Runs::OneTimeCollectionCup* a = PickUp(1, 2, {0, 0, 30});
    Runs::OneTimeCollectionCup* b = PickUp(2, 2, {0, 0, 60});
    engine::ui::Text* number = nullptr;
    Runs::CupRewardPanel* panel = RewardPanel(&number);
    Load();

    // The normal claim pays the amount once; a second press pays nothing.
    a->Collect();
    EXPECT_EQ(number->text, "x2");
    EXPECT_TRUE(panel->GetEntity()->ActiveSelf());
    panel->normalClaimButton->Press();
    // Calls the handler itself as a second press would, although the panel is already closed. The
    // payment must not depend on the button being out of reach.
    panel->NormalClaim();
    EXPECT_EQ(cups->cupCount, 2) << "a double press pays once";
    EXPECT_FALSE(a->GetEntity()->ActiveSelf());
    EXPECT_FALSE(panel->GetEntity()->ActiveSelf());
    EXPECT_NEAR(player->GetTransform().Position().z, 30.0f, 1e-3f) << "back at the lane's restart point";
    // The panel still holds the first pick-up from before, so the closed panel is the real sign
    // that nothing was offered.
    a->Collect();
    EXPECT_EQ(panel->oneTimeCollectionCup.Get(), a) << "a collected pick-up is not offered again";
    EXPECT_FALSE(panel->GetEntity()->ActiveSelf());

    // The video claim pays three times, once, and leaves the amount as it was.
    b->Collect();
    panel->tripleClaimButton->Press();  // test mode: the video rewards at once
    panel->TripleClaim();               // a second video callback
    // The 2 trophies from before plus 3 times 2; a second payment would give 14.
    EXPECT_EQ(cups->cupCount, 8);
    EXPECT_EQ(prompt->text, "成功领取奖杯x6");
    // The tripled amount is worked out for the payment and not written back to the pick-up.
    EXPECT_EQ(b->cupAmount, 2);
    EXPECT_NEAR(player->GetTransform().Position().z, 60.0f, 1e-3f);

    const engine::Json saved = Saved();
    // Asserted first, because the next lines read entries 0 and 1.
    ASSERT_EQ(saved["oneTimeCollection"].size(), 2u);
    EXPECT_EQ(saved["oneTimeCollection"][0]["isCollected"], true);
    EXPECT_EQ(saved["oneTimeCollection"][1]["isCollected"], true);
    EXPECT_EQ(saved["cups"], 8);
}

TEST_F(RunCups, TheLoadHidesCollectedPickUpsAndKeepsUnknownIds) {
    // The id 99 stands between the two known ones on purpose: the save is expected to put it
    // behind them.
    Seed(R"({"oneTimeCollection": [{"id": 7, "isCollected": true}, {"id": 99, "isCollected": true},
             {"id": 8, "isCollected": false}]})");
    Shop();
    Runs::OneTimeCollectionCup* seven = PickUp(7, 1);
    Runs::OneTimeCollectionCup* eight = PickUp(8, 1);
    Runs::OneTimeCollectionCup* twin = PickUp(7, 1);  // same id: never saved nor hidden by the load
    Load();
    EXPECT_FALSE(seven->GetEntity()->ActiveSelf());
    EXPECT_TRUE(eight->GetEntity()->ActiveSelf());
    EXPECT_TRUE(twin->GetEntity()->ActiveSelf());
    // The amount does not matter here; adding a trophy makes the managers write the record.
    cups->AddCup(1);
    // A saved record no pick-up of this scene holds is written back after the known ones.
    const engine::Json list = Saved()["oneTimeCollection"];
    ASSERT_EQ(list.size(), 3u) << list.dump();
    EXPECT_EQ(list[0]["id"], 7);
    EXPECT_EQ(list[1]["id"], 8);
    EXPECT_EQ(list[2]["id"], 99);
    EXPECT_EQ(list[2]["isCollected"], true);
    // A pick-up that goes away keeps its record for the next save.
    eight->collectionData.isCollected = true;
    // Destroys the whole lane with the pick-up in it. The frame after it lets the removal take
    // effect, and the pointer must not be used from then on.
    world->Destroy(eight->GetEntity()->Parent());
    Frame();
    cups->AddCup(1);
    EXPECT_EQ(Saved()["oneTimeCollection"][1]["isCollected"], true);
}

// Pet claim spots share the pick-ups' records: the load hides a collected one,
// a press of a claim button uses the current spot up for good (and only it),
// and a spot whose id a trophy pick-up already holds is never saved.
TEST_F(RunCups, APetClaimSpotIsUsedUpByAClaimButtonAndStaysHidden) {
    Seed(R"({"oneTimeCollection": [{"id": 30, "isCollected": true}, {"id": 31, "isCollected": false}]})");
    Shop();
    // Holds id 5 before the last spot claims the same id, so the manager keeps the trophy's
    // record.
    Runs::OneTimeCollectionCup* trophy = PickUp(5, 1);
    auto spot = [&](int id) {
        Runs::ClaimPet* c = nullptr;
        Make("PetSpot" + std::to_string(id), [&](engine::Entity& e) {
            c = e.AddComponent<Runs::ClaimPet>();
            c->collectionData.id = id;
        });
        return c;
    };
    Runs::ClaimPet* used = spot(30);
    Runs::ClaimPet* fresh = spot(31);
    // A second open spot, to show that a claim leaves the spots alone that are not current.
    Runs::ClaimPet* other = spot(32);
    Runs::ClaimPet* twin = spot(5);  // the trophy's id: ignored by the manager
    std::vector<engine::ui::Button*> buttons;
    Make("ClaimPets", [&](engine::Entity& e) {
        auto* m = e.AddComponent<Runs::ClaimPetManager>();
        for (const char* name : {"HatchA", "HatchB"}) {
            engine::Entity* b = world->CreateEntity(name, &e);
            buttons.push_back(b->AddComponent<engine::ui::Button>());
            // Both buttons are handed to the manager, and the test presses each of them to show
            // that both are bound.
            m->claimButtons.emplace_back(buttons.back());
        }
    });
    Load();
    EXPECT_FALSE(used->GetEntity()->ActiveSelf()) << "collected before the restart";
    EXPECT_TRUE(fresh->GetEntity()->ActiveSelf());
    EXPECT_TRUE(other->GetEntity()->ActiveSelf());

    buttons[0]->onClick.Invoke();  // no spot is current yet: nothing happens
    EXPECT_TRUE(fresh->GetEntity()->ActiveSelf());
    EXPECT_TRUE(other->GetEntity()->ActiveSelf());

    // Makes this the current spot, which the buttons act on.
    fresh->SetClaimInManager();
    buttons[1]->onClick.Invoke();
    EXPECT_FALSE(fresh->GetEntity()->ActiveSelf());
    EXPECT_TRUE(other->GetEntity()->ActiveSelf()) << "only the current spot";
    EXPECT_TRUE(trophy->GetEntity()->ActiveSelf());
    buttons[0]->onClick.Invoke();  // the same spot again: nothing more changes
    EXPECT_TRUE(other->GetEntity()->ActiveSelf());

    const engine::Json list = Saved()["oneTimeCollection"];
    // Sorted by id, so the check does not depend on the order in which the managers write pick-ups
    // and pet spots.
    std::map<int, bool> saved;
    for (const auto& r : list) saved[r["id"].get<int>()] = r["isCollected"].get<bool>();
    // The id 5 is not collected and belongs to the trophy; 31 was used up here, while 30 keeps its
    // state from the seed.
    EXPECT_EQ(saved, (std::map<int, bool>{{5, false}, {30, true}, {31, true}, {32, false}})) << list.dump();
    EXPECT_TRUE(twin->GetEntity()->ActiveSelf());
}

TEST_F(RunCups, AClaimSpotPaysOnEveryVideo) {
    Shop();
    Runs::ClaimCup* spot = nullptr;
    Runs::ClaimCupManager* manager = nullptr;
    engine::Entity* panel = nullptr;
    engine::ui::Text* text = nullptr;
    Make("Claim", [&](engine::Entity& e) {
        manager = e.AddComponent<Runs::ClaimCupManager>();
        text = e.AddComponent<engine::ui::Text>();
        manager->text = text;
        manager->textPrompt = world->FindObjectOfType<UI::JumpTextPrompt>(true);
    });
    panel = Make("ClaimPanel");
    // Closed at first, so that the open panel below proves that the spot opened it.
    panel->SetActive(false);
    manager->panel = panel;
    Make("Spot", [&](engine::Entity& e) { (spot = e.AddComponent<Runs::ClaimCup>())->cupAmount = 4; });
    Load();
    // Hands the spot's amount to the manager, which shows it and opens the panel.
    spot->SetClaimInManager();
    EXPECT_EQ(text->text, "x4");
    EXPECT_TRUE(panel->ActiveSelf());
    // Calls directly what the claim does once the video is over: it pays, closes the panel and
    // shows the message.
    manager->ClaimCup_Save();
    EXPECT_EQ(cups->cupCount, 4);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(prompt->text, "成功领取奖杯x4");
    // The spot is still the current one, so a second claim without a new visit pays 4 again.
    manager->ClaimCup_Save();
    EXPECT_EQ(cups->cupCount, 8) << "a claim spot keeps no collected state";
    EXPECT_EQ(Saved()["cups"], 8);
}

// ---- speed shop ----------------------------------------------------------------------------

TEST_F(RunCups, StagesAreBoughtInOrderForTheirPrice) {
    Shop({{0, 1}, {10, 3}, {25, 6}, {60, 12}});
    Load();
    // The free stage 0 is in use from the start, with a speed of 1.
    EXPECT_FLOAT_EQ(attribute->Value(), 1.0f);
    using S = Runs::ShopButton::ShopState;
    auto states = [&] {
        std::vector<S> out;
        for (auto* b : stages) out.push_back(b->currentState);
        return out;
    };
    auto colour = [&](int i) { return stages[i]->GetEntity()->GetComponent<Runs::ChangeShopButtonColor>()->material->color; };
    // Taken before the first purchase from the last stage, so the later check compares with the
    // colour it really began with.
    const glm::vec4 white = colour(3);
    cups->AddCup(40);
    struct Press {
        int stage;
        const char* prompt;  // "" = none
        int cupsAfter;
        int inUse;
        float value;
    };
    // The rows build on each other: 40 trophies less 10 leave 30, less 25 leave 5, and 5 are too
    // few for the price of 60. A refused row repeats the numbers of the row before.
    const Press presses[] = {
        {0, "", 40, 0, 1.0f},                          // the free stage: nothing
        {2, Runs::kShopNeedPrevious, 40, 0, 1.0f},     // out of order
        {1, Runs::kShopBought, 30, 1, 3.0f},           // 10 trophies
        {1, "", 30, 1, 3.0f},                          // in use: nothing
        {0, "", 30, 1, 3.0f},                          // below: nothing
        {3, Runs::kShopNeedPrevious, 30, 1, 3.0f},     // out of order
        {2, Runs::kShopBought, 5, 2, 6.0f},            // 25 trophies
        {3, Runs::kCupsTooFew, 5, 2, 6.0f},            // 60 needed
    };
    for (const Press& p : presses) {
        // Cleared before each press, so an empty text means that this press showed nothing.
        prompt->text.clear();
        stages[p.stage]->Press_Save();
        SCOPED_TRACE(p.stage);
        EXPECT_EQ(prompt->text, p.prompt);
        EXPECT_EQ(cups->cupCount, p.cupsAfter);
        EXPECT_EQ(shop->currentShopIndex, p.inUse);
        EXPECT_FLOAT_EQ(attribute->Value(), p.value);
    }
    // Stages below the one in use are disabled and the one above is unlocked, although it could
    // not be paid yet.
    EXPECT_EQ(states(), (std::vector<S>{S::Disable, S::Disable, S::Using, S::Unlocked}));
    EXPECT_EQ(colour(0), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(colour(2), glm::vec4(1, 0.92156863f, 0.015686275f, 1));
    EXPECT_EQ(colour(3), white) << "a stage above keeps its colour";
    EXPECT_EQ(Saved()["currentShopIndex"], 2);
}

// The restored stage sets the speed 6 but leaves the 100 trophies, since it was paid for before.
TEST_F(RunCups, TheSavedStageIsRestoredWithoutChargingAndAStageWithoutPredecessorIsRefused) {
    Seed(R"({"cups": 100, "currentShopIndex": 2})");
    Shop({{0, 1}, {10, 3}, {25, 6}});
    // A pad numbered 5 has no stage 4 before it.
    Make("Pad5", [&](engine::Entity& e) {
        auto* b = e.AddComponent<Runs::ShopButton>();
        b->shopIndex = 5;
        b->price = 1;
        b->speedIncrease = 50;
        // Set here because the loop in Shop that gives the pads their attribute has already run.
        b->speedAttribute = attribute;
        stages.push_back(b);
    }, pads);
    Load();
    EXPECT_EQ(cups->cupCount, 100);
    EXPECT_FLOAT_EQ(attribute->Value(), 6.0f);
    EXPECT_EQ(stages[2]->currentState, Runs::ShopButton::ShopState::Using);
    EXPECT_EQ(prompt->text, "") << "no prompt at load";
    // Position 3 in the list is the pad with index 5. The 100 trophies would cover its price of 1,
    // so the refusal comes from the missing stage before it.
    stages[3]->Press_Save();
    EXPECT_EQ(cups->cupCount, 100) << "refused, nothing charged";
    EXPECT_FLOAT_EQ(attribute->Value(), 6.0f);
    EXPECT_EQ(prompt->text, "");
}

TEST_F(RunCups, LabelsShowGainAndPriceAboveTheirPads) {
    Shop({{0, 1}, {10, 3}});
    // Moved before the shop labels are set up, since they take their places from the pads at that
    // moment.
    stages[1]->GetEntity()->GetTransform().SetPosition({4, 0, 2});
    std::vector<engine::ui::WorldText*> texts;
    engine::Entity* labels = Make("Labels", [&](engine::Entity& p) {
        // Out of order on purpose, to show that a label finds its pad by index and not by
        // position; no pad has the index 7.
        for (int i : {1, 0, 7}) {
            Make("Label", [&](engine::Entity& e) {
                auto* l = e.AddComponent<Runs::SpeedShopPromptUI>();
                l->shopIndex = i;
                auto* gain = world->CreateEntity("Gain", &e)->AddComponent<engine::ui::WorldText>();
                auto* price = world->CreateEntity("Price", &e)->AddComponent<engine::ui::WorldText>();
                l->shooseText = gain;
                l->cupText = price;
                // Two texts per label, gain then price: entries 0 and 1 belong to index 1, entry 3
                // is the price for index 0 and entry 4 the gain for index 7.
                texts.push_back(gain);
                texts.push_back(price);
            }, &p);
        }
    });
    Runs::SpeedShopUIManager* ui = nullptr;
    Make("ShopUI", [&](engine::Entity& e) {
        ui = e.AddComponent<Runs::SpeedShopUIManager>();
        ui->shopButtonParent = pads;
        ui->speedShopUIParent = labels;
        ui->offset = {0, 2.5f, 0};
    });
    EXPECT_EQ(texts[0]->text, "+3/步");
    EXPECT_EQ(texts[1]->text, "需要10个奖杯");
    EXPECT_EQ(texts[3]->text, "需要0个奖杯");
    EXPECT_EQ(texts[4]->text, "") << "a label without a pad stays as it is";
    // The text's parent is the label, which is what gets moved: pad (4, 0, 2) plus offset (0, 2.5,
    // 0) gives (4, 2.5, 2).
    const glm::vec3 at = texts[0]->GetEntity()->Parent()->GetTransform().Position();
    EXPECT_NEAR(at.x, 4.0f, 1e-4f);
    EXPECT_NEAR(at.y, 2.5f, 1e-4f);
    EXPECT_NEAR(at.z, 2.0f, 1e-4f);
}

// ---- tails -----------------------------------------------------------------------------------

class RunTailBoard : public RunCups {
  protected:
    // The parts of one tail on the board: its data, the buy button's component, and the equip
    // button with its label.
    struct Entry {
        Runs::TailSet* set;
        Runs::PurchaseTailButton* buy;
        engine::ui::Button* equip;
        engine::ui::Text* label;
    };
    std::vector<Entry> entries;
    std::vector<Runs::RunTail*> models;
    engine::Entity* board = nullptr;

    // Tail models of the given (type, value) under a holder on a player.
    void Tails(const std::vector<std::pair<Runs::TailType, float>>& specs) {
        Make("Player", [&](engine::Entity& p) {
            Make("Tails", [&](engine::Entity& h) {
                for (auto [type, value] : specs)
                    Make("Tail", [&](engine::Entity& e) {
                        auto* t = e.AddComponent<Runs::RunTail>();
                        t->tailType = type;
                        t->tailValue = value;
                        models.push_back(t);
                    }, &h);
                // Added when the models already hang under the holder; it passes the worn tail's
                // value to the speed attribute.
                h.AddComponent<Runs::RunTails>()->speedAttribute = attribute;
            }, &p);
        });
        // Hides the models, so that one seen active later was shown by an equip.
        for (auto* m : models) m->GetEntity()->SetActive(false);
    }
    // A board with one entry per (type, price); the equip buttons are created
    // when `open` (the board's panel shown).
    void Board(const std::vector<std::pair<Runs::TailType, int>>& specs, bool open) {
        Make("UI", [&](engine::Entity& root) {
            root.AddComponent<UI::InitChildUI>();
            board = Make("Board", [&](engine::Entity& ui) {
            for (auto [type, price] : specs) {
                Make("Entry", [&](engine::Entity& e) {
                    Entry entry{};
                    entry.set = e.AddComponent<Runs::TailSet>();
                    entry.set->tailType = type;
                    entry.set->price = price;
                    Make("Buy", [&](engine::Entity& b) {
                        entry.set->purchaseButton = b.AddComponent<engine::ui::Button>();
                        entry.buy = b.AddComponent<Runs::PurchaseTailButton>();
                        entry.buy->nameText = b.AddComponent<engine::ui::Text>();
                        // The prompt after a purchase puts this name behind its own words, so for
                        // type 2 the word for tail appears twice.
                        entry.buy->nameText->text = "尾巴" + std::to_string(static_cast<int>(type));
                    }, &e);
                    Make("Equip", [&](engine::Entity& b) {
                        entry.equip = b.AddComponent<engine::ui::Button>();
                        entry.set->equipButton = entry.equip;
                        entry.label = b.AddComponent<engine::ui::Text>();
                        b.AddComponent<Runs::EquipTailButton>()->text = entry.label;
                    }, &e);
                    // The entry is copied into the list, so this has to come after both buttons
                    // have filled it.
                    entries.push_back(entry);
                }, &ui);
            }
            }, &root);
            board->SetActive(open);  // a closed panel: its buttons are created when it opens
        });
    }
    // Looks at the button's own flag, so the answer does not change with the board being open or
    // closed.
    bool Shown(engine::ui::Button* b) const { return b->GetEntity()->ActiveSelf(); }
};

TEST_F(RunTailBoard, TailFactorsMultiplyTheSpeedValue) {
    struct Case {
        Runs::TailType equip;
        float value;  // of the speed attribute with base 2
    };
    Shop();
    Tails({{Runs::TailType::Normal, 1.2f}, {Runs::TailType::Rare, 1.5f}, {Runs::TailType::Gold, 3.0f}});
    Load();
    // A base of 2 tells a factor from a sum: 2 times 1.2 is 2.4, while adding would give 3.2.
    attribute->EnsureSpeedBuff()->addBaseValue = 2.0f;
    EXPECT_FLOAT_EQ(attribute->Value(), 2.0f) << "no tail yet: factor 1";
    // Gives the tails away without a purchase, since only the equipping is tested here.
    tails->unLockTails = {Runs::TailType::Normal, Runs::TailType::Rare, Runs::TailType::Gold};
    const Case cases[] = {{Runs::TailType::Normal, 2.4f}, {Runs::TailType::Gold, 6.0f}, {Runs::TailType::Rare, 3.0f},
                          {Runs::TailType::Star3, 3.0f}};  // not bought: nothing changes
    for (const Case& c : cases) {
        // The last case asks for a tail that is not owned, so the value stays at the 3.0 that Rare
        // gave.
        tails->EquipTail(c.equip);
        EXPECT_FLOAT_EQ(attribute->Value(), c.value) << static_cast<int>(c.equip);
    }
    EXPECT_EQ(tails->currentTailType, Runs::TailType::Rare);
    EXPECT_FALSE(models[0]->GetEntity()->ActiveSelf());
    EXPECT_TRUE(models[1]->GetEntity()->ActiveSelf());
}

TEST_F(RunTailBoard, BuyingWithTheExactPriceEquipsShowsAndSaves) {
    Seed(R"({"cups": 20})");
    Shop();
    Tails({{Runs::TailType::Normal, 1.2f}, {Runs::TailType::Rare, 1.5f}, {Runs::TailType::Rare, 2.0f}});
    Board({{Runs::TailType::Normal, 15}, {Runs::TailType::Rare, 20}}, true);
    Load();
    // A tail that is not owned offers the buy button and hides the equip button; a purchase swaps
    // the two.
    EXPECT_TRUE(Shown(entries[0].set->purchaseButton.Get()));
    EXPECT_FALSE(Shown(entries[0].equip));
    // Leaves 5 trophies, so the second purchase at 20 is refused without changing the count.
    entries[0].buy->button->Press();  // 15 of 20
    entries[1].buy->button->Press();  // 20 of 5: too few
    EXPECT_EQ(prompt->text, "奖杯不足");
    EXPECT_EQ(cups->cupCount, 5);
    // 5 + 15 is exactly the price of 20, the lowest count that may buy.
    cups->AddCup(15);
    entries[1].buy->button->Press();
    EXPECT_EQ(prompt->text, "已解锁尾巴尾巴2");
    EXPECT_EQ(cups->cupCount, 0) << "the exact price leaves nothing";
    EXPECT_FALSE(models[0]->GetEntity()->ActiveSelf());
    EXPECT_TRUE(models[1]->GetEntity()->ActiveSelf()) << "both models of the type are shown";
    EXPECT_TRUE(models[2]->GetEntity()->ActiveSelf());
    // Two models of this type have the values 1.5 and 2.0; they do not add up or multiply, the
    // second one replaces the first.
    EXPECT_FLOAT_EQ(attribute->Value(), 2.0f) << "the later model's value";
    EXPECT_EQ(entries[0].label->text, "装备");
    EXPECT_TRUE(entries[0].equip->interactable);
    EXPECT_EQ(entries[1].label->text, "已装备");
    // The tail being worn cannot be equipped again, so its button is switched off while the other
    // stays on.
    EXPECT_FALSE(entries[1].equip->interactable);
    EXPECT_FALSE(Shown(entries[1].set->purchaseButton.Get()));
    const engine::Json saved = Saved();
    EXPECT_EQ(saved["currentTailType"], 2);
    // The types are stored as numbers in the order of purchase: Normal is 1 and Rare is 2.
    EXPECT_EQ(saved["unlockedTailTypes"], engine::Json::parse("[1, 2]"));
    // Equipping the first again switches models, labels and the factor.
    entries[0].equip->Press();
    EXPECT_FLOAT_EQ(attribute->Value(), 1.2f);
    EXPECT_EQ(entries[0].label->text, "已装备");
    EXPECT_EQ(entries[1].label->text, "装备");
    EXPECT_EQ(Saved()["currentTailType"], 1);
}

TEST_F(RunTailBoard, ABoardOpenedAfterTheLoadShowsTheEquippedTail) {
    Seed(R"({"currentTailType": 4, "unlockedTailTypes": [1, 4]})");
    Shop();
    Tails({{Runs::TailType::Normal, 1.2f}, {Runs::TailType::Gold, 3.0f}});
    Board({{Runs::TailType::Normal, 15}, {Runs::TailType::Gold, 50}}, false);
    Load();
    // The tail works from the load on, although the board has not been opened yet.
    EXPECT_FLOAT_EQ(attribute->Value(), 3.0f);
    EXPECT_TRUE(models[1]->GetEntity()->ActiveSelf());
    board->SetActive(true);  // the equip buttons are created now, after the equip event
    // The buttons missed the equip event of the load, so they have to ask for the present state
    // when they are created.
    EXPECT_EQ(entries[1].label->text, "已装备");
    EXPECT_FALSE(entries[1].equip->interactable);
    EXPECT_EQ(entries[0].label->text, "装备");
    EXPECT_TRUE(entries[0].equip->interactable);
    EXPECT_TRUE(Shown(entries[0].equip));
    EXPECT_FALSE(Shown(entries[0].set->purchaseButton.Get()));
}

// ---- portals -------------------------------------------------------------------------------

class RunPortals : public RunCups {
  protected:
    // The parts of one portal on the board; the buy and go buttons are meant to take turns,
    // depending on the portal's state.
    struct Entry {
        Runs::PortalSet* set;
        engine::ui::Button* buy;
        engine::ui::Button* go;
        engine::ui::Text* level;
        engine::ui::Text* price;
    };
    std::vector<Entry> entries;
    engine::Entity* player = nullptr;

    void Board(const std::vector<std::pair<int, int>>& specs) {
        player = Make("Player", [](engine::Entity& e) { e.AddComponent<Characters::CharacterTelesport>(); });
        player->GetComponent<Characters::CharacterTelesport>()->playerTransform = player;
        // Lanes 0 to 5 get a start every 30 units, so the player's z tells the lane. There is no
        // lane 6 on purpose.
        for (int i = 0; i < 6; ++i) {
            engine::Entity* p = world->CreateEntity("Start" + std::to_string(i));
            p->GetTransform().SetPosition({0, 0, 30.0f * i});
            lanes->points[i] = p;
        }
        Make("Board", [&](engine::Entity& ui) {
            ui.AddComponent<UI::InitChildUI>();
            for (auto [level, price] : specs)
                Make("Entry", [&](engine::Entity& e) {
                    Entry entry{};
                    entry.set = e.AddComponent<Runs::PortalSet>();
                    entry.set->levelIndex = level;
                    entry.set->price = price;
                    entry.set->levelText = entry.level = world->CreateEntity("Level", &e)->AddComponent<engine::ui::Text>();
                    entry.set->priceText = entry.price = world->CreateEntity("Price", &e)->AddComponent<engine::ui::Text>();
                    Make("Buy", [&](engine::Entity& b) {
                        entry.set->purchaseButton = entry.buy = b.AddComponent<engine::ui::Button>();
                        b.AddComponent<Runs::PurchasePortalButton>();
                    }, &e);
                    Make("Go", [&](engine::Entity& b) {
                        entry.set->portalButton = entry.go = b.AddComponent<engine::ui::Button>();
                        b.AddComponent<Runs::PortalButton>();
                    }, &e);
                    entries.push_back(entry);
                }, &ui);
        });
    }
};

TEST_F(RunPortals, LockedUntilReachedThenBoughtOnceAndTeleportingToTheNextLane) {
    // 35 trophies pay for the portals at 20 and 10 and leave 5, too few for the one at 30.
    Seed(R"({"cups": 35})");
    Shop();
    Board({{1, 10}, {3, 20}, {5, 30}});
    Load();
    using P = Runs::PortalSet::PortalType;
    // The label counts from 1, so index 3 reads as stage 4.
    EXPECT_EQ(entries[1].level->text, "阶段4");
    EXPECT_EQ(entries[1].price->text, "x20");
    for (const Entry& e : entries) {
        EXPECT_EQ(e.set->State(), P::Lock);
        EXPECT_TRUE(e.buy->GetEntity()->ActiveSelf());
        EXPECT_FALSE(e.buy->interactable) << "shown but not clickable";
        EXPECT_FALSE(e.go->GetEntity()->ActiveSelf());
    }
    // A portal can be bought as soon as its index is not above the furthest lane, so 1 and 3 open
    // and 5 stays locked.
    lanes->Reach(3);
    EXPECT_EQ(entries[0].set->State(), P::CanPurchase);
    EXPECT_EQ(entries[1].set->State(), P::CanPurchase) << "index 3 at furthest 3";
    EXPECT_EQ(entries[2].set->State(), P::Lock);
    entries[1].buy->Press();
    EXPECT_EQ(prompt->text, "已解锁关卡4");
    EXPECT_EQ(cups->cupCount, 15);
    EXPECT_EQ(entries[1].set->State(), P::UnLock);
    // Calls the handler directly, past any state of the button, to show that the portal's own
    // state stops a second payment.
    entries[1].buy->GetEntity()->GetComponent<Runs::PurchasePortalButton>()->OnPurchaseButtonClick();
    EXPECT_EQ(cups->cupCount, 15) << "a bought portal is not charged again";
    entries[1].go->Press();
    // The portal with index 3 leads one lane further, to the start of index 4 at 4 times 30.
    EXPECT_NEAR(player->GetTransform().Position().z, 120.0f, 1e-3f) << "the start of lane 4";
    EXPECT_EQ(Saved()["unlockedPortals"], engine::Json::parse("[3]"));

    entries[0].buy->Press();
    EXPECT_EQ(cups->cupCount, 5);
    // Index 5 is above the furthest lane 3; the lock holds whatever the trophies are.
    entries[2].buy->Press();
    EXPECT_EQ(entries[2].set->State(), P::Lock) << "locked: nothing bought";
    EXPECT_EQ(cups->cupCount, 5);
    lanes->Reach(5);
    entries[2].buy->Press();
    EXPECT_EQ(prompt->text, "奖杯不足");
    // 5 + 25 is exactly the price of 30.
    cups->AddCup(25);
    entries[2].buy->Press();
    engine::LogCapture log;
    const glm::vec3 before = player->GetTransform().Position();
    // The portal with index 5 would lead to lane 6, for which the lane manager returns null; the
    // click is logged and the player stays.
    entries[2].go->Press();
    EXPECT_EQ(log.Count("PortalButton clicked for level 5"), 1);
    EXPECT_EQ(player->GetTransform().Position(), before) << "no lane 6: nothing more";
    // The list keeps the order of purchase and is not sorted.
    EXPECT_EQ(Saved()["unlockedPortals"], engine::Json::parse("[3, 1, 5]"));
}

TEST_F(RunPortals, TheLoadRestoresBoughtPortalsAndAButtonWithoutTeleporterWarns) {
    Seed(R"({"unlockedPortals": [1]})");
    Shop();
    // Set without an event, as a lane manager would stand once its own record is loaded.
    lanes->furthest = 2;
    engine::LogCapture log;
    // Made before Board, which creates the player with the teleporter, so this button finds none
    // in the world. With the two swapped the warning would not come from a missing teleporter.
    Make("Lonely", [](engine::Entity& e) {
        e.AddComponent<engine::ui::Button>();
        e.AddComponent<Runs::PortalButton>();
    });
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Button component not found on PortalButton."), 1);
    Board({{1, 10}, {2, 10}});
    Load();
    lanes->loaded.Invoke();
    EXPECT_EQ(entries[0].set->State(), Runs::PortalSet::PortalType::UnLock);
    // Index 2 equals the furthest lane, so it can be bought, while index 1 was already in the
    // stored list.
    EXPECT_EQ(entries[1].set->State(), Runs::PortalSet::PortalType::CanPurchase);
}

}  // namespace
}  // namespace runtest
