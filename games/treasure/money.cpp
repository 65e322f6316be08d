/*
 * Carries amounts of money from the code that earns or spends them to the texts on screen.
 * Additions go through an observable property, and the display rewrites its text on each change it
 * hears of. Loading takes another path: it sets the value without the change event and raises
 * OnLoadMoney instead, so the display listens to both. The boosts raise events from their setters,
 * and the income text follows both the attribute and the tail equips. Displays remember the object
 * they subscribed to and take their listeners off that same object when destroyed.
 */
#include "games/treasure/money.h"

#include <limits>

#include "core/tools/number_type.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/treasure/tails.h"

namespace Treasures {

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    if (!__builtin_add_overflow(a, b, &r)) return r;
    // A sum can overflow only when both operands lie on the same side of zero, so the sign of b
    // tells which end was passed: the largest value plus 1 stays the largest, the smallest plus -1
    // stays the smallest.
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

// ---- TreasureMoneyManager ----------------------------------------------------------

void TreasureMoneyManager::AddMoney_NoSave(std::int64_t amount) {
    // Listeners see the sum first, even a negative one; then it is held at 0.
    money.Value(SaturatingAdd(money.Value(), amount));
    // With 50 held, an amount of -80 sets the property to -30 and then to 0.
    if (money.Value() < 0) money.Value(0);
}

void TreasureMoneyManager::AddMoney_Save(std::int64_t amount) {
    // The sum is in place before the write is requested, so the save can include it.
    AddMoney_NoSave(amount);
    WriteTreasureSave("TreasureMoneyManager");
}

TreasureSaveData TreasureMoneyManager::Save(TreasureSaveData data) {
    data.money = money.Value();
    return data;
}

void TreasureMoneyManager::Load(const TreasureSaveData& data) {
    std::int64_t value = data.money;
    if (value < 0) {
        engine::LogWarningF("TreasureMoneyManager: the saved money {} is below 0; it starts at 0", value);
        value = 0;
    }
    // A negative saved amount has been raised to 0 by now, so the property and the OnLoadMoney
    // listeners get the same value.
    money.SetValueWithoutNotify(value);
    OnLoadMoney.Invoke(value);
}

// ---- TreasureMoneyDisplay ----------------------------------------------------------

void TreasureMoneyDisplay::OnCreate() { Subscribe(); }

// A second try, for a manager that did not exist yet at OnCreate. When the first try worked,
// Subscribe returns early and no listener is added twice.
void TreasureMoneyDisplay::OnStart() { Subscribe(); }

void TreasureMoneyDisplay::Subscribe() {
    TreasureMoneyManager* m = TreasureMoneyManager::Instance();
    if (!m || m == subscribed_.Get()) return;
    // A different manager has taken over: the listeners leave the old one first, so that it can no
    // longer write to this text.
    if (TreasureMoneyManager* old = subscribed_.Get()) {
        old->money.OnValueChanged.Remove(this, &TreasureMoneyDisplay::OnMoneyChanged);
        old->OnLoadMoney.Remove(this, &TreasureMoneyDisplay::Show);
    }
    subscribed_.Reset(m);
    m->money.OnValueChanged.Add(this, &TreasureMoneyDisplay::OnMoneyChanged);
    m->OnLoadMoney.Add(this, &TreasureMoneyDisplay::Show);
    // The amount may have been set before the listeners were added, so it is shown once without
    // waiting for an event.
    Show(m->money.Value());
}

void TreasureMoneyDisplay::OnDestroy() {
    if (TreasureMoneyManager* m = subscribed_.Get()) {
        m->money.OnValueChanged.Remove(this, &TreasureMoneyDisplay::OnMoneyChanged);
        m->OnLoadMoney.Remove(this, &TreasureMoneyDisplay::Show);
    }
}

void TreasureMoneyDisplay::Show(std::int64_t value) {
    if (engine::ui::Text* t = text.Get()) t->text = "$" + Tools::NumberType::FormatLong(value);
}

// ---- DoubleManager -----------------------------------------------------------------

void DoubleManager::IsDoubleMoney(bool value) {
    // The field is set before the event, so a listener that reads it back gets the new value. The
    // event is raised even when the value is unchanged.
    isDoubleMoney = value;
    OnDoubleMoneyChanged.Invoke(value);
}

void DoubleManager::SetAdditionalLuckyValue(int value) {
    additionalLuckyValue = value;
    OnAdditionalLuckyValueChanged.Invoke(value);
}

TreasureSaveData DoubleManager::Save(TreasureSaveData data) {
    data.isDoubleMoney = isDoubleMoney;
    data.additionalLuckyValue = additionalLuckyValue;
    return data;
}

void DoubleManager::Load(const TreasureSaveData& data) {
    // Loading goes through the setters so that listeners hear about the restored boosts too.
    IsDoubleMoney(data.isDoubleMoney);
    SetAdditionalLuckyValue(data.additionalLuckyValue);
}

// ---- TreasureAttribute -------------------------------------------------------------

void TreasureAttribute::OnStart() {
    // strongBuff doubles as the mark that the modifier was added; a second one would count
    // baseStrong twice.
    if (strongBuff) return;
    strongBuff = std::make_shared<IncomeModifier>("StrongBuff", AttributeName1::GetMoney, MultiplierType::Base,
                                                  baseStrong, 0.0f, 0.0f);
    AddBuff(strongBuff);
}

// ---- TreasureIncomeDisplay ---------------------------------------------------------

void TreasureIncomeDisplay::OnStart() {
    TreasureAttribute* a = attribute.Get();
    // The attribute found in the world is kept in subscribed_, while the attribute field stays as
    // it was. With none found, nothing is subscribed and the text is left alone.
    if (!a && GetWorld()) a = GetWorld()->FindObjectOfType<TreasureAttribute>();
    if (!a) return;
    subscribed_.Reset(a);
    a->onValueChanged.Add(this, &TreasureIncomeDisplay::Show);
    // A tail's factor changes inside its modifier, which raises no event: follow the equips too.
    if (TreasureTailManager* m = TreasureTailManager::Instance()) {
        tails_.Reset(m);
        m->onTailEquip.Add(this, &TreasureIncomeDisplay::OnTailEquip);
    }
    Show(a->Value());
}

void TreasureIncomeDisplay::Refresh() {
    if (TreasureAttribute* a = subscribed_.Get()) Show(a->Value());
}

void TreasureIncomeDisplay::OnDestroy() {
    if (TreasureAttribute* a = subscribed_.Get()) a->onValueChanged.Remove(this, &TreasureIncomeDisplay::Show);
    // tails_ is declared as a plain component, so the cast recovers the manager's type; a null
    // reference stays null through it.
    if (auto* m = dynamic_cast<TreasureTailManager*>(tails_.Get()))
        m->onTailEquip.Remove(this, &TreasureIncomeDisplay::OnTailEquip);
}

void TreasureIncomeDisplay::Show(float value) {
    if (engine::ui::Text* t = text.Get()) t->text = "收益 x" + Tools::NumberType::FormatFloat2(value);
}

}  // namespace Treasures

ENGINE_TYPE(Treasures::TreasureMoneyManager, "Treasures.TreasureMoneyManager") {
    type.Base<engine::Component>()
        .Field("money", &Treasures::TreasureMoneyManager::money)
        .Method("AddMoney_Save", &Treasures::TreasureMoneyManager::AddMoney_Save)
        .Method("AddMoney_NoSave", &Treasures::TreasureMoneyManager::AddMoney_NoSave);
}

ENGINE_TYPE(Treasures::TreasureMoneyDisplay, "Treasures.TreasureMoneyDisplay") {
    type.Base<engine::Component>()
        .Field("text", &Treasures::TreasureMoneyDisplay::text)
        .Field("isDoubleMoney", &Treasures::TreasureMoneyDisplay::isDoubleMoney);
}

ENGINE_TYPE(Treasures::DoubleManager, "Treasures.DoubleManager") {
    // IsDoubleMoney is overloaded, so its bare address would not say which form is meant;
    // SetDoubleMoney has a single form and can be registered.
    type.Base<engine::Component>()
        .Field("isDoubleMoney", &Treasures::DoubleManager::isDoubleMoney)
        .Field("additionalLuckyValue", &Treasures::DoubleManager::additionalLuckyValue)
        .Method("SetDoubleMoney", &Treasures::DoubleManager::SetDoubleMoney)
        .Method("SetAdditionalLuckyValue", &Treasures::DoubleManager::SetAdditionalLuckyValue);
}

ENGINE_TYPE(Treasures::TreasureAttribute, "Treasures.TreasureAttribute") {
    type.Base<engine::Component>()
        .Field("baseStrong", &Treasures::TreasureAttribute::baseStrong)
        .Field("allowNegative", &Treasures::TreasureAttribute::allowNegative);
}

ENGINE_TYPE(Treasures::TreasureIncomeDisplay, "Treasures.TreasureIncomeDisplay") {
    type.Base<engine::Component>()
        .Field("text", &Treasures::TreasureIncomeDisplay::text)
        .Field("attribute", &Treasures::TreasureIncomeDisplay::attribute);
}
