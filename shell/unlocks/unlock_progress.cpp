/*
 * Turns a level number into locked and unlocked objects and answers what the next step costs.
 * SetLevel drives the objects first, then stores the level, then raises OnLevelChanged. The two
 * price queries read the stored level, so they speak of the step that follows it.
 */
#include "shell/unlocks/unlock_progress.h"

#include <cmath>

#include "engine/log.h"
#include "engine/types.h"

namespace Unlocks {

void UnlockProgress::SetLevel(int value) {
    if (value < 0) {
        engine::LogWarning("CurrentLevel cannot be less than 0.");
        return;
    }
    // Copy: an unlock listener may change the list.
    auto list = unlocks;
    for (std::size_t i = 0; i < list.size(); ++i) {
        UnlockObject* u = list[i].Get();
        if (!u) continue;
        // An object listed twice counts at its first place.
        std::size_t first = i;
        // With the list A, B, A and level 1, the last entry finds A at place 0 and unlocks it
        // again; by its own place 2 it would lock what the first entry opened.
        for (std::size_t j = 0; j < i; ++j)
            if (list[j].Get() == u) {
                first = j;
                break;
            }
        if (static_cast<long long>(first) < value)
            u->Unlock();
        else
            u->Lock();
    }
    // Stored after the loop, so an Unlock or Lock listener still reads the old level, while an
    // OnLevelChanged listener reads the new one.
    level = value;
    OnLevelChanged(value);
}

int UnlockProgress::GetUnlockCost() const {
    if (!UnlockItemData) {
        engine::LogWarning("UnlockItemData is not assigned.");
        return -1;
    }
    return UpgradeDatas::RoundHalfEven(UnlockItemData->GetValue(level), -1);
}

bool UnlockProgress::CanUnlock() const {
    if (!UnlockItemData) {
        engine::LogWarning("UnlockItemData is not assigned.");
        return false;
    }
    // A price of 0 counts as a step that can be taken; the -1 for a missing step does not.
    return UnlockItemData->GetValue(level) >= 0.0f;
}

}  // namespace Unlocks

ENGINE_TYPE(Unlocks::UnlockProgress, "Unlocks.UnlockProgress") {
    type.Base<engine::Component>()
        .Field("progressName", &Unlocks::UnlockProgress::progressName)
        .Field("UnlockItemData", &Unlocks::UnlockProgress::UnlockItemData)
        .Field("level", &Unlocks::UnlockProgress::level)
        .Field("unlocks", &Unlocks::UnlockProgress::unlocks)
        .Method("SetLevel", &Unlocks::UnlockProgress::SetLevel)
        .Method("GetUnlockCost", &Unlocks::UnlockProgress::GetUnlockCost)
        .Method("CanUnlock", &Unlocks::UnlockProgress::CanUnlock);
}
