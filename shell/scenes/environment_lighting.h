#pragma once
// The request to recompute the loaded scene's environment lighting. Rendering
// installs the handler; until it does, a request does nothing.

#include <functional>

namespace engine {
class World;
}

namespace Scenes {

using EnvironmentLightingHandler = std::function<void(engine::World&)>;

// Replaces the handler (an empty one: requests do nothing).
void SetEnvironmentLightingHandler(EnvironmentLightingHandler handler);
void RefreshEnvironmentLighting(engine::World& world);

}  // namespace Scenes
