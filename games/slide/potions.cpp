/*
 * Runs the timed potions: the seconds left decide whether a potion's buff adds anything to a
 * player attribute. A refresh sets the buff's strength from the remaining time and, once the
 * component is created, moves the buff to whichever attribute is currently assigned. The remaining
 * time is also what gets saved and loaded, while the buff itself is derived again from it. Display
 * components listen on a channel carrying the remaining seconds and show or hide themselves by
 * whether it is above zero.
 */
#include "games/slide/potions.h"

#include <exception>
#include <limits>

#include "core/tools/number_type.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"
#include "shell/online/online_fields.h"

namespace Slides {

namespace {

// A fixed text: the percentage shown doesn't follow kAddition, so the two have to be changed
// together.
const char* const kSpeedPotionText = "获得加速药水\n+20%";

// The attribute's buffs are keyed by priority, so the entry is looked up after AddBuff, and
// `buffed` is set only when this very buff holds it. A null attribute, an exception or another
// buff at that priority leaves `buffed` as it was.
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

// Erases the entry only while it still holds this buff, so another buff at the same priority
// survives. `buffed` is cleared either way, which makes a repeated call harmless.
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

template <class D, class Attr, class Buff, std::int64_t SlideSaveData::*Saved>
void AttributeBuffPotion<D, Attr, Buff, Saved>::OnCreate() {
    MarkNow();
    PublishRemaining();
    // Until this is set, RefreshPotionBuff only updates the addition and touches no attribute.
    created_ = true;
    RefreshPotionBuff();
}

template <class D, class Attr, class Buff, std::int64_t SlideSaveData::*Saved>
void AttributeBuffPotion<D, Attr, Buff, Saved>::OnDestroy() {
    // The attribute's entry points at the potionBuff member, so it must be gone before this
    // component is.
    DetachBuff(buffed_, &potionBuff);
}

template <class D, class Attr, class Buff, std::int64_t SlideSaveData::*Saved>
void AttributeBuffPotion<D, Attr, Buff, Saved>::RefreshPotionBuff() {
    // An expired potion stays attached with an addition of 0: 1 second left gives the full
    // kAddition, 0 seconds gives none.
    potionBuff.addition = potionRemainTime > 0 ? D::kAddition : 0.0f;
    // An attribute set after the creation step gets the buff now.
    Attr* boosted = static_cast<const D*>(this)->Boosted();
    if (created_ && boosted != tried_.Get()) {
        // Recorded before attaching, so an attribute that refused the buff isn't tried again, with
        // another warning, on every refresh.
        tried_ = boosted;
        DetachBuff(buffed_, &potionBuff);
        AttachBuff(boosted, &potionBuff, buffed_);
    }
}

template <class D, class Attr, class Buff, std::int64_t SlideSaveData::*Saved>
SlideSaveData AttributeBuffPotion<D, Attr, Buff, Saved>::Save(SlideSaveData data) {
    // Writes only this potion's own field, chosen by the template argument; the rest of the data
    // passes through unchanged.
    data.*Saved = potionRemainTime;
    return data;
}

template <class D, class Attr, class Buff, std::int64_t SlideSaveData::*Saved>
void AttributeBuffPotion<D, Attr, Buff, Saved>::Load(const SlideSaveData& data) {
    LoadRemaining(data.*Saved, data.onlineTime);
}

// The template's member bodies are in this source file, so each potion type needs its
// instantiation here to link from elsewhere.
template class AttributeBuffPotion<MoneyPotion, MoneyMultiplier, MoneyPotionBuff, &SlideSaveData::moneyPotionRemain>;
template class AttributeBuffPotion<SpeedPotion, AddSpeed, SpeedPotionBuff, &SlideSaveData::speedPotionRemain>;

// ---- MorePotionSlot ----------------------------------------------------------------------

void MorePotionSlot::GetSpeedPotion() {
    // The time is granted first, so listeners of onGetPotion run after the grant.
    GrantPotionTime(speedPotion, kPotionSeconds);
    ShowPotionReward(kSpeedPotionText);
    onGetPotion.Invoke();
}

// ---- PotionOnOther, PotionUI --------------------------------------------------------------

void PotionOnOther::OnStart() {
    if (onPotionRemainingChanged) {
        onPotionRemainingChanged->Subscribe(this, &PotionOnOther::PotionRemainingHandler);
        // Remembers the channel actually subscribed to, so OnDestroy leaves the right one even if
        // the public field has been reassigned.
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
    // Hidden through the group, with input switched off too, so the invisible panel doesn't catch
    // clicks. The label and the group are independent; either may be unset.
    if (engine::ui::CanvasGroup* g = canvasGroup.Get()) {
        const bool shown = remainingSeconds > 0;
        g->alpha = shown ? 1.0f : 0.0f;
        g->interactable = shown;
        g->blocksRaycasts = shown;
    }
}

}  // namespace Slides

ENGINE_TYPE(Slides::MoneyPotion, "Slides.MoneyPotion") {
    Online::PotionTimerFields(type, "moneyMultiplier", &Slides::MoneyPotion::moneyMultiplier);
}

ENGINE_TYPE(Slides::SpeedPotion, "Slides.SpeedPotion") {
    Online::PotionTimerFields(type, "addSpeed", &Slides::SpeedPotion::addSpeed);
}

ENGINE_TYPE(Slides::MorePotionSlot, "Slides.MorePotionSlot") { Online::AttributePotionOfferFields(type); }

ENGINE_TYPE(Slides::CliamMoneyPotion, "Slides.CliamMoneyPotion") { Online::ClaimPotionOfferFields(type); }

ENGINE_TYPE(Slides::PotionOnOther, "Slides.PotionOnOther") {
    using T = Slides::PotionOnOther;
    // subscribed_ isn't registered, being runtime state that OnStart sets.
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
