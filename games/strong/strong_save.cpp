/*
 * Writes the strength save on request and registers the record's fields with their storage keys.
 * Game code calls WriteStrongSave with its own name, which serves only to label the log line on
 * failure.
 */
#include "games/strong/strong_save.h"

#include <exception>

#include "engine/log.h"
#include "engine/types.h"

namespace Strongs {

void WriteStrongSave(const char* who) {
    // Exceptions stop here, so callers get no sign of a failed write and must not rely on it
    // having succeeded.
    try {
        LoadSaveSystem::SaveSystem::Save<StrongSaveData>(kStrongSaveName);
    } catch (const std::exception& e) {
        engine::LogErrorF("{}: the save was not written: {}", who, e.what());
    }
}

}  // namespace Strongs

ENGINE_TYPE(Strongs::StrongSaveData, "Strongs.StrongSaveData") {
    using D = Strongs::StrongSaveData;
    // These strings are the keys in stored saves. Renaming one makes existing saves lack that key,
    // so the field falls back to its default and the player's stored value is not read.
    type.Field("allStrongValue", &D::allStrongValue)
        .Field("respawnTimes", &D::respawnTimes)
        .Field("cups", &D::cups)
        .Field("currentTailType", &D::currentTailType)
        .Field("unlockedTailTypes", &D::unlockedTailTypes)
        .Field("currentShopIndex", &D::currentShopIndex)
        .Field("petList", &D::petList)
        .Field("equippedPets", &D::equippedPets)
        .Field("capsuleToyUnlock", &D::capsuleToyUnlock)
        .Field("maxLevelIndex", &D::maxLevelIndex)
        .Field("oneTimeCollection", &D::oneTimeCollection)
        .Field("isDoubleSpeedValue", &D::isDoubleSpeedValue)
        .Field("onlineTime", &D::onlineTime)
        .Field("passTime", &D::passTime)
        .Field("onlineRewardClaimed", &D::onlineRewardClaimed)
        .Field("speedPotionRemain", &D::speedPotionRemain)
        .Field("unlockedPortals", &D::unlockedPortals);
}

ENGINE_TYPE(Strongs::StrongSaveManager, "Strongs.StrongSaveManager") {
    LoadSaveSystem::SaveManager<Strongs::StrongSaveData>::RegisterFields(type);
}
