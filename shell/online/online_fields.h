// shell/online/online_fields.h — the registered fields of the online class
// templates, written once. Each game's ENGINE_TYPE block calls these and adds
// the fields of its own derived class:
//
//     ENGINE_TYPE(Runs::RunOnlineSlot, "Runs.RunOnlineSlot") {
//         Online::SlotFields(type);
//     }
//
// The names are the saved and scene-wired names, so they stay as they are.
#pragma once

#include "engine/component.h"
#include "engine/asset.h"
#include "engine/types.h"

namespace Online {

// OnlineClock: the online seconds and their accumulators.
template <class T>
engine::TypeBuilder<T>& ClockFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>()
        .Field("onlineTime", &T::onlineTime)
        .Field("_accumulator", &T::_accumulator)
        .Field("_saveAccumulator", &T::_saveAccumulator)
        .Method("Spend1Minute", &T::Spend1Minute);
}

// OnlineSlotBase: one reward slot of the panel.
template <class T>
engine::TypeBuilder<T>& SlotFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>()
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
        .Method("UpdateButtonText", &T::UpdateButtonText)
        .Method("GetReward", &T::GetReward);
}

// A plain reward entry of a reward list.
template <class T>
engine::TypeBuilder<T>& RewardFields(engine::TypeBuilder<T>& type) {
    return type.Field("requiredOnlineTime", &T::requiredOnlineTime)
        .Field("coin", &T::coin)
        .Field("petReward", &T::petReward)
        .Field("potion", &T::potion);
}

template <class T>
engine::TypeBuilder<T>& RewardListFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Asset>().Field("rewards", &T::rewards);
}

// RewardPanelBase: the panel's wiring (a game adds its own fields after these).
template <class T>
engine::TypeBuilder<T>& PanelFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>()
        .Field("slotsParent", &T::slotsParent)
        .Field("rewardList", &T::rewardList)
        .Field("slotTemplate", &T::slotTemplate)
        .Field("displayAnimation", &T::displayAnimation)
        .Field("potionIcon", &T::potionIcon)
        .Method("UpdateButtonText", &T::UpdateButtonText);
}

template <class T>
engine::TypeBuilder<T>& RedPointFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>()
        .Field("redPointEvent", &T::redPointEvent)
        .Field("onlinePanel", &T::onlinePanel)
        .Method("CheckRedPoint", &T::CheckRedPoint);
}

template <class T>
engine::TypeBuilder<T>& PassTimeFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>()
        .Field("onlineTimeManager", &T::onlineTimeManager)
        .Field("text", &T::text)
        .Field("passTime", &T::passTime);
}

// PotionTimer (potion_timer.h): the potion's time, with the field `target` of
// what the game's potion boosts in third place.
template <class T, class M, class C>
engine::TypeBuilder<T>& PotionTimerFields(engine::TypeBuilder<T>& type, const char* target, M C::*boosted) {
    return type.template Base<engine::Component>()
        .Field("potionRemainTime", &T::potionRemainTime)
        .Field("onPotionRemainingChanged", &T::onPotionRemainingChanged)
        .Field(target, boosted)
        .Field("_lastOnlineTime", &T::_lastOnlineTime)
        .Field("onlineTimeManager", &T::onlineTimeManager)
        .Method("GetPotion", &T::GetPotion)
        .Method("PublishRemaining", &T::PublishRemaining)
        .Method("RefreshPotionBuff", &T::RefreshPotionBuff);
}

// AttributePotion (attribute_boosts.h): the potion's time and its attribute.
template <class T>
engine::TypeBuilder<T>& AttributePotionFields(engine::TypeBuilder<T>& type) {
    return PotionTimerFields(type, "speedAttribute", &T::speedAttribute)
        .Method("GetRemainingSeconds", &T::GetRemainingSeconds);
}

// AttributeAdDouble (attribute_boosts.h): the video double of the attribute.
template <class T>
engine::TypeBuilder<T>& AttributeAdDoubleFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>()
        .Field("speedAttribute", &T::speedAttribute)
        .Field("isDoubleSpeedValue", &T::isDoubleSpeedValue)
        .Method("DoubleSpeedValue", &T::DoubleSpeedValue);
}

// DoublePanelBase (attribute_boosts.h): the double's offer window.
template <class T>
engine::TypeBuilder<T>& DoublePanelFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>()
        .Field("panelAppear", &T::panelAppear)
        .Field("button", &T::button)
        .Field("canClaimObject", &T::canClaimObject)
        .Field("claimedObject", &T::claimedObject)
        .Method("SetClaimedState", &T::SetClaimedState)
        .Method("ShowPanel", &T::ShowPanel)
        .Method("ClosePanel", &T::ClosePanel);
}

// A more-potion offer (PotionOfferBase, potion_offer.h) whose potion is the
// field `potionName` and whose grant is the method `grantName`.
template <class T, class P, class C, class G>
engine::TypeBuilder<T>& PotionOfferFields(engine::TypeBuilder<T>& type, const char* potionName, P C::*potion,
                                          const char* grantName, G grant) {
    return type.template Base<engine::Component>()
        .Field("button", &T::button)
        .Field(potionName, potion)
        .Field("potionIcon", &T::potionIcon)
        .Field("displayAnimation", &T::displayAnimation)
        .Field("onGetPotion", &T::onGetPotion)
        .Method("AD", &T::AD)
        .Method(grantName, grant);
}

// The more-potion offer of an attribute game's online panel.
template <class T>
engine::TypeBuilder<T>& AttributePotionOfferFields(engine::TypeBuilder<T>& type) {
    return PotionOfferFields(type, "speedPotion", &T::speedPotion, "GetSpeedPotion", &T::GetSpeedPotion);
}

// ClaimPotionOffer (potion_offer.h): the money-potion offer of a panel.
template <class T>
engine::TypeBuilder<T>& ClaimPotionOfferFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>()
        .Field("moneyPotion", &T::moneyPotion)
        .Field("claimTime", &T::claimTime)
        .Field("panelAppear", &T::panelAppear)
        .Field("panel", &T::panel)
        .Field("button", &T::button)
        .Field("potionIcon", &T::potionIcon)
        .Field("displayAnimation", &T::displayAnimation)
        .Method("AD", &T::AD)
        .Method("GetMonePotion", &T::GetMonePotion);
}

}  // namespace Online
