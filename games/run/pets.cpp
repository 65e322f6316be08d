#include "games/run/pets.h"

#include <algorithm>

#include "core/save/save_manager.h"
#include "engine/clock.h"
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
    if (Jumps::JumpDisplayPet* reveal = Jumps::JumpDisplayPet::Instance()) reveal->Show(pet, appear.Get(), true);
    AddInUnlocStates(pet->itemType);
    if (RunPetBackpack* backpack = RunPetBackpack::Instance(); backpack && !backpack->ContainsPet(pet->itemType))
        backpack->AddPetToEquipped(pet->itemType);
    Refresh();
    SaveRunIfSceneHasManager("RunCapsuleToyPanel");
}

engine::Routine RunDisplayPet::RestoreMaskAlpha(float delay) {
    const glm::vec4 start = panelMask.Get() ? panelMask.Get()->color : originMaskColor;
    const float target = originMaskColor.a;
    float elapsed = 0.0f;
    while (elapsed < delay) {
        elapsed += engine::Time().deltaTime;
        const float t = delay > 0.0f ? std::clamp(elapsed / delay, 0.0f, 1.0f) : 1.0f;
        if (auto* m = panelMask.Get()) m->SetColor({start.r, start.g, start.b, start.a + (target - start.a) * t});
        co_await engine::NextFrame();
    }
    if (auto* m = panelMask.Get()) m->SetColor({start.r, start.g, start.b, target});
    if (auto* ps = particle.Get()) ps->GetEntity()->SetActive(false);
    if (auto* a = panelAppear.Get()) a->Disappear();
    if (auto* m = panelMask.Get()) m->GetEntity()->SetActive(false);
    FinishClose();
}

// ---- ClaimPet / ClaimPetManager -----------------------------------------------------------

void ClaimPet::OnCreate() {
    engine::Ref<ClaimPet> self(this);
    collectionData.RefreshAction = [self] {
        if (ClaimPet* c = self.Get()) c->Refresh();
    };
    if (OneTimeManager* m = OneTimeManager::Instance(); m && m->RegisterCollection(&collectionData))
        registered_.Reset(m);
}

void ClaimPet::OnDestroy() {
    if (OneTimeManager* m = registered_.Get()) m->Release(&collectionData);
    registered_.Reset();
}

void ClaimPet::SetClaimInManager() {
    if (ClaimPetManager* m = ClaimPetManager::Instance()) m->currentClaimPet.Reset(this);
}

void ClaimPet::Collect_Save() {
    collectionData.isCollected = true;
    if (engine::Entity* e = GetEntity()) e->SetActive(false);
    SaveRunIfSceneHasManager("ClaimPet");
}

void ClaimPet::Refresh() {
    if (engine::Entity* e = GetEntity()) e->SetActive(!collectionData.isCollected);
}

void ClaimPetManager::OnCreate() {
    SingletonMono::OnCreate();
    if (IsDuplicate()) return;
    clickIds_.assign(claimButtons.size(), 0);
    for (std::size_t i = 0; i < claimButtons.size(); ++i)
        clickIds_[i] = UI::BindClick(claimButtons[i].Get(), this, &ClaimPetManager::OnHatch);
}

void ClaimPetManager::OnDestroy() {
    for (std::size_t i = 0; i < clickIds_.size() && i < claimButtons.size(); ++i)
        UI::UnbindClick(claimButtons[i], clickIds_[i]);
    clickIds_.clear();
}

void ClaimPetManager::OnHatch() {
    if (ClaimPet* spot = currentClaimPet.Get()) spot->Collect_Save();
}

}  // namespace Runs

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

ENGINE_TYPE(Runs::RunPetBackpack, "Runs.RunPetBackpack") {
    using B = Runs::RunPetBackpack;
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

ENGINE_TYPE(Runs::RunCapsuleToyPanel, "Runs.RunCapsuleToyPanel") {
    PanelFields(type);
}

ENGINE_TYPE(Runs::RunCapsuleToySL, "Runs.RunCapsuleToySL") {
    type.Base<engine::Component>().Field("capsules", &Runs::RunCapsuleToySL::capsules);
}

ENGINE_TYPE(Runs::RunDisplayPet, "Runs.RunDisplayPet") {
    using D = Runs::RunDisplayPet;
    type.Base<engine::Component>()
        .Field("onPanelClicked", &D::onPanelClicked)
        .Field("panelMask", &D::panelMask)
        .Field("petIcon", &D::petIcon)
        .Field("petName", &D::petName)
        .Field("panel", &D::panel)
        .Field("hatchAnime", &D::hatchAnime)
        .Field("particle", &D::particle)
        .Method("OnAnimeEndHandler", &D::OnAnimeEndHandler);
}

ENGINE_TYPE(Runs::RunEquippedPet, "Runs.RunEquippedPet") {
    using E = Runs::RunEquippedPet;
    type.Base<engine::Component>()
        .Field("petPanel", &E::petPanel)
        .Field("onEquippedPetsChanged", &E::onEquippedPetsChanged)
        .Method("RefreshSlotState", &E::RefreshSlotState);
}

ENGINE_TYPE(Runs::RunPetPanel, "Runs.RunPetPanel") {
    using P = Runs::RunPetPanel;
    type.Base<engine::Component>()
        .Field("contentRoot", &P::contentRoot)
        .Field("slotTemplate", &P::slotTemplate)
        .Field("onPetChanged", &P::onPetChanged)
        .Field("equippedPet", &P::equippedPet)
        .Method("RefreshSlotState", &P::RefreshSlotState);
}

ENGINE_TYPE(Runs::RunPetBackpackSlot, "Runs.RunPetBackpackSlot") {
    using S = Runs::RunPetBackpackSlot;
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

ENGINE_TYPE(Runs::RunPetOnPlayer, "Runs.RunPetOnPlayer") {
    using H = Runs::RunPetOnPlayer;
    type.Base<engine::Component>()
        .Field("petPoints", &H::petPoints)
        .Field("onEquippedPetsChanged", &H::onEquippedPetsChanged)
        .Field("speedAttribute", &H::speedAttribute)
        .Method("EnsurePetPoints", &H::EnsurePetPoints);
}

ENGINE_TYPE(Runs::RunMultiplierNumber, "Runs.RunMultiplierNumber") {
    using M = Runs::RunMultiplierNumber;
    type.Base<engine::Component>()
        .Field("multiplierText", &M::multiplierText)
        .Field("onEquippedPetsChanged", &M::onEquippedPetsChanged)
        .Method("UpdateMultiplierText", &M::UpdateMultiplierText);
}

ENGINE_TYPE(Runs::RunPetEquippedNumber, "Runs.RunPetEquippedNumber") {
    using N = Runs::RunPetEquippedNumber;
    type.Base<engine::Component>()
        .Field("onPetEquipChanged", &N::onPetEquipChanged)
        .Field("numberText", &N::numberText);
}

ENGINE_TYPE(Runs::AdClaimPet, "Runs.AdClaimPet") {
    using A = Runs::AdClaimPet;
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
