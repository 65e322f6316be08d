#pragma once
// The Slide game's save object and its scene save manager.
//
// SlideSaveData is one JSON object stored under the save name "SlideSceneSave";
// its fields, in declaration order, are the keys of that object. A stored object
// that lacks a key leaves that field at the default below.

#include <cstdint>
#include <string>
#include <vector>

#include "core/save/save_manager.h"
#include "games/slide/slide_types.h"

namespace Slides {

// The pets already drawn at one capsule machine.
struct UnlockStates {
    int index = 0;
    std::vector<PetEnum> unlockList;
};

struct SlideSaveData {
    int money = 0;
    std::vector<ShopItemType> playerItems;
    int currentArmIndex = -1;
    std::vector<UnlockStates> capsuleToyUnlock;
    std::vector<PetEnum> petList;
    std::vector<PetEnum> equippedPets;
    std::int64_t onlineTime = 0;
    std::vector<int> onlineRewardClaimed;
    std::int64_t moneyPotionRemain = 0;
    std::int64_t speedPotionRemain = 0;
    std::int64_t passTime = 0;
};

inline constexpr const char* kSlideSaveName = "SlideSceneSave";

class SlideSaveManager : public LoadSaveSystem::SaveManager<SlideSaveData> {
  public:
    std::string SaveFileName() const override { return kSlideSaveName; }
};

// Writes the Slide save: a fresh save object built from every saveable
// component. A failure (no manager, storage error) is logged as
// "<who>: ..." and the game goes on; the in-memory state stays.
void WriteSlideSave(const char* who);

}  // namespace Slides
