/*
 * Keeps the unlock progressions by name and moves their levels to and from a save object.
 * Registration fills a map for the lookup and order_ for the sequence; the two grow together, so
 * each name in order_ has an entry in the map. Load and SaveInto both go through Find, which gives
 * nullptr once a progression has been destroyed, and such a one is skipped.
 */
#include "shell/unlocks/unlock_manager.h"

#include <set>

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"

namespace Unlocks {

void UnlockManager::OnCreate() {
    SingletonMono::OnCreate();
    if (!GetEntity()) return;
    for (UnlockProgress* p : GetEntity()->GetComponentsInChildren<UnlockProgress>(true))
        RegisterUnlockValue(p);
}

void UnlockManager::RegisterUnlockValue(UnlockProgress* unlockProgress) {
    if (!unlockProgress) return;
    const std::string& name = unlockProgress->progressName;
    if (name.empty()) {
        // A nameless progression could neither be saved nor found again.
        engine::LogWarning("UnlockManager: the UnlockProgress on '" + unlockProgress->Name() +
                           "' has no progressName and is not registered.");
        return;
    }
    // The first progression keeps the name. Without this return order_ would hold the name twice
    // and SaveInto would write two records for it.
    if (unlockValueSaveDatas.count(name)) {
        engine::LogWarning("UnlockManager 已经包含名为 '" + name + "' 的 UnlockValue。");
        return;
    }
    unlockValueSaveDatas.emplace(name, engine::Ref<UnlockProgress>(unlockProgress));
    order_.push_back(name);
}

UnlockProgress* UnlockManager::Find(const std::string& name) const {
    auto it = unlockValueSaveDatas.find(name);
    return it != unlockValueSaveDatas.end() ? it->second.Get() : nullptr;
}

void UnlockManager::Load(ILockData* data) {
    if (!data) return;
    // Collects the names the save mentions, so that the loop at the end can tell which
    // progressions it left out.
    std::set<std::string> seen;
    if (const std::vector<UnlockSaveData>* list = data->UnlockValueSaveDatas()) {
        auto entries = *list;  // a level listener may touch the save object
        for (const auto& entry : entries) {
            if (entry.progressName.empty()) continue;
            seen.insert(entry.progressName);
            if (UnlockProgress* p = Find(entry.progressName))
                p->SetLevel(entry.level);
            else
                engine::LogWarning("找不到名为 '" + entry.progressName + "' 的 UnlockValue。");
        }
    }
    // Also reached when the save has no list: seen is then empty and each registered progression
    // goes to level 0, so no level from an earlier save stays behind.
    for (const auto& name : order_)
        if (!seen.count(name))
            if (UnlockProgress* p = Find(name)) p->SetLevel(0);
}

void UnlockManager::SaveInto(ILockData& data) {
    std::vector<UnlockSaveData>* list = data.UnlockValueSaveDatas();
    if (!list) {
        engine::LogWarning("UnlockManager: the save object has no unlock list; levels not saved.");
        return;
    }
    // Emptied first, so saving twice into one object doesn't double the records.
    list->clear();
    for (const auto& name : order_)
        if (UnlockProgress* p = Find(name)) list->push_back({name, p->level});
}

}  // namespace Unlocks

ENGINE_TYPE(Unlocks::UnlockSaveData, "Unlocks.UnlockSaveData") {
    type.Field("progressName", &Unlocks::UnlockSaveData::progressName)
        .Field("level", &Unlocks::UnlockSaveData::level);
}

ENGINE_TYPE(Unlocks::UnlockManager, "Unlocks.UnlockManager") {
    type.Base<engine::Component>();
}
