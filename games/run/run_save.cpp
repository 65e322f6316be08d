/*
 * Keeps the run record written: a routine started on enable and stopped on disable waits one
 * interval, saves, and repeats. Game code that changes progress calls WriteRunSave instead of
 * waiting for the next cycle. Both paths catch a failed write, so play continues. The type blocks
 * at the end fix the keys under which the record is stored.
 */
#include "games/run/run_save.h"

#include <exception>

#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"

namespace Runs {

void RunSaveManager::StartAutoSave() {
    // OnEnable and a call by name can both arrive here, so a running loop is kept rather than
    // doubled. A duplicate manager starts none.
    if (AutoSaveRunning() || IsDuplicate()) return;
    if (!GetEntity() || !GetEntity()->ActiveInHierarchy()) return;
    autoSaveCoroutine = StartRoutine(AutoSave());
}

void RunSaveManager::StopAutoSave() {
    StopRoutine(autoSaveCoroutine);
    // An empty handle makes AutoSaveRunning false at once, so the next StartAutoSave goes ahead.
    autoSaveCoroutine = {};
}

// A set handle alone is not enough: the world is asked too, because a routine can end while its
// handle is still held.
bool RunSaveManager::AutoSaveRunning() const {
    engine::World* w = GetWorld();
    return autoSaveCoroutine && w && w->Routines().IsRunning(autoSaveCoroutine);
}

void RunSaveManager::AutoSaveOnce() {
    if (SavesDeferred()) return;
    try {
        Save();
        failing_ = false;
        engine::LogInfo("Run scene auto-saved.");
    } catch (const std::exception& e) {
        // The flag is tested before it is set, so only the first failure in a row gets this
        // warning.
        if (!failing_) engine::LogWarningF("RunSaveManager: the auto-save failed: {}", e.what());
        failing_ = true;
    }
}

engine::Routine RunSaveManager::AutoSave() {
    // Zero, negative and NaN intervals fall back to 10 seconds. The value is read once, so a later
    // change counts from the next start.
    const float interval = autoSaveInterval > 0.0f ? autoSaveInterval : 10.0f;
    for (;;) {
        co_await engine::WaitSeconds(interval);
        AutoSaveOnce();
    }
}

void WriteRunSave(const char* who) {
    try {
        LoadSaveSystem::SaveSystem::Save<RunSaveData>(kRunSaveName);
    } catch (const std::exception& e) {
        engine::LogErrorF("{}: the save was not written: {}", who, e.what());
    }
}

}  // namespace Runs

ENGINE_TYPE(Runs::OneTimeCollectionData, "Runs.OneTimeCollectionData") {
    type.Field("id", &Runs::OneTimeCollectionData::id).Field("isCollected", &Runs::OneTimeCollectionData::isCollected);
}

ENGINE_TYPE(Runs::RunSaveData, "Runs.RunSaveData") {
    using D = Runs::RunSaveData;
    type.Field("allSpeedValue", &D::allSpeedValue)
        .Field("respawnTimes", &D::respawnTimes)
        .Field("cups", &D::cups)
        .Field("currentLevelIndex", &D::currentLevelIndex)
        .Field("maxLevelIndex", &D::maxLevelIndex)
        .Field("oneTimeCollection", &D::oneTimeCollection)
        .Field("capsuleToyUnlock", &D::capsuleToyUnlock)
        .Field("petList", &D::petList)
        .Field("equippedPets", &D::equippedPets)
        .Field("currentShopIndex", &D::currentShopIndex)
        .Field("passTime", &D::passTime)
        .Field("onlineTime", &D::onlineTime)
        .Field("unlockedPortals", &D::unlockedPortals)
        .Field("currentTailType", &D::currentTailType)
        .Field("unlockedTailTypes", &D::unlockedTailTypes)
        .Field("onlineRewardClaimed", &D::onlineRewardClaimed)
        .Field("isDoubleSpeedValue", &D::isDoubleSpeedValue)
        .Field("speedPotionRemain", &D::speedPotionRemain);
}

ENGINE_TYPE(Runs::RunSaveManager, "Runs.RunSaveManager") {
    LoadSaveSystem::SaveManager<Runs::RunSaveData>::RegisterFields(type);
    type.Field("autoSaveInterval", &Runs::RunSaveManager::autoSaveInterval)
        .Method("StartAutoSave", &Runs::RunSaveManager::StartAutoSave)
        .Method("StopAutoSave", &Runs::RunSaveManager::StopAutoSave);
}
