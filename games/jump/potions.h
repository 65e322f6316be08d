#pragma once
// The Jump game's two timed boosts: the money potion doubles the coins (the coin
// multiplier's potion buff gets doubleIndex 1) and the jump potion doubles the
// jump value gained per jump (JumpValue::isDouble1). Their time is counted in
// the Jump game's online seconds (JumpOnLineManager) and saved; every counted
// second publishes what is left on `onPotionRemainingChanged` (an int64
// channel; the Slide widgets PotionUI and PotionOnOther show it) and switches
// the effect. A grant switches the effect on at once and saves; a load
// publishes the loaded time at once.
//
// Choices made here:
// - Load takes the online time the countdown starts from out of the loaded save
//   record itself, so it doesn't matter whether the online clock has loaded yet.
// - A negative remaining time from a damaged save is read as 0 (logged); a grant
//   of 0 or fewer seconds is refused (logged).
// - The video offers take the scene's potion when theirs is not set.

#include <cstdint>

#include "core/events/event_so.h"
#include "core/save/save_interfaces.h"
#include "engine/asset.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "games/jump/jump_save.h"
#include "games/jump/online.h"
#include "shell/online/potion_offer.h"
#include "shell/online/potion_timer.h"
#include "ui/widgets/panel_appear.h"
#include "ui/widgets/reward_display.h"

class JumpValue;

namespace Jumps {

class JumpMoneyMultiplier;

// What both potions share: the remaining time and its countdown in online seconds.
// The Jump potions switch their effect at a grant already and publish a loaded time at once.
class JumpPotionBase : public Online::PotionTimer<JumpOnLineManager, &SaveJumpIfSceneHasManager> {
  public:
    void OnCreate() override;

  protected:
    JumpPotionBase() = default;
    void OnGranted() override { RefreshPotionBuff(); }
    void LoadRemaining(std::int64_t saved, std::int64_t savedOnlineTime);
};

class JumpMoneyPotion : public JumpPotionBase,
                        public LoadSaveSystem::ISaveable<JumpSaveData>,
                        public LoadSaveSystem::ILoadable<JumpSaveData> {
  public:
    engine::Ref<JumpMoneyMultiplier> moneyMultiplier;

    void RefreshPotionBuff() override;
    JumpSaveData Save(JumpSaveData data) override;
    void Load(const JumpSaveData& data) override;
};

class JumpValuePotion : public JumpPotionBase,
                        public LoadSaveSystem::ISaveable<JumpSaveData>,
                        public LoadSaveSystem::ILoadable<JumpSaveData> {
  public:
    engine::Ref<::JumpValue> jumpValue;

    void RefreshPotionBuff() override;
    JumpSaveData Save(JumpSaveData data) override;
    void Load(const JumpSaveData& data) override;
};

// The ad offer for more jump-potion time (shown inside a claimed potion slot).
class JumpMorePotionSlot : public Online::PotionOfferBase<JumpMorePotionSlot, JumpValuePotion> {
  public:
    static constexpr int kPotionSeconds = 600;

    engine::Ref<JumpValuePotion> jumpValuePotion;
    engine::ui::UiEvent<> onGetPotion;

    void GetJumpValuePotion();
    void OnVideoWatched() { GetJumpValuePotion(); }
};

// The ad offer of the money potion.
class JumpCliamMoneyPotion : public Online::ClaimPotionOffer<JumpCliamMoneyPotion, JumpMoneyPotion> {
  public:
    static constexpr const char* kPotionText = "获得金币药水\n金币翻倍咯！";
};

}  // namespace Jumps
