/*
 * Looks up the ISave component on the configured object once, at creation, and forwards later
 * Save() calls to it, so callers need no save type.
 */
#include "core/save/save_this_scene.h"

#include "engine/log.h"
#include "engine/types.h"

namespace LoadSaveSystem {

void SaveThisScene::OnCreate() {
    SingletonMono::OnCreate();
    engine::Entity* holder = sceneSaveManager.Get();
    save.Reset(holder ? holder->GetComponent<ISave>() : nullptr);
    if (!save) engine::LogWarning("SaveThisScene: sceneSaveManager does not have a component that implements ISave.");
}

void SaveThisScene::Save() {
    // Resolved on each call, as the component may have been destroyed since creation.
    ISave* s = save.Get();
    if (!s) {
        engine::LogWarning("SaveThisScene: No ISave component found to perform save operation.");
        return;
    }
    s->Save();
}

}  // namespace LoadSaveSystem

// `save` isn't registered, because OnCreate derives it from sceneSaveManager.
ENGINE_TYPE(LoadSaveSystem::SaveThisScene, "LoadSaveSystem.SaveThisScene") {
    type.Base<engine::Component>()
        .Field("sceneSaveManager", &LoadSaveSystem::SaveThisScene::sceneSaveManager)
        .Method("Save", &LoadSaveSystem::SaveThisScene::Save);
}
