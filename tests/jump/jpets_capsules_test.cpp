// The Jump capsule machines: the roulette, a paid draw with its refund for a
// duplicate, the machines' saved records, the egg animation and the reveal.

#include <gtest/gtest.h>

#include "engine/log.h"
#include "games/jump/capsules.h"
#include "jpets_fixture.h"
#include "shell/items/item_factory.h"
#include "ui/appear/appearances.h"
#include "ui/widgets/text_prompt.h"

namespace jpetstest {
namespace {

// Drives one capsule machine from button to save file in a scripted world. Build wires the pets,
// coins, machine, reveal, records and save manager together; Press then starts a draw and Click
// taps the reveal. Chance comes from the `roll` field, which the random hook reads when a draw
// asks for it, so a test sets it before pressing. Build has to come first, because the pointers
// the helpers use are null until then. Outcomes are read from the inventory, the backpack lists,
// the slot texts and the stored save, and timed parts move on only through RunFor.
const std::vector<Pet> kPets = {
    {P::Boke, 0.5f, 10, "波克"}, {P::Heaven, 1.0f, 30, "天堂"}, {P::Duck, 1.5f, 30, "鸭子"},
    {P::Cat, 2.0f, 40, "猫"},    {P::Robox, 3.0f, 50, "机器"},
};

// The coin asset, the deposits and Coins() share this id; with a different one in any of them the
// balance would read wrong.
constexpr std::int64_t kCoin = 1;

class Capsules : public JumpPetsFixture {
  protected:
    Items::Inventory* inventory = nullptr;
    Jumps::JumpCapsuleToyPanel* machine = nullptr;
    Jumps::JumpCapsuleToySL* records = nullptr;
    Jumps::JumpDisplayPet* display = nullptr;
    Jumps::JumpHatchAnime* anime = nullptr;
    UI::JumpTextPrompt* prompt = nullptr;
    engine::Entity* machinePanel = nullptr;
    // Captured through `this` and read at draw time, so a new value applies to the next draw
    // without setting the hook again.
    float roll = 0.0f;

    void SetUp() override {
        JumpPetsFixture::SetUp();
        // PetRandom is reached through static calls, so its hooks aren't tied to this object and
        // have to be taken off in TearDown.
        Jumps::PetRandom::SetValue01([this] { return roll; });
        // Picking the lower bound keeps ranged choices, such as the egg's pulses and colours, the
        // same on every run.
        Jumps::PetRandom::SetRange([](int lo, int) { return lo; });
    }
    void TearDown() override {
        // The hook holds a pointer to this fixture; left in place, it would read `roll` from a
        // destroyed object in a later test.
        Jumps::PetRandom::SetValue01({});
        Jumps::PetRandom::SetRange({});
        JumpPetsFixture::TearDown();
    }

    // A machine with (pet, chance) slots, its records saver, the reveal and the
    // player's inventory, all on the save list.
    void Build(const std::vector<std::pair<JumpPetEnum, float>>& chances, int price = 100,
               std::vector<JumpPetEnum> fallback = {}, float eggDuration = 0.0f) {
        // Has to come before the machine: it fills `pets`, from which the slots and the fallback
        // pool take their assets.
        Factory(kPets);
        Audio();
        Backpack();
        Panel();
        auto coin = std::make_shared<Items::ItemSO>();
        coin->id = kCoin;
        // Far above the 150 coins a test adds at most, so the stack limit plays no part in the
        // balances.
        coin->maxStack = 1000000000;
        Make("ItemFactory",
             [&](engine::Entity& e) { e.AddComponent<Items::ItemFactory>()->itemSOList.push_back(coin); });
        Make("Player", [&](engine::Entity& e) { inventory = e.AddComponent<Items::Inventory>(); });
        Make("Prompt", [&](engine::Entity& e) {
            prompt = e.AddComponent<UI::JumpTextPrompt>();
            prompt->text = e.AddComponent<engine::ui::Text>();
        });

        // The reveal: mask, egg, reveal panel (inactive until the egg is done), particle.
        Make("Reveal", [&](engine::Entity& r) {
            auto* mask = world->CreateEntity("Mask", &r)->AddComponent<engine::ui::Image>();
            // The resting colour. A reveal sets it fully transparent, and a close that returns to
            // the machine must bring the 0.6 back.
            mask->color = {0, 0, 0, 0.6f};
            engine::Entity* eggObject = world->CreateEntity("Egg", &r);
            auto* eggAppear = eggObject->AddComponent<UI::UIScaleApearance>();
            // A pulse runs through this time twice, so 0.35 gives 0.7 s per pulse. The default 0
            // lets a test read the revealed pet without waiting for the egg.
            eggAppear->scaleDuration = eggDuration;
            engine::Entity* animeObject = world->CreateEntity("HatchAnime", &r);
            anime = animeObject->AddComponent<Jumps::JumpHatchAnime>();
            anime->egg = eggObject->AddComponent<engine::ui::Image>();
            // Four colours make the egg's turning step 360 / 4 = 90 degrees; adding or removing
            // one changes the angle the reveal test expects.
            anime->colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
            engine::Entity* revealPanel = world->CreateEntity("RevealPanel", &r);
            revealPanel->AddComponent<UI::UIScaleApearance>()->scaleDuration = 0.2f;
            revealPanel->SetActive(false);
            engine::Entity* particle = world->CreateEntity("Particle", &r);
            particle->SetActive(false);
            display = r.AddComponent<Jumps::JumpDisplayPet>();
            display->onPanelClicked = std::make_shared<EventSystems::EventSO>();
            display->panelMask = mask;
            display->petIcon = world->CreateEntity("Icon", revealPanel)->AddComponent<engine::ui::Image>();
            display->petName = world->CreateEntity("Name", revealPanel)->AddComponent<engine::ui::Text>();
            display->panel = revealPanel;
            display->hatchAnime = anime;
        });

        Make("Machine", [&](engine::Entity& m) {
            machinePanel = world->CreateEntity("Panel", &m);
            machinePanel->AddComponent<UI::UIScaleApearance>()->scaleDuration = 0.2f;
            engine::Entity* slotRoot = world->CreateEntity("Slots", machinePanel);
            for (auto [pet, chance] : chances) {
                engine::Entity* s = world->CreateEntity("Slot", slotRoot);
                auto* slot = s->AddComponent<Jumps::JumpShopPetSlot>();
                // The count check matters because operator[] on a map would insert an empty entry
                // for a pet that isn't in the catalogue; such a slot gets a null asset instead.
                slot->petSO = pets.count(pet) ? pets[pet] : nullptr;
                slot->propbility = chance;
                slot->icon = s->AddComponent<engine::ui::Image>();
                slot->nameText = world->CreateEntity("Name", s)->AddComponent<engine::ui::Text>();
                slot->propbilityText = world->CreateEntity("Chance", s)->AddComponent<engine::ui::Text>();
            }
            machine = m.AddComponent<Jumps::JumpCapsuleToyPanel>();
            // Deliberately not 0, the machine's position in the records list, so a mix-up of
            // number and position shows in the record tests.
            machine->index = 2;
            machine->slotRoot = slotRoot;
            machine->panel = machinePanel;
            machine->price = price;
            // Unlike the slots, this lookup has no check: a fallback pet must be in kPets, or a
            // null asset lands in the pool.
            for (JumpPetEnum p : fallback) machine->otherAwardPet.push_back(pets[p]);
            machine->textPrompt = prompt;
            machine->inventory = inventory;
            machine->coinData = coin;
            machine->hatch = m.AddComponent<engine::ui::Button>();
        });
        Make("Records", [&](engine::Entity& e) {
            records = e.AddComponent<Jumps::JumpCapsuleToySL>();
            records->capsules.emplace_back(machine);
        });
        Make("SaveManager", [&](engine::Entity& e) {
            manager = e.AddComponent<Jumps::JumpSaveManager>();
            // The list takes entities, not components, so what gets saved depends on the savers
            // attached to each of them.
            manager->saveList.emplace_back(backpack->GetEntity());
            manager->saveList.emplace_back(records->GetEntity());
            manager->saveList.emplace_back(inventory->GetEntity());
        });
        // Attached before the frame below, in which the manager does its first load, so the
        // inventory's entity already has its saver by then.
        inventory->GetEntity()->AddComponent<Jumps::InventorySL>()->inventory = inventory;
        // Coins and pets a test adds come after this first load and so can't be overwritten by it.
        Frame();
    }

    std::int64_t Coins() const { return inventory->GetTotalQuantity(kCoin); }
    // Goes through the button instead of calling the draw, so a machine that isn't listening to
    // its button fails the test too.
    void Press() { machine->hatch.Get()->Press(); }
    // Raises the event the reveal was given in Build, with a default pointer event, so no screen
    // position or hit test is involved.
    void Click() {
        engine::ui::PointerEventData e;
        display->onPanelClicked->Invoke(e);
    }
};

struct RollCase {
    float r;
    JumpPetEnum expected;
};

// The running sums are 0.5, 0.5, 0.8 and 1.0, and a roll goes to the first slot whose sum is above
// it. So 0.5 passes Boke and the zero-width Heaven and gives Duck, 0.8 gives Cat, and 1.0 is above
// no slot and falls to the pool.
TEST_F(Capsules, TheRouletteWalksTheChancesInSlotOrder) {
    Build({{P::Boke, 0.5f}, {P::Heaven, 0.0f}, {P::Duck, 0.3f}, {P::Cat, 0.2f}}, 100, {P::Robox});
    const std::vector<RollCase> cases = {
        {0.0f, P::Boke}, {0.4999f, P::Boke}, {0.5f, P::Duck},  {0.55f, P::Duck},
        {0.8f, P::Cat},  {0.99f, P::Cat},    {1.0f, P::Robox},  // the fallback pool
    };
    for (const RollCase& c : cases) {
        roll = c.r;
        auto pet = machine->DrawPet();
        ASSERT_TRUE(pet) << c.r;
        EXPECT_EQ(pet->itemType, c.expected) << c.r;
    }
    // The chance-0 slot is never drawn, and without a fallback pool the top end gives nothing.
    machine->otherAwardPet.clear();
    // The result is used without a null check, which holds only because these chances add up to 1
    // and leave no gap below it.
    for (float r = 0.0f; r < 1.0f; r += 0.01f) EXPECT_NE(machine->PetForRoll(r)->itemType, P::Heaven);
    roll = 1.0f;
    EXPECT_FALSE(machine->DrawPet());
}

// The running sums are 0.6 and 1.2, so Duck keeps only the stretch from 0.6 to 1, a real chance of
// 40% instead of 60%. A roll of 1.0 is still inside it, so no fallback is needed.
TEST_F(Capsules, ChancesAboveOneCutTheLaterSlots) {
    Build({{P::Boke, 0.6f}, {P::Duck, 0.6f}});
    EXPECT_EQ(machine->PetForRoll(0.59f)->itemType, P::Boke);
    EXPECT_EQ(machine->PetForRoll(0.6f)->itemType, P::Duck);
    EXPECT_EQ(machine->PetForRoll(1.0f)->itemType, P::Duck);
}

TEST_F(Capsules, AFirstDrawAtExactlyThePriceOwnsEquipsRevealsAndSaves) {
    Build({{P::Boke, 0.5f}, {P::Duck, 0.5f}});
    inventory->AddItem(kCoin, 100);
    // Past Boke's 0.5, so Duck is drawn.
    roll = 0.7f;
    Press();
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(backpack->petList, (Jumps::PetList{P::Duck}));
    EXPECT_EQ(backpack->equippedPets, (Jumps::PetList{P::Duck}));
    // The machine keeps its own list of drawn pets beside the backpack's; the slot texts checked
    // below go with this one.
    EXPECT_EQ(machine->unlockStates.unlockList, (Jumps::PetList{P::Duck}));
    EXPECT_EQ(display->petName.Get()->GetText(), "鸭子");
    // The machine shows the drawn pet; the other stays a silhouette.
    auto* duckSlot = machine->slots[1].Get();
    EXPECT_EQ(duckSlot->nameText.Get()->GetText(), "鸭子");
    EXPECT_EQ(machine->slots[0].Get()->nameText.Get()->GetText(), "???");
    // A silhouette hides the name but still shows the odds.
    EXPECT_EQ(machine->slots[0].Get()->propbilityText.Get()->GetText(), "50%");
    // The save holds the pet, the record and the coins.
    auto s = Stored();
    // An assert, not an expect, because the lines below dereference the save.
    ASSERT_TRUE(s);
    EXPECT_EQ(StoredList("petList"), Ints({P::Duck}));
    EXPECT_EQ((*s)["capsuleToyUnlock"][0]["index"], 2);
    EXPECT_EQ((*s)["capsuleToyUnlock"][0]["unlockList"][0], int(P::Duck));
    EXPECT_EQ(raised.back(), (Jumps::PetList{P::Duck}));
}

TEST_F(Capsules, ADuplicateIsPaidBackWithAMessageAfterOneAndAHalfSeconds) {
    Build({{P::Heaven, 1.0f}});
    // After Build, because it needs the backpack, and the first load would otherwise come after
    // it.
    Own({P::Heaven}, {P::Heaven});
    inventory->AddItem(kCoin, 150);
    roll = 0.3f;
    Press();
    // The 30 is Heaven's selling price in kPets. It is back in the inventory at once; only the
    // message waits.
    EXPECT_EQ(Coins(), 80);  // 100 taken, 30 back
    EXPECT_EQ(backpack->petList, (Jumps::PetList{P::Heaven}));
    EXPECT_FALSE(prompt->IsShowing());
    // The checks stand on both sides of each deadline: hidden at 1.4 s, shown at 1.6 s, still
    // shown at 4.9 s and gone at 5.2 s.
    RunFor(1.4f);
    EXPECT_FALSE(prompt->IsShowing());
    RunFor(0.2f);
    ASSERT_TRUE(prompt->IsShowing());
    EXPECT_EQ(prompt->text.Get()->GetText(), "已拥有天堂！重复宠物已转化为金币30");
    RunFor(3.3f);
    EXPECT_TRUE(prompt->IsShowing());
    RunFor(0.3f);
    EXPECT_FALSE(prompt->IsShowing());
}

TEST_F(Capsules, RefusalsChangeNothing) {
    Build({{P::Boke, 0.5f}}, 100);
    // Too few coins.
    inventory->AddItem(kCoin, 99);
    // The roll is still 0, which would win Boke, so the empty pet list below shows that the price
    // stopped the draw.
    Press();
    EXPECT_EQ(prompt->text.Get()->GetText(), "金币不足！");
    EXPECT_EQ(Coins(), 99);
    EXPECT_TRUE(backpack->petList.empty());
    // A roll beyond every chance with no fallback: no coins taken, no reveal, no save.
    inventory->AddItem(kCoin, 1);
    // With 99 + 1 coins the price is now met, so only the missing pet can refuse: 0.9 is beyond
    // the single chance of 0.5.
    roll = 0.9f;
    Press();
    EXPECT_EQ(Coins(), 100);
    EXPECT_TRUE(machine->unlockStates.unlockList.empty());
    EXPECT_FALSE(display->IsRevealing());
    // Covers both presses, since a save by the first refusal would still be stored here.
    EXPECT_FALSE(Stored());
}

// Three is the equip limit: the fourth pet joins the collection, while the equipped list keeps its
// members and their order.
TEST_F(Capsules, AFirstDrawWithThreeEquippedIsOwnedButNotEquipped) {
    Build({{P::Robox, 1.0f}});
    Own({P::Boke, P::Duck, P::Cat}, {P::Boke, P::Duck, P::Cat});
    inventory->AddItem(kCoin, 100);
    Press();
    EXPECT_TRUE(backpack->ContainsPet(P::Robox));
    EXPECT_EQ(backpack->equippedPets, (Jumps::PetList{P::Boke, P::Duck, P::Cat}));
    EXPECT_EQ(machine->slots[0].Get()->nameText.Get()->GetText(), "机器");
}

TEST_F(Capsules, RecordsLoadPerMachineAndOnlyKnownMachinesAreSaved) {
    Build({{P::Boke, 0.125f}, {P::Duck, 0.5f}});
    // No stored record: every slot is a silhouette with its percentage.
    for (auto& r : machine->slots) EXPECT_EQ(r.Get()->nameText.Get()->GetText(), "???");
    EXPECT_EQ(machine->slots[0].Get()->propbilityText.Get()->GetText(), "12.5%");
    // The state names mislead here: CanArm is a slot whose pet hasn't been drawn, Locked one whose
    // pet has.
    EXPECT_EQ(machine->slots[0].Get()->state, Slides::ShopItemState::CanArm);

    Jumps::JumpSaveData d;
    // Number 7 belongs to no machine here and number 2 appears twice, which tests both the
    // matching and the choice between duplicates.
    d.capsuleToyUnlock = {{7, {P::Cat}}, {2, {P::Duck}}, {2, {P::Boke}}};
    records->Load(d);
    EXPECT_EQ(machine->unlockStates.unlockList, (Jumps::PetList{P::Duck}));  // the first record of number 2
    EXPECT_EQ(machine->slots[1].Get()->nameText.Get()->GetText(), "鸭子");
    EXPECT_EQ(machine->slots[1].Get()->state, Slides::ShopItemState::Locked);
    // Duck is already recorded, so adding it again must leave one entry; Boke is then appended
    // after it.
    machine->AddInUnlocStates(P::Duck);
    machine->AddInUnlocStates(P::Boke);
    // Save gets the old data with its three records, yet one comes out: the list is rebuilt from
    // the known machines, not merged, and number 7 is dropped.
    Jumps::JumpSaveData out = records->Save(d);
    ASSERT_EQ(out.capsuleToyUnlock.size(), 1u);
    EXPECT_EQ(out.capsuleToyUnlock[0].index, 2);
    EXPECT_EQ(out.capsuleToyUnlock[0].unlockList, (Jumps::PetList{P::Duck, P::Boke}));
}

TEST_F(Capsules, TheRevealRunsEggThenPetThenClosesOnceAndBringsTheMachineBack) {
    Build({{P::Cat, 1.0f}}, 100, {}, 0.35f);
    // Takes the highest choice: the last of four colours, index 3, which gives the 3 x 90 = 270
    // degrees and the yellow tint checked below.
    Jumps::PetRandom::SetRange([](int lo, int hi) { return hi - 1; });  // five pulses
    inventory->AddItem(kCoin, 100);
    Press();
    EXPECT_EQ(display->panelMask.Get()->color, glm::vec4(0, 0, 0, 0));
    EXPECT_TRUE(anime->IsPlaying());
    // Each pulse turns the egg to a multiple of 360 / 4 colours and tints it with one of them.
    EXPECT_NEAR(anime->egg.Get()->GetEntity()->GetTransform().LocalEulerAngles().z, 270.0f, 0.01f);
    EXPECT_EQ(anime->egg.Get()->color, glm::vec4(1, 1, 0, 1));
    // A tap during the egg animation does nothing.
    RunFor(1.0f);
    Click();
    EXPECT_FALSE(display->isClosing);
    // Five pulses of 2 x 0.35 s: 3.5 s in all.
    RunFor(2.4f);
    // 3.4 s have passed, just short of the end; the next step reaches 3.6 s.
    EXPECT_TRUE(anime->IsPlaying());
    RunFor(0.2f);
    EXPECT_FALSE(anime->IsPlaying());
    EXPECT_TRUE(display->panel.Get()->ActiveSelf());
    EXPECT_EQ(display->petName.Get()->GetText(), "猫");
    EXPECT_FALSE(machinePanel->ActiveSelf());

    Click();
    EXPECT_TRUE(display->isClosing);
    Click();  // a second tap while closing changes nothing
    // Twice the panel's 0.2 s scale time, enough for the close to finish.
    RunFor(0.4f);
    EXPECT_FALSE(display->isClosing);
    EXPECT_FLOAT_EQ(display->panelMask.Get()->color.a, 0.6f);
    EXPECT_EQ(glm::vec3(display->panelMask.Get()->color), glm::vec3(0));
    EXPECT_TRUE(machinePanel->ActiveSelf());
    // The mask object stays on when the machine comes back; the test below covers the other case.
    EXPECT_TRUE(display->panelMask.Get()->GetEntity()->ActiveSelf());
}

TEST_F(Capsules, ARevealWithoutReturnSwitchesTheMaskOff) {
    Build({{P::Cat, 1.0f}});
    engine::Entity* online = world->CreateEntity("OnlinePanel");
    auto* onlineAppear = online->AddComponent<UI::UIScaleApearance>();
    onlineAppear->scaleDuration = 0.1f;
    display->Show(nullptr, onlineAppear, false);  // without a pet: nothing
    EXPECT_FALSE(display->IsRevealing());
    display->Show(pets[P::Duck], onlineAppear, false);
    // The egg takes no time here, so this only has to cover the panels' short scale times.
    RunFor(0.3f);
    EXPECT_TRUE(display->panel.Get()->ActiveSelf());
    // A new reveal while this one closes: the close doesn't end the new one.
    Click();
    // Half of the reveal panel's 0.2 s, so the next Show arrives in the middle of the close.
    RunFor(0.1f);
    display->Show(pets[P::Cat], onlineAppear, false);
    // Long past the moment the interrupted close would have ended. Had it still run to its end,
    // the panel would be inactive and the reveal over.
    RunFor(0.5f);
    EXPECT_TRUE(display->IsRevealing());
    EXPECT_EQ(display->panelMask.Get()->color.a, 0.0f);
    EXPECT_EQ(display->petName.Get()->GetText(), "猫");
    EXPECT_TRUE(display->panel.Get()->ActiveSelf());
    Click();
    RunFor(0.5f);
    EXPECT_FALSE(online->ActiveSelf());
    EXPECT_FALSE(display->panelMask.Get()->GetEntity()->ActiveSelf());
    EXPECT_FALSE(display->IsRevealing());
}

}  // namespace
}  // namespace jpetstest
