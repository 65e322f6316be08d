#pragma once
// The Slide game's two timed boosts and their widgets.
//
// MoneyPotion multiplies the money multiplier by 1.5 and SpeedPotion the
// climbing strength AddSpeed by 1.2 while time remains. Their time is counted
// in online seconds (OnlineTimeManager): every counted second takes the seconds
// passed off the remaining time, publishes what is left on
// `onPotionRemainingChanged` (an int64 channel, also at 0) and sets the buff.
// Time comes from rewarded videos (CliamMoneyPotion, MorePotionSlot) and the
// online reward slots, 600 s each, and adds to what remains.
// PotionUI shows the remaining time (hidden and click-through at 0);
// PotionOnOther shows a marker object while time remains.
//
// Choices made here:
// - Load takes the online time the countdown starts from out of the loaded save
//   record itself, so it doesn't matter whether the online clock has loaded yet.
// - The video offers take the scene's potion when theirs is not set (a slot
//   built from a template can't refer to it).
// - An attribute set after the creation step gets the buff at the next
//   counted second (or grant).
// - A negative remaining time from a damaged save is read as 0 (logged), and a
//   grant of 0 or fewer seconds is refused (logged): it would shorten a potion.

#include <cstdint>

#include "character/attributes/buff_attribute.h"
#include "core/events/event_so.h"
#include "core/save/save_interfaces.h"
#include "engine/asset.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "games/slide/economy.h"
#include "games/slide/online.h"
#include "games/slide/slide_save.h"
#include "games/slide/slide_types.h"
#include "shell/online/potion_offer.h"
#include "shell/online/potion_timer.h"
#include "ui/widgets/panel_appear.h"
#include "ui/widgets/reward_display.h"

namespace Slides {

// v x (1 + addition); last in its attribute's chain.
template <SlideAttribute A>
class PotionBuff : public Characters::IBuff<SlideAttribute> {
  public:
    float addition = 0.5f;
    SlideAttribute BuffType() const override { return A; }
    float BuffEffect(float value) override { return value * (1.0f + addition); }
    int Priority() const override { return -100; }
};
using MoneyPotionBuff = PotionBuff<SlideAttribute::MoneyMultiplier>;
using SpeedPotionBuff = PotionBuff<SlideAttribute::AddSpeed>;

// What both potions share: the remaining time and its countdown in online seconds.
class PotionBase : public Online::PotionTimer<OnlineTimeManager, &SaveIfSceneHasManager> {
  protected:
    PotionBase() = default;
    bool created_ = false;
};

// A potion whose buff (strength `addition` while time remains, 0 after) joins
// the attribute Derived::Boosted() names; its time is saved in the record's `Saved`.
template <class Derived, class Attr, class Buff, std::int64_t SlideSaveData::*Saved>
class AttributeBuffPotion : public PotionBase,
                            public LoadSaveSystem::ISaveable<SlideSaveData>,
                            public LoadSaveSystem::ILoadable<SlideSaveData> {
  public:
    Buff potionBuff;

    void OnCreate() override;
    void OnDestroy() override;
    void RefreshPotionBuff() override;
    SlideSaveData Save(SlideSaveData data) override;
    void Load(const SlideSaveData& data) override;

  protected:
    AttributeBuffPotion() = default;

  private:
    engine::Ref<Attr> buffed_;
    engine::Ref<Attr> tried_;  // the attribute last given the buff
};

class MoneyPotion;
class SpeedPotion;
extern template class AttributeBuffPotion<MoneyPotion, MoneyMultiplier, MoneyPotionBuff,
                                          &SlideSaveData::moneyPotionRemain>;
extern template class AttributeBuffPotion<SpeedPotion, AddSpeed, SpeedPotionBuff, &SlideSaveData::speedPotionRemain>;

class MoneyPotion
    : public AttributeBuffPotion<MoneyPotion, MoneyMultiplier, MoneyPotionBuff, &SlideSaveData::moneyPotionRemain> {
  public:
    static constexpr float kAddition = 0.5f;

    engine::Ref<MoneyMultiplier> moneyMultiplier;

    MoneyMultiplier* Boosted() const { return moneyMultiplier.Get(); }
};

class SpeedPotion : public AttributeBuffPotion<SpeedPotion, AddSpeed, SpeedPotionBuff, &SlideSaveData::speedPotionRemain> {
  public:
    static constexpr float kAddition = 0.2f;

    engine::Ref<AddSpeed> addSpeed;

    AddSpeed* Boosted() const { return addSpeed.Get(); }
};

// The ad offer for more speed-potion time (shown inside a claimed potion slot).
class MorePotionSlot : public Online::PotionOfferBase<MorePotionSlot, SpeedPotion> {
  public:
    static constexpr int kPotionSeconds = 600;

    engine::Ref<SpeedPotion> speedPotion;
    engine::ui::UiEvent<> onGetPotion;

    void GetSpeedPotion();
    void OnVideoWatched() { GetSpeedPotion(); }
};

// The ad offer of the money potion.
class CliamMoneyPotion : public Online::ClaimPotionOffer<CliamMoneyPotion, MoneyPotion> {
  public:
    static constexpr const char* kPotionText = "获得金币药水\n+50%";
};

// Shows `onCoin` exactly while the potion has time left.
class PotionOnOther : public engine::Component {
  public:
    engine::AssetRef<EventSystems::EventSO> onPotionRemainingChanged;
    engine::Ref<engine::Entity> onCoin;

    void OnStart() override;
    void OnDestroy() override;
    void PotionRemainingHandler(std::int64_t remaining);

  private:
    engine::AssetRef<EventSystems::EventSO> subscribed_;
};

// The remaining-time label; invisible and click-through while no time remains.
class PotionUI : public engine::Component {
  public:
    engine::AssetRef<EventSystems::EventSO> onPotionRemainingChanged;
    engine::Ref<engine::ui::Text> remainingTimeText;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;

    void OnCreate() override;
    void OnDestroy() override;
    void UpdateUIText(std::int64_t remainingSeconds);

  private:
    engine::AssetRef<EventSystems::EventSO> subscribed_;
};

}  // namespace Slides
