/*
 * Requests the scene at a build-list index when the component is created; without a world it does
 * nothing.
 */
#include "shell/scenes/load_build_index.h"

#include "engine/types.h"
#include "engine/world.h"

namespace Scenes {

void LoadBuildIndex::OnCreate() {
    if (engine::World* w = GetWorld()) w->LoadScene(buildIndex);
}

}  // namespace Scenes

ENGINE_TYPE(Scenes::LoadBuildIndex, "Scenes.LoadBuildIndex") {
    type.Base<engine::Component>().Field("buildIndex", &Scenes::LoadBuildIndex::buildIndex);
}
