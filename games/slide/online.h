#pragma once
// The Slide game's online time and the online-reward panel.
//
// OnlineTimeManager counts the whole seconds of game time the player spends in
// the scene (its `onlineTime`, saved), and writes the save every 20 s of play.
// The online seconds are also the clock of the potions (potions.h).
//
// OnlinePanel holds the reward slots below `slotsParent`; each OnlineSlot
// unlocks at its `requiredOnlineTime` and gives money, a pet and/or ten minutes
// of speed potion once. A slot is claimed exactly when its button is not
// interactable; the claimed slots are saved by their index under the panel.
// OnlineRedPointTrigger raises a bool channel on every panel refresh (every
// 0.5 s while the panel's object is active): true while some slot reads "领取".
// PassTime records, once, the online time at which its label is first shown.
//
// Choices made here:
// - A claim marks the slot claimed (button off) before any reward is granted,
//   and a slot already claimed grants nothing, also when GetReward is called
//   by name. A slot without a button can't be marked, so it grants nothing.
// - The panel gathers its slots when first needed: at its start step, or in a
//   Load or Save that comes first (the panel's object may still be inactive when
//   the save loads). Saved indices that match no slot are kept in the save.
//   With a reward list, the slots are built from it first (the design data
//   lives in content/assets/slide/online/).
// - PassTime records at the first frame after it is shown, and not before the
//   scene's save has loaded: it never reads or writes the unloaded progress.
// - A negative online time from a damaged save is read as 0 (logged).

#include <cstdint>
#include <string>
#include <vector>

#include "core/events/event_so.h"
#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "engine/asset.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "games/slide/slide_save.h"
#include "games/slide/slide_types.h"
#include "shell/online/online_clock.h"
#include "shell/online/online_red_point.h"
#include "shell/online/online_slot.h"
#include "shell/online/reward_panel.h"
#include "ui/widgets/reward_display.h"

namespace Slides {

// Writes the Slide save when the scene has a save manager; silent otherwise.
void SaveIfSceneHasManager(const char* who);

class OnlineTimeManager
    : public Online::OnlineClock<OnlineTimeManager, SlideSaveData, &SaveIfSceneHasManager> {
  public:
    static constexpr const char* kLogName = "OnlineTimeManager";
};

class OnlineSlot
    : public Online::OnlineSlotBase<OnlineSlot, OnlineTimeManager, PetEnum, &SaveIfSceneHasManager> {
  public:
    static constexpr const char* kLogName = "OnlineSlot";
    static constexpr const char* kPotionText = "获得加速药水\n+20%";
    static constexpr PetEnum kLastPet = PetEnum::Robox;
    static constexpr bool kSaveEachGrant = false;  // money added, one save per claim

  private:
    friend OnlineSlotBase;
    void ShowPrompt(const char* message, float seconds);
    bool FindPetPicture(PetEnum pet, engine::AssetRef<engine::ui::Sprite>& icon, std::string& name) const;
    void AddCoins();
    void AddPet(::UI::IAppearance* appearance);
    void AddPotionTime(int seconds);
};

// The design data of one reward slot.
struct OnlineReward {
    std::int64_t requiredOnlineTime = 0;
    int coin = 0;
    PetEnum petReward = PetEnum::None;
    bool potion = false;
};

// The reward slots of a panel, in panel order ("Slides.OnlineRewardList").
class OnlineRewardList : public engine::Asset {
  public:
    std::vector<OnlineReward> rewards;
};

class OnlinePanel : public Online::RewardPanelBase<OnlinePanel, SlideSaveData, OnlineSlot, OnlineRewardList> {
  public:
    static constexpr const char* kLogName = "OnlinePanel";
    static constexpr const char* kSlotName = "OnlineSlot";

    void OnSlotBuilt(OnlineSlot* slot, engine::Entity* built);
    void OnClaimLoaded(OnlineSlot* slot);
};

class OnlineRedPointTrigger : public Online::RedPointTriggerBase<OnlinePanel> {};

class PassTime
    : public Online::PassTimeBase<PassTime, SlideSaveData, OnlineTimeManager, &SaveIfSceneHasManager> {
  public:
    static constexpr const char* kLogName = "PassTime";
};

}  // namespace Slides
