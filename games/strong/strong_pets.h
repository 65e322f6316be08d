#pragma once
// The strength game's pets, on the Jump pet family (games/jump/pets.h,
// capsules.h, pet_follow.h, pet_family.h), like the run game's. The strength
// scene keeps its own collection (StrongPetBackpack: petList / equippedPets of
// StrongSaveData, at most maxEquippedPets equipped), its own draw history
// (StrongCapsuleSL) and shows each pet's strongMultiplier. The equipped pets
// multiply the strength gain by 1 + the sum of their strongMultiplier
// (StrongPetBuff in the Pet group).
//
// Channels (the strength scene's own assets): the payload-free pets-changed
// channel raised by the collection after every change and after loading (the
// panel rebuilds on it), and the equipped-pets channel (a copy of the equipped
// list, raised by the panel's equip marks: the buff, the follow points and the
// labels listen). The panel must exist when the save loads.
//
// Machines are paid in trophies (StrongCupManager): a draw costs `price`, gives each pet of the machine once in random order, and a pet
// already owned is paid back at its sellingPrice in trophies (the message
// names coins). The reveal brings the machine's panel back for the next draw.
//
// Choices made here:
// - The draw records of machines the scene no longer has are kept in the save.
// - An unequip removes the very pet its slot shows (the shared toggle).
// - The video claim adds its pet once: a second callback adds nothing.

#include "engine/routine.h"
#include "games/jump/capsules.h"
#include "games/jump/pet_family.h"
#include "games/jump/pets.h"
#include "games/strong/strong_cups.h"
#include "games/strong/strong_save.h"
#include "games/strong/strong_types.h"
#include "games/strong/strong_value.h"

namespace Strongs {

// Writes the strength save when the scene has a strength save manager; silent otherwise.
void SaveStrongIfSceneHasManager(const char* who);

class StrongPetBackpack : public Jumps::PetBackpackBase<StrongPetBackpack, StrongSaveData> {};

class StrongCapsuleToyPanel : public Jumps::CapsulePanelOf<StrongPetBackpack> {
  public:
    static constexpr const char* kTooFewCups = "奖杯不足！";
    static constexpr const char* kNothingLeft = "没有可抽取的宠物了！";

    // A paid draw: too few trophies or nothing left to draw shows a message and
    // changes nothing; otherwise the reveal plays, the pet is marked drawn here,
    // joins the collection (or, owned already, is paid back) and the price is
    // paid. The trophy payment writes the save.
    void Hatch_Save() override;

  private:
    void Say(const char* message);
};

// The machines' draw records in StrongSaveData::capsuleToyUnlock.
class StrongCapsuleSL : public Jumps::CapsuleRecordsOf<StrongSaveData> {
  public:
    StrongSaveData Save(StrongSaveData data) override;
    void Load(const StrongSaveData& data) override;

  private:
    std::vector<UnlockStates> absent_;  // loaded records of machines not in `capsules`
};

class StrongEquippedPet : public Jumps::EquippedPetOf<StrongPetBackpack, &SaveStrongIfSceneHasManager> {};

class StrongPetPanel : public Jumps::PetPanelOf<StrongPetBackpack> {};

class StrongPetBackpackSlot : public Jumps::PetSlotShowing<&Jumps::JumpPetSO::strongMultiplier> {};

class StrongPetBuff
    : public Jumps::PetModifierOf<AttributeName, MultiplierType, &Jumps::JumpPetSO::strongMultiplier> {
  public:
    using PetModifierOf::PetModifierOf;
};

class StrongPetOnPlayer : public Jumps::PetHolderOf<StrongAttribute, StrongPetBuff> {};

class StrongMultiplierNumber
    : public Jumps::MultiplierNumberOf<StrongPetBackpack, &Jumps::JumpPetSO::strongMultiplier> {};

class StrongPetEquippedNumber : public Jumps::PetEquippedNumberOf<StrongPetBackpack> {};

class StrongAdClaimPet : public Jumps::AdClaimPetOf<StrongPetBackpack, &SaveStrongIfSceneHasManager> {};

}  // namespace Strongs
