#include "games/strong/strong_pets.h"

#include <algorithm>

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"
#include "shell/online/online_clock.h"

namespace Strongs {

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
    if (!cups || cups->cupCount < price) {
        Say(kTooFewCups);
        return;
    }
    engine::AssetRef<Jumps::JumpPetSO> pet = DrawPet();
    if (!pet) {
        Say(kNothingLeft);
        return;
    }
    if (Jumps::JumpDisplayPet* reveal = Jumps::JumpDisplayPet::Instance()) reveal->Show(pet, appear.Get(), true);
    AddInUnlocStates(pet->itemType);
    StrongPetBackpack* backpack = StrongPetBackpack::Instance();
    if (backpack && backpack->ContainsPet(pet->itemType)) {
        StartRoutine(ShowTextPrompt(pet, 1.5f));
        cups->AddCup(pet->sellingPrice);
    } else if (backpack) {
        backpack->AddPetToEquipped(pet->itemType);
    }
    cups->RemoveCup(price);
    Refresh();
}

// ---- StrongCapsuleSL -----------------------------------------------------------------------

void StrongCapsuleSL::Load(const StrongSaveData& data) {
    CapsuleRecordsOf::Load(data);
    absent_.clear();
    for (const UnlockStates& record : data.capsuleToyUnlock) {
        const bool inScene = std::any_of(capsules.begin(), capsules.end(), [&](const auto& r) {
            const Jumps::JumpCapsuleToyPanel* p = r.Get();
            return p && p->index == record.index;
        });
        const bool seen = std::any_of(absent_.begin(), absent_.end(),
                                      [&](const UnlockStates& u) { return u.index == record.index; });
        if (!inScene && !seen) absent_.push_back(record);
    }
}

StrongSaveData StrongCapsuleSL::Save(StrongSaveData data) {
    data = CapsuleRecordsOf::Save(std::move(data));
    for (const UnlockStates& record : absent_) {
        const bool written = std::any_of(data.capsuleToyUnlock.begin(), data.capsuleToyUnlock.end(),
                                         [&](const UnlockStates& u) { return u.index == record.index; });
        if (!written) data.capsuleToyUnlock.push_back(record);
    }
    return data;
}

}  // namespace Strongs

namespace {

template <class T>
void PanelFields(engine::TypeBuilder<T>& type) {
    type.template Base<engine::Component>()
        .Field("index", &T::index)
        .Field("slotRoot", &T::slotRoot)
        .Field("panel", &T::panel)
        .Field("unlockStates", &T::unlockStates)
        .Field("hatch", &T::hatch)
        .Field("price", &T::price)
        .Field("otherAwardPet", &T::otherAwardPet)
        .Field("textPrompt", &T::textPrompt)
        .Method("Hatch_Save", &T::Hatch_Save)
        .Method("Refresh", &T::Refresh)
        .Method("AddInUnlocStates", &T::AddInUnlocStates);
}

}  // namespace

ENGINE_TYPE(Strongs::StrongPetBackpack, "Strongs.StrongPetBackpack") {
    using B = Strongs::StrongPetBackpack;
    type.Base<engine::Component>()
        .Field("maxEquippedPets", &B::maxEquippedPets)
        .Field("petList", &B::petList)
        .Field("equippedPets", &B::equippedPets)
        .Field("onPetChanged", &B::onPetChanged)
        .Method("ContainsPet", &B::ContainsPet)
        .Method("AddPetToEquipped", &B::AddPetToEquipped)
        .Method("AddPet", &B::AddPet)
        .Method("RemovePet", &B::RemovePet);
}

ENGINE_TYPE(Strongs::StrongCapsuleToyPanel, "Strongs.StrongCapsuleToyPanel") {
    PanelFields(type);
}

ENGINE_TYPE(Strongs::StrongCapsuleSL, "Strongs.StrongCapsuleSL") {
    type.Base<engine::Component>().Field("capsules", &Strongs::StrongCapsuleSL::capsules);
}

ENGINE_TYPE(Strongs::StrongEquippedPet, "Strongs.StrongEquippedPet") {
    using E = Strongs::StrongEquippedPet;
    type.Base<engine::Component>()
        .Field("petPanel", &E::petPanel)
        .Field("onEquippedPetsChanged", &E::onEquippedPetsChanged)
        .Method("RefreshSlotState", &E::RefreshSlotState);
}

ENGINE_TYPE(Strongs::StrongPetPanel, "Strongs.StrongPetPanel") {
    using P = Strongs::StrongPetPanel;
    type.Base<engine::Component>()
        .Field("contentRoot", &P::contentRoot)
        .Field("slotTemplate", &P::slotTemplate)
        .Field("onPetChanged", &P::onPetChanged)
        .Field("equippedPet", &P::equippedPet)
        .Method("RefreshSlotState", &P::RefreshSlotState);
}

ENGINE_TYPE(Strongs::StrongPetBackpackSlot, "Strongs.StrongPetBackpackSlot") {
    using S = Strongs::StrongPetBackpackSlot;
    type.Base<engine::Component>()
        .Field("background", &S::background)
        .Field("normalColor", &S::normalColor)
        .Field("equippedColor", &S::equippedColor)
        .Field("petName", &S::petName)
        .Field("petIcon", &S::petIcon)
        .Field("multiplierText", &S::multiplierText)
        .Field("checkImage", &S::checkImage)
        .Field("petSO", &S::petSO)
        .Field("selectedAudioName", &S::selectedAudioName)
        .Method("Refresh", &S::Refresh);
}

ENGINE_TYPE(Strongs::StrongPetOnPlayer, "Strongs.StrongPetOnPlayer") {
    using H = Strongs::StrongPetOnPlayer;
    type.Base<engine::Component>()
        .Field("petPoints", &H::petPoints)
        .Field("onEquippedPetsChanged", &H::onEquippedPetsChanged)
        .Field("speedAttribute", &H::speedAttribute)
        .Method("EnsurePetPoints", &H::EnsurePetPoints);
}

ENGINE_TYPE(Strongs::StrongMultiplierNumber, "Strongs.StrongMultiplierNumber") {
    using M = Strongs::StrongMultiplierNumber;
    type.Base<engine::Component>()
        .Field("multiplierText", &M::multiplierText)
        .Field("onEquippedPetsChanged", &M::onEquippedPetsChanged)
        .Method("UpdateMultiplierText", &M::UpdateMultiplierText);
}

ENGINE_TYPE(Strongs::StrongPetEquippedNumber, "Strongs.StrongPetEquippedNumber") {
    using N = Strongs::StrongPetEquippedNumber;
    type.Base<engine::Component>()
        .Field("onPetEquipChanged", &N::onPetEquipChanged)
        .Field("numberText", &N::numberText);
}

ENGINE_TYPE(Strongs::StrongAdClaimPet, "Strongs.StrongAdClaimPet") {
    using A = Strongs::StrongAdClaimPet;
    type.Base<engine::Component>()
        .Field("petToClaim", &A::petToClaim)
        .Field("button", &A::button)
        .Field("unClaimedUI", &A::unClaimedUI)
        .Field("claimedUI", &A::claimedUI)
        .Field("redpoint", &A::redpoint)
        .Method("ClaimPet", &A::ClaimPet)
        .Method("Claim", &A::Claim)
        .Method("OnPetChanged", &A::OnPetChanged)
        .Method("Claimed", &A::Claimed);
}
