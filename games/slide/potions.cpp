#include "games/slide/potions.h"

#include <exception>
#include <limits>

#include "core/tools/number_type.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"

namespace Slides {

namespace {

const char* const kSpeedPotionText = "获得加速药水\n+20%";

template <class Attr, class Buff>
void AttachBuff(Attr* attribute, Buff* buff, engine::Ref<Attr>& buffed) {
    if (!attribute) return;
    try {
        attribute->AddBuff(buff);
    } catch (const std::exception& e) {
        engine::LogWarningF("PotionBuff: the potion can't boost '{}': {}", attribute->Name(), e.what());
        return;
    }
    auto it = attribute->buffs.find(buff->Priority());
    if (it != attribute->buffs.end() && it->second == buff) buffed = attribute;
}

template <class Attr, class Buff>
void DetachBuff(engine::Ref<Attr>& buffed, Buff* buff) {
    if (Attr* a = buffed.Get()) {
        auto it = a->buffs.find(buff->Priority());
        if (it != a->buffs.end() && it->second == buff) a->buffs.erase(it);
    }
    buffed = {};
}

}  // namespace

// ---- MoneyPotion, SpeedPotion -------------------------------------------------------------

void MoneyPotion::OnCreate() {
    MarkNow();
    PublishRemaining();
    created_ = true;
    RefreshPotionBuff();
}

void MoneyPotion::OnDestroy() {
    DetachBuff(buffed_, &potionBuff);
}

void MoneyPotion::RefreshPotionBuff() {
    potionBuff.addition = potionRemainTime > 0 ? kAddition : 0.0f;
    // An attribute set after the creation step gets the buff now.
    if (created_ && moneyMultiplier.Get() != tried_.Get()) {
        tried_ = moneyMultiplier.Get();
        DetachBuff(buffed_, &potionBuff);
        AttachBuff(moneyMultiplier.Get(), &potionBuff, buffed_);
    }
}

SlideSaveData MoneyPotion::Save(SlideSaveData data) {
    data.moneyPotionRemain = potionRemainTime;
    return data;
}

void MoneyPotion::Load(const SlideSaveData& data) {
    LoadRemaining(data.moneyPotionRemain, data.onlineTime);
}

void SpeedPotion::OnCreate() {
    MarkNow();
    PublishRemaining();
    created_ = true;
    RefreshPotionBuff();
}

void SpeedPotion::OnDestroy() {
    DetachBuff(buffed_, &potionBuff);
}

void SpeedPotion::RefreshPotionBuff() {
    potionBuff.addition = potionRemainTime > 0 ? kAddition : 0.0f;
    // An attribute set after the creation step gets the buff now.
    if (created_ && addSpeed.Get() != tried_.Get()) {
        tried_ = addSpeed.Get();
        DetachBuff(buffed_, &potionBuff);
        AttachBuff(addSpeed.Get(), &potionBuff, buffed_);
    }
}

SlideSaveData SpeedPotion::Save(SlideSaveData data) {
    data.speedPotionRemain = potionRemainTime;
    return data;
}

void SpeedPotion::Load(const SlideSaveData& data) {
    LoadRemaining(data.speedPotionRemain, data.onlineTime);
}

// ---- MorePotionSlot ----------------------------------------------------------------------

void MorePotionSlot::GetSpeedPotion() {
    GrantPotionTime(speedPotion, kPotionSeconds);
    ShowPotionReward(kSpeedPotionText);
    onGetPotion.Invoke();
}

// ---- PotionOnOther, PotionUI --------------------------------------------------------------

void PotionOnOther::OnStart() {
    if (onPotionRemainingChanged) {
        onPotionRemainingChanged->Subscribe(this, &PotionOnOther::PotionRemainingHandler);
        subscribed_ = onPotionRemainingChanged;
    }
}

void PotionOnOther::OnDestroy() {
    if (subscribed_) subscribed_->Unsubscribe(this, &PotionOnOther::PotionRemainingHandler);
    subscribed_ = nullptr;
}

void PotionOnOther::PotionRemainingHandler(std::int64_t remaining) {
    if (engine::Entity* e = onCoin.Get()) e->SetActive(remaining > 0);
}

void PotionUI::OnCreate() {
    if (onPotionRemainingChanged) {
        onPotionRemainingChanged->Subscribe(this, &PotionUI::UpdateUIText);
        subscribed_ = onPotionRemainingChanged;
    }
}

void PotionUI::OnDestroy() {
    if (subscribed_) subscribed_->Unsubscribe(this, &PotionUI::UpdateUIText);
    subscribed_ = nullptr;
}

void PotionUI::UpdateUIText(std::int64_t remainingSeconds) {
    if (engine::ui::Text* t = remainingTimeText.Get())
        t->text = Tools::NumberType::FormatTime(remainingSeconds);
    if (engine::ui::CanvasGroup* g = canvasGroup.Get()) {
        const bool shown = remainingSeconds > 0;
        g->alpha = shown ? 1.0f : 0.0f;
        g->interactable = shown;
        g->blocksRaycasts = shown;
    }
}

}  // namespace Slides

ENGINE_TYPE(Slides::MoneyPotion, "Slides.MoneyPotion") {
    using T = Slides::MoneyPotion;
    type.Base<engine::Component>()
        .Field("potionRemainTime", &T::potionRemainTime)
        .Field("onPotionRemainingChanged", &T::onPotionRemainingChanged)
        .Field("moneyMultiplier", &T::moneyMultiplier)
        .Field("_lastOnlineTime", &T::_lastOnlineTime)
        .Field("onlineTimeManager", &T::onlineTimeManager)
        .Method("GetPotion", &T::GetPotion)
        .Method("PublishRemaining", &T::PublishRemaining)
        .Method("RefreshPotionBuff", &T::RefreshPotionBuff);
}

ENGINE_TYPE(Slides::SpeedPotion, "Slides.SpeedPotion") {
    using T = Slides::SpeedPotion;
    type.Base<engine::Component>()
        .Field("potionRemainTime", &T::potionRemainTime)
        .Field("onPotionRemainingChanged", &T::onPotionRemainingChanged)
        .Field("addSpeed", &T::addSpeed)
        .Field("_lastOnlineTime", &T::_lastOnlineTime)
        .Field("onlineTimeManager", &T::onlineTimeManager)
        .Method("GetPotion", &T::GetPotion)
        .Method("PublishRemaining", &T::PublishRemaining)
        .Method("RefreshPotionBuff", &T::RefreshPotionBuff);
}

ENGINE_TYPE(Slides::MorePotionSlot, "Slides.MorePotionSlot") {
    using T = Slides::MorePotionSlot;
    type.Base<engine::Component>()
        .Field("button", &T::button)
        .Field("speedPotion", &T::speedPotion)
        .Field("potionIcon", &T::potionIcon)
        .Field("displayAnimation", &T::displayAnimation)
        .Field("onGetPotion", &T::onGetPotion)
        .Method("AD", &T::AD)
        .Method("GetSpeedPotion", &T::GetSpeedPotion);
}

ENGINE_TYPE(Slides::CliamMoneyPotion, "Slides.CliamMoneyPotion") {
    using T = Slides::CliamMoneyPotion;
    type.Base<engine::Component>()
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

ENGINE_TYPE(Slides::PotionOnOther, "Slides.PotionOnOther") {
    using T = Slides::PotionOnOther;
    type.Base<engine::Component>()
        .Field("onPotionRemainingChanged", &T::onPotionRemainingChanged)
        .Field("onCoin", &T::onCoin);
}

ENGINE_TYPE(Slides::PotionUI, "Slides.PotionUI") {
    using T = Slides::PotionUI;
    type.Base<engine::Component>()
        .Field("onPotionRemainingChanged", &T::onPotionRemainingChanged)
        .Field("remainingTimeText", &T::remainingTimeText)
        .Field("canvasGroup", &T::canvasGroup);
}
