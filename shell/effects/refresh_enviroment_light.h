#pragma once
// RefreshEviromentLight: asks for one recompute of the environment lighting
// when it first runs (after every object of its scene exists).
// TeleportAndTest: a placeholder kept for scene data; it does nothing.
//
// This file also installs the scene flow's environment-lighting handler
// (Scenes::SetEnvironmentLightingHandler): a request recomputes the renderer's
// ambient light from the active Render.Environment.

#include "engine/component.h"

class RefreshEviromentLight : public engine::Component {
  public:
    void OnStart() override;
};

class TeleportAndTest : public engine::Component {};

// Installs that handler again (it is installed at start-up; tests may replace it).
void InstallRenderLightingHandler();
