#pragma once
// Levelled values: an UpgradeValue component holds a level and reads its value
// and the price of its next level from a curve asset; UpgradeValueManager
// registers every UpgradeValue of the loaded scenes by name and copies their
// levels into and out of a save object (ISaveUpgradeValueData), by the same
// rules as the unlock manager.
//
// Curves (powers and products in 32-bit floats, prices rounded halves-to-even):
//   EnumUpgradeData       a table of {value, cost}; the last entry has no price
//   IndexUpgradeData      value = valueMultiplier * valueIndex^level (capped at maxLevel),
//                         price = costMultiplier * costIndex^level below maxLevel
//   ValueLinearIndexCost  value = valueOnLevel0 + valueCommonDifference * level,
//                         price = costMultiplier * costIndex^level

#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "core/events/multicast.h"
#include "core/singletons/singleton_mono.h"
#include "engine/asset.h"
#include "engine/component.h"
#include "shell/unlocks/unlock_item_data.h"

namespace UpgradeDatas {

class IGetUpgradeData {
  public:
    virtual ~IGetUpgradeData() = default;
    virtual bool TryGetNeededUpgradeCost(int currentLevel, int& cost) const = 0;
};

class UpgradeValueData : public engine::Asset, public IGetUpgradeData, public IGetValueData {
  public:
    float GetValue(int currentLevel) const override = 0;
    bool TryGetNeededUpgradeCost(int currentLevel, int& cost) const override = 0;
};

class EnumUpgradeData : public UpgradeValueData {
  public:
    struct UpgradeData {
        float value = 0.0f;
        int cost = 0;
    };
    std::vector<UpgradeData> upgradeDatas;

    float GetValue(int currentLevel) const override;
    bool TryGetNeededUpgradeCost(int currentLevel, int& cost) const override;
};

class IndexUpgradeData : public UpgradeValueData {
  public:
    bool valueNeedRoundToInt = false;
    float valueMultiplier = 1.2f;
    float valueIndex = 1.6f;
    float costMultiplier = 5.0f;
    float costIndex = 2.0f;
    int maxLevel = -1;  // below 0: no top level

    bool ValueNeedRoundToInt() const { return valueNeedRoundToInt; }
    float ValueMultiplier() const { return valueMultiplier; }
    float ValueIndex() const { return valueIndex; }
    float CostMultiplier() const { return costMultiplier; }
    float CostIndex() const { return costIndex; }
    int MaxLevel() const { return maxLevel; }

    float GetValue(int currentLevel) const override;
    bool TryGetNeededUpgradeCost(int currentLevel, int& cost) const override;
};

class ValueLinearIndexCost : public UpgradeValueData {
  public:
    float valueOnLevel0 = 1.0f;
    float valueCommonDifference = 1.0f;
    float costMultiplier = 100.0f;
    float costIndex = 2.0f;

    float ValueOnLevel0() const { return valueOnLevel0; }
    float ValueCommonDifference() const { return valueCommonDifference; }
    float CostMultiplier() const { return costMultiplier; }
    float CostIndex() const { return costIndex; }

    float GetValue(int currentLevel) const override;
    bool TryGetNeededUpgradeCost(int currentLevel, int& cost) const override;
};

class UpgradeValue : public engine::Component {
  public:
    // Fields, in declaration order.
    int level = 0;
    std::string valueName;  // the registration key; the object's name when empty
    events::Multicast<void(UpgradeValue*, bool)> OnLevelChanged;  // (this, level differs from before)
    engine::AssetRef<UpgradeValueData> upgradeDataSO;

    int Level() const { return level; }
    // Raises OnLevelChanged on every write.
    void SetLevel(int value);
    void OnRegister();

    float GetValue() const;  // -1 without a curve
    bool TryGetValue(float& value) const;
    bool CanUpgrade() const;
    bool TryGetUpgradeCost(int& cost) const;
};

struct UpgradeValueSaveData {
    std::string valueName;
    int currentLevel = 0;
    bool operator==(const UpgradeValueSaveData&) const = default;
};

// A save object that carries upgrade levels. nullptr: the save has no list.
class ISaveUpgradeValueData {
  public:
    virtual ~ISaveUpgradeValueData() = default;
    virtual std::vector<UpgradeValueSaveData>* UpgradeValueSaveDatas() = 0;
};

class UpgradeValueManager : public core::SingletonMono<UpgradeValueManager> {
  public:
    std::map<std::string, engine::Ref<UpgradeValue>> upgradeValueSaveDatas;

    void OnCreate() override;
    void RegisterUpgradeValue(UpgradeValue* upgradeValue);

    void Load(ISaveUpgradeValueData* data);
    template <class TData>
    void Load(TData* data) {
        static_assert(std::is_base_of_v<ISaveUpgradeValueData, TData>);
        Load(static_cast<ISaveUpgradeValueData*>(data));
    }
    template <class TData>
    TData* Save(TData* data) {
        static_assert(std::is_base_of_v<ISaveUpgradeValueData, TData>);
        if (!data) return nullptr;
        SaveInto(*data);
        return data;
    }
    UpgradeValue* Find(const std::string& name) const;

  private:
    void SaveInto(ISaveUpgradeValueData& data);
    std::vector<std::string> order_;
};

}  // namespace UpgradeDatas
