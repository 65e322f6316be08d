#pragma once
// The Treasure game's money (TreasureMoneyManager, shown by
// TreasureMoneyDisplay), its two video boosts (DoubleManager) and the income
// multiplier (TreasureAttribute, shown by TreasureIncomeDisplay).
//
// Money is a 64-bit count that saturates at its ends instead of wrapping, and
// never stays below 0.

#include <cstdint>
#include <memory>

#include "core/attributes/attribute_value.h"
#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "games/treasure/treasure_save.h"
#include "games/treasure/treasure_types.h"
#include "ui/binding/observable_property.h"

namespace Treasures {

// a + b, held at the ends of the 64-bit range.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b);

class TreasureMoneyManager : public core::SingletonMono<TreasureMoneyManager>,
                             public LoadSaveSystem::ISaveable<TreasureSaveData>,
                             public LoadSaveSystem::ILoadable<TreasureSaveData> {
  public:
    UIFrame::Binding::ObservableProperty<std::int64_t> money{0};
    events::Multicast<void(std::int64_t)> OnLoadMoney;

    // Adds (a negative amount pays), never leaving money below 0, then saves.
    void AddMoney_Save(std::int64_t amount);
    // The same without saving.
    void AddMoney_NoSave(std::int64_t amount);

    TreasureSaveData Save(TreasureSaveData data) override;
    void Load(const TreasureSaveData& data) override;
};

// "$" and the money in the short form ($1.50K) on its text.
class TreasureMoneyDisplay : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> text;
    bool isDoubleMoney = false;  // no effect

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void Show(std::int64_t value);

  private:
    void Subscribe();
    void OnMoneyChanged(const std::int64_t& old, const std::int64_t& value) { Show(value); }
    engine::Ref<TreasureMoneyManager> subscribed_;
};

class DoubleManager : public core::SingletonMono<DoubleManager>,
                      public LoadSaveSystem::ISaveable<TreasureSaveData>,
                      public LoadSaveSystem::ILoadable<TreasureSaveData> {
  public:
    bool isDoubleMoney = false;
    events::Multicast<void(bool)> OnDoubleMoneyChanged;
    events::Multicast<void(int)> OnAdditionalLuckyValueChanged;
    int additionalLuckyValue = 0;

    bool IsDoubleMoney() const { return isDoubleMoney; }
    void IsDoubleMoney(bool value);
    // Neither setter saves: the callers do.
    void SetDoubleMoney(bool value) { IsDoubleMoney(value); }
    void SetAdditionalLuckyValue(int value);

    TreasureSaveData Save(TreasureSaveData data) override;
    void Load(const TreasureSaveData& data) override;
};

using IncomeModifier = Attributes::AttributeModifier<AttributeName1, MultiplierType>;

// The income multiplier: baseStrong in its Base group, times the equipped
// tail's factor in its Tail group.
class TreasureAttribute : public Attributes::AttributeValue<AttributeName1, MultiplierType> {
  public:
    std::shared_ptr<IncomeModifier> strongBuff;
    float baseStrong = 1.0f;

    AttributeName1 attributeName() const override { return AttributeName1::GetMoney; }
    // Adds the base modifier "StrongBuff" (once).
    void OnStart() override;
};

// "收益 x1.5": the income multiplier on its text.
class TreasureIncomeDisplay : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> text;
    engine::Ref<TreasureAttribute> attribute;

    void OnStart() override;
    void OnDestroy() override;
    void Show(float value);

  private:
    void OnTailEquip(TailType) { Refresh(); }
    void Refresh();
    engine::Ref<TreasureAttribute> subscribed_;
    engine::Ref<engine::Component> tails_;
};

}  // namespace Treasures
