// The Jump pet collection: the panel's slots, the equip logic and its pairing
// of slots with equipped pets, the buff on the coin multiplier and the labels.

#include <gtest/gtest.h>

#include "engine/log.h"
#include "games/jump/pets.h"
#include "games/slide/economy.h"
#include "jpets_fixture.h"

namespace jpetstest {
namespace {

// Drives the Jump pet backpack, its panel and the equip component in one world and checks that
// they agree after loads, taps and direct calls. Apart from the limit test, each test calls Scene
// with these pets before Own sets the owned and the equipped lists. A change to the equipped list
// must show in the slot marks and in the raised event, which also feeds the coin buff and the
// labels. P::Parrot is not in the table, so it serves as the pet the registry doesn't know.
const std::vector<Pet> kPets = {
    {P::Boke, 0.4f, 10, "波克"}, {P::Heaven, 2.0f, 20, "天堂"}, {P::Duck, 1.5f, 30, "鸭子"},
    {P::Cat, 0.5f, 40, "猫"},    {P::Robox, 3.0f, 50, "机器"},
};

class JumpPets : public JumpPetsFixture {};

TEST_F(JumpPets, LoadBuildsOneSlotPerOwnedPetSortedByMultiplierAndMarksTheEquipped) {
    Scene(kPets);
    Own({P::Boke, P::Duck, P::Robox, P::Cat}, {P::Duck, P::Boke});

    // The multipliers are 3.0, 1.5, 0.5 and 0.4, so the slots run Robox, Duck, Cat, Boke although
    // the pets were owned in another order. The indexes used below rest on this.
    EXPECT_EQ(ShownOrder(), (std::vector<JumpPetEnum>{P::Robox, P::Duck, P::Cat, P::Boke}));
    // The on-screen order follows the list.
    for (std::size_t i = 0; i < Slots().size(); ++i)
        EXPECT_EQ(Slots()[i]->GetEntity()->SiblingIndex(), int(i));
    ASSERT_EQ(Marked().size(), 2u);
    EXPECT_EQ(Marked()[0]->ShownPet(), P::Duck);
    EXPECT_EQ(Marked()[1]->ShownPet(), P::Boke);
    for (auto* s : Slots()) EXPECT_EQ(LooksEquipped(s), s->ShownPet() == P::Duck || s->ShownPet() == P::Boke);
    // Slot 1 is Duck and slot 3 is Boke in the sorted order. The multiplier is printed without
    // trailing zeros: 1.5 gives "x1.5".
    EXPECT_EQ(Slots()[1]->petName.Get()->GetText(), "鸭子");
    EXPECT_EQ(Slots()[1]->multiplierText.Get()->GetText(), "x1.5");
    EXPECT_EQ(Slots()[3]->multiplierText.Get()->GetText(), "x0.4");
    ASSERT_FALSE(raised.empty());
    // Only the last raise is compared, so a load may raise more than once as long as it ends with
    // the stored list.
    EXPECT_EQ(raised.back(), (Jumps::PetList{P::Duck, P::Boke}));

    // A newly won pet with the highest multiplier comes first.
    Own({P::Boke, P::Duck, P::Cat}, {P::Duck});
    // Heaven was not in the owned list, so this one call both adds and equips it. Its 2.0 beats
    // Duck's 1.5, which puts its slot first, while in the equipped list it goes to the end.
    backpack->AddPetToEquipped(P::Heaven);
    EXPECT_EQ(ShownOrder().front(), P::Heaven);
    EXPECT_EQ(backpack->equippedPets, (Jumps::PetList{P::Duck, P::Heaven}));
    EXPECT_EQ(raised.back(), (Jumps::PetList{P::Duck, P::Heaven}));

    // An empty collection removes every slot and raises an empty list.
    Own({}, {});
    Frame();
    // The panel's list and the entities below the content root are checked separately, since
    // either could be emptied while the other still holds slots.
    EXPECT_TRUE(panel->backpackSlots.empty());
    EXPECT_EQ(panel->contentRoot.Get()->ChildCount(), 0u);
    EXPECT_TRUE(raised.back().empty());
}

TEST_F(JumpPets, TappingEquipsUpToTheLimitAndUnequipsAtTheSlotsPosition) {
    Scene(kPets);
    Own({P::Boke, P::Duck, P::Robox, P::Cat}, {});
    // Finds a pet's first slot anew at each call, which is enough here because each pet is owned
    // once. The cast on the null return gives both returns one type, as the deduced return type
    // requires.
    auto slotOf = [&](JumpPetEnum p) {
        for (auto* s : Slots())
            if (s->ShownPet() == p) return s;
        return static_cast<Jumps::JumpPetBackpackSlot*>(nullptr);
    };

    // The equipped list keeps the order of the taps, Cat, Robox, Boke, and not the slot order,
    // where Robox comes first. These three fill the limit.
    for (JumpPetEnum p : {P::Cat, P::Robox, P::Boke}) Tap(slotOf(p));
    EXPECT_EQ(backpack->equippedPets, (Jumps::PetList{P::Cat, P::Robox, P::Boke}));
    EXPECT_EQ(StoredList("equippedPets"), Ints({P::Cat, P::Robox, P::Boke}));
    EXPECT_TRUE(LooksEquipped(slotOf(P::Robox)));

    // A fourth: refused, nothing saved, the sound still plays.
    audio->StopAudio("Gain");
    // Taken before both refused attempts, so an equal count afterwards shows that neither the
    // direct call nor the tap raised the event.
    const std::size_t raises = raised.size();
    // The direct call shows the returned refusal; the tap after it takes the player's way, which
    // also plays the sound.
    EXPECT_FALSE(equip->ToggleEquipSlot(slotOf(P::Duck)));
    Tap(slotOf(P::Duck));
    EXPECT_TRUE(audio->IsPlaying("Gain"));
    EXPECT_EQ(backpack->equippedPets.size(), 3u);
    EXPECT_FALSE(LooksEquipped(slotOf(P::Duck)));
    EXPECT_EQ(raised.size(), raises);
    EXPECT_EQ(StoredList("equippedPets"), Ints({P::Cat, P::Robox, P::Boke}));

    // Unequip the middle one.
    Tap(slotOf(P::Robox));
    // Robox stood at position 1 of three. Removing it must leave the other two in their order, in
    // memory, in the event and in the save.
    EXPECT_EQ(backpack->equippedPets, (Jumps::PetList{P::Cat, P::Boke}));
    EXPECT_FALSE(LooksEquipped(slotOf(P::Robox)));
    EXPECT_EQ(slotOf(P::Robox)->background.Get()->color, glm::vec4(1, 1, 1, 1));
    EXPECT_FALSE(slotOf(P::Robox)->checkImage.Get()->ActiveSelf());
    EXPECT_EQ(raised.back(), (Jumps::PetList{P::Cat, P::Boke}));
    EXPECT_EQ(StoredList("equippedPets"), Ints({P::Cat, P::Boke}));
}

TEST_F(JumpPets, OfTwoSlotsOfOnePetTheTappedOneStaysMarked) {
    Scene(kPets);
    Own({P::Duck, P::Duck, P::Boke}, {});
    // Two Ducks at 1.5 sort before Boke at 0.4, so indexes 0 and 1 are both Duck. The tapped slot
    // is the second, which a search by pet alone would not reach.
    auto* second = Slots()[1];
    ASSERT_EQ(second->ShownPet(), P::Duck);
    Tap(second);
    // Each refresh pairs slots with equipped pets again. Repeating it shows that the mark doesn't
    // move to the first Duck, and comparing pointers shows that the slot object stays the same.
    for (int i = 0; i < 3; ++i) {
        equip->RefreshSlotState();
        ASSERT_EQ(Marked().size(), 1u);
        EXPECT_EQ(Marked()[0], second);
        EXPECT_TRUE(LooksEquipped(second));
        EXPECT_FALSE(LooksEquipped(Slots()[0]));
    }
    Tap(second);
    EXPECT_TRUE(backpack->equippedPets.empty());
}

TEST_F(JumpPets, StoredEquipListsAboveTheLimitOrWithUnknownPetsStayPaired) {
    Scene(kPets);
    // Above the limit: loaded and marked as stored; the limit applies to new equips only.
    Own({P::Boke, P::Duck, P::Robox, P::Cat}, {P::Boke, P::Duck, P::Robox, P::Cat});
    EXPECT_EQ(Marked().size(), 4u);

    // A pet the registry doesn't know, equipped before a known one: it gets no
    // slot, and unequipping the known one removes that one, not the unknown.
    Own({P::Duck, P::Parrot}, {P::Parrot, P::Duck});
    // Two pets are equipped but one slot is marked, so mark 0 belongs to equipped position 1.
    // Using the mark's index to remove from the equipped list would drop Parrot instead of Duck.
    ASSERT_EQ(Marked().size(), 1u);
    EXPECT_EQ(Marked()[0]->ShownPet(), P::Duck);
    EXPECT_TRUE(equip->ToggleEquipSlot(Marked()[0]));
    EXPECT_EQ(backpack->equippedPets, (Jumps::PetList{P::Parrot}));
    // The unknown pet's slot is empty and can't be equipped.
    auto* unknown = Slots()[1];
    EXPECT_EQ(unknown->ShownPet(), P::None);
    EXPECT_EQ(unknown->petName.Get()->GetText(), "");
    EXPECT_FALSE(unknown->petIcon.Get()->GetEntity()->ActiveSelf());
    // Only Parrot is still equipped, one of three, so this refusal comes from the empty slot and
    // not from the limit.
    EXPECT_FALSE(equip->ToggleEquipSlot(unknown));
}

TEST_F(JumpPets, MaxEquippedNeverCreatesACollection) {
    Jumps::JumpEquippedPet* lone = nullptr;
    Make("Equip", [&](engine::Entity& e) { lone = e.AddComponent<Jumps::JumpEquippedPet>(); });
    // With no backpack in the world the limit falls back to 3. The next check proves that asking
    // for it didn't create a backpack.
    EXPECT_EQ(lone->MaxEquipped(), 3);
    EXPECT_EQ(world->FindObjectOfType<Jumps::JumpPetBackpack>(true), nullptr);
    Backpack();
    backpack->maxEquippedPets = 5;
    // The same component now returns the backpack's value, so the earlier fallback must not be
    // cached.
    EXPECT_EQ(lone->MaxEquipped(), 5);
}

struct BonusCase {
    Jumps::PetList equipped;
    std::string label;
    // The expected final value, not the factor. Duck and Heaven sum to 3.5, giving 2 x 3.5 = 7.
    // Boke and Cat sum to 0.9, but a sum below 1 counts as 1, so the value stays 2.
    float coinMultiplier;  // on a base of 2
};

TEST_F(JumpPets, EquippedPetsSetTheCoinBonusAndTheLabels) {
    Scene(kPets);
    engine::Entity* player = world->CreateEntity("Player");
    auto* money = player->AddComponent<Slides::MoneyMultiplier>();
    money->orginalValue = 2.0f;
    Jumps::JumpPetBuff buff(equippedChanged);
    money->AddBuff(&buff);
    // Before the first raise the bonus counts as x1.
    EXPECT_FLOAT_EQ(money->AttributeValue(), 2.0f);

    Jumps::JumpMultiplierNumber* label = nullptr;
    Jumps::JumpPetEquippedNumber* count = nullptr;
    Make("Labels", [&](engine::Entity& e) {
        label = e.AddComponent<Jumps::JumpMultiplierNumber>();
        label->onEquippedPetsChanged = equippedChanged;
        world->CreateEntity("Text", &e)->AddComponent<engine::ui::Text>();
        count = e.AddComponent<Jumps::JumpPetEquippedNumber>();
        count->onPetEquipChanged = equippedChanged;
        count->numberText = world->CreateEntity("Count", &e)->AddComponent<engine::ui::Text>();
    });
    ASSERT_NE(label->multiplierText.Get(), nullptr);  // found below the label
    // The label shows the plain sum, 0, while the coin bonus already counts as x1.
    EXPECT_EQ(label->multiplierText.Get()->GetText(), "x0");

    const std::vector<BonusCase> cases = {
        {{}, "x0", 2.0f},
        {{P::Boke, P::Cat}, "x0.9", 2.0f},
        {{P::Duck, P::Heaven}, "x3.5", 7.0f},
        {{P::Duck, P::Parrot}, "x1.5", 3.0f},  // an unknown pet adds nothing
    };
    for (const BonusCase& c : cases) {
        Jumps::PetList owned = c.equipped;
        Own(owned, c.equipped);
        EXPECT_EQ(label->multiplierText.Get()->GetText(), c.label);
        // The count includes unknown pets: Duck with Parrot reads "2/3" although only Duck adds to
        // the sum.
        EXPECT_EQ(count->numberText.Get()->GetText(), std::to_string(c.equipped.size()) + "/3");
        EXPECT_FLOAT_EQ(money->AttributeValue(), c.coinMultiplier) << c.label;
    }
    // Reads the state left by the last case, Duck's 1.5 plus nothing for Parrot; reordering the
    // cases changes this number.
    EXPECT_FLOAT_EQ(equip->GetEquippedMultiplierSum(), 1.5f);
    // The buff is a local object and the multiplier lives on in the world, so the pointer must be
    // taken back before the buff is destroyed.
    money->RemoveBuff(&buff);
}

TEST_F(JumpPets, SaveAndLoadKeepBothListsInOrder) {
    Scene(kPets);
    Own({P::Cat, P::Boke, P::Cat}, {P::Cat, P::Boke});
    Jumps::JumpSaveData d = backpack->Save({});
    // The saved list keeps the order in which the pets were owned, not the sorted order of the
    // panel.
    EXPECT_EQ(d.petList, (Jumps::PetList{P::Cat, P::Boke, P::Cat}));
    EXPECT_EQ(d.equippedPets, (Jumps::PetList{P::Cat, P::Boke}));
    EXPECT_TRUE(backpack->ContainsPet(P::Boke));
    EXPECT_FALSE(backpack->ContainsPet(P::Duck));
    backpack->RemovePet(P::Cat);
    // One call removes one copy: the first Cat goes and the last stays owned. The equipped Cat is
    // taken off as well, even though another Cat is still owned.
    EXPECT_EQ(backpack->petList, (Jumps::PetList{P::Boke, P::Cat}));
    EXPECT_EQ(backpack->equippedPets, (Jumps::PetList{P::Boke}));
}

}  // namespace
}  // namespace jpetstest
