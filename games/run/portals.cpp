#include "games/run/portals.h"

#include <algorithm>

#include <fmt/format.h>

#include "character/regions/regions.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/run/cups.h"
#include "ui/binding/click.h"
#include "ui/widgets/text_prompt.h"

namespace Runs {

// ---- PortalManager ---------------------------------------------------------------------

bool PortalManager::Owns(int levelIndex) const {
    return std::find(unLockPortals.begin(), unLockPortals.end(), levelIndex) != unLockPortals.end();
}

RunSaveData PortalManager::Save(RunSaveData data) {
    data.unlockedPortals = unLockPortals;
    return data;
}

void PortalManager::Load(const RunSaveData& data) {
    unLockPortals = data.unlockedPortals;
    onLoad.Invoke();
}

// ---- PortalSet ---------------------------------------------------------------------------

void PortalSet::InitUI() {
    SetUp();
    OnDestroy();  // a second set-up replaces the first subscriptions
    if (PortalManager* m = PortalManager::Instance()) {
        portals_.Reset(m);
        m->onLoad.Add(this, &PortalSet::Refresh);
    }
    if (ILaneProgress* lanes = FindLaneProgress(*this)) {
        lanes_.Reset(lanes);
        lanes->FurthestLevelChanged().Add(this, &PortalSet::OnFurthestChanged);
        lanes->LanesLoaded().Add(this, &PortalSet::Refresh);
    }
    Refresh();
}

void PortalSet::OnDestroy() {
    if (PortalManager* m = portals_.Get()) m->onLoad.Remove(this, &PortalSet::Refresh);
    portals_.Reset();
    if (ILaneProgress* lanes = lanes_.Get()) {
        lanes->FurthestLevelChanged().Remove(this, &PortalSet::OnFurthestChanged);
        lanes->LanesLoaded().Remove(this, &PortalSet::Refresh);
    }
    lanes_.Reset();
}

void PortalSet::SetUp() {
    if (engine::ui::Text* t = levelText.Get()) t->SetText(fmt::format("阶段{}", levelIndex + 1));
    if (engine::ui::Text* t = priceText.Get()) t->SetText(fmt::format("x{}", price));
}

void PortalSet::Refresh() {
    const ILaneProgress* lanes = lanes_.Get();
    const int furthest = lanes ? lanes->FurthestLevelIndex() : 0;
    const PortalManager* m = portals_.Get() ? portals_.Get() : PortalManager::Instance();
    if (furthest < levelIndex)
        SetPortalType(PortalType::Lock);
    else if (m && m->Owns(levelIndex))
        SetPortalType(PortalType::UnLock);
    else
        SetPortalType(PortalType::CanPurchase);
}

void PortalSet::SetPortalType(PortalType state) {
    auto show = [](const engine::Ref<engine::ui::Button>& b, bool on) {
        if (engine::ui::Button* button = b.Get())
            if (engine::Entity* e = button->GetEntity()) e->SetActive(on);
    };
    switch (state) {
        case PortalType::UnLock:
            show(purchaseButton, false);
            show(portalButton, true);
            break;
        case PortalType::Lock:
        case PortalType::CanPurchase:
            show(purchaseButton, true);
            if (engine::ui::Button* b = purchaseButton.Get()) b->SetInteractable(state == PortalType::CanPurchase);
            show(portalButton, false);
            break;
        default:
            return;
    }
    state_ = state;
}

// ---- PurchasePortalButton ------------------------------------------------------------------

void PurchasePortalButton::OnCreate() {
    engine::Entity* e = GetEntity();
    if (!button.Get() && e) button.Reset(e->GetComponent<engine::ui::Button>());
    if (!portalSet.Get() && e) portalSet.Reset(e->GetComponentInParent<PortalSet>(true));
    if (!jumpTextPrompt.Get())
        if (engine::World* w = GetWorld()) jumpTextPrompt.Reset(w->FindObjectOfType<UI::JumpTextPrompt>(true));
    UI::UnbindClick(button, clickId_);
    clickId_ = UI::BindClick(button.Get(), this, &PurchasePortalButton::OnPurchaseButtonClick);
}

void PurchasePortalButton::OnDestroy() { UI::UnbindClick(button, clickId_); }

void PurchasePortalButton::OnPurchaseButtonClick() {
    PortalSet* set = portalSet.Get();
    if (!set) return;
    PortalManager* portals = PortalManager::Instance();
    CupManager* cups = CupManager::Instance();
    UI::JumpTextPrompt* prompt = jumpTextPrompt.Get();
    if (portals && portals->Owns(set->levelIndex)) return;  // bought already: never charged twice
    if (portals && cups && cups->cupCount >= set->price) {
        portals->unLockPortals.push_back(set->levelIndex);
        set->SetPortalType(PortalSet::PortalType::UnLock);
        if (prompt) prompt->Show(fmt::format("已解锁关卡{}", set->levelIndex + 1), 1.5f);
        cups->RemoveCup(set->price);
        return;
    }
    if (prompt) prompt->Show(kCupsTooFew, 1.5f);
}

// ---- PortalButton --------------------------------------------------------------------------

void PortalButton::OnCreate() {
    engine::Entity* e = GetEntity();
    if (!button.Get() && e) button.Reset(e->GetComponent<engine::ui::Button>());
    if (!portalSet.Get() && e) portalSet.Reset(e->GetComponentInParent<PortalSet>(true));
    if (!characterTelesport.Get())
        if (engine::World* w = GetWorld()) characterTelesport.Reset(w->FindObjectOfType<Characters::CharacterTelesport>());
    if (!button.Get() || !portalSet.Get() || !characterTelesport.Get()) {
        engine::LogWarning("Button component not found on PortalButton.");
        return;
    }
    UI::UnbindClick(button, clickId_);
    clickId_ = UI::BindClick(button.Get(), this, &PortalButton::OnButtonClick);
}

void PortalButton::OnDestroy() { UI::UnbindClick(button, clickId_); }

void PortalButton::OnButtonClick() {
    PortalSet* set = portalSet.Get();
    if (!set) return;
    engine::LogInfo(fmt::format("PortalButton clicked for level {}", set->levelIndex));
    ILaneProgress* lanes = FindLaneProgress(*this);
    engine::Entity* point = lanes ? lanes->LaneTeleportPoint(set->levelIndex + 1) : nullptr;
    if (!point) return;
    if (Characters::CharacterTelesport* tp = characterTelesport.Get()) tp->Telesport(point->GetTransform().Position());
}

}  // namespace Runs

ENGINE_TYPE(Runs::PortalManager, "Runs.PortalManager") {
    type.Base<engine::Component>().Field("unLockPortals", &Runs::PortalManager::unLockPortals);
}

ENGINE_TYPE(Runs::PortalSet, "Runs.PortalSet") {
    using T = Runs::PortalSet;
    type.Base<engine::Component>()
        .Field("levelIndex", &T::levelIndex)
        .Field("price", &T::price)
        .Field("purchaseButton", &T::purchaseButton)
        .Field("portalButton", &T::portalButton)
        .Field("levelText", &T::levelText)
        .Field("priceText", &T::priceText)
        .Method("Refresh", &T::Refresh);
}

ENGINE_TYPE(Runs::PurchasePortalButton, "Runs.PurchasePortalButton") {
    using T = Runs::PurchasePortalButton;
    type.Base<engine::Component>()
        .Field("button", &T::button)
        .Field("portalSet", &T::portalSet)
        .Field("jumpTextPrompt", &T::jumpTextPrompt)
        .Method("OnPurchaseButtonClick", &T::OnPurchaseButtonClick);
}

ENGINE_TYPE(Runs::PortalButton, "Runs.PortalButton") {
    using T = Runs::PortalButton;
    type.Base<engine::Component>()
        .Field("button", &T::button)
        .Field("portalSet", &T::portalSet)
        .Field("characterTelesport", &T::characterTelesport)
        .Method("OnButtonClick", &T::OnButtonClick);
}
