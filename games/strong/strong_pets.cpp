/*
 * Runs the strength game's paid pet draws, keeps the draw records of its machines across saves,
 * and registers the pet types. A draw checks the trophies, picks a pet, reveals it, and then
 * settles the refund and the price. Loading sets aside records whose machine is not in `capsules`,
 * and saving adds them back to what the base class wrote.
 */
#include "games/strong/strong_pets.h"

#include <algorithm>

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"
#include "shell/online/online_clock.h"

namespace Strongs {

// The manager lookup comes first because WriteStrongSave logs an error when there is no manager to
// save through.
void SaveStrongIfSceneHasManager(const char* who) {
    if (Online::SceneSaveManager<StrongSaveData>()) WriteStrongSave(who);
}

// ---- StrongCapsuleToyPanel -----------------------------------------------------------------

void StrongCapsuleToyPanel::Say(const char* message) {
    if (UI::JumpTextPrompt* t = textPrompt.Get())
        t->Show(message, 2.0f);
    else
        ShowStrongPrompt(*this, message, 2.0f);
}

void StrongCapsuleToyPanel::Hatch_Save() {
    StrongCupManager* cups = StrongCupManager::Instance();
    // A count equal to the price is enough. Checking before DrawPet means a player who cannot pay
    // draws nothing.
    if (!cups || cups->cupCount < price) {
        Say(kTooFewCups);
        return;
    }
    engine::AssetRef<Jumps::JumpPetSO> pet = DrawPet();
    if (!pet) {
        Say(kNothingLeft);
        return;
    }
    // A true result means the pet was owned already, so its selling price is refunded. With 150
    // trophies, a price of 100 and a sellingPrice of 30, the count goes to 180 and then to 80; a
    // new pet leaves 50.
    if (RevealAndKeep(pet)) {
        StartRoutine(ShowTextPrompt(pet, 1.5f));
        cups->AddCup(pet->sellingPrice);
    }
    // The price is taken last because this payment writes the save: the drawn pet and any refund
    // are in memory by then.
    cups->RemoveCup(price);
    Refresh();
}

// ---- StrongCapsuleSL -----------------------------------------------------------------------

void StrongCapsuleSL::Load(const StrongSaveData& data) {
    CapsuleRecordsOf::Load(data);
    // Cleared so that a second load does not carry over records from the previous one.
    absent_.clear();
    for (const UnlockStates& record : data.capsuleToyUnlock) {
        const bool inScene = std::any_of(capsules.begin(), capsules.end(), [&](const auto& r) {
            const Jumps::JumpCapsuleToyPanel* p = r.Get();
            return p && p->index == record.index;
        });
        // If the save repeats an index, its first record is kept and later ones are dropped.
        const bool seen = std::any_of(absent_.begin(), absent_.end(),
                                      [&](const UnlockStates& u) { return u.index == record.index; });
        if (!inScene && !seen) absent_.push_back(record);
    }
}

StrongSaveData StrongCapsuleSL::Save(StrongSaveData data) {
    // The base class writes first, so a record it produced wins over a kept one with the same
    // index. With machines 1 and 2 in the scene and 1, 2 and 7 loaded, record 7 is appended here.
    data = CapsuleRecordsOf::Save(std::move(data));
    for (const UnlockStates& record : absent_) {
        const bool written = std::any_of(data.capsuleToyUnlock.begin(), data.capsuleToyUnlock.end(),
                                         [&](const UnlockStates& u) { return u.index == record.index; });
        if (!written) data.capsuleToyUnlock.push_back(record);
    }
    return data;
}

}  // namespace Strongs

ENGINE_TYPE(Strongs::StrongPetBackpack, "Strongs.StrongPetBackpack") {
    Jumps::PetBackpackFields(type.Base<engine::Component>());
}

ENGINE_TYPE(Strongs::StrongCapsuleToyPanel, "Strongs.StrongCapsuleToyPanel") {
    Jumps::FamilyCapsulePanelFields(type.Base<engine::Component>());
}

ENGINE_TYPE(Strongs::StrongCapsuleSL, "Strongs.StrongCapsuleSL") {
    Slides::CapsuleRecordFields(type.Base<engine::Component>());
}

ENGINE_TYPE(Strongs::StrongEquippedPet, "Strongs.StrongEquippedPet") {
    Slides::EquippedPetFields(type.Base<engine::Component>());
}

ENGINE_TYPE(Strongs::StrongPetPanel, "Strongs.StrongPetPanel") {
    Slides::PetPanelFields(type.Base<engine::Component>());
}

ENGINE_TYPE(Strongs::StrongPetBackpackSlot, "Strongs.StrongPetBackpackSlot") {
    Slides::PetSlotFields(type.Base<engine::Component>());
}

ENGINE_TYPE(Strongs::StrongPetOnPlayer, "Strongs.StrongPetOnPlayer") {
    Jumps::PetHolderFields(type.Base<engine::Component>());
}

ENGINE_TYPE(Strongs::StrongMultiplierNumber, "Strongs.StrongMultiplierNumber") {
    Slides::MultiplierLabelFields(type.Base<engine::Component>());
}

ENGINE_TYPE(Strongs::StrongPetEquippedNumber, "Strongs.StrongPetEquippedNumber") {
    Slides::EquipNumberFields(type.Base<engine::Component>());
}

ENGINE_TYPE(Strongs::StrongAdClaimPet, "Strongs.StrongAdClaimPet") {
    Jumps::AdClaimPetFields(type.Base<engine::Component>());
}
