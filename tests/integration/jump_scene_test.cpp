// The Jump scene, headless, driven by scripted input: the whole loop of the game
// (jump, coins, ladder, evolution, pets, online rewards) and its save.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "character/actions/action_model.h"
#include "core/events/event_bus.h"
#include "core/save/save_system.h"
#include "engine/anim/animator.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/world.h"
#include "engine/ui/controls.h"
#include "games/jump/animals.h"
#include "games/jump/capsules.h"
#include "games/jump/course.h"
#include "games/jump/jump_actions.h"
#include "games/jump/jump_save.h"
#include "games/jump/jump_value.h"
#include "games/jump/multiplier.h"
#include "games/jump/online.h"
#include "games/jump/pets.h"
#include "games/jump/shoes.h"
#include "shell/items/inventory.h"
#include "scene_test.h"

namespace {

namespace fs = std::filesystem;

class JumpScene : public gametest::SceneTest {
  protected:
    void Start() {
        NewWorld();
        ASSERT_NE(world->LoadSceneNow("Jump"), nullptr);
        player = world->FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        world->RunFor(0.5f);
    }

    template <class T>
    T* Player() const {
        return player->GetComponent<T>();
    }
    Characters::ActionName State() const { return Player<Characters::CStateMachine>()->currentAction(); }
    glm::vec3 Pos() const { return player->GetTransform().Position(); }
    std::int64_t Coins() const { return Player<Items::Inventory>()->GetTotalQuantity(1); }
    float Multiplier() const { return Player<Jumps::JumpMoneyMultiplier>()->AttributeValue(); }
    void PlaceAt(glm::vec3 feet) {
        player->GetTransform().SetPosition(feet);
        world->RunFor(0.3f);
    }
    // One press of the jump key.
    void TapJump() {
        input.Press("Jump");
        world->Step(1.0f / 60);
        input.Release("Jump");
        world->Step(1.0f / 60);
    }
    template <class T>
    T* Find() const {
        return world->FindObjectOfType<T>(true);
    }

    engine::Entity* player = nullptr;
};

TEST_F(JumpScene, LoadsCleanly) {
    engine::LogCapture log;
    Start();
    for (const auto& e : log.Entries())
        if (e.level >= engine::LogLevel::Warning) ADD_FAILURE() << e.message;
}

TEST_F(JumpScene, TheGameLoopAndItsSave) {
    engine::LogCapture log;
    Start();
    auto* value = Player<JumpValue>();
    auto* evolution = Player<Jumps::AnimalEvolution>();
    ASSERT_TRUE(value && evolution);
    EXPECT_EQ(evolution->CurrentType(), Jumps::AnimalType::Cricket);
    EXPECT_FLOAT_EQ(value->maxValue, 200.0f);
    EXPECT_FLOAT_EQ(Multiplier(), 1.0f);

    // Jumping raises the jump value, one gain per jump.
    for (int i = 0; i < 3; ++i) {
        TapJump();
        EXPECT_EQ(State(), Characters::ActionName::Jump);
        ASSERT_TRUE(RunUntil(3.0f, [&] { return State() != Characters::ActionName::Jump; }));
        world->RunFor(0.5f);
    }
    EXPECT_FLOAT_EQ(value->value, 3.0f);

    // A coin cube overhead pays at every bump.
    PlaceAt({0, 0.05f, 5});
    TapJump();
    world->RunFor(1.5f);
    EXPECT_EQ(Coins(), 5);

    // The auto-jump item on the first stage shows its button; switched on, the
    // player jumps by itself once three seconds have passed without a jump by hand.
    ASSERT_NE(Find<Jumps::AutoJumpButton>(), nullptr);
    engine::Entity* autoButton = Find<Jumps::AutoJumpButton>()->GetEntity();
    EXPECT_FALSE(autoButton->ActiveSelf());
    PlaceAt({0, 2.05f, 31});
    EXPECT_TRUE(autoButton->ActiveSelf());
    EXPECT_TRUE(Player<Items::Inventory>()->HasItem(201));
    int jumps = 0;
    Player<Characters::CStateMachine>()->GetEntity()->GetComponentInChildren<Jumps::AnimalJump>()->OnJump.Add(
        events::ListenerId::Keyed(this, &jumps), [&jumps] { ++jumps; });
    const float before = value->value;
    Press("AutoJumpButton");
    world->RunFor(3.6f);
    EXPECT_EQ(jumps, 1);
    EXPECT_FLOAT_EQ(value->value - before, 1.0f);  // an automatic jump gains like any other
    Press("AutoJumpButton");  // off again

    // A ladder bought at its switch, then climbed to its landing.
    Player<Items::Inventory>()->AddItem(1, 995);  // a long session's coins
    PlaceAt({4, 0.05f, 6});
    auto* ladderPanel = Find<Jumps::LadderUnlockPanel>();
    ASSERT_NE(ladderPanel, nullptr);
    ASSERT_TRUE(RunUntil(1.0f, [&] { return ladderPanel->GetEntity()->ActiveInHierarchy(); }));
    ladderPanel->button->Press();
    world->RunFor(0.5f);
    EXPECT_EQ(Coins(), 900);
    engine::Entity* ladder = world->Find("Ladder");
    ASSERT_NE(ladder, nullptr);
    EXPECT_TRUE(ladder->ActiveInHierarchy());
    PlaceAt({4.6f, 0.05f, 6});
    EXPECT_EQ(State(), Characters::ActionName::Ladder);
    ASSERT_TRUE(RunUntil(6.0f, [&] { return State() == Characters::ActionName::Loco && Pos().y > 6.0f; }));
    world->RunFor(1.0f);
    EXPECT_NEAR(Pos().y, 6.5f, 0.2f) << "standing on the landing";

    // Evolving at a full jump value: the frog.
    value->value = value->maxValue;
    Press("EvolveOpen");
    Press("EvolveButton");
    EXPECT_EQ(evolution->CurrentType(), Jumps::AnimalType::Frog);
    EXPECT_EQ(Coins(), 800);
    EXPECT_FLOAT_EQ(value->value, 0.0f);
    EXPECT_FLOAT_EQ(value->maxValue, 500.0f);
    auto* animator = player->FindChild("Model")->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(player->FindChild("Model/Frog")->ActiveSelf());
    EXPECT_FALSE(player->FindChild("Model/Cricket")->ActiveSelf());
    EXPECT_EQ(animator->BoundPart("Body"), player->FindChild("Model/Frog/Body")) << "the frog's avatar moves the frog";

    // The first shoe of the shop, bought and put on: every jump gains 1.2 times as much.
    Player<Items::Inventory>()->AddItem(1, 200);
    Press("ShoeOpen");
    Jumps::ShooseSlot* first = nullptr;
    for (auto* slot : world->FindObjectsOfType<Jumps::ShooseSlot>())
        if (slot->data && slot->data->id == 101) first = slot;
    ASSERT_NE(first, nullptr);
    first->toggle->SetIsOn(true);
    auto* shop = Find<Jumps::ShooseDisplayButton>();
    ASSERT_NE(shop, nullptr);
    shop->purchaseButton->Press();
    world->Step(1.0f / 60);
    EXPECT_EQ(Coins(), 800);
    EXPECT_TRUE(Player<Items::Inventory>()->HasItem(101));
    if (shop->equipButton->GetEntity()->ActiveInHierarchy() && !Player<Jumps::EquipShoose>()->currentShoose)
        shop->equipButton->Press();
    world->Step(1.0f / 60);
    ASSERT_TRUE(Player<Jumps::EquipShoose>()->currentShoose);
    EXPECT_EQ(Player<Jumps::EquipShoose>()->currentShoose->id, 101);
    EXPECT_FLOAT_EQ(value->shooseMultiply, 1.2f);
    Press("Close");

    // A pet from the third capsule machine (every pet there is worth more than x1),
    // equipped at once: the coin multiplier rises.
    Player<Items::Inventory>()->AddItem(1, 50000);
    Press("CapsuleButton");
    Jumps::JumpCapsuleToyPanel* machine = nullptr;
    for (auto* m : world->FindObjectsOfType<Jumps::JumpCapsuleToyPanel>(true))
        if (m->index == 3) machine = m;
    ASSERT_NE(machine, nullptr);
    ASSERT_EQ(machine->price, 50000);
    machine->hatch->Press();
    world->RunFor(6.0f);
    EXPECT_EQ(Coins(), 800);
    auto* backpack = Find<Jumps::JumpPetBackpack>();
    ASSERT_NE(backpack, nullptr);
    ASSERT_EQ(backpack->equippedPets.size(), 1u);
    EXPECT_EQ(backpack->petList.size(), 1u);
    EXPECT_GT(Multiplier(), 1.0f);
    const float multiplier = Multiplier();
    const auto pet = backpack->equippedPets[0];

    // An online reward after a minute of play.
    Jumps::JumpOnLineManager::Instance()->Advance(61.0f);
    auto* online = Find<Jumps::JumpOnlinePanel>();
    ASSERT_NE(online, nullptr);
    ASSERT_FALSE(online->onlineSlots().empty());
    Press("OnlineButton");
    world->RunFor(0.5f);
    online->onlineSlots()[0]->button->Press();
    world->RunFor(0.5f);
    EXPECT_EQ(Coins(), 900);
    EXPECT_FALSE(online->onlineSlots()[0]->button->interactable);

    // The scene starts again (as after a death): everything comes back.
    ASSERT_TRUE(world->LoadScene("Jump"));
    world->Step(1.0f / 60);
    player = world->FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    world->RunFor(0.5f);
    EXPECT_EQ(Player<Jumps::AnimalEvolution>()->CurrentType(), Jumps::AnimalType::Frog);
    EXPECT_FLOAT_EQ(Player<JumpValue>()->maxValue, 500.0f);
    EXPECT_EQ(Coins(), 900);
    EXPECT_TRUE(world->Find("Ladder")->ActiveInHierarchy());
    EXPECT_TRUE(Find<Jumps::AutoJumpButton>()->GetEntity()->ActiveSelf()) << "the saved item shows the button";
    ASSERT_TRUE(Player<Jumps::EquipShoose>()->currentShoose);
    EXPECT_EQ(Player<Jumps::EquipShoose>()->currentShoose->id, 101);
    EXPECT_FLOAT_EQ(Player<JumpValue>()->shooseMultiply, 1.2f);
    backpack = Find<Jumps::JumpPetBackpack>();
    ASSERT_EQ(backpack->equippedPets.size(), 1u);
    EXPECT_EQ(backpack->equippedPets[0], pet);
    EXPECT_FLOAT_EQ(Multiplier(), multiplier);
    online = Find<Jumps::JumpOnlinePanel>();
    Press("OnlineButton");
    world->RunFor(0.5f);
    ASSERT_FALSE(online->onlineSlots().empty());
    EXPECT_FALSE(online->onlineSlots()[0]->button->interactable) << "the claim is remembered";
    EXPECT_GE(Jumps::JumpOnLineManager::Instance()->onlineTime, 61);
    for (const auto& e : log.Entries())
        if (e.level >= engine::LogLevel::Warning) ADD_FAILURE() << e.message;
}

TEST_F(JumpScene, DeathInADamageZoneLeadsToAFreshStartWithTheProgressKept) {
    Start();
    Player<Items::Inventory>()->AddItem(1, 42);
    PlaceAt({3, 0.05f, 16});  // the damage zone: 10 health a second
    auto* health = Player<Jumps::Health>();
    ASSERT_NE(health, nullptr);
    ASSERT_TRUE(RunUntil(12.0f, [&] { return State() == Characters::ActionName::Dead; }));
    EXPECT_LE(health->currentHealth, 0.0f);
    // The dead state leads back into the scene after a short wait.
    engine::Entity* dead = player;
    ASSERT_TRUE(RunUntil(4.0f, [&] {
        engine::Entity* p = world->FindWithTag("Player");
        return p && p != dead;
    }));
    player = world->FindWithTag("Player");
    world->RunFor(0.5f);
    EXPECT_EQ(State(), Characters::ActionName::Loco);
    EXPECT_FLOAT_EQ(Player<Jumps::Health>()->currentHealth, 100.0f);
    EXPECT_EQ(Coins(), 42) << "the scene saved on its way out";
}

TEST_F(JumpScene, EveryStageOfTheStaircaseIsReachedByTheAnimalThatUnlocksIt) {
    Start();
    auto* evolution = Player<Jumps::AnimalEvolution>();
    auto* value = Player<JumpValue>();
    engine::Entity* staircase = world->Find("Staircase");
    ASSERT_NE(staircase, nullptr);
    using A = Jumps::AnimalType;
    // The animal that first reaches each stage, at its full jump value, jumping once.
    const A animals[] = {A::Cricket, A::Frog, A::Frog, A::Rabbit, A::Rabbit, A::Rooster, A::Cat, A::Penguin, A::Kangaroo};
    float lower = 0.0f;  // the ground in front of the first stage
    for (int k = 1; k <= 9; ++k) {
        engine::Entity* block = staircase->FindChild("Stage" + std::to_string(k) + "/Block");
        ASSERT_NE(block, nullptr) << k;
        const glm::vec3 centre = block->GetTransform().Position();
        const float top = block->GetTransform().LossyScale().y;
        const float front = centre.z - block->GetTransform().LossyScale().z / 2;
        evolution->SetAnimalStage(animals[k - 1]);
        value->value = value->maxValue;
        input.SetAxis("Vertical", 0.0f);
        PlaceAt({0, lower + 0.05f, front - 1.2f});
        ASSERT_LT(Pos().z, front) << k;
        input.SetAxis("Vertical", 1.0f);
        TapJump();
        world->RunFor(1.5f);  // against the wall until the rise is cleared, then onto the stage
        input.SetAxis("Vertical", 0.0f);
        world->RunFor(2.0f);
        EXPECT_NEAR(Pos().y, top, 0.15f) << "stage " << k;
        EXPECT_GT(Pos().z, front) << "stage " << k;
        lower = top;
    }
}

}  // namespace
