#include "shell/effects/refresh_enviroment_light.h"

#include "engine/render/light.h"
#include "engine/types.h"
#include "engine/world.h"
#include "shell/scenes/environment_lighting.h"

void InstallRenderLightingHandler() {
    Scenes::SetEnvironmentLightingHandler([](engine::World&) { engine::RefreshEnvironmentLighting(); });
}

namespace {
// The handler's storage is a function-local static, so setting it during static
// initialisation is safe.
const bool kHandlerInstalled = [] {
    InstallRenderLightingHandler();
    return true;
}();
}  // namespace

void RefreshEviromentLight::OnStart() {
    if (engine::World* w = GetWorld()) Scenes::RefreshEnvironmentLighting(*w);
}

ENGINE_TYPE(RefreshEviromentLight, "RefreshEviromentLight") {
    type.Base<engine::Component>();
}
ENGINE_TYPE(TeleportAndTest, "TeleportAndTest") {
    type.Base<engine::Component>();
}
