/*
 * Keeps the Slide game's money balance and gives the two attribute components their base values.
 * Adding or removing money clamps the sum, stores it, redraws the label and then writes the save,
 * so label and save both come after the new balance. Save and Load carry the balance to and from
 * the save record; Load redraws the label but writes no save.
 */
#include "games/slide/economy.h"

#include <cstdint>
#include <limits>

#include "core/tools/number_type.h"
#include "engine/entity.h"
#include "engine/types.h"

namespace Slides {

void SlideAttributes::OnCreate() {
    engine::Entity* e = GetEntity();
    // Either component may be absent and is then skipped. The base value is set before
    // RegisterAttribute, so the attribute is registered with this object's value already in place.
    auto* speed = e ? e->GetComponent<AddSpeed>() : nullptr;
    auto* multiplier = e ? e->GetComponent<MoneyMultiplier>() : nullptr;
    if (speed) {
        speed->orginalValue = orgSpeed;
        RegisterAttribute(speed);
    }
    if (multiplier) {
        multiplier->orginalValue = moneyMultiplier;
        RegisterAttribute(multiplier);
    }
}

namespace {
// Money is a 32-bit count: sums beyond its range stop at its ends instead of wrapping.
int ClampedSum(int a, std::int64_t b) {
    // The sum is formed in 64 bits and so cannot overflow: 2147483647 + 1 gives 2147483648 here
    // and comes back as 2147483647.
    std::int64_t s = static_cast<std::int64_t>(a) + b;
    if (s > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (s < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(s);
}
}  // namespace

void MoneyManager::AddMoney(int amount) {
    money = ClampedSum(money, amount);
    UpdateMoneyText();
    WriteSlideSave("MoneyManager");
}

void MoneyManager::RemoveMoney(int amount) {
    // Widening before the minus sign matters: the lowest int has no positive counterpart in 32
    // bits.
    money = ClampedSum(money, -static_cast<std::int64_t>(amount));
    // Taking 50 from 30 leaves 0, not -20.
    if (money < 0) money = 0;
    UpdateMoneyText();
    WriteSlideSave("MoneyManager");
}

void MoneyManager::UpdateMoneyText() {
    if (engine::ui::Text* t = moneyText.Get()) t->text = Tools::NumberType::Format(money);
}

// The record comes in by value and goes back with just the money replaced, so its other fields
// pass through.
SlideSaveData MoneyManager::Save(SlideSaveData data) {
    data.money = money;
    return data;
}

void MoneyManager::Load(const SlideSaveData& data) {
    money = data.money;
    UpdateMoneyText();
}

}  // namespace Slides

ENGINE_TYPE(Slides::AddSpeed, "Slides.AddSpeed") {
    type.Base<engine::Component>().Field("orginalValue", &Slides::AddSpeed::orginalValue);
}

ENGINE_TYPE(Slides::MoneyMultiplier, "Slides.MoneyMultiplier") {
    type.Base<engine::Component>().Field("orginalValue", &Slides::MoneyMultiplier::orginalValue);
}

ENGINE_TYPE(Slides::SlideAttributes, "Slides.SlideAttributes") {
    type.Base<engine::Component>()
        .Field("orgSpeed", &Slides::SlideAttributes::orgSpeed)
        .Field("moneyMultiplier", &Slides::SlideAttributes::moneyMultiplier);
}

ENGINE_TYPE(Slides::MoneyManager, "Slides.MoneyManager") {
    type.Base<engine::Component>()
        .Field("moneyText", &Slides::MoneyManager::moneyText)
        .Field("money", &Slides::MoneyManager::money)
        .Method("AddMoney", &Slides::MoneyManager::AddMoney)
        .Method("RemoveMoney", &Slides::MoneyManager::RemoveMoney)
        .Method("UpdateMoneyText", &Slides::MoneyManager::UpdateMoneyText);
}
