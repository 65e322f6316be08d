/*
 * Writes the Slide save on request and registers the save types' fields with the engine. The
 * registered fields decide what a stored record holds.
 */
#include "games/slide/slide_save.h"

#include <exception>
#include <memory>

#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"

namespace Slides {

// Saves under the same name constant that SlideSaveManager returns, so both mean one record. Only
// std::exception is caught; anything else thrown reaches the caller.
void WriteSlideSave(const char* who) {
    try {
        LoadSaveSystem::SaveSystem::Save<SlideSaveData>(kSlideSaveName);
    } catch (const std::exception& e) {
        engine::LogErrorF("{}: the save was not written: {}", who, e.what());
    }
}

}  // namespace Slides

ENGINE_TYPE(Slides::UnlockStates, "Slides.UnlockStates") {
    type.Field("index", &Slides::UnlockStates::index).Field("unlockList", &Slides::UnlockStates::unlockList);
}

// These names are the stored keys. Renaming one makes existing saves lack that key, so the field
// falls back to its default.
ENGINE_TYPE(Slides::SlideSaveData, "Slides.SlideSaveData") {
    using D = Slides::SlideSaveData;
    type.Field("money", &D::money)
        .Field("playerItems", &D::playerItems)
        .Field("currentArmIndex", &D::currentArmIndex)
        .Field("capsuleToyUnlock", &D::capsuleToyUnlock)
        .Field("petList", &D::petList)
        .Field("equippedPets", &D::equippedPets)
        .Field("onlineTime", &D::onlineTime)
        .Field("onlineRewardClaimed", &D::onlineRewardClaimed)
        .Field("moneyPotionRemain", &D::moneyPotionRemain)
        .Field("speedPotionRemain", &D::speedPotionRemain)
        .Field("passTime", &D::passTime);
}

ENGINE_TYPE(Slides::SlideSaveManager, "Slides.SlideSaveManager") {
    LoadSaveSystem::SaveManager<Slides::SlideSaveData>::RegisterFields(type);
}
