/*
 * Fills in the few points where the strength game's tail and portal boards depart from the shared
 * run-game templates: price text, sounds and log lines. The templates drive the flow and call
 * these overrides, so nothing here changes a save or a price. The registrations at the end give
 * each component its own type name but take the field lists from the Runs helpers.
 */
#include "games/strong/strong_tails.h"

#include "core/tools/audio_manager.h"
#include "core/tools/number_type.h"
#include "engine/log.h"
#include "engine/types.h"

namespace Strongs {

namespace {
void PlaySound(const char* name) {
    // With no audio manager the sound is skipped, so equipping and buying work without one.
    if (Tools::AudioManager* a = Tools::AudioManager::Instance()) a->PlayAudio(name);
}
}  // namespace

std::string STailSet::PriceLabel(int p) const { return "x" + Tools::NumberType::FormatLong(p); }

void SEquipTailButton::InitUI() {
    // A true result ends the work here; the code below only reports an equip button that could not
    // be set up.
    if (SetUpButton()) return;
    engine::Entity* e = GetEntity();
    const engine::Entity* parent = e ? e->Parent() : nullptr;
    // A missing entity or parent is logged as an empty name, so the warning can be written for a
    // detached button too.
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
    Runs::TailManagerFields(type);
}

ENGINE_TYPE(Strongs::StrongTail, "Strongs.StrongTail") {
    Runs::TailModelFields(type);
}

ENGINE_TYPE(Strongs::StrongTails, "Strongs.StrongTails") {
    Runs::TailHolderFields(type);
}

ENGINE_TYPE(Strongs::STailSet, "Strongs.STailSet") {
    Runs::TailSetFields(type);
}

ENGINE_TYPE(Strongs::SEquipTailButton, "Strongs.SEquipTailButton") {
    Runs::EquipTailButtonFields(type);
}

ENGINE_TYPE(Strongs::SPurchaseTailButton, "Strongs.SPurchaseTailButton") {
    Runs::PurchaseTailButtonFields(type);
}

ENGINE_TYPE(Strongs::StrongPortalManager, "Strongs.StrongPortalManager") {
    Runs::PortalManagerFields(type);
}

ENGINE_TYPE(Strongs::StrongPortalSet, "Strongs.StrongPortalSet") {
    Runs::PortalSetFields(type);
}

ENGINE_TYPE(Strongs::SPurchasePortalButton, "Strongs.SPurchasePortalButton") {
    Runs::PurchasePortalButtonFields(type);
}

ENGINE_TYPE(Strongs::SPortalButton, "Strongs.SPortalButton") {
    Runs::PortalButtonFields(type);
}
