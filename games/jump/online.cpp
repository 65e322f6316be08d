/*
 * Supplies the Jump-specific steps that the shared online-reward templates call: paying coins,
 * adding a pet, extending the potion, showing a message and saving. The slot's methods use the
 * rewards stored in the slot and skip whatever target the scene lacks. The panel's hooks hand its
 * references down to the slots it builds. The type registrations rest on shared helpers and add
 * only the inventory and coin item.
 */
#include "games/jump/online.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/save/save_manager.h"
#include "core/tools/number_type.h"
#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"
#include "shell/online/online_fields.h"
#include "engine/world.h"
#include "games/jump/capsules.h"
#include "games/jump/multiplier.h"
#include "games/jump/pets.h"
#include "games/jump/potions.h"

namespace Jumps {

// Passed as a template argument to the clock, slot and pass-time bases, so its signature must
// match what they expect. Checking for the manager first skips the write in a scene without one.
void SaveJumpIfSceneHasManager(const char* who) {
    if (Online::SceneSaveManager<JumpSaveData>()) WriteJumpSave(who);
}

// ---- JumpOnlineSlot -------------------------------------------------------------------------

void JumpOnlineSlot::ShowPrompt(const char* message, float seconds) {
    ShowJumpPrompt(*this, message, seconds);
}

bool JumpOnlineSlot::FindPetPicture(JumpPetEnum pet, engine::AssetRef<engine::ui::Sprite>& icon,
                                    std::string& name) const {
    auto data = FindPetSO(pet);
    // On failure icon and name keep whatever the caller had in them.
    if (!data) return false;
    icon = data->icon;
    name = data->itemName;
    return true;
}

void JumpOnlineSlot::AddCoins() {
    Items::Inventory* inv = inventory.Get();
    const Items::ItemSO* coinItem = itemData.get();
    // A slot without an inventory pays nothing silently; one with an inventory but no coin item
    // logs the slot's index, since the coins would otherwise vanish unnoticed.
    if (inv && coinItem)
        inv->AddItem(coinItem->id, coin);
    else if (inv)
        engine::LogWarningF("JumpOnlineSlot: slot {} on '{}' has no coin item; no coins added", index,
                            Name());
}

void JumpOnlineSlot::AddPet(UI::IAppearance* appearance) {
    // Keeping the pet and revealing it are independent: without a reveal display the pet still
    // joins the backpack.
    if (JumpPetBackpack* backpack = JumpPetBackpack::Instance()) backpack->AddPetToEquipped(petReward);
    if (JumpDisplayPet* reveal = JumpDisplayPet::Instance())
        reveal->Show(FindPetSO(petReward), appearance, false);
}

void JumpOnlineSlot::AddPotionTime(int seconds) {
    // Does nothing when the search finds no potion component in the world.
    if (engine::World* w = GetWorld())
        if (JumpValuePotion* p = w->FindObjectOfType<JumpValuePotion>()) p->GetPotion(seconds);
}

// ---- JumpOnlinePanel ------------------------------------------------------------------------

void JumpOnlinePanel::OnSlotBuilt(JumpOnlineSlot* slot, engine::Entity* built) {
    // Only empty references are filled, so values already set on the slot win over the panel's.
    if (!slot->inventory.Get()) slot->inventory = inventory;
    if (!slot->itemData) slot->itemData = itemData;
    Online::HandDownToOffers<JumpMorePotionSlot>(built, displayAnimation, potionIcon);
}

void JumpOnlinePanel::OnClaimLoaded(JumpOnlineSlot* slot) {
    Online::ShowOfferOfClaimedPotion<JumpMorePotionSlot>(slot);
}

}  // namespace Jumps

ENGINE_TYPE(Jumps::JumpOnLineManager, "Jumps.JumpOnLineManager") {
    Online::ClockFields(type);
}

ENGINE_TYPE(Jumps::JumpOnlineSlot, "Jumps.JumpOnlineSlot") {
    using T = Jumps::JumpOnlineSlot;
    // The shared helper registers the base slot's fields and returns the builder, so the two Jump
    // fields chain onto it.
    Online::SlotFields(type)
        .Field("inventory", &T::inventory)
        .Field("itemData", &T::itemData);
}

ENGINE_TYPE(Jumps::JumpOnlineReward, "Jumps.JumpOnlineReward") {
    Online::RewardFields(type);
}

ENGINE_TYPE(Jumps::JumpOnlineRewardList, "Jumps.JumpOnlineRewardList") {
    Online::RewardListFields(type);
}

ENGINE_TYPE(Jumps::JumpOnlinePanel, "Jumps.JumpOnlinePanel") {
    using T = Jumps::JumpOnlinePanel;
    Online::PanelFields(type)
        .Field("inventory", &T::inventory)
        .Field("itemData", &T::itemData);
}

ENGINE_TYPE(Jumps::JumpRedPointTrigger, "Jumps.JumpRedPointTrigger") {
    Online::RedPointFields(type);
}

ENGINE_TYPE(Jumps::JumpPassTime, "Jumps.JumpPassTime") {
    Online::PassTimeFields(type);
}
