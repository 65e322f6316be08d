#pragma once
// The world service that gives the process host its per-frame work.

#include "engine/world.h"

namespace engine {

class HostSystem : public System {
  public:
    void BeginFrame(World& world) override;
};

}  // namespace engine
