#include "games/strong/strong_tails.h"

#include "core/tools/audio_manager.h"
#include "core/tools/number_type.h"
#include "engine/log.h"
#include "engine/types.h"

namespace Strongs {

namespace {
void PlaySound(const char* name) {
    if (Tools::AudioManager* a = Tools::AudioManager::Instance()) a->PlayAudio(name);
}
}  // namespace

std::string STailSet::PriceLabel(int p) const { return "x" + Tools::NumberType::FormatLong(p); }

void SEquipTailButton::InitUI() {
    if (SetUpButton()) return;
    engine::Entity* e = GetEntity();
    const engine::Entity* parent = e ? e->Parent() : nullptr;
    engine::LogWarningF("SEquipTailButton: {}/{} 没有找到STailSet组件", e ? e->Name() : std::string(),
                        parent ? parent->Name() : std::string());
}

void SEquipTailButton::AfterEquip() { PlaySound("Gain"); }

void SPurchaseTailButton::AfterPurchase() { PlaySound("Buy"); }

std::string StrongPortalSet::PriceLabel(int p) const { return "x" + Tools::NumberType::FormatLong(p); }

void SPortalButton::OnTargetFound(int levelIndex) {
    engine::LogInfoF("StrongLevel found for level index: {}", levelIndex);
}

}  // namespace Strongs

ENGINE_TYPE(Strongs::StrongTailManager, "Strongs.StrongTailManager") {
    using T = Strongs::StrongTailManager;
    type.Base<engine::Component>()
        .Field("unLockTails", &T::unLockTails)
        .Field("currentTailType", &T::currentTailType)
        .Method("EquipTail", &T::EquipTail)
        .Method("UnlockTail_Save", &T::UnlockTail_Save);
}

ENGINE_TYPE(Strongs::StrongTail, "Strongs.StrongTail") {
    type.Base<engine::Component>()
        .Field("tailType", &Strongs::StrongTail::tailType)
        .Field("tailValue", &Strongs::StrongTail::tailValue);
}

ENGINE_TYPE(Strongs::StrongTails, "Strongs.StrongTails") {
    type.Base<engine::Component>().Field("speedAttribute", &Strongs::StrongTails::speedAttribute);
}

ENGINE_TYPE(Strongs::STailSet, "Strongs.STailSet") {
    using T = Strongs::STailSet;
    type.Base<engine::Component>()
        .Field("tailType", &T::tailType)
        .Field("price", &T::price)
        .Field("purchaseButton", &T::purchaseButton)
        .Field("equipButton", &T::equipButton)
        .Field("priceText", &T::priceText)
        .Method("Refresh", &T::Refresh);
}

ENGINE_TYPE(Strongs::SEquipTailButton, "Strongs.SEquipTailButton") {
    using T = Strongs::SEquipTailButton;
    type.Base<engine::Component>()
        .Field("text", &T::text)
        .Field("button", &T::button)
        .Field("tailSet", &T::tailSet)
        .Method("EquipTail_Save", &T::EquipTail_Save);
}

ENGINE_TYPE(Strongs::SPurchaseTailButton, "Strongs.SPurchaseTailButton") {
    using T = Strongs::SPurchaseTailButton;
    type.Base<engine::Component>()
        .Field("button", &T::button)
        .Field("tailSet", &T::tailSet)
        .Field("nameText", &T::nameText)
        .Field("jumpTextPrompt", &T::jumpTextPrompt)
        .Method("OnPurchaseButtonClick", &T::OnPurchaseButtonClick);
}

ENGINE_TYPE(Strongs::StrongPortalManager, "Strongs.StrongPortalManager") {
    type.Base<engine::Component>().Field("unLockPortals", &Strongs::StrongPortalManager::unLockPortals);
}

ENGINE_TYPE(Strongs::StrongPortalSet, "Strongs.StrongPortalSet") {
    using T = Strongs::StrongPortalSet;
    type.Base<engine::Component>()
        .Field("levelIndex", &T::levelIndex)
        .Field("price", &T::price)
        .Field("purchaseButton", &T::purchaseButton)
        .Field("portalButton", &T::portalButton)
        .Field("levelText", &T::levelText)
        .Field("priceText", &T::priceText)
        .Method("Refresh", &T::Refresh);
}

ENGINE_TYPE(Strongs::SPurchasePortalButton, "Strongs.SPurchasePortalButton") {
    using T = Strongs::SPurchasePortalButton;
    type.Base<engine::Component>()
        .Field("button", &T::button)
        .Field("portalSet", &T::portalSet)
        .Field("jumpTextPrompt", &T::jumpTextPrompt)
        .Method("OnPurchaseButtonClick", &T::OnPurchaseButtonClick);
}

ENGINE_TYPE(Strongs::SPortalButton, "Strongs.SPortalButton") {
    using T = Strongs::SPortalButton;
    type.Base<engine::Component>()
        .Field("button", &T::button)
        .Field("portalSet", &T::portalSet)
        .Field("characterTelesport", &T::characterTelesport)
        .Method("OnButtonClick", &T::OnButtonClick);
}
