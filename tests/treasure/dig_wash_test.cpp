// Digging, washing and the reveal by their numbers: the dig bar's rise and
// drain, crack life times, a dig that fills with no free place, the panel
// following only its own crack, one spawn routine, the spray's damage steps,
// the spin per frame and the fade's halves.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "character/input/character_input.h"
#include "core/events/event_bus.h"
#include "core/events/string_id.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/camera_views.h"
#include "engine/render/renderer.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "games/treasure/hand.h"
#include "games/treasure/inventory.h"
#include "games/treasure/reveal.h"
#include "games/treasure/search.h"
#include "games/treasure/tools.h"
#include "games/treasure/treasure_string.h"
#include "games/treasure/wash.h"
#include "shell/generals/box_point_object.h"
#include "shell/generals/shake.h"
#include "treasure/treasure_fixture.h"
#include "ui/widgets/text_prompt.h"

namespace treasuretest {
namespace {

using EventSystems::EventBus;
using EventSystems::StringId;

// These tests build a small treasure world in code and check digging, cracks, spawning, washing
// and the reveal by exact numbers. Game time moves when a test runs frames, so each expected value
// follows from a count of fixed steps. DigWorld sets up tools, a one-kind catalogue and the
// player, and records the dig events on the event bus. WashWorld builds on it with a table, a
// spray and a display. Build or Table has to run before a test uses what it creates, and several
// tests call taps, triggers and clean steps directly.
constexpr float kStep = 0.05f;  // a frame; the dig steps are 0.1 s

class DigWorld : public TreasureFixture {
  protected:
    Inventory* inventory = nullptr;
    engine::Entity* player = nullptr;
    Treasure* tpl = nullptr;
    // Values of different cracks land in the same list without their trigger, so an index into it
    // only means something while one crack is being dug.
    std::vector<float> ratios;  // "OnDigValueChanged" of every crack
    // The flag tells whether the treasure was dug out and the pointer which crack reported it. A
    // test that digs twice clears the list in between.
    std::vector<std::pair<bool, CrackTrigger*>> completed;

    // A shovel and a spray of these strengths, a one-kind catalogue of this
    // need and the player with its inventory.
    void Build(float need, float shovel, float spray = 0.0f, int capacity = 2, int stones = 0) {
        // The root stays inactive while the tools are added and given their data, so the tree is
        // switched on once, with every currentTool already set.
        engine::Entity* tools = world->CreateEntity("Tools");
        tools->SetActive(false);
        tools->AddComponent<TreasureToolManager>();
        // Adds one child per tool, each with a data object of its own that holds a single
        // attribute, so changing one strength can't touch another tool.
        auto tool = [&](ToolType type, AttributeName name, float value) {
            auto so = std::make_shared<TreasureToolSO>();
            so->toolType = type;
            so->attributes = {{name, value}};
            world->CreateEntity(NameOf(type), tools)->AddComponent<TreasureTool>()->currentTool = so;
        };
        tool(ToolType::Shovel, AttributeName::Shovel_Strength, shovel);
        tool(ToolType::SprayBottle, AttributeName::SprayBottle_Strength, spray);
        tools->SetActive(true);
        tpl = Template(TreasureType::Bucket, 0.0f, 1.2f, "小水桶", stones);
        // Copies find a data asset again by its path: the bucket's own, with this need.
        tpl->treasureSO = world->LoadAsset<TreasureSO>("assets/treasure/treasures/bucket.json");
        tpl->treasureSO->needDigValue = need;
        // The card test reads this price back as "$1500".
        tpl->treasureSO->viewPrice = 1500;
        // One template and one weight: every pick can only give the bucket, so tests can name the
        // kind they expect.
        Factory({tpl});
        Weights({1.0f});
        player = Make("Player", [&](engine::Entity& e) {
            e.SetTag("Player");
            e.AddComponent<engine::CharacterController>();
            e.AddComponent<Characters::CharacterInput>();
            inventory = e.AddComponent<Inventory>();
            inventory->Capacity = capacity;
        });
        EventBus::AddEventListener<float, CrackTrigger*>(
            StringId::Instance().GetId(TreasureString::OnDigValueChanged), events::ListenerId::Keyed(this, "v"),
            [this](float r, CrackTrigger*) { ratios.push_back(r); });
        EventBus::AddEventListener<bool, CrackTrigger*>(
            StringId::Instance().GetId(TreasureString::OnDigCompleted), events::ListenerId::Keyed(this, "c"),
            [this](bool ok, CrackTrigger* t) { completed.emplace_back(ok, t); });
    }
    // A crack picks its treasure while it is being made, so Build must come first. The returned
    // pointer is plain and doesn't notice the crack's end; tests that wait for that hold an
    // engine::Ref to the entity.
    Crack* MakeCrack(glm::vec3 at = glm::vec3(0.0f)) {
        Crack* c = nullptr;
        Make("Crack", [&](engine::Entity& e) {
            e.GetTransform().SetPosition(at);
            c = e.AddComponent<Crack>();
            e.AddComponent<CrackTrigger>();
            e.AddComponent<DigCrack>();
        });
        return c;
    }
    // The crack's dig progress; the first call stops the crack's expiry as a first tap does.
    static DigCrack* Dig(Crack* c) {
        // The null test comes first because the second half dereferences the treasure. While the
        // treasure is active StartDig is not called again, so this can be used before every tap
        // and also just to read the progress.
        if (!c->treasure.Get() || !c->treasure->GetEntity()->ActiveSelf()) c->StartDig();
        return c->GetEntity()->GetComponent<DigCrack>();
    }
    void Steps(float seconds) {
        // The half rounds to the nearest frame: 11.9 s may divide to slightly under 238, and plain
        // truncation would then lose a frame and shift the tests that stop just short of a limit.
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i) Frame(kStep);
    }
};

// ---- digging -------------------------------------------------------------------------

TEST_F(DigWorld, FirstTapAFifthThenTapsRiseAgainstTheDrain) {
    Build(100.0f, 20.0f);
    Crack* crack = MakeCrack();
    ASSERT_NE(crack->treasure.Get(), nullptr);
    DigCrack* dig = Dig(crack);
    dig->Dig();
    // 20 at the tap, and the first drain step at once: 19; the rise's first step adds 2.
    ASSERT_GE(ratios.size(), 2u);
    // The event carries a share of the need, not the raw value: 19 of 100 gives 0.19.
    EXPECT_NEAR(ratios[0], 0.19f, 1e-4f) << "the drain's first step comes at the tap";
    EXPECT_NEAR(dig->currentDigValue, 21.0f, 1e-3f);
    EXPECT_FLOAT_EQ(dig->decreaseSpeed(), 10.0f);
    // Tapping twice a second: a net 10 a second, about 8 s to the top.
    float t = 0.0f;
    // While taps keep the rise going, a 0.1 s step adds 2 and drains 1. From 21 to 100 that is 79
    // steps, or 7.9 s. The 15 s limit ends the loop if the bar never fills.
    while (completed.empty() && t < 15.0f) {
        Steps(0.5f);
        t += 0.5f;
        // Completion is tested before the tap, so a dig that ended during the last half second is
        // not tapped again.
        if (completed.empty() && crack->GetEntity()) dig->Dig();
    }
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_TRUE(completed[0].first);
    // Time is counted in half seconds here, which is why a full second of tolerance is allowed.
    EXPECT_NEAR(t, 8.0f, 1.0f);
    EXPECT_EQ(inventory->GetItems(), (std::vector<TreasureInventoryData>{{0, TreasureType::Bucket, false}}));
}

// The rise is a tenth of the shovel's strength per step, here 1, and the drain for a need of 100
// is also 1. They cancel out, so tapping holds the bar but can't lift it.
TEST_F(DigWorld, AShovelAtATenthOfTheNeedNeverFillsTheBar) {
    Build(100.0f, 10.0f);
    Crack* crack = MakeCrack();
    // Forty taps at half-second spacing last 20 s, more than twice what the stronger shovel needs.
    // The crack outlives its usual 12 s because the first tap stopped its expiry.
    for (int i = 0; i < 40; ++i) {
        Dig(crack)->Dig();
        Steps(0.5f);
    }
    EXPECT_TRUE(completed.empty());
    EXPECT_EQ(inventory->Count(), 0);
    // The first tap gives a fifth of the need, 20, and not the shovel's 10. The first drain takes
    // it to 19 and the first rise back to 20, which is the ceiling.
    EXPECT_LE(Dig(crack)->currentDigValue, 20.0f + 1e-3f);
}

TEST_F(DigWorld, ADrainedBarFailsAndAZeroNeedCannotBeRaised) {
    Build(100.0f, 20.0f);
    Crack* crack = MakeCrack();
    Dig(crack)->Dig();
    Steps(30.0f);  // 21 drains at 1 per step once the rise window is over
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_FALSE(completed[0].first);
    // The failed crack can still be read after 30 s, as its expiry was stopped by the first tap
    // and a failed dig doesn't remove it.
    EXPECT_FALSE(Dig(crack)->isDigging);
    EXPECT_FLOAT_EQ(Dig(crack)->currentDigValue, 0.0f);
    EXPECT_LT(ratios.back(), 0.005f);
}

TEST_F(DigWorld, AnUntouchedCrackLivesTwelveSecondsAndLeavingRestartsThem) {
    Build(100.0f, 20.0f);
    Crack* a = MakeCrack();
    // The reference turns null when the entity is destroyed, so the end of the crack can be
    // checked without touching freed memory.
    engine::Ref<engine::Entity> ea(a->GetEntity());
    // The two waits bracket the limit: 238 frames reach 11.9 s and four more reach 12.1 s.
    Steps(11.9f);
    EXPECT_NE(ea.Get(), nullptr);
    Steps(0.2f);
    EXPECT_EQ(ea.Get(), nullptr) << "gone 12 s after it came";

    Crack* b = MakeCrack();
    engine::Ref<engine::Entity> eb(b->GetEntity());
    Steps(6.0f);
    b->StartDig();  // the first tap stops the expiry
    // Sixteen seconds have now passed since the crack came, so it would be gone if StartDig had
    // not stopped the count.
    Steps(10.0f);
    ASSERT_NE(eb.Get(), nullptr);
    b->GetEntity()->GetComponent<CrackTrigger>()->PlayerExit();  // a full 12 s again
    // Six seconds were used up before the first tap. If leaving merely resumed the old count, the
    // crack would vanish after 6 s more and not survive these 11.9 s.
    Steps(11.9f);
    EXPECT_NE(eb.Get(), nullptr);
    Steps(0.2f);
    EXPECT_EQ(eb.Get(), nullptr);
}

TEST_F(DigWorld, StartingADigTwiceNeitherFlipsTheScaleNorStacksShakers) {
    Build(100.0f, 20.0f);
    Crack* crack = MakeCrack();
    // The crack is set to half size, yet the treasure must show at a world scale of 1. An
    // adjustment applied again at the second start would move it off that value.
    crack->GetEntity()->GetTransform().SetLocalScale(glm::vec3(0.5f));
    crack->StartDig();
    engine::Entity* t = crack->treasure->GetEntity();
    EXPECT_TRUE(t->ActiveSelf());
    EXPECT_NEAR(t->GetTransform().LossyScale().x, 1.0f, 1e-4f);
    crack->StopDig();
    crack->StartDig();
    EXPECT_NEAR(t->GetTransform().LossyScale().x, 1.0f, 1e-4f) << "the scale is not flipped back";
    // Each start needs a shaker on the treasure, but the second one has to reuse the first, or the
    // shakes would add up.
    EXPECT_EQ(t->GetComponents<Generals::ShakeObject>().size(), 1u);
}

TEST_F(DigWorld, AFullInventoryAtTheTopKeepsTheCrackAndSaysWhy) {
    engine::LogCapture log;
    // With a capacity of 1, one other item is enough to block the dig. A shovel of 20 adds 2 per
    // step, so a need of 10 is reached well within the 2 s waited below.
    Build(10.0f, 20.0f, 0.0f, 1);
    UI::TextPrompt* prompt = nullptr;
    engine::ui::Text* text = nullptr;
    Make("Prompt", [&](engine::Entity& e) {
        text = e.AddComponent<engine::ui::Text>();
        prompt = e.AddComponent<UI::TextPrompt>();
        prompt->text.Reset(text);
    });
    Crack* crack = MakeCrack();
    engine::Ref<engine::Entity> ce(crack->GetEntity());
    // The order matters: the tap comes while there is still room, and the place is taken only
    // afterwards. This way the refusal happens when the bar is full and not at the start of the
    // dig.
    DigCrack* dig = Dig(crack);
    dig->Dig();
    ASSERT_TRUE(inventory->AddItem(TreasureType::Crab, true));  // the last place fills meanwhile
    Steps(2.0f);
    ASSERT_FALSE(completed.empty());
    EXPECT_FALSE(completed[0].first) << "reported as not dug out";
    EXPECT_EQ(completed[0].second, crack->GetEntity()->GetComponent<CrackTrigger>());
    EXPECT_NE(ce.Get(), nullptr) << "the crack is kept";
    EXPECT_EQ(text->text, "背包满了！去清洗宝物吧！");
    EXPECT_EQ(inventory->Count(), 1);
    // Room again: the same crack digs out from the start.
    inventory->RemoveItem(TreasureType::Crab, true);
    // Without clearing, the refused first attempt would already satisfy the check that something
    // completed.
    completed.clear();
    dig->Dig();
    Steps(2.0f);
    ASSERT_FALSE(completed.empty());
    EXPECT_TRUE(completed.back().first);
    // The count is 1 again, but the item is now the bucket, since the crab was removed above.
    EXPECT_EQ(inventory->Count(), 1);
}

TEST_F(DigWorld, ThePanelFollowsOnlyItsOwnCrack) {
    Build(100.0f, 20.0f);
    Crack* a = MakeCrack({0, 0, 0});
    Crack* b = MakeCrack({5, 0, 0});
    DigUI* ui = nullptr;
    Generals::IconBar* bar = nullptr;
    engine::ui::Image* fill = nullptr;
    engine::Entity* panel = Make("DigPanel", [&](engine::Entity& e) {
        engine::Entity* be = world->CreateEntity("Bar", &e);
        fill = world->CreateEntity("Fill", be)->AddComponent<engine::ui::Image>();
        bar = be->AddComponent<Generals::IconBar>();
        bar->barFill.Reset(fill);
        ui = e.AddComponent<DigUI>();
        ui->digBar.Reset(bar);
        ui->inventory.Reset(inventory);
    });
    // Called by hand, after the bar and the inventory have been assigned to the panel.
    ui->InitUI();
    auto* ta = a->GetEntity()->GetComponent<CrackTrigger>();
    auto* tb = b->GetEntity()->GetComponent<CrackTrigger>();
    b->StartDig();  // held open: it doesn't expire while the first one drains
    // This is the event order of a player who walks from one crack into an overlapping one: enter
    // a, enter b, leave a. The panel must then belong to b, and a late Hide for a must not close
    // it.
    ui->Show(ta);
    ui->Show(tb);  // the second crack while still in the first
    ui->Hide(ta);  // leaving the first
    EXPECT_TRUE(panel->ActiveSelf()) << "leaving the first crack doesn't hide the second's panel";
    Dig(a)->Dig();  // the first crack's bar moves on its own
    Steps(0.3f);
    // The fill is still at 1. The first crack's ratio is well below that after 0.3 s, so any
    // update from it would show here.
    EXPECT_FLOAT_EQ(fill->fillAmount, 1.0f) << "the panel's bar is not the first crack's";
    Steps(30.0f);  // the first crack fails
    EXPECT_TRUE(panel->ActiveSelf()) << "its failure doesn't hide the second's panel";
    Dig(b)->Dig();
    // The same sum as for a first tap elsewhere: 20, less 1 drained, plus 2 raised, is 21 of 100.
    EXPECT_NEAR(fill->fillAmount, 0.21f, 1e-3f);
}

TEST_F(DigWorld, AStopAndAStartInOneFrameLeaveOneSpawnRoutine) {
    Build(100.0f, 20.0f);
    TreasureRandom::SetSources([] { return 0.0f; }, {});  // 2 s waits, cracks under the tip
    // The box is 1 high and centred at -0.5, so its top lies at height 0, half a unit below the
    // tip. It is on the "Ground" layer and wide enough to be under any point near the tip.
    Make("Ground", [&](engine::Entity& e) {
        e.SetLayer(world->LayerFromName("Ground"));
        e.GetTransform().SetPosition({0, -0.5f, 0});
        e.AddComponent<engine::BoxCollider>()->size = glm::vec3(40, 1, 40);
    });
    DetectPoint* point = nullptr;
    Make("Tip", [&](engine::Entity& e) {
        e.GetTransform().SetPosition({0, 0.5f, 0});
        point = e.AddComponent<DetectPoint>();
    });
    TreasureSpawnManager* spawner = nullptr;
    Make("Spawner", [&](engine::Entity& e) {
        spawner = e.AddComponent<TreasureSpawnManager>();
        spawner->crackPrefab = engine::TemplateRef{"templates/treasure_crack.json"};
    });
    int spawned = 0;
    spawner->OnCrackSpawned.Add(events::ListenerId::Keyed(this, "s"), [&](Crack*) { ++spawned; });
    // The first routine gets one frame to begin its wait. Then stop and start follow with no frame
    // between them, so a routine that only noticed the stop later would go on beside the new one.
    spawner->StartSpawn(point);
    Frame(kStep);
    spawner->StopSpawn();
    spawner->StartSpawn(point);
    // The wait is 2 s, so 2.2 s holds exactly one interval of the new routine. A surviving old
    // routine would finish its own wait in the same span and make the count 2.
    Steps(2.2f);
    EXPECT_EQ(spawned, 1) << "one crack per interval, not one per routine";
    spawner->StopSpawn();
    // The next crack would be due 1.8 s into this wait, so an unchanged count shows that the
    // routine has stopped.
    Steps(3.0f);
    EXPECT_EQ(spawned, 1);
}

TEST_F(DigWorld, TheRingFollowsTheDetectorsRangeAtEveryStart) {
    Build(100.0f, 20.0f);
    auto so = std::make_shared<TreasureToolSO>();
    so->toolType = ToolType::Detector;
    so->attributes = {{AttributeName::Detector_Rage, 4.0f}};
    TreasureTool* detector = nullptr;
    engine::Entity* tools = world->FindObjectOfType<TreasureToolManager>()->GetEntity();
    Make("Detector", [&](engine::Entity& e) { (detector = e.AddComponent<TreasureTool>())->currentTool = so; }, tools);
    // This tool joins after the manager was switched on in Build, so the test enters it in the
    // dictionary itself for the detect point to find.
    TreasureToolManager::Instance()->toolDictionary[ToolType::Detector].Reset(detector);
    DetectPoint* point = nullptr;
    Make("Tip", [&](engine::Entity& e) { point = e.AddComponent<DetectPoint>(); });
    point->StartDetect();
    EXPECT_FLOAT_EQ(point->GetEntity()->GetTransform().LocalScale().x, 2.0f) << "a range of 4: scale 2";
    point->StopDetect();
    // The live value is changed and not the data object. The ring is scaled to half the range, so
    // 8 gives 4; a scale kept from the first start would still be 2.
    detector->attributeValues[AttributeName::Detector_Rage] = 8.0f;  // an upgrade, or the load
    point->StartDetect();
    EXPECT_FLOAT_EQ(point->GetEntity()->GetTransform().LocalScale().x, 4.0f);
}

TEST_F(DigWorld, LeavingACrackAsksForSearchingOnlyInsideASearchRegion) {
    Build(100.0f, 20.0f);
    auto* input = player->GetComponent<Characters::CharacterInput>();
    auto* body = player->GetComponent<engine::CharacterController>();
    SearchTreasureRegion* region = nullptr;
    Make("Field", [&](engine::Entity& e) { region = e.AddComponent<SearchTreasureRegion>(); });
    Crack* crack = MakeCrack();
    auto* trigger = crack->GetEntity()->GetComponent<CrackTrigger>();
    // The trigger calls are made by hand, so the test decides whether the player counts as inside
    // the crack or the field without moving anything.
    trigger->OnTriggerEnter(*body);
    trigger->StartDig();
    ASSERT_EQ(trigger->playerInput.Get(), input);
    // At the edge of the field: the player has left it, then leaves the crack.
    trigger->PlayerExit();
    EXPECT_FALSE(input->inputAction.Contains(Characters::ActionName::SearchTreasure)) << "not outside the field";
    region->OnTriggerEnter(*body);
    EXPECT_TRUE(input->inputAction.Contains(Characters::ActionName::SearchTreasure));
    // Entering the field added the action. It is taken away so that only the exit from the crack
    // can bring it back.
    input->RemoveAction(Characters::ActionName::SearchTreasure);
    trigger->StartDig();
    trigger->PlayerExit();
    EXPECT_TRUE(input->inputAction.Contains(Characters::ActionName::SearchTreasure)) << "inside it: searching again";
    region->OnTriggerExit(*body);
    EXPECT_FALSE(input->inputAction.Contains(Characters::ActionName::SearchTreasure));
}

TEST_F(DigWorld, ANewCrackWithoutATreasureIsNoCrack) {
    engine::LogCapture log;
    // This factory has no templates and Build is not called, so the new crack has nothing to pick.
    // It must log one error and leave its treasure null.
    Make("Factory", [&](engine::Entity& e) { e.AddComponent<TreasureFactory>(); });
    Crack* crack = MakeCrack();
    EXPECT_EQ(crack->treasure.Get(), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Crack:"), 1);
}

// ---- washing ---------------------------------------------------------------------------

class WashWorld : public DigWorld {
  protected:
    WashTableSlot* table = nullptr;
    Treasure* treasure = nullptr;
    SprayLight* light = nullptr;
    DisplayTreasure* display = nullptr;
    // Counts the display's event, which comes when the spin is done and not when it begins.
    int displayed = 0;

    // A treasure of `stones` stones on the table, inside the spray's reach.
    void Table(int stones, float spray) {
        Build(10.0f, 5.0f, spray, 2, stones);
        // The stones are prepared on the template, so each copy made from it later has the same
        // meshes and sizes. The true argument includes inactive children.
        for (TreasureStone* s : tpl->GetEntity()->GetComponentsInChildren<TreasureStone>(true)) {
            s->GetEntity()->AddComponent<engine::MeshFilter>()->primitive = "Sphere";
            s->GetEntity()->GetTransform().SetLocalScale(glm::vec3(0.2f));
        }
        // The wash system, table and display exist before a treasure is laid down, because one
        // with an empty crust starts its reveal as soon as it is placed.
        Make("Wash", [&](engine::Entity& e) { e.AddComponent<WashSystem>(); });
        Make("Table", [&](engine::Entity& e) { table = e.AddComponent<WashTableSlot>(); });
        Make("Display", [&](engine::Entity& e) {
            display = e.AddComponent<DisplayTreasure>();
            display->washTableSlot.Reset(table);
        });
        display->OnTreasureDisplayed.Add(events::ListenerId::Keyed(this, "d"), [&](Treasure*) { ++displayed; });
        engine::Entity* copy = world->Instantiate(*tpl->GetEntity());
        copy->SetActive(true);
        treasure = copy->GetComponent<Treasure>();
        table->AddItem(treasure);
        // The spray starts off: switching it on is the press.
        engine::Entity* sprayObject = world->CreateEntity("Spray");
        sprayObject->SetActive(false);
        auto* box = sprayObject->AddComponent<Characters::RaycastBox>();
        // The spray object stands at the origin, so the table's world position can serve directly
        // as the offset. A box of 4 centred there takes in the small stones around the treasure.
        box->size = glm::vec3(4.0f);
        box->centerOffset = table->treasureCenter->GetTransform().Position();
        light = sprayObject->AddComponent<SprayLight>();
        light->raycastBox.Reset(box);
        Frame(kStep);  // the colliders reach the physics
    }
};

TEST_F(WashWorld, FourStonesOfTenUnderASprayOfTwentyGoInFiveSteps) {
    Table(4, 20.0f);
    ASSERT_EQ(treasure->stoneParent->treasureStones.size(), 4u);
    // The stones are copied to a list of the test's own, so the later checks don't depend on the
    // crust's list while stones are being washed off.
    std::vector<TreasureStone*> stones;
    for (auto& r : treasure->stoneParent->treasureStones) stones.push_back(r.Get());
    for (TreasureStone* s : stones) s->currentHP = s->maxHP = 10.0f;
    light->GetEntity()->SetActive(true);  // the press: the first step at once
    // Damage is per second: 20 over a step of 0.1 s takes 2 from each stone in reach. It is not
    // divided among the four, so all go from 10 to 8 together.
    EXPECT_FLOAT_EQ(light->damage, 20.0f);
    for (TreasureStone* s : stones) EXPECT_FLOAT_EQ(s->currentHP, 8.0f);
    // Then one step every 0.1 s: 6, 4, 2, and 0 at the fifth, 0.4 s after the press.
    for (int i = 0; i < 7; ++i) Frame(0.05f);
    EXPECT_FALSE(treasure->isWashed()) << "0.35 s after the press";
    for (TreasureStone* s : stones) EXPECT_FLOAT_EQ(s->currentHP, 2.0f);
    EXPECT_EQ(displayed, 0);
    // Two more frames reach 0.45 s and so pass the fifth step at 0.4 s. The checks stop short of
    // that step and resume after it, so frame rounding can't decide the result.
    for (int i = 0; i < 2; ++i) Frame(0.05f);
    EXPECT_TRUE(treasure->isWashed()) << "the reveal starts at once, before the fades end";
    EXPECT_TRUE(display->Spinning());
    EXPECT_TRUE(table->lockRotation);
}

TEST_F(WashWorld, AStoneOutOfReachKeepsItsDamage) {
    Table(1, 10.0f);
    TreasureStone* stone = treasure->stoneParent->treasureStones[0].Get();
    // The spray object is still inactive, so its damage has not been taken from the tool yet and a
    // step removes nothing.
    light->CleanStep();
    EXPECT_FLOAT_EQ(stone->currentHP, stone->maxHP - 0.0f) << "no damage before the press";
    // Setting the damage by hand leaves the spray off, so no timed steps mix with the manual ones.
    // Each call then takes 1.
    light->damage = 10.0f;
    light->CleanStep();
    const float after = stone->currentHP;
    EXPECT_FLOAT_EQ(after, stone->maxHP - 1.0f);
    // The box moves 50 units away while the damage stays set, so reach alone explains why the next
    // step has no effect.
    light->raycastBox->centerOffset = glm::vec3(50, 0, 0);
    light->CleanStep();
    EXPECT_FLOAT_EQ(stone->currentHP, after);
    light->raycastBox->centerOffset = table->treasureCenter->GetTransform().Position();
    light->CleanStep();
    EXPECT_FLOAT_EQ(stone->currentHP, after - 1.0f);
}

TEST_F(WashWorld, AnEmptyCrustIsWashedAtOnce) {
    Table(0, 10.0f);
    // A crust without stones on the table: the reveal starts as it is placed.
    engine::Entity* copy = world->Instantiate(*tpl->GetEntity());
    copy->SetActive(true);
    Treasure* bare = copy->GetComponent<Treasure>();
    // The crust is real but holds no stones, so no stone can ever report that it is gone. The
    // spray stays off throughout; placing the treasure has to be enough.
    TreasureStoneParent* crust = world->CreateEntity("Stones", copy)->AddComponent<TreasureStoneParent>();
    bare->stoneParent.Reset(crust);
    table->AddItem(bare);
    Frame(kStep);
    EXPECT_TRUE(bare->isWashed());
    EXPECT_TRUE(display->Spinning());
}

TEST_F(WashWorld, NoSprayStrengthRefusesTheWash) {
    Table(2, 0.0f);
    engine::ui::Text* text = nullptr;
    Make("Prompt", [&](engine::Entity& e) {
        text = e.AddComponent<engine::ui::Text>();
        e.AddComponent<UI::TextPrompt>()->text.Reset(text);
    });
    HandItemSlot* hand = nullptr;
    Make("Hand", [&](engine::Entity& e) { hand = e.AddComponent<HandItemSlot>(); });
    TreasureFactory::Instance()->BuildDictionary();
    hand->EquipTreasure(TreasureType::Bucket, false);
    // The later check that the treasure stays in the hand only means something if it was there
    // before the click.
    ASSERT_NE(hand->currentTreasure.Get(), nullptr);
    StartWashButton* button = nullptr;
    Make("WashButton", [&](engine::Entity& e) {
        e.AddComponent<engine::ui::Button>();
        button = e.AddComponent<StartWashButton>();
        button->handItemSlot.Reset(hand);
    });
    button->OnClick();
    EXPECT_FALSE(WashSystem::Instance()->Washing());
    EXPECT_NE(hand->currentTreasure.Get(), nullptr) << "the treasure stays in the hand";
    EXPECT_EQ(text->text, "喷壶没有清洗力，先去升级喷壶吧！");
}

TEST_F(WashWorld, TheSpinTurnsOnceInSecondSizedFrames) {
    Table(1, 10.0f);
    // Without a delay and with a turn of 1 s, a frame of 0.3 s covers 108 degrees. Three frames
    // make 324, and the fourth is cut to the remaining 36 so that the turn ends at exactly 360.
    display->displayDelay = 0.0f;
    display->spinDuration = 1.0f;
    engine::Entity* pivot = table->treasureCenter.Get();
    display->Display(treasure);
    std::vector<float> steps;
    glm::vec3 before = pivot->GetTransform().Forward();
    for (int i = 0; i < 6 && display->Spinning(); ++i) {
        Frame(0.3f);
        const glm::vec3 now = pivot->GetTransform().Forward();
        // The arctangent gives a signed angle about the vertical axis, between -180 and 180.
        // Negative values are folded into one direction of turn, and a tiny negative rounding
        // error, which would become almost 360, is set back to 0.
        float d = glm::degrees(std::atan2(glm::cross(before, now).y, glm::dot(before, now)));
        if (d < 0) d += 360.0f;
        if (std::fabs(d - 360.0f) < 1e-2f) d = 0.0f;
        // Frames without movement are left out, so the list holds real turning steps only.
        if (d > 1e-3f) steps.push_back(d);
        before = now;
    }
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_NEAR(steps[0], 108.0f, 0.1f);
    EXPECT_NEAR(steps[1], 108.0f, 0.1f);
    EXPECT_NEAR(steps[2], 108.0f, 0.1f);
    EXPECT_NEAR(steps[3], 36.0f, 0.1f);
    EXPECT_EQ(displayed, 1);
    // A spin without a duration makes the whole turn in one step.
    EXPECT_FLOAT_EQ(DisplayTreasure::SpinStep(0.0f, 0.3f, 0.0f), 360.0f);
}

TEST_F(WashWorld, TheCardShowsThePlainPriceAndItsButtonWaitsForTheAppearance) {
    Table(1, 10.0f);
    engine::ui::Text *name = nullptr, *rarity = nullptr, *price = nullptr;
    engine::ui::Button* close = nullptr;
    DisplayTreasureUI* card = nullptr;
    Make("Card", [&](engine::Entity& e) {
        name = world->CreateEntity("Name", &e)->AddComponent<engine::ui::Text>();
        rarity = world->CreateEntity("Rarity", &e)->AddComponent<engine::ui::Text>();
        price = world->CreateEntity("Price", &e)->AddComponent<engine::ui::Text>();
        close = world->CreateEntity("Close", &e)->AddComponent<engine::ui::Button>();
        card = e.AddComponent<DisplayTreasureUI>();
        card->treasureName.Reset(name);
        card->treasureRarity.Reset(rarity);
        card->viewPriceText.Reset(price);
        card->button.Reset(close);
    });
    card->InitUI();
    // The event is raised directly, which fills the card without waiting for the spin.
    display->OnTreasureDisplayed(treasure);
    EXPECT_EQ(name->text, "小水桶[1.2公斤]");
    EXPECT_EQ(price->text, "$1500") << "a plain integer, not $1.50K";
    EXPECT_EQ(rarity->text, "Unknown");
    // Closing at once still ends the wash.
    WashSystem::Instance()->StartWash(nullptr);
    // The wash was started by hand just above, so it can only have been ended by hiding the card.
    card->Hide();
    EXPECT_FALSE(WashSystem::Instance()->Washing());
}

TEST_F(WashWorld, TheFadeCoversTheMiddleOfTheBlendAndRunsOnce) {
    Table(1, 10.0f);
    engine::Entity* cam = Make("Camera", [&](engine::Entity& e) {
        e.SetTag("MainCamera");
        e.AddComponent<engine::Camera>();
        e.AddComponent<engine::CameraBrain>()->defaultBlend = 1.0f;
    });
    TreasureMask* mask = nullptr;
    engine::ui::Image* image = nullptr;
    Make("Fade", [&](engine::Entity& e) {
        engine::Entity* ie = world->CreateEntity("Image", &e);
        image = ie->AddComponent<engine::ui::Image>();
        // Full alpha is the colour to be restored at the end. The fade changes it in between, and
        // the image is switched off before the mask is set up.
        image->color = glm::vec4(1, 1, 1, 1);
        ie->SetActive(false);
        mask = e.AddComponent<TreasureMask>();
        mask->brain.Reset(cam->GetComponent<engine::CameraBrain>());
    });
    mask->InitUI();
    EXPECT_FLOAT_EQ(mask->duration, 1.0f) << "the camera's blend time";
    WashSystem::Instance()->StartWash(nullptr);
    EXPECT_TRUE(image->GetEntity()->ActiveSelf());
    EXPECT_FLOAT_EQ(image->color.a, 0.0f);
    // Frames of 0.125 s add up without rounding error, so four of them reach exactly half of the 1
    // s fade and the alpha can be compared as exactly 1.
    for (int i = 0; i < 4; ++i) Frame(0.125f);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f) << "fully covered at the middle";
    WashSystem::Instance()->EndWash(nullptr);  // the end while the start's fade runs: no second fade
    for (int i = 0; i < 2; ++i) Frame(0.125f);
    // At 0.75 s the second half is half done. A fade restarted at the middle would also show 0.5
    // here, so the proof that none was started is that fading has ended below, at 1.125 s; a
    // restarted one would run until 1.5 s.
    EXPECT_NEAR(image->color.a, 0.5f, 1e-4f);
    for (int i = 0; i < 3; ++i) Frame(0.125f);
    EXPECT_FALSE(mask->Fading());
    EXPECT_FALSE(image->GetEntity()->ActiveSelf());
    EXPECT_FLOAT_EQ(image->color.a, 1.0f) << "the colour is restored";
}

}  // namespace
}  // namespace treasuretest
