#pragma once
// The strength scene's save record, stored under "StrongSave", and its save
// manager.
//
// StrongSaveData holds the fields of every part of the strength game in their
// fixed key order; a stored object that lacks a key keeps the default below.
// The manager has no timed save of its own: the base class saves when the
// scene ends and when the game closes (never before the first load), so the
// strength lifted since the last save point is kept when the player leaves.

#include <cstdint>
#include <string>
#include <vector>

#include "core/save/save_manager.h"
#include "games/jump/jump_save.h"
#include "games/jump/jump_types.h"
#include "games/strong/strong_types.h"

namespace Strongs {

struct StrongSaveData {
    std::int64_t allStrongValue = 0;
    int respawnTimes = 1;
    int cups = 0;
    TailType currentTailType = TailType::None;
    std::vector<TailType> unlockedTailTypes;
    int currentShopIndex = 0;
    std::vector<Jumps::JumpPetEnum> petList;
    std::vector<Jumps::JumpPetEnum> equippedPets;
    std::vector<Jumps::UnlockStates> capsuleToyUnlock;  // StrongCapsuleSL::UnlockStates
    int maxLevelIndex = 0;
    std::vector<OneTimeCollectionData> oneTimeCollection;
    bool isDoubleSpeedValue = false;
    std::int64_t onlineTime = 0;
    std::int64_t passTime = 0;
    std::vector<int> onlineRewardClaimed;
    std::int64_t speedPotionRemain = 0;
    std::vector<int> unlockedPortals;
};

inline constexpr const char* kStrongSaveName = "StrongSave";

class StrongSaveManager : public LoadSaveSystem::SaveManager<StrongSaveData> {
  public:
    std::string SaveFileName() const override { return kStrongSaveName; }
};

// Writes the strength save. A failure (no manager, storage error) is logged as
// "<who>: ..." and the game goes on; the in-memory state stays.
void WriteStrongSave(const char* who);

}  // namespace Strongs
