/*
 * Applies the Jump game's boosts and wires its developer buttons. For both permanent boosts, AD
 * asks for a video whose reward sets the flag, greys the offer, applies the effect, shows a prompt
 * and writes the save; Load repeats only the greying and the effect. Double coins work through a
 * buff attached to JumpMoneyMultiplier, the double jump value through a flag that JumpValue reads
 * on each gain. The multiplier holds its potion buff from creation, and the exponent alone
 * switches it.
 */
#include "games/jump/multiplier.h"

#include <cmath>

#include "bridge/ad_manager.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/jump/jump_value.h"
#include "ui/binding/click.h"
#include "ui/widgets/text_prompt.h"

namespace Jumps {

namespace {

// The greyed look of a bought offer.
void GreyOffer(engine::ui::Button* button, engine::ui::Image* icon, const char* label) {
    // Button and icon are handled independently, so an offer may lack either. The label search
    // includes inactive children.
    if (button) {
        if (auto* t = button->GetEntity()->GetComponentInChildren<engine::ui::Text>(true)) t->text = label;
        button->interactable = false;
    }
    if (icon) icon->color = glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
}

}  // namespace

void ShowJumpPrompt(engine::Component& from, const char* message, float seconds) {
    engine::World* w = from.GetWorld();
    if (!w) return;
    if (auto* prompt = w->FindObjectOfType<UI::JumpTextPrompt>(true)) prompt->Show(message, seconds);
}

// ---- JumpMoneyMultiplier ---------------------------------------------------------------

float DoubelMoneyBuff::BuffEffect(float value) {
    // Index 0 gives a factor of 1, so the buff can stay attached while no potion runs: 30 stays 30
    // at index 0 and becomes 60 at index 1.
    return value * std::pow(2.0f, static_cast<float>(doubleIndex));
}

void JumpMoneyMultiplier::OnCreate() {
    // The flag keeps a repeated OnCreate from adding the same buff twice, and tells OnDestroy
    // whether there is one to take off.
    if (!buffAdded_) {
        AddBuff(&moneyBuff);
        buffAdded_ = true;
    }
}

void JumpMoneyMultiplier::OnDestroy() {
    // The other buffs belong to their own components, which take them off themselves.
    if (buffAdded_) RemoveBuff(&moneyBuff);
    buffAdded_ = false;
}

// ---- DoubleCoin ------------------------------------------------------------------------

void DoubleCoin::OnDestroy() {
    // The multiplier was given a pointer to buff_, a member of this object, so the buff has to
    // come off before this component goes. buffedOn_ names the multiplier that really holds it,
    // even if jumpMoneyMultiplier was changed since.
    if (JumpMoneyMultiplier* m = buffedOn_.Get()) m->RemoveBuff(&buff_);
    buffedOn_.Reset();
}

void DoubleCoin::AD() {
    // Already bought: no video for nothing (the button is greyed anyway).
    if (hasDoubleCoin) return;
    // The callback captures a reference instead of a bare this: the component may be destroyed
    // while the video plays, and then the reward does nothing.
    engine::Ref<DoubleCoin> self(this);
    AdManager::Instance()->ShowVideo([self] {
        if (DoubleCoin* d = self.Get()) d->GetDoubleCoin();
    });
}

void DoubleCoin::ApplyBuff() {
    // One buff only: a second reward or load must not stack a second doubling
    // (the priority is taken, which the attribute refuses).
    JumpMoneyMultiplier* m = jumpMoneyMultiplier.Get();
    if (!m || buffedOn_.Get() == m) return;
    // When the target has changed, the buff leaves the old multiplier before joining the new one,
    // so it sits on one at a time.
    if (JumpMoneyMultiplier* old = buffedOn_.Get()) old->RemoveBuff(&buff_);
    m->AddBuff(&buff_);
    buffedOn_.Reset(m);
}

// Can also be called directly, as a registered method. A repeated call shows the prompt and saves
// again, but ApplyBuff keeps the doubling single. The save comes last, after the flag is set.
void DoubleCoin::GetDoubleCoin() {
    hasDoubleCoin = true;
    ChangeButton();
    ApplyBuff();
    ShowJumpPrompt(*this, "获得双倍金币加成！");
    WriteJumpSave("DoubleCoin");
}

void DoubleCoin::ChangeButton() {
    GreyOffer(button.Get(), icon.Get(), "已双倍金币");
}

JumpSaveData DoubleCoin::Save(JumpSaveData data) {
    data.hasDoubleCoin = hasDoubleCoin;
    return data;
}

void DoubleCoin::Load(const JumpSaveData& data) {
    hasDoubleCoin = data.hasDoubleCoin;
    // A record without the boost returns here and leaves button and buff as they are.
    if (!hasDoubleCoin) {
        engine::LogInfo("加载时未拥有双倍金币");
        return;
    }
    engine::LogInfo("加载时已拥有双倍金币，应用加成");
    ChangeButton();
    ApplyBuff();
}

// ---- DoubleJumpValue -------------------------------------------------------------------

void DoubleJumpValue::AD() {
    // Same flow as DoubleCoin::AD: no video once bought, and a guarded reference in the callback.
    if (hasDoubleJumpValue) return;
    engine::Ref<DoubleJumpValue> self(this);
    AdManager::Instance()->ShowVideo([self] {
        if (DoubleJumpValue* d = self.Get()) d->GetDoubleJumpValue();
    });
}

void DoubleJumpValue::GetDoubleJumpValue() {
    hasDoubleJumpValue = true;
    ChangeButton();
    // Setting a flag can't stack, so this needs no bookkeeping like DoubleCoin's buffedOn_.
    if (::JumpValue* v = jumpValue.Get()) v->isDouble2 = true;
    ShowJumpPrompt(*this, "获得双倍跳跃力加成！");
    WriteJumpSave("DoubleJumpValue");
}

void DoubleJumpValue::ChangeButton() {
    GreyOffer(button.Get(), icon.Get(), "已双倍跳跃力");
}

JumpSaveData DoubleJumpValue::Save(JumpSaveData data) {
    data.hasDoubleJumpValue = hasDoubleJumpValue;
    return data;
}

void DoubleJumpValue::Load(const JumpSaveData& data) {
    hasDoubleJumpValue = data.hasDoubleJumpValue;
    if (!hasDoubleJumpValue) return;
    ChangeButton();
    // JumpValue saves its current value but not isDouble2, so the flag has to be set again here
    // after each load.
    if (::JumpValue* v = jumpValue.Get()) v->isDouble2 = true;
}

// ---- developer buttons -----------------------------------------------------------------

void JumpGet1M::OnStart() {
    if (engine::ui::Button* b = button.Get())
        UI::BindClick(b, this, &JumpGet1M::Press);
}

void JumpGet1M::Press() {
    Items::Inventory* inv = inventory.Get();
    // Both references are checked before anything is added, so a half-configured button neither
    // changes the inventory nor writes a save.
    if (!inv || !coin) {
        engine::LogWarning("JumpGet1M: no inventory or coin item set");
        return;
    }
    inv->AddItem(coin->id, amount);
    WriteJumpSave("JumpGet1M");
}

void JumpPlus50::OnStart() {
    if (engine::ui::Button* b = button.Get())
        UI::BindClick(b, this, &JumpPlus50::Press);
}

void JumpPlus50::Press() {
    // Goes through JumpValue, so the cap, the gain prompt and the new jump force follow as for a
    // jump. Nothing is saved here.
    if (::JumpValue* v = jumpValue.Get()) v->Get50PercentJumpValue();
}

}  // namespace Jumps

// Adds no fields of its own: the potion exponent isn't registered and starts at 0 with each new
// object.
ENGINE_TYPE(Jumps::JumpMoneyMultiplier, "Jumps.JumpMoneyMultiplier") {
    type.Base<Slides::MoneyMultiplier>();
}

ENGINE_TYPE(Jumps::DoubleCoin, "Jumps.DoubleCoin") {
    using T = Jumps::DoubleCoin;
    type.Base<engine::Component>()
        .Field("jumpMoneyMultiplier", &T::jumpMoneyMultiplier)
        .Field("button", &T::button)
        .Field("icon", &T::icon)
        .Field("hasDoubleCoin", &T::hasDoubleCoin)
        .Method("AD", &T::AD)
        .Method("GetDoubleCoin", &T::GetDoubleCoin)
        .Method("ChangeButton", &T::ChangeButton);
}

ENGINE_TYPE(Jumps::DoubleJumpValue, "Jumps.DoubleJumpValue") {
    using T = Jumps::DoubleJumpValue;
    type.Base<engine::Component>()
        .Field("hasDoubleJumpValue", &T::hasDoubleJumpValue)
        .Field("button", &T::button)
        .Field("icon", &T::icon)
        .Field("jumpValue", &T::jumpValue)
        .Method("AD", &T::AD)
        .Method("GetDoubleJumpValue", &T::GetDoubleJumpValue)
        .Method("ChangeButton", &T::ChangeButton);
}

ENGINE_TYPE(Jumps::JumpGet1M, "Jumps.JumpGet1M") {
    using T = Jumps::JumpGet1M;
    type.Base<engine::Component>()
        .Field("inventory", &T::inventory)
        .Field("coin", &T::coin)
        .Field("button", &T::button)
        .Field("amount", &T::amount)
        .Method("Press", &T::Press);
}

ENGINE_TYPE(Jumps::JumpPlus50, "Jumps.JumpPlus50") {
    using T = Jumps::JumpPlus50;
    type.Base<engine::Component>()
        .Field("jumpValue", &T::jumpValue)
        .Field("button", &T::button)
        .Method("Press", &T::Press);
}
