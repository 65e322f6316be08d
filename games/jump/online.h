#pragma once
// The Jump game's online time and online-reward panel.
//
// JumpOnLineManager counts the whole seconds of game time spent in the Jump
// scene (`onlineTime`, saved in JumpSaveData, separate from the Slide game's),
// and saves every 20 s of play. The same seconds run the Jump potions.
//
// JumpOnlinePanel holds the reward slots below `slotsParent`; a JumpOnlineSlot
// unlocks at `requiredOnlineTime` and gives coin items to the player's
// inventory, a pet and/or ten minutes of jump potion, once; every grant is
// followed by a save. A slot is claimed exactly when its button is not
// interactable; the claims are saved as slot indices. JumpRedPointTrigger
// raises a bool channel on every panel refresh (every 0.5 s while the panel's
// object is active). JumpPassTime records, once, the online time at which its
// label is first shown.
//
// Choices made here (as in the Slide game's online.h):
// - A claim marks the slot claimed before any reward is granted; a slot already
//   claimed, or without a button to mark, grants nothing.
// - The panel gathers (and, with a reward list, builds) its slots when first
//   needed, so a Load or Save that comes before its start step finds them.
//   Saved indices that match no slot are kept in the save.
// - JumpPassTime records at the first frame after it is shown and not before
//   the scene's save has loaded.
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
#include "games/jump/jump_save.h"
#include "games/jump/jump_types.h"
#include "shell/items/inventory.h"
#include "shell/items/item_so.h"
#include "shell/online/online_clock.h"
#include "shell/online/online_red_point.h"
#include "shell/online/online_slot.h"
#include "shell/online/reward_panel.h"
#include "ui/widgets/reward_display.h"

namespace Jumps {

// Runs the scene save manager's Save() when the scene has one; silent otherwise.
void SaveJumpIfSceneHasManager(const char* who);

class JumpOnLineManager
    : public Online::OnlineClock<JumpOnLineManager, JumpSaveData, &SaveJumpIfSceneHasManager> {
  public:
    static constexpr const char* kLogName = "JumpOnLineManager";
};

class JumpOnlineSlot : public Online::OnlineSlotBase<JumpOnlineSlot, JumpOnLineManager, JumpPetEnum,
                                                     &SaveJumpIfSceneHasManager> {
  public:
    static constexpr const char* kLogName = "JumpOnlineSlot";
    static constexpr const char* kPotionText = "获得跳跃力药水\n跳跃力翻倍咯！";
    static constexpr JumpPetEnum kLastPet = JumpPetEnum::Robox;
    static constexpr bool kSaveEachGrant = true;  // coin items, pet and potion each saved at once

    engine::Ref<Items::Inventory> inventory;
    engine::AssetRef<Items::ItemSO> itemData;

  private:
    friend OnlineSlotBase;
    void ShowPrompt(const char* message, float seconds);
    bool FindPetPicture(JumpPetEnum pet, engine::AssetRef<engine::ui::Sprite>& icon, std::string& name) const;
    void AddCoins();
    void AddPet(::UI::IAppearance* appearance);
    void AddPotionTime(int seconds);
};

struct JumpOnlineReward {
    std::int64_t requiredOnlineTime = 0;
    int coin = 0;
    JumpPetEnum petReward = JumpPetEnum::None;
    bool potion = false;
};

// The reward slots of a panel, in panel order ("Jumps.JumpOnlineRewardList").
class JumpOnlineRewardList : public engine::Asset {
  public:
    std::vector<JumpOnlineReward> rewards;
};

class JumpOnlinePanel
    : public Online::RewardPanelBase<JumpOnlinePanel, JumpSaveData, JumpOnlineSlot, JumpOnlineRewardList> {
  public:
    static constexpr const char* kLogName = "JumpOnlinePanel";
    static constexpr const char* kSlotName = "JumpOnlineSlot";

    // Given to every slot built from the list, with the references of the base.
    engine::Ref<Items::Inventory> inventory;
    engine::AssetRef<Items::ItemSO> itemData;

    void OnSlotBuilt(JumpOnlineSlot* slot, engine::Entity* built);
    void OnClaimLoaded(JumpOnlineSlot* slot);
};

class JumpRedPointTrigger : public Online::RedPointTriggerBase<JumpOnlinePanel> {};

class JumpPassTime
    : public Online::PassTimeBase<JumpPassTime, JumpSaveData, JumpOnLineManager, &SaveJumpIfSceneHasManager> {
  public:
    static constexpr const char* kLogName = "JumpPassTime";
};

}  // namespace Jumps
