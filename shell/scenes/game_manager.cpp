/*
 * Makes its object persistent, then initialises the listed managers.
 */
#include "shell/scenes/game_manager.h"

#include "engine/entity.h"
#include "engine/types.h"
#include "engine/world.h"

namespace Managers {

void GameManager::OnCreate() {
    // Done before any Initialize runs, so a manager that starts a scene load can't lose this
    // object to it.
    if (engine::World* w = GetWorld()) w->MarkPersistent(GetEntity());
    auto list = managers;  // an Initialize may change the list
    // The cast gives null for an empty reference too, so gaps in the list are harmless.
    for (auto& ref : list)
        if (auto* m = dynamic_cast<IManager*>(ref.Get())) m->Initialize();
}

}  // namespace Managers

ENGINE_TYPE(Managers::GameManager, "Managers.GameManager") {
    type.Base<engine::Component>().Field("managers", &Managers::GameManager::managers);
}
