#pragma once
// The run scene's save record, stored under "RunSceneSave", and its save
// manager with the auto-save every `autoSaveInterval` seconds.
//
// RunSaveData holds the fields of every part of the run game in their fixed
// key order; a stored object that lacks a key keeps the default below. The
// manager of the base class also saves when the scene ends and when the game
// closes (never before the first load).
//
// Choices made here:
// - An auto-save that fails logs one warning for a run of failures (the next
//   success ends the run); the loop goes on.
// - An auto-save while the first load is still pending writes nothing and logs
//   nothing (the base defers it until the load).

#include <cstdint>
#include <string>
#include <vector>

#include "core/save/save_interfaces.h"
#include "core/save/save_manager.h"
#include "engine/routine.h"
#include "games/jump/jump_save.h"
#include "games/jump/jump_types.h"
#include "games/run/run_types.h"

namespace Runs {

// One capsule machine's drawn pets; the record the pet classes of the jump
// game keep per machine.
using RunCapsuleUnlockStates = Jumps::UnlockStates;

struct RunSaveData {
    int allSpeedValue = 0;
    int respawnTimes = 1;
    int cups = 0;
    int currentLevelIndex = 0;
    int maxLevelIndex = 0;
    std::vector<OneTimeCollectionData> oneTimeCollection;
    std::vector<RunCapsuleUnlockStates> capsuleToyUnlock;
    std::vector<Jumps::JumpPetEnum> petList;
    std::vector<Jumps::JumpPetEnum> equippedPets;
    int currentShopIndex = 0;
    std::int64_t passTime = 0;
    std::int64_t onlineTime = 0;
    std::vector<int> unlockedPortals;
    TailType currentTailType = TailType::None;
    std::vector<TailType> unlockedTailTypes;
    std::vector<int> onlineRewardClaimed;
    bool isDoubleSpeedValue = false;
    std::int64_t speedPotionRemain = 0;
};

inline constexpr const char* kRunSaveName = "RunSceneSave";

class RunSaveManager : public LoadSaveSystem::SaveManager<RunSaveData> {
  public:
    float autoSaveInterval = 10.0f;
    engine::RoutineHandle autoSaveCoroutine;

    std::string SaveFileName() const override { return kRunSaveName; }
    void OnEnable() override { StartAutoSave(); }
    void OnDisable() override { StopAutoSave(); }

    void StartAutoSave();
    void StopAutoSave();
    bool AutoSaveRunning() const;
    // One cycle of the auto-save: writes the record (unless the first load is
    // still pending) and reports a failure once per run of failures.
    void AutoSaveOnce();

  private:
    engine::Routine AutoSave();
    bool failing_ = false;
};

// Writes the run save. A failure (no manager, storage error) is logged as
// "<who>: ..." and the game goes on; the in-memory state stays.
void WriteRunSave(const char* who);

}  // namespace Runs
