#include "games/run/online.h"

#include "engine/entity.h"
#include "engine/types.h"

namespace Runs {

void RunMorePotionSlot::GetSpeedPotion() {
    GrantPotionTime(speedPotion, kPotionSeconds);
    ShowPotionReward(kPotionText);
    onGetPotion.Invoke();
}

void RunOnlinePanel::OnSlotBuilt(RunOnlineSlot*, engine::Entity* built) {
    Online::HandDownToOffers<RunMorePotionSlot>(built, displayAnimation, potionIcon);
}

void RunOnlinePanel::OnClaimLoaded(RunOnlineSlot* slot) {
    Online::ShowOfferOfClaimedPotion<RunMorePotionSlot>(slot);
}

}  // namespace Runs

ENGINE_TYPE(Runs::RunOnLineTime, "Runs.RunOnLineTime") {
    using T = Runs::RunOnLineTime;
    type.Base<engine::Component>()
        .Field("onlineTime", &T::onlineTime)
        .Field("_accumulator", &T::_accumulator)
        .Field("_saveAccumulator", &T::_saveAccumulator)
        .Method("Spend1Minute", &T::Spend1Minute);
}

ENGINE_TYPE(Runs::RunSpeedPotion, "Runs.RunSpeedPotion") {
    using T = Runs::RunSpeedPotion;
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

ENGINE_TYPE(Runs::RunAdBuff, "Runs.RunAdBuff") {
    using T = Runs::RunAdBuff;
    type.Base<engine::Component>()
        .Field("speedAttribute", &T::speedAttribute)
        .Field("isDoubleSpeedValue", &T::isDoubleSpeedValue)
        .Method("DoubleSpeedValue", &T::DoubleSpeedValue);
}

ENGINE_TYPE(Runs::DoubleSpeedPanel, "Runs.DoubleSpeedPanel") {
    using T = Runs::DoubleSpeedPanel;
    type.Base<engine::Component>()
        .Field("panelAppear", &T::panelAppear)
        .Field("button", &T::button)
        .Field("canClaimObject", &T::canClaimObject)
        .Field("claimedObject", &T::claimedObject)
        .Method("SetClaimedState", &T::SetClaimedState)
        .Method("ShowPanel", &T::ShowPanel)
        .Method("ClosePanel", &T::ClosePanel);
}

ENGINE_TYPE(Runs::RunMorePotionSlot, "Runs.RunMorePotionSlot") {
    using T = Runs::RunMorePotionSlot;
    type.Base<engine::Component>()
        .Field("button", &T::button)
        .Field("speedPotion", &T::speedPotion)
        .Field("potionIcon", &T::potionIcon)
        .Field("displayAnimation", &T::displayAnimation)
        .Field("onGetPotion", &T::onGetPotion)
        .Method("AD", &T::AD)
        .Method("GetSpeedPotion", &T::GetSpeedPotion);
}

ENGINE_TYPE(Runs::RunOnlineSlot, "Runs.RunOnlineSlot") {
    using T = Runs::RunOnlineSlot;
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

ENGINE_TYPE(Runs::RunOnlinePanel, "Runs.RunOnlinePanel") {
    using T = Runs::RunOnlinePanel;
    type.Base<engine::Component>()
        .Field("slotsParent", &T::slotsParent)
        .Field("rewardList", &T::rewardList)
        .Field("slotTemplate", &T::slotTemplate)
        .Field("displayAnimation", &T::displayAnimation)
        .Field("potionIcon", &T::potionIcon)
        .Method("UpdateButtonText", &T::UpdateButtonText);
}

ENGINE_TYPE(Runs::RunOnlineRedPointTrigger, "Runs.RunOnlineRedPointTrigger") {
    using T = Runs::RunOnlineRedPointTrigger;
    type.Base<engine::Component>()
        .Field("redPointEvent", &T::redPointEvent)
        .Field("onlinePanel", &T::onlinePanel)
        .Method("CheckRedPoint", &T::CheckRedPoint);
}

ENGINE_TYPE(Runs::RunPassTime, "Runs.RunPassTime") {
    using T = Runs::RunPassTime;
    type.Base<engine::Component>()
        .Field("onlineTimeManager", &T::onlineTimeManager)
        .Field("text", &T::text)
        .Field("passTime", &T::passTime);
}
