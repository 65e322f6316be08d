/*
 * Follows an evolution from the panel's button to the save. The panel compares the jump value with
 * its maximum and the coins with the current animal's cost; if both suffice, the coins are taken,
 * the animal changes and the save is written at once. The change also resets the jump value and
 * swaps the visible model. Loading repeats the change of animal first and only then puts the saved
 * value back, so the order of the two components on the player matters. The first test checks the
 * animal registry alone.
 */
#include <gtest/gtest.h>

#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "jcore_fixture.h"
#include "shell/items/item_factory.h"
#include "ui/widgets/text_prompt.h"

using namespace Jumps;
using jcoretest::Animal;
using jcoretest::JumpCoreFixture;

namespace {

// Identity is checked by pointer: the Cricket type occurs at positions 0 and 2, and both lookups
// stop at 0. The follower of Cricket is thus the frog at 1, not the rabbit after the twin.
TEST_F(JumpCoreFixture, AnimalRegistryKeepsTheFirstAssetOfATypeAndWalksTheListInOrder) {
    AnimalFactory* f = nullptr;
    auto first = MakeAnimal({AnimalType::Cricket, 1.0f});
    auto twin = MakeAnimal({AnimalType::Cricket, 9.0f});
    auto frog = MakeAnimal({AnimalType::Frog});
    auto rabbit = MakeAnimal({AnimalType::Rabbit});
    Make("AnimalFactory", [&](engine::Entity& e) {
        f = e.AddComponent<AnimalFactory>();
        f->animalList = {first, frog, twin, rabbit};
    });
    EXPECT_EQ(f->GetAnimal(AnimalType::Cricket), first.get());
    EXPECT_EQ(f->GetAnimal(AnimalType::Cat), nullptr);
    EXPECT_EQ(f->GetNextAnimalType(AnimalType::Cricket), frog.get());  // the asset after the first match
    EXPECT_EQ(f->GetNextAnimalType(AnimalType::Frog), twin.get());
    EXPECT_EQ(f->GetNextAnimalType(AnimalType::Rabbit), nullptr);  // the last one
    EXPECT_EQ(f->GetNextAnimalType(AnimalType::Penguin), nullptr);
}

// Puts the player, its model, the panel and the save manager together without the jump rig. Tests
// set the jump value directly instead of jumping for it.
class EvolutionTest : public JumpCoreFixture {
  protected:
    AnimalEvolution* evolution = nullptr;
    JumpValue* value = nullptr;
    PlayerModle* modle = nullptr;
    EvolutionPanel* panel = nullptr;
    Items::Inventory* inventory = nullptr;
    std::shared_ptr<Items::ItemSO> coin;
    engine::Entity* player = nullptr;
    engine::Entity* cricketModel = nullptr;
    engine::Entity* frogModel = nullptr;
    engine::Entity* nextIconObject = nullptr;
    engine::ui::Text *prompt = nullptr, *curCount = nullptr, *nextCount = nullptr, *curGain = nullptr,
                     *nextGain = nullptr, *price = nullptr;
    engine::ui::Button* button = nullptr;
    // Collects the type from each onAnimalEvoluted call. It belongs to the fixture and not to the
    // world, so it outlives NewWorld.
    std::vector<AnimalType> announced;

    void Build(std::vector<Animal> animals) {
        Factory(animals);
        Table({{0, 5, ""}});
        coin = std::make_shared<Items::ItemSO>();
        coin->id = 1;
        coin->maxStack = 1000000;
        Make("Items", [&](engine::Entity& e) { e.AddComponent<Items::ItemFactory>()->itemSOList.push_back(coin); });
        player = Make("Player", [&](engine::Entity& e) {
            inventory = e.AddComponent<Items::Inventory>();
            e.AddComponent<InventorySL>()->inventory = inventory;
            evolution = e.AddComponent<AnimalEvolution>();
            value = e.AddComponent<JumpValue>();
            value->animalEvolution = evolution;
        });
        Make("Model", [&](engine::Entity& e) {
            modle = e.AddComponent<PlayerModle>();
            cricketModel = world->CreateEntity("Cricket", &e);
            frogModel = world->CreateEntity("Frog", &e);
            frogModel->SetActive(false);
            modle->defaultModel = cricketModel;
            modle->playerStages = {{AnimalType::Cricket, cricketModel}, {AnimalType::Frog, frogModel}};
        });
        evolution->playerModle = modle;
        // Added before the first frame, so the announcement made at start is recorded as well.
        evolution->onAnimalEvoluted.Add(events::ListenerId::Keyed(this, &announced),
                                        [this](AnimalType t) { announced.push_back(t); });
        Make("Panel", [&](engine::Entity& e) {
            auto text = [&](const char* name) {
                return world->CreateEntity(name, &e)->AddComponent<engine::ui::Text>();
            };
            auto* promptText = text("Prompt");
            prompt = promptText;
            auto* jumpPrompt = promptText->GetEntity()->AddComponent<UI::JumpTextPrompt>();
            jumpPrompt->text = promptText;
            curCount = text("CurCount");
            nextCount = text("NextCount");
            curGain = text("CurGain");
            nextGain = text("NextGain");
            price = text("Price");
            button = world->CreateEntity("Button", &e)->AddComponent<engine::ui::Button>();
            nextIconObject = world->CreateEntity("NextIcon", &e);
            panel = e.AddComponent<EvolutionPanel>();
            panel->animalEvolution = evolution;
            panel->jumpValue = value;
            panel->jumpTextPrompt = jumpPrompt;
            panel->currentIcon = world->CreateEntity("CurIcon", &e)->AddComponent<engine::ui::Image>();
            panel->nextIcon = nextIconObject->AddComponent<engine::ui::Image>();
            panel->currentJumpCountText = curCount;
            panel->nextJumpCountText = nextCount;
            panel->currentJumpValueText = curGain;
            panel->nextJumpValueText = nextGain;
            panel->buttonMoneyText = price;
            panel->evolutionButton = button;
            panel->inventory = inventory;
            panel->coinSO = coin;
        });
        panel->InitUI();
        Manager({player});  // AnimalEvolution comes before JumpValue on the player
        // Start and first load both happen in this frame: a save written before Build has taken
        // effect when it returns.
        Frame();
    }
};

TEST_F(EvolutionTest, ANewGameStartsAsTheFirstAnimalAndThePanelShowsTheNextOne) {
    Build({{AnimalType::Cricket, 1.0f, 200.0f, 1, 100}, {AnimalType::Frog, 1.5f, 500.0f, 2, 500}});
    EXPECT_EQ(evolution->CurrentType(), AnimalType::Cricket);
    ASSERT_FALSE(announced.empty());  // at start and again by the (empty) load
    for (AnimalType t : announced) EXPECT_EQ(t, AnimalType::Cricket);
    EXPECT_EQ(modle->currentModel.Get(), cricketModel);
    EXPECT_EQ(curCount->GetText(), "1");
    EXPECT_EQ(nextCount->GetText(), "2");
    // Gains are written without trailing zeros: 1.0 becomes x1, 1.5 becomes x1.5.
    EXPECT_EQ(curGain->GetText(), "x1");
    EXPECT_EQ(nextGain->GetText(), "x1.5");
    // The price is that of leaving the current animal: the cricket's 100, not the frog's 500.
    EXPECT_EQ(price->GetText(), "100");
    EXPECT_EQ(panel->currentCost, 100);
    EXPECT_TRUE(nextIconObject->ActiveSelf());
}

// A refusal must leave everything as it was; each half misses just one of the two conditions, so
// the message tells which check refused.
TEST_F(EvolutionTest, RefusedUntilTheValueIsFullAndTheCoinsSuffice) {
    Build({{AnimalType::Cricket, 1.0f, 200.0f, 1, 100}, {AnimalType::Frog, 1.5f, 500.0f, 2, 500}});
    inventory->AddItem(1, 100);
    value->value = 150.0f;
    button->Press();
    EXPECT_EQ(prompt->GetText(), "跳跃力不足");
    EXPECT_EQ(evolution->CurrentType(), AnimalType::Cricket);

    value->value = 200.0f;
    inventory->RemoveItem(1, 1);  // one coin short
    button->Press();
    EXPECT_EQ(prompt->GetText(), "金币不足");
    EXPECT_EQ(inventory->GetTotalQuantity(1), 99);
    EXPECT_EQ(evolution->CurrentType(), AnimalType::Cricket);
    EXPECT_FLOAT_EQ(value->value, 200.0f);
}

TEST_F(EvolutionTest, ExactlyTheCostEvolvesSwapsTheModelAndSavesAtOnce) {
    Build({{AnimalType::Cricket, 1.0f, 200.0f, 1, 100}, {AnimalType::Frog, 1.5f, 500.0f, 2, 500}});
    inventory->AddItem(1, 100);
    value->value = 200.0f;
    button->Press();
    EXPECT_EQ(evolution->CurrentType(), AnimalType::Frog);
    EXPECT_EQ(inventory->GetTotalQuantity(1), 0);
    EXPECT_FLOAT_EQ(value->value, 0.0f);
    EXPECT_FLOAT_EQ(value->maxValue, 500.0f);
    EXPECT_TRUE(frogModel->ActiveSelf());
    EXPECT_FALSE(cricketModel->ActiveSelf());
    // No save is requested here; the press itself has stored one. Its empty inventory shows that
    // the coins were taken before the record was written, otherwise it would still list 100.
    auto stored = Stored();
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["currentAnimal"], 2);
    EXPECT_EQ((*stored)["inventoryItems"], engine::Json::array());

    // The last animal: nothing left to evolve into.
    EXPECT_EQ(nextCount->GetText(), "MAX");
    EXPECT_EQ(nextGain->GetText(), "MAX");
    EXPECT_EQ(price->GetText(), "");
    EXPECT_FALSE(button->interactable);
    EXPECT_FALSE(nextIconObject->ActiveSelf());
    EXPECT_EQ(curGain->GetText(), "x1");  // the current texts keep what they showed

    // Pressed anyway (from code): nothing is paid, nothing is reset.
    inventory->AddItem(1, 500);
    value->value = 500.0f;
    panel->Evolotion();
    EXPECT_EQ(inventory->GetTotalQuantity(1), 500);
    EXPECT_FLOAT_EQ(value->value, 500.0f);
}

// Loading the frog sets the value to 0, as a new animal does; the 37 survives because JumpValue
// loads after AnimalEvolution. In the reverse order the result would be 0.
TEST_F(EvolutionTest, TheSavedAnimalAndValueComeBackInLoadOrder) {
    Build({{AnimalType::Cricket, 1.0f, 200.0f, 1, 100}, {AnimalType::Frog, 1.5f, 500.0f, 2, 500}});
    inventory->AddItem(1, 100);
    value->value = 200.0f;
    button->Press();
    value->value = 37.0f;
    // Evolving has already stored a save, but the 37 was set after it and needs this second write.
    WriteJumpSave("Test");

    NewWorld();
    // Left in place, the Frog entry from the first world could satisfy the last check even if the
    // new world announced nothing.
    announced.clear();
    Build({{AnimalType::Cricket, 1.0f, 200.0f, 1, 100}, {AnimalType::Frog, 1.5f, 500.0f, 2, 500}});
    EXPECT_EQ(evolution->CurrentType(), AnimalType::Frog);
    EXPECT_FLOAT_EQ(value->value, 37.0f);  // loaded after the animal reset it
    EXPECT_FLOAT_EQ(value->maxValue, 500.0f);
    EXPECT_TRUE(frogModel->ActiveSelf());
    EXPECT_FALSE(cricketModel->ActiveSelf());
    EXPECT_EQ(announced.back(), AnimalType::Frog);
}

TEST_F(EvolutionTest, ASavedAnimalMissingFromTheRegistryKeepsTheStartAnimal) {
    JumpSaveData d;
    d.currentAnimal = 42;
    // Written before Build, so the first load finds it. Type 42 matches neither animal in the
    // registry, and the cricket set at start stays with its maximum of 200.
    LoadSaveSystem::SaveSystem::WriteStored(kJumpSaveName, engine::ToRecord(d).dump());
    Build({{AnimalType::Cricket, 1.0f, 200.0f, 1, 100}, {AnimalType::Frog}});
    EXPECT_EQ(evolution->CurrentType(), AnimalType::Cricket);
    EXPECT_FLOAT_EQ(value->maxValue, 200.0f);
}

}  // namespace
