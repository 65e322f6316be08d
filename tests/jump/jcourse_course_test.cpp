/*
 * Exercises the course's pieces one at a time: ladders bought with coins, damage zones, push pads,
 * steps that fade out or in, drop-through cubes and blinking objects. LadderTest builds a small
 * shop whose switches, panel, inventory and save work together: a switch opens the panel, its
 * button pays and unlocks, and the switch manager shows the ladder and stores it. The other tests
 * build just the component in question. Most triggers are raised by calling the handlers with the
 * player's collider, and time is advanced with Frame, RunFor or RunUntil. The waits are chosen to
 * fall clearly on one side of a duration, so changing a duration means working them out again.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "character/actions/action_model.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/render/renderer.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "jcourse_fixture.h"
#include "ui/init/ui_init.h"

using namespace Jumps;
using jcoursetest::JumpCourseFixture;

namespace {

// ---- ladders ---------------------------------------------------------------------------------

class LadderTest : public JumpCourseFixture {
  protected:
    engine::Entity* player = nullptr;
    Items::Inventory* inventory = nullptr;
    engine::Entity* panelObject = nullptr;
    engine::ui::Button* button = nullptr;
    engine::ui::Text* buttonText = nullptr;
    engine::ui::Text* promptText = nullptr;
    LadderSwitchManager* switchManager = nullptr;
    // switches, ladders and caps run in parallel: index i in each belongs to ladder i. They hold
    // raw pointers into the current world and are stale after NewWorld until Build has run again.
    std::vector<LadderSwitch*> switches;
    std::vector<engine::Entity*> ladders;
    std::vector<engine::Entity*> caps;

    // Three switches 0, 1, 2 at 4 coins each; the panel under a panel manager.
    void Build(int coins) {
        // The reload test calls Build twice, and without clearing, the lists would still begin
        // with pointers from the old world.
        switches.clear();
        ladders.clear();
        caps.clear();
        // Items() creates the coin that the panel is given below, so it has to come first.
        Items();
        player = Player();
        inventory = player->GetComponent<Items::Inventory>();
        player->AddComponent<InventorySL>()->inventory = inventory;
        UI::PanelFrame::PanelManager* panelManager = nullptr;
        Make("UI", [&](engine::Entity& root) {
            panelManager = root.AddComponent<UI::PanelFrame::PanelManager>();
            panelObject = world->CreateEntity("LadderPanel", &root);
            panelObject->AddComponent<UI::PanelFrame::PanelOpenClose>();
            engine::Entity* b = world->CreateEntity("Button", panelObject);
            button = b->AddComponent<engine::ui::Button>();
            buttonText = world->CreateEntity("Label", b)->AddComponent<engine::ui::Text>();
            // The prompt hangs under the root and not under the panel, so closing the panel after
            // a refusal does not deactivate the prompt with it.
            engine::Entity* p = world->CreateEntity("Prompt", &root);
            auto* prompt = p->AddComponent<UI::JumpTextPrompt>();
            promptText = p->AddComponent<engine::ui::Text>();
            prompt->text = promptText;
            auto* panel = panelObject->AddComponent<LadderUnlockPanel>();
            panel->panelManager = panelManager;
            panel->inventory = inventory;
            panel->coin = coin;
            panel->jumpTextPrompt = prompt;
            panel->button = button;
            panel->buttonText = buttonText;
            // The panel starts hidden, so finding it active after Step proves that the switch
            // opened it. InitChildUI goes on last, when the panel, the button and the prompt
            // already exist below the root.
            panelObject->SetActive(false);
            root.AddComponent<UI::InitChildUI>();
        });
        for (int i = 0; i < 3; ++i) {
            engine::Entity* ladder = Make("Ladder" + std::to_string(i));
            // Ladders start hidden, so one that is active later was shown by a purchase or by a
            // loaded save.
            ladder->SetActive(false);
            ladders.push_back(ladder);
            Trigger("Switch" + std::to_string(i), {i * 5.0f, 0, 0}, {2, 0.4f, 2}, [&](engine::Entity& e) {
                engine::Entity* cap = world->CreateEntity("Cap", &e);
                caps.push_back(cap);
                auto* hat = e.AddComponent<SwitchHat>();
                hat->switchHat = cap;
                auto* s = e.AddComponent<LadderSwitch>();
                s->panelManager = panelManager;
                s->ladderIndex = i;
                s->price = 4;
                s->switchHat = hat;
                s->ladder = ladder;
                switches.push_back(s);
            });
        }
        engine::Entity* holder = Make("Ladders", [&](engine::Entity& e) {
            switchManager = e.AddComponent<LadderSwitchManager>();
            // The switches are added in index order, so a switch's place in this list equals its
            // ladderIndex, the number that goes into the save.
            for (auto* s : switches) switchManager->ladderSwitches.emplace_back(s);
        });
        // The player and the ladder holder are under one manager, so coins and unlocked ladders
        // end up in the same save.
        Manager({player, holder});
        Frame();  // the save loads
        // Coins are added after the save has loaded, so they come on top of what it held. With 0,
        // the inventory keeps what was loaded.
        if (coins > 0) inventory->AddItem(jcoursetest::kCoinId, coins);
    }

    // Raises switch i's trigger with the player's collider, without walking there. An index
    // outside 0 to 2 is not checked.
    void Step(int i) { switches[static_cast<std::size_t>(i)]->OnTriggerEnter(*player->GetComponent<engine::Collider>()); }
    std::vector<int> StoredLadders() const {
        // An empty result can mean that nothing was saved yet or that the save lists no ladders.
        auto j = Stored();
        return j ? (*j)["unlockedLadders"].get<std::vector<int>>() : std::vector<int>{};
    }
    std::vector<bool> Shown() const {
        std::vector<bool> out;
        for (auto* l : ladders) out.push_back(l->ActiveSelf());
        return out;
    }
};

TEST_F(LadderTest, ExactPriceBuysTheLadderPressesTheCapAndSaves) {
    Build(4);
    Step(0);
    ASSERT_TRUE(panelObject->ActiveSelf());
    EXPECT_EQ(buttonText->text, "4");
    button->Press();
    // The price equals all the player has, so this also checks that having exactly enough is
    // accepted.
    EXPECT_EQ(Coins(*inventory), 0);
    EXPECT_TRUE(switches[0]->isUnlocked);
    EXPECT_TRUE(ladders[0]->ActiveSelf());
    EXPECT_FALSE(panelObject->ActiveSelf()) << "the panel closes";
    // With its collider off, the switch can't be stepped on again and so can't offer a ladder that
    // is already bought.
    EXPECT_FALSE(switches[0]->GetEntity()->GetComponent<engine::Collider>()->Enabled());
    EXPECT_EQ(StoredLadders(), (std::vector<int>{0}));
    EXPECT_EQ(StoredQuantity(jcoursetest::kCoinId), 0);
    // The cap slides to its pressed position over time, so its place is checked after a short wait
    // and not right after the purchase.
    RunFor(0.3f);
    EXPECT_NEAR(caps[0]->GetTransform().LocalPosition().x, -0.2f, 1e-4f);
}

TEST_F(LadderTest, TooFewCoinsRefusesWithThePromptAndStillCloses) {
    Build(3);
    Step(1);
    button->Press();
    // 3 coins against a price of 4: the prompt says there are too few coins, and neither the
    // inventory nor the switch changes.
    EXPECT_EQ(promptText->text, "金币不足！");
    EXPECT_EQ(Coins(*inventory), 3);
    EXPECT_FALSE(switches[1]->isUnlocked);
    EXPECT_FALSE(panelObject->ActiveSelf());
}

TEST_F(LadderTest, ASecondPressNeverChargesForALadderAlreadyBought) {
    // 8 coins are enough for two purchases. A second charge would go through and leave 0, which a
    // start with just 4 could not show.
    Build(8);
    Step(0);
    button->Press();
    button->Press();  // e.g. a double tap while the panel closes
    EXPECT_EQ(Coins(*inventory), 4);
}

TEST_F(LadderTest, AHigherLadderHidesTheLowerOnesAndOnlyItSurvivesAReload) {
    Build(8);
    Step(0);
    button->Press();
    Step(2);
    button->Press();
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
    // Switch 1 was never bought and stays locked, yet its cap goes down because a higher ladder
    // now stands in its place.
    EXPECT_FALSE(switches[1]->isUnlocked);
    RunFor(0.3f);
    EXPECT_LT(caps[1]->GetTransform().LocalPosition().x, -0.19f) << "a lower cap is pressed too";
    // Both bought ladders are in the save at this point, although just the highest is shown.
    EXPECT_EQ(StoredLadders(), (std::vector<int>{0, 2}));

    // The stored save outlives the world. Build(0) then loads it in its single frame, and just the
    // highest saved ladder comes back unlocked.
    NewWorld();
    Build(0);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(switches[0]->isUnlocked);
    EXPECT_TRUE(switches[2]->isUnlocked);
    // Saving again writes the state as it was loaded, so index 0 drops out and {2} remains.
    LoadSaveSystem::SaveSystem::Save<JumpSaveData>(kJumpSaveName);
    EXPECT_EQ(StoredLadders(), (std::vector<int>{2}));
}

TEST_F(LadderTest, SavedIndicesOutsideTheListChangeNothing) {
    Build(0);
    JumpSaveData data;
    // Valid indices for the three switches are 0 to 2. The value 3 is the first one past the end,
    // and -1 tests the lower bound.
    data.unlockedLadders = {5, -1, 3};
    switchManager->Load(data);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
    for (auto* s : switches) EXPECT_FALSE(s->isUnlocked);
}

// ---- damage ----------------------------------------------------------------------------------

class DamageTest : public JumpCourseFixture {};

// 10 per second in ticks of 1 every 0.1 s, the first at the entry: 100 health
// reaches 0 on the hundredth tick, about 9.9 s in, and the dead state takes over.
TEST_F(DamageTest, AZoneDrainsTickByTickUntilTheDeadStateTakesOver) {
    Floor();
    Factory({{AnimalType::Cricket, 1.0f, 200.0f, 1}});
    Table({{0, 6, ""}});
    engine::Entity* player = Rig();
    ASSERT_NE(player, nullptr);
    auto* machine = player->GetComponent<Characters::CStateMachine>();
    Health* health = nullptr;
    // The rig is switched off while Health is added, so the blackboard is already assigned when
    // the component becomes active.
    player->SetActive(false);
    health = player->AddComponent<Health>();
    health->blackboard = player->GetComponent<Characters::Blackboard>();
    player->SetActive(true);
    std::vector<std::pair<float, float>> changes;  // time, health
    // Each tick must take exactly 1. The time is recorded with it, so the length of the drain can
    // be measured from first to last tick.
    health->onHealthChanged.Add(events::ListenerId::Keyed(this, &changes), [&](float current, float amount) {
        EXPECT_FLOAT_EQ(amount, -1.0f);
        changes.emplace_back(static_cast<float>(engine::Time().time), current);
    });
    RunFor(0.3f);
    EXPECT_FLOAT_EQ(health->currentHealth, 100.0f);
    // The box reaches from y = -0.5 to 1.5 around the standing rig, so the entry comes from
    // physics without the player moving.
    Trigger("Lava", {0, 0.5f, 0}, {4, 2, 4}, [](engine::Entity& e) { e.AddComponent<DamagerTrigger>(); });
    ASSERT_TRUE(RunUntil(11.0f, [&] { return health->currentHealth <= 0.0f; }));
    ASSERT_EQ(changes.size(), 100u);
    // A hundred ticks have 99 gaps of 0.1 s between them, which makes 9.9 s and not 10.
    EXPECT_NEAR(changes.back().first - changes.front().first, 9.9f, 0.1f);
    // The dead state is checked one frame after health reaches 0, which gives the state machine an
    // update to react to the tag.
    Frame();
    EXPECT_TRUE(health->blackboard.Get()->HasTag(Characters::ActionTag::Dead));
    EXPECT_EQ(machine->currentAction(), Characters::ActionName::Dead);
    // The zone keeps ticking on a dead player: 0.25 s is room for at least two more ticks, so the
    // last value recorded is below 0.
    RunFor(0.25f);
    EXPECT_LT(changes.back().second, 0.0f) << "health is not clamped at 0";
}

TEST_F(DamageTest, LeavingOrDisablingTheZoneStopsTheDrain) {
    engine::Entity* player = Player();
    auto* health = player->AddComponent<Health>();
    DamagerTrigger* zone = nullptr;
    Make("Zone", [&](engine::Entity& e) { zone = e.AddComponent<DamagerTrigger>(); });
    auto& collider = *player->GetComponent<engine::Collider>();
    zone->OnTriggerEnter(collider);
    zone->OnTriggerEnter(collider);  // the same health again: one drain only
    RunFor(0.45f);
    const float afterStay = health->currentHealth;
    // Ticks at 0, 0.1, 0.2, 0.3 and 0.4 s take 5, leaving 95. The tolerance allows one tick either
    // way, while two drains at once would leave about 90.
    EXPECT_NEAR(afterStay, 95.0f, 1.01f);
    zone->OnTriggerExit(collider);
    RunFor(0.5f);
    EXPECT_FLOAT_EQ(health->currentHealth, afterStay);
    zone->OnTriggerEnter(collider);
    zone->SetEnabled(false);
    RunFor(0.5f);
    // The new entry costs 1 at once, and disabling the zone stops the drain before the next tick,
    // so exactly one point is lost in total.
    EXPECT_FLOAT_EQ(health->currentHealth, afterStay - 1.0f);
}

// ---- push pad --------------------------------------------------------------------------------

TEST_F(JumpCourseFixture, APushPadHoldsItsPushWhileInsideAndLetsItFadeAfter) {
    engine::Entity* player = Player();
    auto* trap = player->AddComponent<Characters::TrapVelocity>();
    // The pad stands at the origin, so the direction to this marker is (3, 4, 0) with length 5,
    // which keeps the expected push in round numbers.
    engine::Entity* marker = Make("Arrow", [](engine::Entity& e) { e.GetTransform().SetPosition({3, 4, 0}); });
    AddVelocityTrigger* pad = nullptr;
    Make("Pad", [&](engine::Entity& e) {
        pad = e.AddComponent<AddVelocityTrigger>();
        pad->arrowPoint = marker;
        pad->speed = 5.0f;
    });
    auto& collider = *player->GetComponent<engine::Collider>();
    pad->OnTriggerEnter(collider);
    const glm::vec3 push(3.0f, 4.0f, 0.0f);  // (3, 4) / 5 × 5
    // OnTriggerStay is called by hand after each frame, as nothing else reports the stay here.
    // Without it the push would already be fading.
    for (int i = 0; i < 30; ++i) {
        Frame();
        pad->OnTriggerStay(collider);
    }
    // Renewed every step: at most one frame's fade (5 per second over 1 s) short of full.
    EXPECT_NEAR(glm::length(trap->Velocity() - push), 0.0f, 5.0f / 60.0f + 1e-3f);
    pad->OnTriggerExit(collider);
    // The pad lets go of its velocity on exit, while the player's TrapVelocity keeps it and fades
    // it out.
    EXPECT_FALSE(pad->cachedVelocity.Get());
    // The push of 5 fades over 1 s, so about 2.5 is left after 0.5 s. The next wait makes 1.1 s,
    // and it has to be gone.
    RunFor(0.5f);
    EXPECT_GT(glm::length(trap->Velocity()), 0.5f) << "fading, not cut";
    RunFor(0.6f);
    EXPECT_NEAR(glm::length(trap->Velocity()), 0.0f, 1e-3f);
}

// ---- steps -----------------------------------------------------------------------------------

engine::Entity* Step(engine::World& world, const std::string& name, engine::Entity* parent = nullptr) {
    // Builds a box step, under a parent if one is given. The renderer is added before
    // MoveAlphaStep, which fades that renderer's material.
    engine::Entity* e = world.CreateEntity(name, parent);
    e->AddComponent<engine::MeshFilter>()->primitive = "Box";
    e->AddComponent<engine::MeshRenderer>();
    e->AddComponent<MoveAlphaStep>();
    return e;
}

// Reads the opacity from the entity's material. The entity must have a MeshRenderer, as the
// pointer is not checked.
float Alpha(engine::Entity* e) {
    return e->GetComponent<engine::MeshRenderer>()->GetMaterial()->color.a;
}

TEST_F(JumpCourseFixture, AStepSetVanishesInSiblingOrderATenthApart) {
    MoveAlphaSet* set = nullptr;
    std::vector<engine::Entity*> steps;
    Make("Set", [&](engine::Entity& e) {
        for (int i = 0; i < 3; ++i) steps.push_back(Step(*world, "Step" + std::to_string(i), &e));
        // The order is changed before the set is added. As it now differs from the creation order
        // 0, 1, 2, the result tells which of the two the set follows.
        steps[2]->SetSiblingIndex(0);  // sibling order: 2, 0, 1
        set = e.AddComponent<MoveAlphaSet>();
    });
    set->StartMove();
    std::vector<std::pair<int, float>> hidden;
    for (int f = 0; f < 120; ++f) {
        Frame();
        // Notes when each step is first seen inactive; none_of keeps a step that stays hidden from
        // being entered again. Times are taken once per frame, hence the tolerance of about two
        // frames on the 0.1 s gaps.
        for (int i = 0; i < 3; ++i)
            if (!steps[i]->ActiveSelf() &&
                std::none_of(hidden.begin(), hidden.end(), [i](auto& h) { return h.first == i; }))
                hidden.emplace_back(i, static_cast<float>(engine::Time().time));
    }
    ASSERT_EQ(hidden.size(), 3u);
    EXPECT_EQ(hidden[0].first, 2);
    EXPECT_EQ(hidden[1].first, 0);
    EXPECT_EQ(hidden[2].first, 1);
    EXPECT_NEAR(hidden[1].second - hidden[0].second, 0.1f, 0.035f);
    EXPECT_NEAR(hidden[2].second - hidden[1].second, 0.1f, 0.035f);
    EXPECT_FLOAT_EQ(Alpha(steps[0]), 0.0f);
    EXPECT_TRUE(steps[0]->GetComponent<engine::MeshRenderer>()->GetMaterial()->transparent);
}

TEST_F(JumpCourseFixture, ATimedStepVanishesASecondAfterTheLastTouchAndComesBack) {
    engine::Entity* player = Player();
    engine::Entity* step = Make("Step", [&](engine::Entity& e) {
        e.AddComponent<engine::MeshFilter>()->primitive = "Box";
        e.AddComponent<engine::MeshRenderer>();
        e.AddComponent<MoveAlphaStep>();
    });
    OnTimeStep* timer = nullptr;
    // The timer sits on an entity of its own, so it stays active while the step is hidden and can
    // bring it back.
    Make("Timer", [&](engine::Entity& e) {
        timer = e.AddComponent<OnTimeStep>();
        timer->step = step->GetComponent<MoveAlphaStep>();
    });
    auto& collider = *player->GetComponent<engine::Collider>();
    timer->OnTriggerEnter(collider);
    RunFor(0.5f);
    timer->OnTriggerEnter(collider);  // restarts the second
    RunFor(0.8f);                     // 1.3 s after the first touch
    // This is just 0.8 s after the second touch. Had that touch not restarted the wait, the fade
    // would have begun 0.3 s ago.
    EXPECT_FLOAT_EQ(Alpha(step), 1.0f) << "not fading yet";
    RunFor(1.3f);  // 2.1 s after the second touch
    EXPECT_FALSE(step->ActiveSelf());
    RunFor(4.0f);  // 6.1 s after it
    EXPECT_TRUE(step->ActiveSelf());
    EXPECT_FLOAT_EQ(Alpha(step), 1.0f);
}

TEST_F(JumpCourseFixture, ADropThroughCubeRestoresItselfOnEveryExit) {
    engine::Entity* player = Player();
    engine::Entity* cube = Make("Cube", [](engine::Entity& e) {
        e.AddComponent<engine::MeshFilter>()->primitive = "Box";
        e.AddComponent<engine::MeshRenderer>();
        e.AddComponent<engine::BoxCollider>();
    });
    OneSlideCube* drop = nullptr;
    Make("CubeTrigger", [&](engine::Entity& e) {
        // The trigger is a separate entity and works on the cube through these two references, so
        // turning the cube's collider off leaves the trigger itself in place.
        drop = e.AddComponent<OneSlideCube>();
        drop->cubeRenderer = cube->GetComponent<engine::MeshRenderer>();
        drop->cubeCollider = cube->GetComponent<engine::BoxCollider>();
    });
    auto& collider = *player->GetComponent<engine::Collider>();
    auto* solid = cube->GetComponent<engine::BoxCollider>();
    drop->OnTriggerEnter(collider);
    EXPECT_FLOAT_EQ(Alpha(cube), 0.5f);
    EXPECT_FALSE(solid->Enabled());
    drop->OnTriggerExit(collider);
    EXPECT_FLOAT_EQ(Alpha(cube), 1.0f);
    EXPECT_TRUE(solid->Enabled());
    // A second round shows that the cube's state is put back after each pass and not just the
    // first.
    drop->OnTriggerEnter(collider);
    drop->OnTriggerExit(collider);
    EXPECT_FLOAT_EQ(Alpha(cube), 1.0f);
    EXPECT_TRUE(solid->Enabled());
}

TEST_F(JumpCourseFixture, ABlinkingObjectAlternatesAndStopsForGoodWhenDisabled) {
    engine::Entity* target = Make("Blink");
    TimeAlternateTrap* trap = nullptr;
    Make("Trap", [&](engine::Entity& e) {
        trap = e.AddComponent<TimeAlternateTrap>();
        trap->target = target;
        trap->showDuration = 1.0f;
        trap->hideInterval = 0.5f;
    });
    Frame();
    EXPECT_TRUE(target->ActiveSelf());
    // The target shows for 1.0 s and hides for 0.5 s, so it is hidden at 1.1 s and visible again
    // at 1.6 s.
    RunFor(1.1f);
    EXPECT_FALSE(target->ActiveSelf());
    RunFor(0.5f);
    EXPECT_TRUE(target->ActiveSelf());
    trap->StartLoop();  // already looping: nothing
    // The loop is stopped while the target is visible, and the target is left as it is.
    trap->SetEnabled(false);
    EXPECT_FALSE(trap->Looping());
    trap->SetEnabled(true);
    RunFor(2.0f);
    EXPECT_TRUE(target->ActiveSelf()) << "re-enabling does not restart it";
    // This check is needed beside the one above: a loop restarted by enabling would be in its
    // second visible phase, 1.5 to 2.5 s, after these 2 s.
    EXPECT_FALSE(trap->Looping());

    engine::LogCapture log;
    // An empty reference must be refused with a logged message, without starting a loop.
    trap->target = engine::Ref<engine::Entity>();
    trap->StartLoop();
    EXPECT_TRUE(log.Contains("TimeAlternateTrap: target is null, cannot start loop."));
}

TEST_F(JumpCourseFixture, AnAppearingStepShowsItselfAndFadesInOverItsDuration) {
    engine::Entity* step = Make("Step", [](engine::Entity& e) {
        e.AddComponent<engine::MeshFilter>()->primitive = "Box";
        e.AddComponent<engine::MeshRenderer>();
        e.AddComponent<AppearStep>()->fadeDuration = 1.0f;
    });
    // The step is hidden first, so StartMove has to activate it as well as set its alpha to 0,
    // both before any frame runs.
    step->SetActive(false);
    step->GetComponent<AppearStep>()->StartMove();
    EXPECT_TRUE(step->ActiveSelf());
    EXPECT_FLOAT_EQ(Alpha(step), 0.0f);
    RunFor(0.5f);
    EXPECT_NEAR(Alpha(step), 0.5f, 0.05f);
    RunFor(0.6f);
    EXPECT_FLOAT_EQ(Alpha(step), 1.0f);
    EXPECT_TRUE(step->ActiveSelf());
}

}  // namespace
