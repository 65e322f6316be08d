#include "games/run/online.h"

#include "engine/entity.h"
#include "engine/types.h"
#include "shell/online/online_fields.h"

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
    Online::ClockFields(type);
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
    Online::SlotFields(type);
}

ENGINE_TYPE(Runs::RunOnlinePanel, "Runs.RunOnlinePanel") {
    Online::PanelFields(type);
}

ENGINE_TYPE(Runs::RunOnlineRedPointTrigger, "Runs.RunOnlineRedPointTrigger") {
    Online::RedPointFields(type);
}

ENGINE_TYPE(Runs::RunPassTime, "Runs.RunPassTime") {
    Online::PassTimeFields(type);
}
