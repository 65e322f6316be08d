/*
 * Ties the two potion timers to the Jump game's values and its save. RefreshPotionBuff turns the
 * remaining time into the effect, on the coin multiplier or on the jump value, while
 * PublishRemaining tells the listeners. Both potions load through the shared LoadRemaining, and
 * the offer slot at the end adds time and shows the reward.
 */
#include "games/jump/potions.h"

#include <limits>

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"
#include "shell/online/online_fields.h"
#include "games/jump/jump_value.h"
#include "games/jump/multiplier.h"

namespace Jumps {

namespace {

// Promises the player 10 minutes, which is kPotionSeconds (600 / 60), so the text and that
// constant must change together.
const char* const kJumpPotionText = "获得跳跃力翻倍\n10分钟";

}  // namespace

// ---- JumpPotionBase -----------------------------------------------------------------------

void JumpPotionBase::OnCreate() {
    MarkNow();
    PublishRemaining();
}

void JumpPotionBase::LoadRemaining(std::int64_t saved, std::int64_t savedOnlineTime) {
    // The base takes in the loaded time first, so that the publish after it doesn't send the value
    // from before the load.
    PotionTimer::LoadRemaining(saved, savedOnlineTime);
    PublishRemaining();
}

// ---- JumpMoneyPotion, JumpValuePotion -----------------------------------------------------

void JumpMoneyPotion::RefreshPotionBuff() {
    // Derived from the remaining time at each call instead of toggled, so repeated calls do no
    // harm: 600 left gives 1, 0 left gives 0.
    if (JumpMoneyMultiplier* m = moneyMultiplier.Get())
        m->moneyBuff.doubleIndex = potionRemainTime > 0 ? 1 : 0;
}

JumpSaveData JumpMoneyPotion::Save(JumpSaveData data) {
    data.moneyPotionRemain = potionRemainTime;
    return data;
}

void JumpMoneyPotion::Load(const JumpSaveData& data) {
    LoadRemaining(data.moneyPotionRemain, data.onlineTime);
}

void JumpValuePotion::RefreshPotionBuff() {
    if (::JumpValue* v = jumpValue.Get()) v->isDouble1 = potionRemainTime > 0;
}

JumpSaveData JumpValuePotion::Save(JumpSaveData data) {
    data.jumpPotionRemain = potionRemainTime;
    return data;
}

void JumpValuePotion::Load(const JumpSaveData& data) {
    LoadRemaining(data.jumpPotionRemain, data.onlineTime);
}

// ---- JumpMorePotionSlot -------------------------------------------------------------------

void JumpMorePotionSlot::GetJumpValuePotion() {
    GrantPotionTime(jumpValuePotion, kPotionSeconds);
    ShowPotionReward(kJumpPotionText);
    onGetPotion.Invoke();
}

}  // namespace Jumps

ENGINE_TYPE(Jumps::JumpMoneyPotion, "Jumps.JumpMoneyPotion") {
    Online::PotionTimerFields(type, "moneyMultiplier", &Jumps::JumpMoneyPotion::moneyMultiplier);
}

ENGINE_TYPE(Jumps::JumpValuePotion, "Jumps.JumpValuePotion") {
    Online::PotionTimerFields(type, "jumpValue", &Jumps::JumpValuePotion::jumpValue);
}

ENGINE_TYPE(Jumps::JumpMorePotionSlot, "Jumps.JumpMorePotionSlot") {
    using T = Jumps::JumpMorePotionSlot;
    Online::PotionOfferFields(type, "jumpValuePotion", &T::jumpValuePotion, "GetJumpValuePotion",
                              &T::GetJumpValuePotion);
}

ENGINE_TYPE(Jumps::JumpCliamMoneyPotion, "Jumps.JumpCliamMoneyPotion") { Online::ClaimPotionOfferFields(type); }
