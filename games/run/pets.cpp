/*
 * Runs the paid-for-nothing pet draw, the one-time claim spots and their buttons, and registers
 * the pet classes with the engine. A claim spot lends its record to OneTimeManager while it lives,
 * and the registry reads the collected flag through that pointer when saving. A button press goes
 * from ClaimPetManager::OnHatch to the current spot's Collect_Save, so a spot has to be made
 * current before a press has any effect.
 */
#include "games/run/pets.h"

#include "core/save/save_manager.h"
#include "engine/entity.h"
#include "engine/render/particles.h"
#include "engine/types.h"
#include "shell/online/online_clock.h"
#include "ui/binding/click.h"

namespace Runs {

void SaveRunIfSceneHasManager(const char* who) {
    if (Online::SceneSaveManager<RunSaveData>()) WriteRunSave(who);
}

void RunCapsuleToyPanel::Hatch_Save() {
    engine::AssetRef<Jumps::JumpPetSO> pet = DrawPet();
    if (!pet) return;
    RevealAndKeep(pet);
    Refresh();
    // Written last, so that the save is taken after the drawn pet has been kept.
    SaveRunIfSceneHasManager("RunCapsuleToyPanel");
}

// ---- ClaimPet / ClaimPetManager -----------------------------------------------------------

void ClaimPet::OnCreate() {
    // The callback holds a checked reference instead of a bare this, so a call after the spot is
    // gone does nothing.
    engine::Ref<ClaimPet> self(this);
    collectionData.RefreshAction = [self] {
        if (ClaimPet* c = self.Get()) c->Refresh();
    };
    // The registry stores the address of collectionData. registered_ is set only on success: a
    // second spot with a taken id is refused and later has nothing to release.
    if (OneTimeManager* m = OneTimeManager::Instance(); m && m->RegisterCollection(&collectionData))
        registered_.Reset(m);
}

void ClaimPet::OnDestroy() {
    // Release swaps the registry's pointer for a kept copy, which must happen before
    // collectionData dies with this component.
    if (OneTimeManager* m = registered_.Get()) m->Release(&collectionData);
    registered_.Reset();
}

void ClaimPet::SetClaimInManager() {
    if (ClaimPetManager* m = ClaimPetManager::Instance()) m->currentClaimPet.Reset(this);
}

void ClaimPet::Collect_Save() {
    // Set before the save, because the registry reads this very record when it writes the flags.
    collectionData.isCollected = true;
    if (engine::Entity* e = GetEntity()) e->SetActive(false);
    SaveRunIfSceneHasManager("ClaimPet");
}

void ClaimPet::Refresh() {
    // Works both ways: loading a save in which the flag is false shows a hidden spot again.
    if (engine::Entity* e = GetEntity()) e->SetActive(!collectionData.isCollected);
}

void ClaimPetManager::OnCreate() {
    SingletonMono::OnCreate();
    // A duplicate binds no buttons, so its clickIds_ stays empty and the loop in OnDestroy has
    // nothing to undo.
    if (IsDuplicate()) return;
    clickIds_.assign(claimButtons.size(), 0);
    for (std::size_t i = 0; i < claimButtons.size(); ++i)
        clickIds_[i] = UI::BindClick(claimButtons[i].Get(), this, &ClaimPetManager::OnHatch);
}

void ClaimPetManager::OnDestroy() {
    // Both sizes bound the loop, since claimButtons is a public list that may have changed: with 3
    // ids and 2 buttons, only the first 2 are unbound.
    for (std::size_t i = 0; i < clickIds_.size() && i < claimButtons.size(); ++i)
        UI::UnbindClick(claimButtons[i], clickIds_[i]);
    clickIds_.clear();
}

void ClaimPetManager::OnHatch() {
    // The current spot stays set after a press; pressing again marks the same record once more and
    // asks for another save.
    if (ClaimPet* spot = currentClaimPet.Get()) spot->Collect_Save();
}

}  // namespace Runs

ENGINE_TYPE(Runs::RunPetBackpack, "Runs.RunPetBackpack") {
    Jumps::PetBackpackFields(type.Base<engine::Component>());
}

ENGINE_TYPE(Runs::RunCapsuleToyPanel, "Runs.RunCapsuleToyPanel") {
    Jumps::FamilyCapsulePanelFields(type.Base<engine::Component>());
}

ENGINE_TYPE(Runs::RunCapsuleToySL, "Runs.RunCapsuleToySL") {
    Slides::CapsuleRecordFields(type.Base<engine::Component>());
}

ENGINE_TYPE(Runs::RunDisplayPet, "Runs.RunDisplayPet") {
    Slides::PetRevealFields(type.Base<engine::Component>());
}

ENGINE_TYPE(Runs::RunEquippedPet, "Runs.RunEquippedPet") {
    Slides::EquippedPetFields(type.Base<engine::Component>());
}

ENGINE_TYPE(Runs::RunPetPanel, "Runs.RunPetPanel") {
    Slides::PetPanelFields(type.Base<engine::Component>());
}

ENGINE_TYPE(Runs::RunPetBackpackSlot, "Runs.RunPetBackpackSlot") {
    Slides::PetSlotFields(type.Base<engine::Component>());
}

ENGINE_TYPE(Runs::RunPetOnPlayer, "Runs.RunPetOnPlayer") {
    Jumps::PetHolderFields(type.Base<engine::Component>());
}

ENGINE_TYPE(Runs::RunMultiplierNumber, "Runs.RunMultiplierNumber") {
    Slides::MultiplierLabelFields(type.Base<engine::Component>());
}

ENGINE_TYPE(Runs::RunPetEquippedNumber, "Runs.RunPetEquippedNumber") {
    Slides::EquipNumberFields(type.Base<engine::Component>());
}

ENGINE_TYPE(Runs::AdClaimPet, "Runs.AdClaimPet") {
    Jumps::AdClaimPetFields(type.Base<engine::Component>());
}

ENGINE_TYPE(Runs::ClaimPet, "Runs.ClaimPet") {
    using C = Runs::ClaimPet;
    type.Base<engine::Component>()
        .Field("collectionData", &C::collectionData)
        .Method("SetClaimInManager", &C::SetClaimInManager)
        .Method("Collect_Save", &C::Collect_Save)
        .Method("Refresh", &C::Refresh);
}

ENGINE_TYPE(Runs::ClaimPetManager, "Runs.ClaimPetManager") {
    using M = Runs::ClaimPetManager;
    type.Base<engine::Component>()
        .Field("currentClaimPet", &M::currentClaimPet)
        .Field("claimButtons", &M::claimButtons)
        .Method("OnHatch", &M::OnHatch);
}
