#pragma once
// The run game's online time, speed potion, online rewards and ad double, on
// the class templates of shell/online.
//
// RunOnLineTime counts the whole seconds of game time spent in the Run scene
// (saved as onlineTime, a save every 20 s of play). RunSpeedPotion gives the
// speed attribute +50 % (group Base) while its time, counted in those seconds,
// lasts. RunOnlinePanel holds the reward slots (RunOnlineSlot: trophies, a pet
// and/or ten minutes of potion once the online time is reached), refreshed
// every 0.5 s; RunOnlineRedPointTrigger raises a bool channel while a slot can
// be claimed; RunPassTime records the online time when its label is first
// shown. RunAdBuff doubles the speed for good after a rewarded video
// (DoubleSpeedPanel); RunMorePotionSlot sells ten more minutes of potion for a
// video.
//
// Choices made here (besides those of shell/online):
// - A claim marks its slot before any grant: a slot claimed gives nothing again.
// - The ad double adds its modifier once, however often the reward arrives or
//   the save loads; it saves with the scene's next save.
// - The potion counts from the loaded record's online time.

#include <cstdint>
#include <string>

#include "engine/world.h"
#include "games/jump/capsules.h"
#include "games/jump/jump_types.h"
#include "games/jump/online.h"
#include "games/jump/pet_online_slot.h"
#include "games/jump/pets.h"
#include "games/run/cups.h"
#include "games/run/online_bases.h"
#include "games/run/pets.h"
#include "games/run/run_save.h"
#include "games/run/speed_hud.h"
#include "games/run/speed_points.h"
#include "shell/online/attribute_boosts.h"
#include "shell/online/online_clock.h"
#include "shell/online/online_red_point.h"
#include "shell/online/online_slot.h"
#include "shell/online/potion_offer.h"
#include "shell/online/reward_panel.h"

namespace Runs {

// The run game's trophy-and-pet reward slot: the shared slot with the run prompt.
template <class Derived, class Clock, class Backpack, class Cups, class Potion, Online::SaveWriter Save>
class TrophyPetSlot : public Jumps::TrophyPetSlotOf<Derived, Clock, Backpack, Cups, Potion, Save> {
  public:
    void ShowPrompt(const char* message, float seconds) { ShowRunPrompt(*this, message, seconds); }

  protected:
    TrophyPetSlot() = default;
};

class RunOnLineTime : public Online::OnlineClock<RunOnLineTime, RunSaveData, &SaveRunIfSceneHasManager> {
  public:
    static constexpr const char* kLogName = "RunOnLineTime";
};

class RunSpeedPotion : public GroupedPotion<RunSpeedPotion, RunSaveData, RunOnLineTime, SpeedAttribute,
                                            &SaveRunIfSceneHasManager> {
  public:
    static constexpr AttributeName kValueType = AttributeName::Speed;
    static constexpr float kBuffPercent = 0.5f;
};

class RunAdBuff : public GroupedAdDouble<RunAdBuff, RunSaveData, SpeedAttribute> {
  public:
    static constexpr AttributeName kValueType = AttributeName::Speed;
};

class DoubleSpeedPanel : public Online::DoublePanelBase<RunAdBuff> {};

// The video offer of ten more minutes of speed potion.
class RunMorePotionSlot : public MorePotionSlotBase<RunMorePotionSlot, RunSpeedPotion> {
  public:
    static constexpr const char* kPotionText = "获得加速药水\n+50%";
};

class RunOnlineSlot : public TrophyPetSlot<RunOnlineSlot, RunOnLineTime, RunPetBackpack, CupManager, RunSpeedPotion,
                                           &SaveRunIfSceneHasManager> {
  public:
    static constexpr const char* kLogName = "RunOnlineSlot";
    static constexpr const char* kPotionText = "获得加速药水\n+50%";
};

class RunOnlinePanel : public PotionOfferPanel<RunOnlinePanel, RunSaveData, RunOnlineSlot,
                                               Jumps::JumpOnlineRewardList, RunMorePotionSlot> {
  public:
    static constexpr const char* kLogName = "RunOnlinePanel";
    static constexpr const char* kSlotName = "RunOnlineSlot";
};

class RunOnlineRedPointTrigger : public Online::RedPointTriggerBase<RunOnlinePanel> {};

class RunPassTime
    : public Online::PassTimeBase<RunPassTime, RunSaveData, RunOnLineTime, &SaveRunIfSceneHasManager> {
  public:
    static constexpr const char* kLogName = "RunPassTime";
};

}  // namespace Runs
