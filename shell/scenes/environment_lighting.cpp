/*
 * Holds one handler for the whole program and passes lighting requests to it; with an empty
 * handler a request returns quietly.
 */
#include "shell/scenes/environment_lighting.h"

#include <utility>

namespace Scenes {

namespace {
// Built on first use, so installing a handler doesn't depend on static initialisation order.
EnvironmentLightingHandler& Handler() {
    static EnvironmentLightingHandler handler;
    return handler;
}
}  // namespace

void SetEnvironmentLightingHandler(EnvironmentLightingHandler handler) { Handler() = std::move(handler); }

void RefreshEnvironmentLighting(engine::World& world) {
    if (Handler()) Handler()(world);
}

}  // namespace Scenes
