// The pets' scene templates: they load without warnings, and a draw at the
// first machine owns and equips a pet, shows it beside the player and raises
// the coin multiplier; the pets come back after a restart.

#include <gtest/gtest.h>

#include "engine/log.h"
#include "games/jump/capsules.h"
#include "games/jump/pet_follow.h"
#include "games/jump/pets.h"
#include "games/slide/economy.h"
#include "jpets_fixture.h"
#include "shell/items/item_factory.h"
#include "ui/widgets/panel_appear.h"

namespace jpetstest {
namespace {

class PetTemplates : public JumpPetsFixture {
  protected:
    Items::Inventory* inventory = nullptr;
    Slides::MoneyMultiplier* money = nullptr;
    engine::Entity* ui = nullptr;
    engine::Entity* holder = nullptr;

    void SetUp() override {
        JumpPetsFixture::SetUp();
        Jumps::PetRandom::SetValue01([] { return 0.05f; });  // the first slot of a machine
    }
    void TearDown() override {
        Jumps::PetRandom::SetValue01({});
        JumpPetsFixture::TearDown();
    }

    void Load() {
        Make("ItemFactory", [&](engine::Entity& e) {
            e.AddComponent<Items::ItemFactory>()->itemSOList.push_back(
                world->LoadAsset<Items::ItemSO>("assets/jump/course_coin.json"));
        });
        engine::Entity* player = Make("Player", [&](engine::Entity& e) {
            inventory = e.AddComponent<Items::Inventory>();
            money = e.AddComponent<Slides::MoneyMultiplier>();
            money->orginalValue = 1.0f;
            e.AddComponent<Jumps::InventorySL>()->inventory = inventory;
        });
        ui = world->Instantiate(engine::TemplateRef{"templates/jump_pets_ui.json"});
        holder = world->Instantiate(engine::TemplateRef{"templates/jump_pets_points.json"}, player);
        ASSERT_NE(ui, nullptr);
        ASSERT_NE(holder, nullptr);
        holder->GetComponent<Jumps::JumpPetOnPlayer>()->moneyMultiplier.Reset(money);
        // The holder took no multiplier when it was created: add its buff as the scene's wiring would.
        money->AddBuff(holder->GetComponent<Jumps::JumpPetOnPlayer>()->jumpPetBuff.get());
        Make("SaveManager", [&](engine::Entity& e) {
            manager = e.AddComponent<Jumps::JumpSaveManager>();
            manager->saveList.emplace_back(ui);
            manager->saveList.emplace_back(player);
        });
        Frame();
    }
};

TEST_F(PetTemplates, ADrawAtTheFirstMachineShowsThePetBesideThePlayerAndSurvivesARestart) {
    {
        engine::LogCapture log;
        Load();
        EXPECT_FALSE(log.Contains("SceneLoader")) << "template data does not load cleanly";
        EXPECT_EQ(log.Count(engine::LogLevel::Error, ""), 0);
    }
    auto* machine = ui->FindChild("Machines/Machine1")->GetComponent<Jumps::JumpCapsuleToyPanel>();
    ASSERT_NE(machine, nullptr);
    ASSERT_EQ(machine->slots.size(), 4u);
    EXPECT_EQ(machine->slots[0].Get()->propbilityText.Get()->GetText(), "40%");
    EXPECT_EQ(machine->inventory.Get(), nullptr);  // not wired: the player's inventory is found
    inventory->AddItem(1, machine->price);

    ui->GetComponent<Panels::PanelAppear>()->OpenPanel("CapsulePanel");
    RunFor(0.5f);
    machine->hatch.Get()->Press();
    auto* backpack = Jumps::JumpPetBackpack::Instance();
    EXPECT_EQ(backpack->petList, (Jumps::PetList{P::Boke}));
    EXPECT_EQ(backpack->equippedPets, (Jumps::PetList{P::Boke}));
    EXPECT_EQ(inventory->GetTotalQuantity(1), 0);
    auto* point = holder->FindChild("PetPoint1")->GetComponent<Jumps::JumpPetPoint>();
    EXPECT_EQ(point->currentPet, P::Boke);
    ASSERT_NE(point->currentSpawned.Get(), nullptr);
    EXPECT_FLOAT_EQ(money->AttributeValue(), 1.1f);  // even the first pet raises the coin bonus
    auto* panel = ui->GetComponent<Jumps::JumpPetPanel>();
    ASSERT_EQ(panel->backpackSlots.size(), 1u);
    auto* slot = panel->backpackSlots[0].Get();
    EXPECT_EQ(slot->GetEntity()->Parent(), ui->FindChild("Mask/PetPanel/Window/Content"));
    EXPECT_EQ(slot->petName.Get()->GetText(), "波克");
    EXPECT_EQ(slot->multiplierText.Get()->GetText(), "x1.1");
    EXPECT_TRUE(slot->checkImage.Get()->ActiveSelf());
    EXPECT_EQ(ui->FindChild("Mask/PetPanel/Window/Bonus")->GetComponent<engine::ui::Text>()->GetText(),
              "x1.1");

    // The reveal plays and closes on a tap.
    RunFor(4.0f);
    EXPECT_TRUE(ui->FindChild("Reveal/RevealPanel")->ActiveSelf());
    auto* display = Jumps::JumpDisplayPet::Instance();
    engine::ui::PointerEventData tap;
    display->onPanelClicked->Invoke(tap);
    RunFor(1.0f);
    EXPECT_FALSE(ui->FindChild("Reveal/RevealPanel")->ActiveSelf());
    EXPECT_FALSE(display->IsRevealing());
    EXPECT_TRUE(ui->FindChild("Mask/CapsulePanel")->ActiveSelf());  // the machines are back

    // A restart finds the pet owned, equipped and revealed at its machine.
    world.reset();
    world = std::make_unique<engine::World>();
    world->CreateEmptyScene("Jump");
    Load();
    backpack = Jumps::JumpPetBackpack::Instance();
    EXPECT_EQ(backpack->equippedPets, (Jumps::PetList{P::Boke}));
    machine = ui->FindChild("Machines/Machine1")->GetComponent<Jumps::JumpCapsuleToyPanel>();
    EXPECT_EQ(machine->slots[0].Get()->nameText.Get()->GetText(), "波克");
    EXPECT_EQ(machine->slots[1].Get()->nameText.Get()->GetText(), "???");
    EXPECT_EQ(machine->slots[1].Get()->icon.Get()->sprite, Jumps::FindPetSO(P::Duck)->blackMask);
    EXPECT_EQ(machine->slots[0].Get()->icon.Get()->sprite, Jumps::FindPetSO(P::Boke)->icon);
    ASSERT_TRUE(Jumps::FindPetSO(P::Boke)->icon);
    EXPECT_EQ(holder->FindChild("PetPoint1")->GetComponent<Jumps::JumpPetPoint>()->currentPet, P::Boke);
}

}  // namespace
}  // namespace jpetstest
