#pragma once
// The Jump game's coin multiplier and its two permanent video boosts, and the
// two developer buttons.
//
// coin multiplier = base × max(1, pet sum) × (2 while the money potion runs)
//                   × (2 once double coins are bought)
// The pet buff (priority 0) is added by the pets beside the player, the potion
// buff (-10) by the multiplier itself, the double-coin buff (-11) by DoubleCoin.
// Every coin payment reads AttributeValue at the moment it pays.

#include <cstdint>

#include "core/save/save_interfaces.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "games/jump/jump_save.h"
#include "games/slide/economy.h"
#include "shell/items/inventory.h"
#include "shell/items/item_so.h"

class JumpValue;

namespace Jumps {

// The money potion's doubling: v × 2^doubleIndex.
class DoubelMoneyBuff : public Characters::IBuff<Slides::SlideAttribute> {
  public:
    int doubleIndex = 0;

    Slides::SlideAttribute BuffType() const override { return Slides::SlideAttribute::MoneyMultiplier; }
    float BuffEffect(float value) override;
    int Priority() const override { return -10; }
};

// The bought double coins: v × 2.
class DoubleCoinBuff : public Characters::IBuff<Slides::SlideAttribute> {
  public:
    Slides::SlideAttribute BuffType() const override { return Slides::SlideAttribute::MoneyMultiplier; }
    float BuffEffect(float value) override { return value * 2.0f; }
    int Priority() const override { return -11; }
};

class JumpMoneyMultiplier : public Slides::MoneyMultiplier {
  public:
    DoubelMoneyBuff moneyBuff;  // added at creation, doubleIndex 0

    void OnCreate() override;
    void OnDestroy() override;

    // The potion buff's exponent: 1 while the money potion runs, else 0.
    void SetDoubleIndex(int index) { moneyBuff.doubleIndex = index; }
    int GetDoubleIndex() const { return moneyBuff.doubleIndex; }

  private:
    bool buffAdded_ = false;
};

// The permanent double coins, bought by watching a rewarded video. Bought once,
// kept for good: the offer stays greyed and inactive after every later load.
class DoubleCoin : public engine::Component,
                   public LoadSaveSystem::ISaveable<JumpSaveData>,
                   public LoadSaveSystem::ILoadable<JumpSaveData> {
  public:
    engine::Ref<JumpMoneyMultiplier> jumpMoneyMultiplier;
    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::ui::Image> icon;
    bool hasDoubleCoin = false;

    void OnDestroy() override;

    // The offer's button: asks for a rewarded video whose reward is GetDoubleCoin.
    void AD();
    // The reward: the flag, the greyed button, the buff, a prompt and the save.
    void GetDoubleCoin();
    void ChangeButton();

    JumpSaveData Save(JumpSaveData data) override;
    void Load(const JumpSaveData& data) override;

  private:
    void ApplyBuff();
    DoubleCoinBuff buff_;
    engine::Ref<JumpMoneyMultiplier> buffedOn_;  // where buff_ sits, if anywhere
};

// The permanent double jump value, bought by watching a rewarded video.
class DoubleJumpValue : public engine::Component,
                        public LoadSaveSystem::ISaveable<JumpSaveData>,
                        public LoadSaveSystem::ILoadable<JumpSaveData> {
  public:
    bool hasDoubleJumpValue = false;
    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::ui::Image> icon;
    engine::Ref<::JumpValue> jumpValue;

    void AD();
    void GetDoubleJumpValue();
    void ChangeButton();

    JumpSaveData Save(JumpSaveData data) override;
    void Load(const JumpSaveData& data) override;
};

// Developer button: adds `amount` coins and saves.
class JumpGet1M : public engine::Component {
  public:
    engine::Ref<Items::Inventory> inventory;
    engine::AssetRef<Items::ItemSO> coin;
    engine::Ref<engine::ui::Button> button;
    int amount = 1000000;

    void OnStart() override;
    void Press();
};

// Developer button: adds half the jump-value maximum.
class JumpPlus50 : public engine::Component {
  public:
    engine::Ref<::JumpValue> jumpValue;
    engine::Ref<engine::ui::Button> button;

    void OnStart() override;
    void Press();
};

// Shows a message on the scene's first JumpTextPrompt (inactive ones included);
// nothing when the scene has none.
void ShowJumpPrompt(engine::Component& from, const char* message, float seconds = 2.0f);

}  // namespace Jumps
