#pragma once
// SaveThisScene: saves the scene for code that doesn't know its save type. Its
// field "sceneSaveManager" names the object holding the scene's save manager.

#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "engine/entity.h"
#include "engine/object.h"

namespace LoadSaveSystem {

class SaveThisScene : public core::SingletonMono<SaveThisScene> {
public:
    engine::Ref<engine::Entity> sceneSaveManager;
    engine::Ref<ISave> save;

    void OnCreate() override;
    // Save() of the scene's save manager; a warning when there is none.
    void Save();
};

}  // namespace LoadSaveSystem
