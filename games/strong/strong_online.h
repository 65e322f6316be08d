#pragma once
// The strength game's online time, strength potion, online rewards and ad
// double, on the class templates of shell/online, like the run game's.
//
// StrongOnlineTime counts the whole seconds of game time spent in the Strong
// scene (saved as onlineTime, a save every 20 s of play). StrongPotion gives the
// strength attribute +100 % (group Base) while its time, counted in those
// seconds, lasts. StrongOnlinePanel holds the reward slots (StrongOnlineSlot:
// trophies, a pet and/or ten minutes of potion once the online time is
// reached), refreshed every 0.5 s; StrongOnlineRedPoint raises a bool channel
// while a slot can be claimed; StrongPassTime records the online time when its
// label is first shown. StrongAdBuff doubles the strength gain for good after a
// rewarded video (DoubleStrongPanel); StrongMorePotionSlot sells ten more
// minutes of potion for a video.
//
// Choices made here (besides those of shell/online):
// - A claim marks its slot before any grant: a slot claimed gives nothing again.
// - The ad double adds its modifier once, however often the reward arrives or
//   the save loads, and the video reward writes the save at once: the scene has
//   no timed save that would store it soon enough.
// - The potion counts from the loaded record's online time.

#include "games/jump/jump_types.h"
#include "games/jump/online.h"
#include "games/jump/pet_online_slot.h"
#include "games/run/online_bases.h"
#include "games/strong/strong_cups.h"
#include "games/strong/strong_pets.h"
#include "games/strong/strong_save.h"
#include "games/strong/strong_value.h"
#include "shell/online/attribute_boosts.h"
#include "shell/online/online_clock.h"
#include "shell/online/online_red_point.h"
#include "shell/online/potion_offer.h"
#include "shell/online/reward_panel.h"

namespace Strongs {

class StrongOnlineTime
    : public Online::OnlineClock<StrongOnlineTime, StrongSaveData, &SaveStrongIfSceneHasManager> {
  public:
    static constexpr const char* kLogName = "StrongOnlineTime";
};

class StrongPotion : public Runs::GroupedPotion<StrongPotion, StrongSaveData, StrongOnlineTime,
                                                StrongAttribute, &SaveStrongIfSceneHasManager> {
  public:
    static constexpr AttributeName kValueType = AttributeName::Strong;
    static constexpr float kBuffPercent = 1.0f;
};

class StrongAdBuff : public Runs::GroupedAdDouble<StrongAdBuff, StrongSaveData, StrongAttribute> {
  public:
    static constexpr AttributeName kValueType = AttributeName::Strong;

    // The video reward is stored at once.
    void SaveAfterVideo() { SaveStrongIfSceneHasManager("StrongAdBuff"); }
};

class DoubleStrongPanel : public Online::DoublePanelBase<StrongAdBuff> {};

inline constexpr const char* kStrongPotionText = "获得锻炼药水\n+100%";

// The video offer of ten more minutes of strength potion.
class StrongMorePotionSlot : public Runs::MorePotionSlotBase<StrongMorePotionSlot, StrongPotion> {
  public:
    static constexpr const char* kPotionText = kStrongPotionText;
};

class StrongOnlineSlot : public Jumps::TrophyPetSlotOf<StrongOnlineSlot, StrongOnlineTime, StrongPetBackpack,
                                                       StrongCupManager, StrongPotion, &SaveStrongIfSceneHasManager> {
  public:
    static constexpr const char* kLogName = "StrongOnlineSlot";
    static constexpr const char* kPotionText = kStrongPotionText;

    void ShowPrompt(const char* message, float seconds) { ShowStrongPrompt(*this, message, seconds); }
};

class StrongOnlinePanel : public Runs::PotionOfferPanel<StrongOnlinePanel, StrongSaveData, StrongOnlineSlot,
                                                        Jumps::JumpOnlineRewardList, StrongMorePotionSlot> {
  public:
    static constexpr const char* kLogName = "StrongOnlinePanel";
    static constexpr const char* kSlotName = "StrongOnlineSlot";
};

class StrongOnlineRedPoint : public Online::RedPointTriggerBase<StrongOnlinePanel> {};

class StrongPassTime : public Online::PassTimeBase<StrongPassTime, StrongSaveData, StrongOnlineTime,
                                                   &SaveStrongIfSceneHasManager> {
  public:
    static constexpr const char* kLogName = "StrongPassTime";
};

}  // namespace Strongs
