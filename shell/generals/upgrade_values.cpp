/*
 * Evaluates upgrade curves and moves levels between UpgradeValue components and a save object's
 * list. A component hands its level to its curve asset for both value and price. The manager finds
 * components by name in a map, while order_ keeps the registration order for saving and resetting.
 * Registration has to come before Load or Save, because a name unknown by then is neither restored
 * nor written.
 */
#include "shell/generals/upgrade_values.h"

#include <cmath>
#include <set>

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"

namespace UpgradeDatas {

namespace {
// 32-bit float power, as the curves are defined.
float PowF(float base, int exponent) {
    return std::pow(base, static_cast<float>(exponent));
}
}  // namespace

// ---- EnumUpgradeData ------------------------------------------------------------------

float EnumUpgradeData::GetValue(int currentLevel) const {
    // A table of three entries serves levels 0 to 2; level 3 or -1 logs the warning and gives 0,
    // as does any level on an empty table.
    if (currentLevel < 0 || static_cast<std::size_t>(currentLevel) >= upgradeDatas.size()) {
        engine::LogWarningF("Current level {} is out of range for upgradeDatas.", currentLevel);
        return 0.0f;
    }
    return upgradeDatas[static_cast<std::size_t>(currentLevel)].value;
}

bool EnumUpgradeData::TryGetNeededUpgradeCost(int currentLevel, int& cost) const {
    // An entry's cost is the price of leaving its level: with three entries, levels 0 and 1 have
    // one and level 2 doesn't. Adding 1 to the index, not taking 1 from the unsigned size(), keeps
    // an empty table from wrapping round.
    if (currentLevel < 0 || static_cast<std::size_t>(currentLevel) + 1 >= upgradeDatas.size()) {
        cost = -1;
        return false;
    }
    cost = upgradeDatas[static_cast<std::size_t>(currentLevel)].cost;
    return true;
}

// ---- IndexUpgradeData -----------------------------------------------------------------

float IndexUpgradeData::GetValue(int currentLevel) const {
    // With maxLevel 5, level 7 is valued as level 5; with -1 the level is used as it is. The
    // defaults give 1.2 * 1.6^2 = 3.072 at level 2, or 3 when rounding is on.
    int k = maxLevel >= 0 && currentLevel >= maxLevel ? maxLevel : currentLevel;
    float v = valueMultiplier * PowF(valueIndex, k);
    if (valueNeedRoundToInt) v = static_cast<float>(RoundHalfEven(v));
    return v;
}

bool IndexUpgradeData::TryGetNeededUpgradeCost(int currentLevel, int& cost) const {
    // A maxLevel of 0 therefore means no upgrade at all from level 0. Below the cap the default
    // price at level 3 is 5 * 2^3 = 40.
    if (maxLevel >= 0 && currentLevel >= maxLevel) {
        cost = -1;
        return false;
    }
    // Ties go to the even neighbour: a costMultiplier of 2.5 costs 2 at level 0, not 3.
    cost = RoundHalfEven(costMultiplier * PowF(costIndex, currentLevel));
    return true;
}

// ---- ValueLinearIndexCost -------------------------------------------------------------

float ValueLinearIndexCost::GetValue(int currentLevel) const {
    return valueOnLevel0 + valueCommonDifference * static_cast<float>(currentLevel);
}

// This curve has no top level, so a price is reported for any level, and CanUpgrade stays true for
// a component that uses it. The defaults give 100 * 2^3 = 800 at level 3.
bool ValueLinearIndexCost::TryGetNeededUpgradeCost(int currentLevel, int& cost) const {
    cost = RoundHalfEven(costMultiplier * PowF(costIndex, currentLevel));
    return true;
}

// ---- UpgradeValue ---------------------------------------------------------------------

void UpgradeValue::SetLevel(int value) {
    // The comparison must come before the write. Listeners run after it, so GetValue called from a
    // handler already reflects the new level.
    bool changed = value != level;
    level = value;
    OnLevelChanged(this, changed);
}

void UpgradeValue::OnRegister() {
    // The name is the map key, so OnCreate calls this before RegisterUpgradeValue.
    if (valueName.empty()) valueName = Name();
}

float UpgradeValue::GetValue() const {
    return upgradeDataSO ? upgradeDataSO->GetValue(level) : -1.0f;
}

bool UpgradeValue::TryGetValue(float& value) const {
    // Written even when the result is false. A curve can itself yield -1, so only the returned
    // bool tells a missing curve from a real value.
    value = GetValue();
    return upgradeDataSO != nullptr;
}

bool UpgradeValue::CanUpgrade() const {
    // The price is discarded; the answer is only whether a next level exists, not whether it can
    // be paid for.
    int cost = -1;
    return upgradeDataSO && upgradeDataSO->TryGetNeededUpgradeCost(level, cost);
}

bool UpgradeValue::TryGetUpgradeCost(int& cost) const {
    // Without a curve the && below stops early, so the output needs its -1 here.
    cost = -1;
    return upgradeDataSO && upgradeDataSO->TryGetNeededUpgradeCost(level, cost);
}

// ---- UpgradeValueManager --------------------------------------------------------------

void UpgradeValueManager::OnCreate() {
    SingletonMono::OnCreate();
    engine::World* world = GetWorld();
    if (!world) return;
    for (UpgradeValue* v : world->FindObjectsOfType<UpgradeValue>(true)) {
        v->OnRegister();
        RegisterUpgradeValue(v);
    }
}

void UpgradeValueManager::RegisterUpgradeValue(UpgradeValue* upgradeValue) {
    if (!upgradeValue) return;
    const std::string& name = upgradeValue->valueName;
    // The first component with a name keeps it. Returning here also keeps the name out of order_ a
    // second time, which would save its level twice.
    if (upgradeValueSaveDatas.count(name)) {
        engine::LogWarning("UpgradeValueManager 已经包含名为 '" + name + "' 的 UpgradeValue。");
        return;
    }
    upgradeValueSaveDatas.emplace(name, engine::Ref<UpgradeValue>(upgradeValue));
    order_.push_back(name);
}

UpgradeValue* UpgradeValueManager::Find(const std::string& name) const {
    auto it = upgradeValueSaveDatas.find(name);
    return it != upgradeValueSaveDatas.end() ? it->second.Get() : nullptr;
}

void UpgradeValueManager::Load(ISaveUpgradeValueData* data) {
    if (!data) return;
    // Collects the names the save mentions so the last loop can reset the rest: with A and B
    // registered and only A at 3 in the save, A becomes 3 and B 0. A save without a list resets
    // them all, whereas null data changes nothing.
    std::set<std::string> seen;
    if (const std::vector<UpgradeValueSaveData>* list = data->UpgradeValueSaveDatas()) {
        // Iterates over a copy, since SetLevel runs listeners that could alter the save's own
        // list.
        auto entries = *list;
        for (const auto& entry : entries) {
            if (entry.valueName.empty()) continue;
            seen.insert(entry.valueName);
            if (UpgradeValue* v = Find(entry.valueName))
                v->SetLevel(entry.currentLevel);
            else
                engine::LogWarning("找不到名为 '" + entry.valueName + "' 的 UpgradeValue。");
        }
    }
    for (const auto& name : order_)
        if (!seen.count(name))
            if (UpgradeValue* v = Find(name)) v->SetLevel(0);
}

void UpgradeValueManager::SaveInto(ISaveUpgradeValueData& data) {
    std::vector<UpgradeValueSaveData>* list = data.UpgradeValueSaveDatas();
    if (!list) {
        engine::LogWarning("UpgradeValueManager: the save object has no upgrade list; levels not saved.");
        return;
    }
    // Entries from an earlier save go, including those of names that are not registered now.
    list->clear();
    for (const auto& name : order_)
        if (UpgradeValue* v = Find(name)) list->push_back({name, v->level});
}

}  // namespace UpgradeDatas

using namespace UpgradeDatas;

ENGINE_TYPE(UpgradeValueData, "UpgradeDatas.UpgradeValueData") {
    type.Base<engine::Asset>();
}

ENGINE_TYPE(EnumUpgradeData::UpgradeData, "UpgradeDatas.EnumUpgradeData.UpgradeData") {
    type.Field("value", &EnumUpgradeData::UpgradeData::value)
        .Field("cost", &EnumUpgradeData::UpgradeData::cost);
}

ENGINE_TYPE(EnumUpgradeData, "UpgradeDatas.EnumUpgradeData") {
    type.Base<UpgradeValueData>().Field("upgradeDatas", &EnumUpgradeData::upgradeDatas);
}

ENGINE_TYPE(IndexUpgradeData, "UpgradeDatas.IndexUpgradeData") {
    type.Base<UpgradeValueData>()
        .Field("valueNeedRoundToInt", &IndexUpgradeData::valueNeedRoundToInt)
        .Field("valueMultiplier", &IndexUpgradeData::valueMultiplier)
        .Field("valueIndex", &IndexUpgradeData::valueIndex)
        .Field("costMultiplier", &IndexUpgradeData::costMultiplier)
        .Field("costIndex", &IndexUpgradeData::costIndex)
        .Field("maxLevel", &IndexUpgradeData::maxLevel);
}

ENGINE_TYPE(ValueLinearIndexCost, "UpgradeDatas.ValueLinearIndexCost") {
    type.Base<UpgradeValueData>()
        .Field("valueOnLevel0", &ValueLinearIndexCost::valueOnLevel0)
        .Field("valueCommonDifference", &ValueLinearIndexCost::valueCommonDifference)
        .Field("costMultiplier", &ValueLinearIndexCost::costMultiplier)
        .Field("costIndex", &ValueLinearIndexCost::costIndex);
}

ENGINE_TYPE(UpgradeValue, "UpgradeDatas.UpgradeValue") {
    type.Base<engine::Component>()
        .Field("level", &UpgradeValue::level)
        .Field("valueName", &UpgradeValue::valueName)
        .Field("upgradeDataSO", &UpgradeValue::upgradeDataSO)
        .Method("SetLevel", &UpgradeValue::SetLevel);
}

// The name map and order_ are not registered as fields; OnCreate fills them from the components it
// finds.
ENGINE_TYPE(UpgradeValueManager, "UpgradeDatas.UpgradeValueManager") {
    type.Base<engine::Component>();
}
