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
#include "engine/world.h"
#include "games/jump/capsules.h"
#include "games/jump/multiplier.h"
#include "games/jump/pets.h"
#include "games/jump/potions.h"

namespace Jumps {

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
    if (!data) return false;
    icon = data->icon;
    name = data->itemName;
    return true;
}

void JumpOnlineSlot::AddCoins() {
    Items::Inventory* inv = inventory.Get();
    const Items::ItemSO* coinItem = itemData.get();
    if (inv && coinItem)
        inv->AddItem(coinItem->id, coin);
    else if (inv)
        engine::LogWarningF("JumpOnlineSlot: slot {} on '{}' has no coin item; no coins added", index,
                            Name());
}

void JumpOnlineSlot::AddPet(UI::IAppearance* appearance) {
    if (JumpPetBackpack* backpack = JumpPetBackpack::Instance()) backpack->AddPetToEquipped(petReward);
    if (JumpDisplayPet* reveal = JumpDisplayPet::Instance())
        reveal->Show(FindPetSO(petReward), appearance, false);
}

void JumpOnlineSlot::AddPotionTime(int seconds) {
    if (engine::World* w = GetWorld())
        if (JumpValuePotion* p = w->FindObjectOfType<JumpValuePotion>()) p->GetPotion(seconds);
}

// ---- JumpOnlinePanel ------------------------------------------------------------------------

void JumpOnlinePanel::OnSlotBuilt(JumpOnlineSlot* slot, engine::Entity* built) {
    if (!slot->inventory.Get()) slot->inventory = inventory;
    if (!slot->itemData) slot->itemData = itemData;
    Online::HandDownToOffers<JumpMorePotionSlot>(built, displayAnimation, potionIcon);
}

void JumpOnlinePanel::OnClaimLoaded(JumpOnlineSlot* slot) {
    Online::ShowOfferOfClaimedPotion<JumpMorePotionSlot>(slot);
}

}  // namespace Jumps

ENGINE_TYPE(Jumps::JumpOnLineManager, "Jumps.JumpOnLineManager") {
    using T = Jumps::JumpOnLineManager;
    type.Base<engine::Component>()
        .Field("onlineTime", &T::onlineTime)
        .Field("_accumulator", &T::_accumulator)
        .Field("_saveAccumulator", &T::_saveAccumulator)
        .Method("Spend1Minute", &T::Spend1Minute);
}

ENGINE_TYPE(Jumps::JumpOnlineSlot, "Jumps.JumpOnlineSlot") {
    using T = Jumps::JumpOnlineSlot;
    type.Base<engine::Component>()
        .Field("index", &T::index)
        .Field("button", &T::button)
        .Field("rewardText", &T::rewardText)
        .Field("buttonText", &T::buttonText)
        .Field("onlineTimeManager", &T::onlineTimeManager)
        .Field("coin", &T::coin)
        .Field("petReward", &T::petReward)
        .Field("requiredOnlineTime", &T::requiredOnlineTime)
        .Field("potion", &T::potion)
        .Field("coinAnimObject", &T::coinAnimObject)
        .Field("potionIcon", &T::potionIcon)
        .Field("displayAnimation", &T::displayAnimation)
        .Field("onReward", &T::onReward)
        .Field("rewardIcon", &T::rewardIcon)
        .Field("inventory", &T::inventory)
        .Field("itemData", &T::itemData)
        .Method("UpdateButtonText", &T::UpdateButtonText)
        .Method("GetReward", &T::GetReward);
}

ENGINE_TYPE(Jumps::JumpOnlineReward, "Jumps.JumpOnlineReward") {
    using T = Jumps::JumpOnlineReward;
    type.Field("requiredOnlineTime", &T::requiredOnlineTime)
        .Field("coin", &T::coin)
        .Field("petReward", &T::petReward)
        .Field("potion", &T::potion);
}

ENGINE_TYPE(Jumps::JumpOnlineRewardList, "Jumps.JumpOnlineRewardList") {
    type.Base<engine::Asset>().Field("rewards", &Jumps::JumpOnlineRewardList::rewards);
}

ENGINE_TYPE(Jumps::JumpOnlinePanel, "Jumps.JumpOnlinePanel") {
    using T = Jumps::JumpOnlinePanel;
    type.Base<engine::Component>()
        .Field("slotsParent", &T::slotsParent)
        .Field("rewardList", &T::rewardList)
        .Field("slotTemplate", &T::slotTemplate)
        .Field("inventory", &T::inventory)
        .Field("itemData", &T::itemData)
        .Field("displayAnimation", &T::displayAnimation)
        .Field("potionIcon", &T::potionIcon)
        .Method("UpdateButtonText", &T::UpdateButtonText);
}

ENGINE_TYPE(Jumps::JumpRedPointTrigger, "Jumps.JumpRedPointTrigger") {
    using T = Jumps::JumpRedPointTrigger;
    type.Base<engine::Component>()
        .Field("redPointEvent", &T::redPointEvent)
        .Field("onlinePanel", &T::onlinePanel)
        .Method("CheckRedPoint", &T::CheckRedPoint);
}

ENGINE_TYPE(Jumps::JumpPassTime, "Jumps.JumpPassTime") {
    using T = Jumps::JumpPassTime;
    type.Base<engine::Component>()
        .Field("onlineTimeManager", &T::onlineTimeManager)
        .Field("text", &T::text)
        .Field("passTime", &T::passTime);
}
