#pragma once
// The run game's pets, on the Jump pet family (games/jump/pets.h, capsules.h,
// pet_follow.h, pet_family.h). The run scene keeps its own collection
// (RunPetBackpack: petList / equippedPets of RunSaveData, at most
// maxEquippedPets equipped), its own draw history (RunCapsuleToySL) and shows
// each pet's runMultiplier. The equipped pets multiply the speed attribute by
// 1 + the sum of their runMultiplier (RunPetBuff in the Pet group).
//
// Channels (the run scene's own assets): the payload-free pets-changed channel
// raised by the collection after every change and after loading (the panel
// rebuilds on it), and the equipped-pets channel (a copy of the equipped list,
// raised by the panel's equip marks: the buff, the follow points and the labels
// listen). The panel must exist when the save loads.
//
// Choices made here:
// - The capsule draws are free and give each pet of a machine once, in random
//   order; a pet already owned is marked drawn and nothing else changes.
// - The video claim adds its pet once: a second callback adds nothing.
// - An unequip removes the very pet its slot shows, even when an equipped pet
//   without a slot (one the registry doesn't know, from an old save) stands
//   before it in the list.
// - The reveal never brings the capsule panel back: it closes with the reveal.
// - ClaimPet is a one-time pet claim spot in the course (its record shares the
//   id space of the trophy pick-ups, see cups.h). SetClaimInManager takes no
//   arguments so that the scene can call it; a press of one of the claim
//   manager's buttons then uses the current spot up for good.

#include <vector>

#include "core/singletons/singleton_mono.h"
#include "engine/object.h"
#include "engine/ui/controls.h"
#include "games/jump/capsules.h"
#include "games/jump/pet_family.h"
#include "games/jump/pets.h"
#include "games/run/cups.h"
#include "games/run/run_save.h"
#include "games/run/run_types.h"
#include "games/run/speed_points.h"

namespace Runs {

// Writes the run save when the scene has a run save manager; silent otherwise.
void SaveRunIfSceneHasManager(const char* who);

class RunPetBackpack : public Jumps::PetBackpackBase<RunPetBackpack, RunSaveData> {};

class RunCapsuleToyPanel : public Jumps::CapsulePanelOf<RunPetBackpack> {
  public:
    // A free draw: the reveal plays, the pet is marked drawn here and joins the
    // collection unless owned; the run save is written. Nothing when every pet
    // of the machine has been drawn.
    void Hatch_Save() override;
};

class RunCapsuleToySL : public Jumps::CapsuleRecordsOf<RunSaveData> {
  public:
    using UnlockStates = RunCapsuleUnlockStates;
};

// The run scene's reveal: closing it never reopens the calling panel.
class RunDisplayPet : public Jumps::JumpDisplayPet {
  protected:
    bool ReopensCaller() const override { return false; }
};

class RunEquippedPet : public Jumps::EquippedPetOf<RunPetBackpack, &SaveRunIfSceneHasManager> {};

class RunPetPanel : public Jumps::PetPanelOf<RunPetBackpack> {};

class RunPetBackpackSlot : public Jumps::PetSlotShowing<&Jumps::JumpPetSO::runMultiplier> {};

class RunPetBuff : public Jumps::PetModifierOf<AttributeName, MultiplierType, &Jumps::JumpPetSO::runMultiplier> {
  public:
    using PetModifierOf::PetModifierOf;
};

class RunPetOnPlayer : public Jumps::PetHolderOf<SpeedAttribute, RunPetBuff> {};

class RunMultiplierNumber : public Jumps::MultiplierNumberOf<RunPetBackpack, &Jumps::JumpPetSO::runMultiplier> {};

class RunPetEquippedNumber : public Jumps::PetEquippedNumberOf<RunPetBackpack> {};

class AdClaimPet : public Jumps::AdClaimPetOf<RunPetBackpack, &SaveRunIfSceneHasManager> {};

// A one-time pet claim spot: made current by the scene, used up by a press of
// one of ClaimPetManager's buttons; hidden for good once collected.
class ClaimPet : public engine::Component {
  public:
    OneTimeCollectionData collectionData;

    void OnCreate() override;
    void OnDestroy() override;
    // Scene call: this spot becomes the claim manager's current one.
    void SetClaimInManager();
    // Marks the record collected, hides the spot and saves.
    void Collect_Save();
    // The spot is shown exactly while its record is not collected.
    void Refresh();

  private:
    engine::Ref<OneTimeManager> registered_;
};

class ClaimPetManager : public core::SingletonMono<ClaimPetManager> {
  public:
    engine::Ref<ClaimPet> currentClaimPet;
    std::vector<engine::Ref<engine::ui::Button>> claimButtons;

    void OnCreate() override;
    void OnDestroy() override;
    // Every claim button's click: collects the current spot (when one is set).
    void OnHatch();

  private:
    std::vector<int> clickIds_;  // one per entry of claimButtons
};

}  // namespace Runs
