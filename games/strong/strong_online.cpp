#include "games/strong/strong_online.h"

#include "engine/entity.h"
#include "engine/types.h"

namespace Strongs {

void StrongMorePotionSlot::GetSpeedPotion() {
    GrantPotionTime(speedPotion, kPotionSeconds);
    ShowPotionReward(kPotionText);
    onGetPotion.Invoke();
}

void StrongOnlinePanel::OnSlotBuilt(StrongOnlineSlot*, engine::Entity* built) {
    Online::HandDownToOffers<StrongMorePotionSlot>(built, displayAnimation, potionIcon);
}

void StrongOnlinePanel::OnClaimLoaded(StrongOnlineSlot* slot) {
    Online::ShowOfferOfClaimedPotion<StrongMorePotionSlot>(slot);
}

}  // namespace Strongs

ENGINE_TYPE(Strongs::StrongOnlineTime, "Strongs.StrongOnlineTime") {
    using T = Strongs::StrongOnlineTime;
    type.Base<engine::Component>()
        .Field("onlineTime", &T::onlineTime)
        .Field("_accumulator", &T::_accumulator)
        .Field("_saveAccumulator", &T::_saveAccumulator)
        .Method("Spend1Minute", &T::Spend1Minute);
}

ENGINE_TYPE(Strongs::StrongPotion, "Strongs.StrongPotion") {
    using T = Strongs::StrongPotion;
    type.Base<engine::Component>()
        .Field("potionRemainTime", &T::potionRemainTime)
        .Field("onPotionRemainingChanged", &T::onPotionRemainingChanged)
        .Field("speedAttribute", &T::speedAttribute)
        .Field("_lastOnlineTime", &T::_lastOnlineTime)
        .Field("onlineTimeManager", &T::onlineTimeManager)
        .Method("GetPotion", &T::GetPotion)
        .Method("PublishRemaining", &T::PublishRemaining)
        .Method("RefreshPotionBuff", &T::RefreshPotionBuff)
        .Method("GetRemainingSeconds", &T::GetRemainingSeconds);
}

ENGINE_TYPE(Strongs::StrongAdBuff, "Strongs.StrongAdBuff") {
    using T = Strongs::StrongAdBuff;
    type.Base<engine::Component>()
        .Field("speedAttribute", &T::speedAttribute)
        .Field("isDoubleSpeedValue", &T::isDoubleSpeedValue)
        .Method("DoubleSpeedValue", &T::DoubleSpeedValue);
}

ENGINE_TYPE(Strongs::DoubleStrongPanel, "Strongs.DoubleStrongPanel") {
    using T = Strongs::DoubleStrongPanel;
    type.Base<engine::Component>()
        .Field("panelAppear", &T::panelAppear)
        .Field("button", &T::button)
        .Field("canClaimObject", &T::canClaimObject)
        .Field("claimedObject", &T::claimedObject)
        .Method("SetClaimedState", &T::SetClaimedState)
        .Method("ShowPanel", &T::ShowPanel)
        .Method("ClosePanel", &T::ClosePanel);
}

ENGINE_TYPE(Strongs::StrongMorePotionSlot, "Strongs.StrongMorePotionSlot") {
    using T = Strongs::StrongMorePotionSlot;
    type.Base<engine::Component>()
        .Field("button", &T::button)
        .Field("speedPotion", &T::speedPotion)
        .Field("potionIcon", &T::potionIcon)
        .Field("displayAnimation", &T::displayAnimation)
        .Field("onGetPotion", &T::onGetPotion)
        .Method("AD", &T::AD)
        .Method("GetSpeedPotion", &T::GetSpeedPotion);
}

ENGINE_TYPE(Strongs::StrongOnlineSlot, "Strongs.StrongOnlineSlot") {
    using T = Strongs::StrongOnlineSlot;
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
        .Method("UpdateButtonText", &T::UpdateButtonText)
        .Method("GetReward", &T::GetReward);
}

ENGINE_TYPE(Strongs::StrongOnlinePanel, "Strongs.StrongOnlinePanel") {
    using T = Strongs::StrongOnlinePanel;
    type.Base<engine::Component>()
        .Field("slotsParent", &T::slotsParent)
        .Field("rewardList", &T::rewardList)
        .Field("slotTemplate", &T::slotTemplate)
        .Field("displayAnimation", &T::displayAnimation)
        .Field("potionIcon", &T::potionIcon)
        .Method("UpdateButtonText", &T::UpdateButtonText);
}

ENGINE_TYPE(Strongs::StrongOnlineRedPoint, "Strongs.StrongOnlineRedPoint") {
    using T = Strongs::StrongOnlineRedPoint;
    type.Base<engine::Component>()
        .Field("redPointEvent", &T::redPointEvent)
        .Field("onlinePanel", &T::onlinePanel)
        .Method("CheckRedPoint", &T::CheckRedPoint);
}

ENGINE_TYPE(Strongs::StrongPassTime, "Strongs.StrongPassTime") {
    using T = Strongs::StrongPassTime;
    type.Base<engine::Component>()
        .Field("onlineTimeManager", &T::onlineTimeManager)
        .Field("text", &T::text)
        .Field("passTime", &T::passTime);
}
