// The Treasure scene, headless, reached from the menu's level button and
// driven by scripted input and taps: a new game has two inventory places and
// every tool at level 0; walking into the detector shop and pressing the
// purchase button buys level 1; a tail is bought and worn from the tail panel;
// a third place is opened by video; a treasure put into the inventory goes to
// the hand and the character carries it. Back to the menu and in again, all
// of it comes back from the save. On the search field: the detector's ring and
// sound, cracks only while walking, digging one out into the first free place
// and the hand, a full inventory refusing a dig, then the wash table: the fade
// into the wash view, spraying the crust off, the reveal card, the washed
// treasure back in the hand, and both forms kept over a reload. The whole
// road of a new player: the tutorial's arrow from the field through the first
// dig (the duck), the wash and the reveal to the first exhibit, its income
// and label, every video offer, a second dig from the real luck pick sold at
// the sell spot, and all of it back after the menu.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bridge/ad_manager.h"
#include "character/actions/action_model.h"
#include "core/events/event_bus.h"
#include "core/save/save_system.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/physics/free_look_camera.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/world_text.h"
#include "engine/world.h"
#include "character/regions/regions.h"
#include "core/tools/audio_manager.h"
#include "engine/render/camera.h"
#include "engine/render/camera_views.h"
#include "games/treasure/catalogue.h"
#include "games/treasure/hand.h"
#include "games/treasure/inventory.h"
#include "games/treasure/money.h"
#include "games/treasure/museum.h"
#include "games/treasure/reveal.h"
#include "games/treasure/search.h"
#include "games/treasure/treasure_random.h"
#include "games/treasure/wash.h"
#include "games/treasure/tails.h"
#include "games/treasure/tools.h"
#include "games/treasure/treasure_save.h"
#include "scene_test.h"
#include "games/treasure/tutorial.h"
#include "shell/effects/guide_arrow.h"
#include "shell/generals/floating_object.h"

namespace fs = std::filesystem;
using Characters::ActionName;
using namespace Treasures;

namespace {

using gametest::kFrame;

class TreasureScene : public gametest::SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        engine::Preferences::Default().SetInt("YinSi", 1);  // consent given on an earlier start
    }
    void TearDown() override {
        world.reset();
        TreasureRandom::SetSources({}, {});
        SceneTest::TearDown();
    }

    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) world->Step(kFrame);
    }
    // From the menu through its level button into the Treasure scene.
    void EnterFromMenu() {
        ASSERT_EQ(SceneName(), "Menu");
        Tap("LevelTreasure");
        ASSERT_TRUE(RunUntil(3.0f, [&] { return SceneName() == "Treasure"; }));
        Run(1.2f);  // the fade-in, the first load
        player = world->FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        machine = player->GetComponent<Characters::CStateMachine>();
        inventory = player->GetComponent<Inventory>();
        money = TreasureMoneyManager::Instance();
        tools = TreasureToolManager::Instance();
        tails = TreasureTailManager::Instance();
        hand = world->FindObjectOfType<HandItemSlot>();
        rig = world->FindObjectOfType<engine::FreeLookCamera>();
        ASSERT_TRUE(machine && inventory && money && tools && tails && hand && rig);
    }
    int Level(ToolType t) const { return tools->GetTool(t) ? tools->GetTool(t)->level() : -1; }
    glm::vec3 Pos() const { return player->GetTransform().Position(); }

    // Walks straight along the camera's forward axis (+1) or back (-1) until done.
    template <class F>
    bool Walk(float direction, float seconds, F done) {
        rig->xAxisValue = 0.0f;
        input.SetAxis("Vertical", direction);
        const bool ok = RunUntil(seconds, done);
        input.SetAxis("Vertical", 0.0f);
        Run(0.3f);
        return ok;
    }

    void TeleportTo(glm::vec3 p) {
        player->GetComponent<Characters::CharacterTelesport>()->Telesport(p);
        Run(0.2f);
    }
    // From the field's edge: walks until a crack comes up, stands in it and
    // taps until the treasure is in the inventory and the hand.
    void DigOne() {
        const int before = inventory->Count();
        TeleportTo({-6.0f, 0.05f, -22.0f});
        input.SetAxis("Horizontal", 1.0f);
        ASSERT_TRUE(RunUntil(9.0f, [&] { return world->FindObjectOfType<Crack>() != nullptr; }));
        input.SetAxis("Horizontal", 0.0f);
        Crack* crack = world->FindObjectOfType<Crack>();
        TeleportTo(crack->GetEntity()->GetTransform().Position());
        ASSERT_TRUE(RunUntil(1.0f, [&] { return Shown("DigPanel"); }));
        for (int i = 0; i < 40 && inventory->Count() == before && Shown("DigButton"); ++i) {
            Tap("DigButton");
            Run(0.25f);
        }
        ASSERT_TRUE(RunUntil(2.0f, [&] { return inventory->Count() == before + 1; }))
            << Shown("DigPanel") << Shown("DigButton") << " " << Shown("Prompt")
            << " at " << Pos().x << "," << Pos().z << " action " << static_cast<int>(machine->CurrentAction());
        Run(0.3f);
        ASSERT_NE(hand->currentTreasure.Get(), nullptr);
    }
    // At the table: the wash, spraying until the crust is gone, the card closed.
    void WashHeld() {
        TeleportTo({-24.0f, 0.05f, 4.2f});
        ASSERT_TRUE(RunUntil(1.0f, [&] { return Shown("WashButton"); }));
        Tap("WashButton");
        Run(1.2f);
        input.Press("Fire1");
        ASSERT_TRUE(RunUntil(25.0f, [&] { return Shown("RevealCard"); }));
        input.Release("Fire1");
        Run(0.8f);
        Tap(world->Find("RevealCard")->FindChild("CloseButton"));
        Run(1.2f);
        ASSERT_NE(hand->currentTreasure.Get(), nullptr);
        ASSERT_TRUE(hand->currentTreasure->isWashed());
    }
    // The money of the next payment (nothing else may change money meanwhile).
    std::int64_t NextPayment() {
        const std::int64_t m0 = money->money.Value();
        RunUntil(3.5f, [&] { return money->money.Value() != m0; });
        return money->money.Value() - m0;
    }

    engine::Entity* player = nullptr;
    Characters::CStateMachine* machine = nullptr;
    Inventory* inventory = nullptr;
    TreasureMoneyManager* money = nullptr;
    TreasureToolManager* tools = nullptr;
    TreasureTailManager* tails = nullptr;
    HandItemSlot* hand = nullptr;
    engine::FreeLookCamera* rig = nullptr;
};

TEST_F(TreasureScene, NewGameShopTailVideoPlaceHandAndBackFromTheMenu) {
    engine::LogCapture log;
    ASSERT_TRUE(world->LoadScene(0));
    Run(1.2f);
    EnterFromMenu();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "SceneLoader"), 0) << "the scene's wiring resolves";

    // A new game.
    EXPECT_EQ(inventory->Capacity, 2);
    EXPECT_EQ(inventory->Count(), 0);
    EXPECT_EQ(money->money.Value(), 0);
    for (ToolType t : {ToolType::Shovel, ToolType::Detector, ToolType::SprayBottle}) EXPECT_EQ(Level(t), 0);
    EXPECT_FLOAT_EQ(tools->GetTool(ToolType::Detector)->GetAttributeValue(AttributeName::Luck), 0.0f);
    EXPECT_GT(tools->GetTool(ToolType::Detector)->GetAttributeValue(AttributeName::Detector_Rage), 0.0f);
    EXPECT_EQ(TextOf(world->Find("MoneyText")), "$0");
    EXPECT_EQ(TextOf(world->Find("IncomeText")), "收益 x1");
    EXPECT_FALSE(Shown("PurchaseButton"));
    EXPECT_EQ(tails->currentTailType, TailType::None);
    EXPECT_EQ(world->FindObjectOfType<TreasureFactory>()->treasureDict.size(), 21u);
    engine::Entity* mask0 = world->Find("Slot2")->FindChild("Lock");
    ASSERT_TRUE(Shown(mask0));
    EXPECT_TRUE(Shown(world->Find("Slot3")->FindChild("Lock")));
    EXPECT_EQ(world->Find("DetectorShop")->FindChild("Labels/Label1/Price")->GetComponent<engine::ui::WorldText>()->text,
              "$150");

    // 1. Money (as the exhibits will pay it), then into the detector shop.
    money->AddMoney_Save(1000);
    EXPECT_EQ(TextOf(world->Find("MoneyText")), "$1.00K");
    ASSERT_TRUE(Walk(1.0f, 6.0f, [&] { return Shown("PurchaseButton"); })) << "z " << Pos().z;
    EXPECT_NEAR(Pos().x, 0.0f, 1.0f);
    EXPECT_EQ(TextOf(world->Find("PurchaseButton")->FindChild("Label")), "升级需要$150");
    Tap("PurchaseButton");
    EXPECT_EQ(Level(ToolType::Detector), 1);
    EXPECT_EQ(Level(ToolType::Shovel), 0);
    EXPECT_EQ(money->money.Value(), 850);
    EXPECT_FALSE(Shown("PurchaseButton"));
    EXPECT_GT(tools->GetTool(ToolType::Detector)->GetAttributeValue(AttributeName::Luck), 0.0f);
    EXPECT_TRUE(world->Find("DetectorShop")->FindChild("Labels/Label1/Check")->ActiveSelf()) << "level 1 owned";
    // Out and in again: the next level's price.
    ASSERT_TRUE(Walk(-1.0f, 4.0f, [&] { return Pos().z < 4.0f; }));
    ASSERT_TRUE(Walk(1.0f, 4.0f, [&] { return Shown("PurchaseButton"); }));
    EXPECT_EQ(TextOf(world->Find("PurchaseButton")->FindChild("Label")), "升级需要$800");
    ASSERT_TRUE(Walk(-1.0f, 4.0f, [&] { return Pos().z < 2.0f; }));
    EXPECT_FALSE(Shown("PurchaseButton"));

    // 2. A tail from the tail panel: bought, worn, and the income factor rises.
    Tap("TailButton");
    Run(0.5f);
    ASSERT_TRUE(Shown("TailPanel"));
    Tap(world->Find("TailCard1")->FindChild("Buy"));
    EXPECT_TRUE(tails->Owns(TailType::Normal));
    EXPECT_EQ(tails->currentTailType, TailType::Normal);
    EXPECT_EQ(money->money.Value(), 350);
    EXPECT_TRUE(Shown(world->Find("Tails")->FindChild("Tail1")));
    EXPECT_FALSE(Shown(world->Find("Tails")->FindChild("Tail2")));
    EXPECT_FLOAT_EQ(world->FindObjectOfType<TreasureAttribute>()->Value(), 1.2f);
    EXPECT_EQ(TextOf(world->Find("IncomeText")), "收益 x1.2");
    EXPECT_EQ(TextOf(world->Find("TailCard1")->FindChild("Equip/Label")), "已装备");
    Tap(world->Find("TailPanel")->FindChild("Window/CloseButton"));
    Run(0.5f);
    EXPECT_FALSE(Shown("TailPanel"));

    // 3. The third place, opened by video.
    Tap(mask0);
    EXPECT_EQ(inventory->Capacity, 3);
    EXPECT_FALSE(mask0->ActiveSelf());
    EXPECT_TRUE(Shown(world->Find("Slot3")->FindChild("Lock")));

    // 4. A dug treasure into the inventory: its slot turns on and the hand carries a copy.
    TreasureInventoryData dug{0, TreasureType::YellowDuck, false};
    ASSERT_TRUE(inventory->AddItem(dug));
    Run(0.1f);
    EXPECT_EQ(TextOf(world->Find("Slot0")->FindChild("Name")), "???");
    EXPECT_EQ(TextOf(world->Find("Slot0")->FindChild("Weight")), "0.5千克");
    EXPECT_TRUE(world->Find("Slot0")->GetComponent<engine::ui::Toggle>()->IsOn());
    ASSERT_NE(hand->currentTreasure.Get(), nullptr);
    EXPECT_EQ(hand->currentTreasure->treasureType(), TreasureType::YellowDuck);
    EXPECT_FALSE(hand->currentTreasure->isWashed());
    EXPECT_EQ(machine->CurrentAction(), ActionName::CarryTreasure);
    const glm::vec3 before = Pos();
    Walk(-1.0f, 1.0f, [&] { return false; });
    EXPECT_GT(glm::length(Pos() - before), 1.0f) << "the carrying walk moves";
    // Switching the selected slot off empties the hand.
    Tap("Slot0");
    Run(0.1f);
    EXPECT_EQ(hand->currentTreasure.Get(), nullptr);
    EXPECT_EQ(hand->GetEntity()->ChildCount(), 0u);
    EXPECT_NE(machine->CurrentAction(), ActionName::CarryTreasure);
    inventory->AddItem(TreasureType::Crab, true);  // place 1, washed: not saved by itself
    Run(0.1f);
    EXPECT_EQ(TextOf(world->Find("Slot1")->FindChild("Name")), "大螃蟹");
    ASSERT_NE(hand->currentTreasure.Get(), nullptr);
    EXPECT_EQ(hand->currentTreasure->treasureType(), TreasureType::Crab);
    EXPECT_TRUE(hand->currentTreasure->isWashed()) << "the washed copy has no crust";
    // Selecting the other filled slot moves the hand to its treasure.
    Tap("Slot0");
    ASSERT_NE(hand->currentTreasure.Get(), nullptr);
    EXPECT_EQ(hand->currentTreasure->treasureType(), TreasureType::YellowDuck);
    EXPECT_FALSE(world->Find("Slot1")->GetComponent<engine::ui::Toggle>()->IsOn());
    auto* equip = world->FindObjectOfType<EquipController>();
    ASSERT_TRUE(equip && equip->CurrentTreasureData);
    EXPECT_EQ(equip->CurrentTreasureData->treasureType, TreasureType::YellowDuck);
    Run(0.1f);
    EXPECT_EQ(machine->CurrentAction(), ActionName::CarryTreasure);

    // 5. Pause, quit to the menu (the scene saves on its way out), and in again.
    Tap("PauseButton");
    Run(0.6f);
    Tap("QuitToMenuButton");
    ASSERT_TRUE(RunUntil(3.0f, [&] { return SceneName() == "Menu"; }));
    Run(1.0f);
    auto stored = LoadSaveSystem::SaveSystem::ReadStored(kTreasureSaveName);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ((*stored)["money"], 350);
    EXPECT_EQ((*stored)["unlockedLevels"], engine::Json::parse("[0]"));
    EXPECT_EQ((*stored)["inventoryDataList"].size(), 2u) << "the scene's end saved the inventory";

    EnterFromMenu();
    EXPECT_EQ(money->money.Value(), 350);
    EXPECT_EQ(TextOf(world->Find("MoneyText")), "$350");
    EXPECT_EQ(Level(ToolType::Detector), 1);
    EXPECT_EQ(Level(ToolType::Shovel), 0);
    EXPECT_EQ(Level(ToolType::SprayBottle), 0);
    EXPECT_TRUE(world->Find("DetectorShop")->FindChild("Labels/Label1/Check")->ActiveSelf());
    EXPECT_EQ(tails->currentTailType, TailType::Normal);
    EXPECT_TRUE(Shown(world->Find("Tails")->FindChild("Tail1")));
    EXPECT_EQ(TextOf(world->Find("IncomeText")), "收益 x1.2");
    EXPECT_EQ(inventory->Capacity, 3);
    EXPECT_FALSE(world->Find("Slot2")->FindChild("Lock")->ActiveSelf());
    EXPECT_TRUE(world->Find("Slot3")->FindChild("Lock")->ActiveSelf());
    EXPECT_EQ(inventory->GetItems(), (std::vector<TreasureInventoryData>{{0, TreasureType::YellowDuck, false},
                                                                         {1, TreasureType::Crab, true}}));
    EXPECT_EQ(TextOf(world->Find("Slot1")->FindChild("Name")), "大螃蟹");
    EXPECT_EQ(hand->currentTreasure.Get(), nullptr) << "loading selects no slot";
    EXPECT_EQ(machine->CurrentAction(), ActionName::Loco);

    // No warning or error line on the way (the desktop host's look-up has no address here).
    for (const engine::LogEntry& e : log.Entries()) {
        if (e.level == engine::LogLevel::Warning || e.level == engine::LogLevel::Error) {
            EXPECT_EQ(e.message.rfind("AdManager: city look-up", 0), 0u) << e.message;
        }
    }
}

TEST_F(TreasureScene, SearchDigWashRevealAndReload) {
    engine::LogCapture log;
    // Every draw at its low end: 2 s of walking between cracks, each right
    // under the detector, each holding the treasure whose luck is nearest.
    TreasureRandom::SetSources([] { return 0.0f; }, {});
    ASSERT_TRUE(world->LoadScene(0));
    Run(1.2f);
    EnterFromMenu();
    auto cracks = [&] { return world->FindObjectsOfType<Crack>().size(); };
    auto* wash = WashSystem::Instance();
    auto* brain = world->FindObjectOfType<engine::CameraBrain>();
    auto* detect = world->FindObjectOfType<DetectPoint>(true);
    ASSERT_TRUE(wash && brain && detect);

    // 1. Into the search field: searching with the ring and the detector's sound.
    ASSERT_TRUE(Walk(-1.0f, 10.0f, [&] {
        return machine->CurrentAction() == ActionName::SearchTreasure && Pos().z < -21.0f;
    })) << "z " << Pos().z;
    EXPECT_TRUE(Shown(detect->currentRing.Get())) << "the ring marks the searched ground";
    EXPECT_TRUE(Tools::AudioManager::Instance()->IsPlaying("Detector"));
    EXPECT_FALSE(Shown("TailButton")) << "the field hides the tail button";
    // Standing still spawns nothing.
    Run(8.0f);
    EXPECT_EQ(cracks(), 0u);
    EXPECT_EQ(machine->CurrentAction(), ActionName::SearchTreasure);
    // Walking does, within 7 s of movement.
    input.SetAxis("Horizontal", 1.0f);
    ASSERT_TRUE(RunUntil(7.0f, [&] { return cracks() > 0; }));
    input.SetAxis("Horizontal", 0.0f);
    Crack* crack = world->FindObjectOfType<Crack>();
    ASSERT_TRUE(crack && crack->treasure.Get());
    EXPECT_EQ(crack->treasure->treasureType(), TreasureType::YellowDuck);
    EXPECT_FALSE(crack->treasure->GetEntity()->ActiveSelf()) << "buried and hidden";
    const glm::vec3 crackAt = crack->GetEntity()->GetTransform().Position();
    EXPECT_NEAR(crackAt.y, 0.0f, 0.05f) << "on the sand";

    // 2. Into the crack: the dig panel; a few taps fill the small duck's bar.
    player->GetComponent<Characters::CharacterTelesport>()->Telesport(crackAt);
    ASSERT_TRUE(RunUntil(1.0f, [&] { return Shown("DigPanel"); }));
    EXPECT_FALSE(Shown("DigBar"));
    Tap("DigButton");
    EXPECT_TRUE(Shown("DigBar"));
    EXPECT_TRUE(crack->treasure->GetEntity()->ActiveSelf()) << "the treasure shows as the dig starts";
    Run(0.1f);
    EXPECT_EQ(machine->CurrentAction(), ActionName::Dig);
    // The first tap starts the bar at a fifth; the next ones drive it up.
    for (int i = 0; i < 20 && inventory->Count() == 0 && Shown("DigButton"); ++i) {
        Tap("DigButton");
        Run(0.25f);
    }
    ASSERT_TRUE(RunUntil(2.0f, [&] { return inventory->Count() == 1; }));
    Run(0.2f);
    EXPECT_EQ(cracks(), 0u) << "the crack is gone";
    EXPECT_FALSE(Shown("DigPanel"));
    EXPECT_EQ(TextOf(world->Find("Slot0")->FindChild("Name")), "???");
    ASSERT_NE(hand->currentTreasure.Get(), nullptr);
    EXPECT_EQ(hand->currentTreasure->treasureType(), TreasureType::YellowDuck);
    EXPECT_FALSE(hand->currentTreasure->isWashed());
    ASSERT_TRUE(RunUntil(1.5f, [&] { return machine->CurrentAction() == ActionName::CarryTreasure; }));
    // Carrying: no searching, no new cracks however far the player walks.
    input.SetAxis("Horizontal", -1.0f);
    Run(4.0f);
    input.SetAxis("Horizontal", 0.0f);
    EXPECT_EQ(machine->CurrentAction(), ActionName::CarryTreasure);
    EXPECT_EQ(cracks(), 0u);

    // 3. Both places full: the dig is refused and the crack stays.
    ASSERT_TRUE(inventory->AddItem(TreasureType::Crab, false));
    engine::Entity* second = world->Instantiate(engine::TemplateRef{"templates/treasure_crack.json"});
    ASSERT_NE(second, nullptr);
    second->GetTransform().SetPosition(Pos());
    ASSERT_TRUE(RunUntil(1.0f, [&] { return Shown("DigPanel"); }));
    Tap("DigButton");
    EXPECT_TRUE(Shown("Prompt"));
    EXPECT_EQ(TextOf(world->Find("Prompt")->FindChild("Text")), "背包满了！去清洗宝物吧！");
    EXPECT_FALSE(second->GetComponent<DigCrack>()->isDigging);
    Run(0.5f);
    EXPECT_EQ(cracks(), 1u);
    EXPECT_EQ(inventory->Count(), 2);
    // The crab goes again; the duck back into the hand.
    ASSERT_TRUE(inventory->RemoveItem(TreasureType::Crab, false));
    Run(0.1f);
    if (!hand->currentTreasure.Get()) Tap("Slot0");
    ASSERT_NE(hand->currentTreasure.Get(), nullptr);
    EXPECT_EQ(hand->currentTreasure->treasureType(), TreasureType::YellowDuck);

    // 4. To the wash table: its button, the fade, the wash view.
    player->GetComponent<Characters::CharacterTelesport>()->Telesport({-24.0f, 0.05f, 4.2f});
    ASSERT_TRUE(RunUntil(1.0f, [&] { return Shown("WashButton"); }));
    EXPECT_EQ(cracks(), 1u) << "the refused crack lives on out there";
    Treasure* held = hand->currentTreasure.Get();
    Tap("WashButton");
    EXPECT_FALSE(Shown("WashButton"));
    EXPECT_EQ(hand->currentTreasure.Get(), nullptr) << "handed to the table";
    EXPECT_TRUE(Shown(world->Find("WashFade")->FindChild("Image"))) << "the fade covers the move";
    EXPECT_FALSE(Shown("SlotRow"));
    EXPECT_TRUE(Shown("WashControls"));
    Run(0.1f);
    ASSERT_NE(brain->ActiveView(), nullptr);
    EXPECT_EQ(brain->ActiveView()->GetEntity()->Name(), "WashView");
    Run(1.0f);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_FALSE(Shown(world->Find("WashFade")->FindChild("Image"))) << "the fade is over";
    const glm::vec3 camAt = engine::Camera::Main()->GetEntity()->GetTransform().Position();
    EXPECT_LT(glm::length(camAt - world->Find("WashView")->GetTransform().Position()), 0.05f);
    EXPECT_LT(glm::length(Pos() - glm::vec3(-24.0f, Pos().y, 4.2f)), 0.3f) << "the player stays put";

    // 5. Spraying the crust off: the stone count falls to 0 and the reveal starts.
    auto stones = [&] {
        return held->GetEntity() ? held->GetEntity()->GetComponentsInChildren<TreasureStone>().size() : 0u;
    };
    const std::size_t before = stones();
    EXPECT_GT(before, 0u);
    input.Press("Fire1");
    Run(0.2f);
    EXPECT_TRUE(Shown(world->Find("SprayAxes")->FindChild("SprayBottle/Spray"))) << "the spray is on";
    EXPECT_TRUE(Tools::AudioManager::Instance()->IsPlaying("SprayWater"));
    ASSERT_TRUE(RunUntil(12.0f, [&] { return stones() == 0u; })) << stones() << " stones left";
    input.Release("Fire1");
    EXPECT_TRUE(held->isWashed());
    // The reveal: the pivot spins once, then the card.
    auto* table = world->FindObjectOfType<WashTableSlot>();
    ASSERT_NE(table->treasureCenter.Get(), nullptr);
    EXPECT_TRUE(table->lockRotation);
    ASSERT_TRUE(RunUntil(3.0f, [&] { return Shown("RevealCard"); }));
    Run(0.8f);
    EXPECT_EQ(TextOf(world->Find("RevealCard")->FindChild("Name")), "小黄鸭[0.5公斤]");
    EXPECT_EQ(TextOf(world->Find("RevealCard")->FindChild("Rarity")), "普通");
    EXPECT_EQ(TextOf(world->Find("RevealCard")->FindChild("Price")), "$1");

    // 6. Closing the card: back to the player's camera with the washed duck in hand.
    Tap(world->Find("RevealCard")->FindChild("CloseButton"));
    EXPECT_FALSE(wash->Washing());
    Run(1.2f);
    EXPECT_EQ(brain->ActiveView(), nullptr);
    EXPECT_FALSE(Shown("RevealCard"));
    EXPECT_TRUE(Shown("SlotRow"));
    ASSERT_NE(hand->currentTreasure.Get(), nullptr);
    EXPECT_EQ(hand->currentTreasure->treasureType(), TreasureType::YellowDuck);
    EXPECT_TRUE(hand->currentTreasure->isWashed());
    EXPECT_EQ(TextOf(world->Find("Slot0")->FindChild("Name")), "小黄鸭");
    EXPECT_EQ(table->treasureCenter.Get(), nullptr);
    EXPECT_EQ(machine->CurrentAction(), ActionName::CarryTreasure);
    // An unwashed one beside it, then out and in again.
    ASSERT_TRUE(inventory->AddItem(TreasureType::Crab, false));
    Run(0.1f);
    Tap("PauseButton");
    Run(0.6f);
    Tap("QuitToMenuButton");
    ASSERT_TRUE(RunUntil(3.0f, [&] { return SceneName() == "Menu"; }));
    Run(1.0f);
    EnterFromMenu();
    EXPECT_EQ(inventory->GetItems(), (std::vector<TreasureInventoryData>{{0, TreasureType::YellowDuck, true},
                                                                         {1, TreasureType::Crab, false}}));
    EXPECT_EQ(TextOf(world->Find("Slot0")->FindChild("Name")), "小黄鸭");
    EXPECT_EQ(TextOf(world->Find("Slot1")->FindChild("Name")), "???");

    for (const engine::LogEntry& e : log.Entries()) {
        if (e.level == engine::LogLevel::Warning || e.level == engine::LogLevel::Error) {
            EXPECT_EQ(e.message.rfind("AdManager: city look-up", 0), 0u) << e.message;
        }
    }
}

TEST_F(TreasureScene, WholeRoadTutorialExhibitIncomeOffersSaleAndReload) {
    engine::LogCapture log;
    // Every draw at its low end: cracks right under the detector, each holding
    // the treasure whose luck is nearest the player's.
    TreasureRandom::SetSources([] { return 0.0f; }, {});
    ASSERT_TRUE(world->LoadScene(0));
    Run(1.2f);
    EnterFromMenu();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "SceneLoader"), 0) << "the scene's wiring resolves";
    auto* tutorial = world->FindObjectOfType<Tutorial>();
    auto* arrow = world->FindObjectOfType<GuideArrow>();
    auto* exhibit0 = world->Find("Exhibit0")->GetComponent<ExhibitSlot>();
    auto* boosts = DoubleManager::Instance();
    ASSERT_TRUE(tutorial && arrow && exhibit0 && boosts);
    auto arrowAt = [&] { return arrow->isShowing ? arrow->targetTransform.Get() : nullptr; };

    // 1. A new game: the arrow leads to the search field.
    EXPECT_TRUE(tutorial->needTutorial());
    EXPECT_EQ(arrowAt(), world->Find("TutorialStart"));
    EXPECT_EQ(TextOf(world->Find("ExhibitIncome")->FindChild("Text")), "展品总值:$0");
    EXPECT_EQ(world->Find("MuseumArea")->FindChild("Sign")->GetComponent<engine::ui::WorldText>()->text,
              "展品总值\n$0");
    ASSERT_TRUE(Walk(-1.0f, 10.0f, [&] { return Pos().z < -21.0f; }));
    input.SetAxis("Horizontal", 1.0f);
    ASSERT_TRUE(RunUntil(7.0f, [&] { return world->FindObjectOfType<Crack>() != nullptr; }));
    input.SetAxis("Horizontal", 0.0f);
    Crack* crack = world->FindObjectOfType<Crack>();
    EXPECT_EQ(arrowAt(), crack->GetEntity()) << "to the crack";
    EXPECT_EQ(crack->treasure->treasureType(), TreasureType::YellowDuck) << "the tutorial's first dig";
    DigOne();  // this crack, or the next one the walk makes
    EXPECT_EQ(hand->currentTreasure->treasureType(), TreasureType::YellowDuck);
    Run(0.6f);
    EXPECT_EQ(arrowAt(), world->Find("WashTable")) << "to the table";

    // 2. Washed and revealed: to the first exhibit slot.
    WashHeld();
    EXPECT_EQ(arrowAt(), exhibit0->GetEntity());
    EXPECT_TRUE(tutorial->needTutorial());

    // 3. On show: the duck floats in its slot, the tutorial is over and saved.
    TeleportTo({22.5f, 0.05f, -1.4f});
    ASSERT_TRUE(Shown("ExhibitButton")) << "the slot's trigger offers the button";
    Tap("ExhibitButton");
    EXPECT_FALSE(Shown("ExhibitButton"));
    ASSERT_EQ(exhibit0->ExhibitType(), TreasureType::YellowDuck);
    EXPECT_NE(exhibit0->exhibitingTreasure->GetEntity()->GetComponent<Generals::FloatingObject>(), nullptr);
    EXPECT_EQ(inventory->Count(), 0);
    Run(0.2f);
    EXPECT_EQ(hand->currentTreasure.Get(), nullptr) << "the hand is empty";
    EXPECT_EQ(arrowAt(), nullptr) << "no arrow any more";
    EXPECT_FALSE(tutorial->needTutorial());
    {
        auto stored = LoadSaveSystem::SaveSystem::ReadStored(kTreasureSaveName);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ((*stored)["needTutorial"], false);
        EXPECT_EQ((*stored)["exhibitDataList"][0], engine::Json::parse(R"({"slotIndex": 0, "treasureType": 1})"));
    }
    EXPECT_TRUE(Shown(world->Find("Exhibit0")->FindChild("Label")));
    EXPECT_EQ(world->Find("Exhibit0")->FindChild("Label/Name")->GetComponent<engine::ui::WorldText>()->text,
              "小黄鸭[0.5公斤]");
    EXPECT_EQ(world->Find("Exhibit0")->FindChild("Label/Price")->GetComponent<engine::ui::WorldText>()->text, "$1");
    EXPECT_EQ(TextOf(world->Find("ExhibitIncome")->FindChild("Text")), "展品总值:$1");
    EXPECT_EQ(world->Find("MuseumArea")->FindChild("Sign")->GetComponent<engine::ui::WorldText>()->text,
              "展品总值\n$1");
    // Its price every 3 s, floating over the slot.
    EXPECT_EQ(NextPayment(), 1);
    EXPECT_TRUE(Shown(world->Find("Exhibit0")->FindChild("FloatingPrice")));
    EXPECT_EQ(NextPayment(), 1);

    // 4. Every video offer. A third inventory place.
    Tap(world->Find("Slot2")->FindChild("Lock"));
    EXPECT_EQ(inventory->Capacity, 3);
    // The locked area's barrier.
    TeleportTo({24.0f, 0.05f, 1.5f});
    ASSERT_TRUE(Shown("UnlockExhibitButton"));
    Tap("UnlockExhibitButton");
    EXPECT_FALSE(Shown("LockedArea0")) << "the barrier is gone";
    EXPECT_TRUE(Shown("UnlockExhibitButton")) << "its trigger went with it: no exit event";
    EXPECT_TRUE(Shown("LockedArea1"));
    // Double income: "x2" and twice the payment.
    Tap("DoubleMoneyOpener");
    ASSERT_TRUE(Shown("DoubleMoneyWindow"));
    Tap(world->Find("DoubleMoneyWindow")->FindChild("Window/VideoButton"));
    EXPECT_TRUE(boosts->isDoubleMoney);
    EXPECT_EQ(TextOf(world->Find("ExhibitIncome")->FindChild("Double")), "x2");
    EXPECT_EQ(TextOf(world->Find("ExhibitIncome")->FindChild("Text")), "展品总值:$2");
    Tap(world->Find("DoubleMoneyWindow")->FindChild("Window/CloseButton"));
    EXPECT_FALSE(Shown("DoubleMoneyWindow"));
    EXPECT_FALSE(world->Find("DoubleMoneyOpener")->FindChild("VideoBadge")->ActiveSelf());
    EXPECT_EQ(NextPayment(), 2);
    // More luck.
    Tap("MoreLuckyOpener");
    Tap(world->Find("MoreLuckyWindow")->FindChild("Window/VideoButton"));
    EXPECT_EQ(boosts->additionalLuckyValue, 1);
    EXPECT_FALSE(world->Find("MoreLuckyWindow")->FindChild("Window/VideoButton")->GetComponent<engine::ui::Button>()
                     ->IsInteractable());
    Tap(world->Find("MoreLuckyWindow")->FindChild("Window/CloseButton"));
    // Three minutes of income, paid at once.
    EXPECT_EQ(NextPayment(), 2);
    Tap("MoreMoneyOpener");
    EXPECT_EQ(TextOf(world->Find("MoreMoneyWindow")->FindChild("Window/Description")), "看视频领取\n$120\n(3分钟收益)");
    const std::int64_t beforeOffer = money->money.Value();
    Tap(world->Find("MoreMoneyWindow")->FindChild("Window/VideoButton"));
    EXPECT_EQ(money->money.Value(), beforeOffer + 120);
    Tap(world->Find("MoreMoneyWindow")->FindChild("Window/CloseButton"));

    // 5. A second dig, from the real pick at luck 0 + 1: the bucket, washed and sold.
    DigOne();
    EXPECT_EQ(hand->currentTreasure->treasureType(), TreasureType::Bucket);
    WashHeld();
    TeleportTo({22.5f, 0.05f, -3.2f});
    ASSERT_TRUE(Shown("SellButton"));
    EXPECT_EQ(TextOf(world->Find("SellButton")->FindChild("Label")), "出售 小水桶 可获得 $15");
    EXPECT_EQ(NextPayment(), 2);
    const std::int64_t beforeSale = money->money.Value();
    Tap("SellButton");
    EXPECT_EQ(money->money.Value(), beforeSale + 15);
    EXPECT_FALSE(Shown("SellButton"));
    EXPECT_EQ(inventory->Count(), 0);
    EXPECT_EQ(hand->currentTreasure.Get(), nullptr);

    // 6. A tail: the income label follows the new factor at once (ceil(1 x 1.2) x 2).
    money->AddMoney_NoSave(500);
    Tap("TailButton");
    Run(0.5f);
    Tap(world->Find("TailCard1")->FindChild("Buy"));
    EXPECT_EQ(tails->currentTailType, TailType::Normal);
    EXPECT_EQ(TextOf(world->Find("ExhibitIncome")->FindChild("Text")), "展品总值:$4");
    Tap(world->Find("TailPanel")->FindChild("Window/CloseButton"));
    Run(0.5f);
    EXPECT_EQ(NextPayment(), 4);

    // 7. Pause, quit to the menu, and in again.
    Tap("PauseButton");
    Run(0.6f);
    const std::int64_t atExit = money->money.Value();
    Tap("QuitToMenuButton");
    ASSERT_TRUE(RunUntil(3.0f, [&] { return SceneName() == "Menu"; }));
    Run(1.0f);
    auto stored = LoadSaveSystem::SaveSystem::ReadStored(kTreasureSaveName);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ((*stored)["money"], atExit);
    EXPECT_EQ((*stored)["isDoubleMoney"], true);
    EXPECT_EQ((*stored)["additionalLuckyValue"], 1);
    EXPECT_EQ((*stored)["unlockExhibitDataList"],
              engine::Json::parse(R"([{"id": 0, "isUnlocked": true}, {"id": 1, "isUnlocked": false}])"));

    EnterFromMenu();
    tutorial = world->FindObjectOfType<Tutorial>();
    arrow = world->FindObjectOfType<GuideArrow>(true);
    exhibit0 = world->Find("Exhibit0")->GetComponent<ExhibitSlot>();
    boosts = DoubleManager::Instance();
    EXPECT_GE(money->money.Value(), atExit);
    EXPECT_LE(money->money.Value(), atExit + 4) << "at most the first payment since";
    ASSERT_EQ(exhibit0->ExhibitType(), TreasureType::YellowDuck);
    EXPECT_NE(exhibit0->exhibitingTreasure->GetEntity()->GetComponent<Generals::FloatingObject>(), nullptr);
    EXPECT_TRUE(exhibit0->exhibitingTreasure->isWashed());
    EXPECT_FALSE(tutorial->needTutorial());
    EXPECT_FALSE(arrow->isShowing) << "no arrow";
    EXPECT_EQ(tails->currentTailType, TailType::Normal);
    EXPECT_EQ(inventory->Capacity, 3);
    EXPECT_FALSE(Shown("LockedArea0"));
    EXPECT_TRUE(Shown("LockedArea1"));
    EXPECT_TRUE(boosts->isDoubleMoney);
    EXPECT_EQ(boosts->additionalLuckyValue, 1);
    EXPECT_FALSE(world->Find("DoubleMoneyOpener")->FindChild("VideoBadge")->ActiveSelf());
    EXPECT_TRUE(world->Find("DoubleMoneyOpener")->FindChild("Taken")->ActiveSelf());
    EXPECT_FALSE(world->Find("MoreLuckyOpener")->FindChild("VideoBadge")->ActiveSelf());
    EXPECT_EQ(Level(ToolType::Detector), 0);
    EXPECT_EQ(TextOf(world->Find("ExhibitIncome")->FindChild("Double")), "x2");
    EXPECT_EQ(TextOf(world->Find("ExhibitIncome")->FindChild("Text")), "展品总值:$4");
    EXPECT_EQ(NextPayment(), 4) << "income resumes";

    for (const engine::LogEntry& e : log.Entries()) {
        if (e.level == engine::LogLevel::Warning || e.level == engine::LogLevel::Error) {
            EXPECT_EQ(e.message.rfind("AdManager: city look-up", 0), 0u) << e.message;
        }
    }
}

}  // namespace
