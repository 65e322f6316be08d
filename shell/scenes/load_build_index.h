#pragma once
// Scenes::LoadBuildIndex: asks for the scene at `buildIndex` of the build list
// as soon as it is created (the start-up splash hands over to the boot scene).

#include "engine/component.h"

namespace Scenes {

class LoadBuildIndex : public engine::Component {
public:
    int buildIndex = 1;
    void OnCreate() override;
};

}  // namespace Scenes
