#pragma once
// GameManager: lives on the boot scene's root object. When created it keeps
// that object (with the scene manager, the fade mask and the descriptors below
// it) across every scene load and initialises its managers in list order.

#include <vector>

#include "engine/component.h"
#include "engine/object.h"

namespace Managers {

class IManager {
public:
    virtual ~IManager() = default;
    virtual void Initialize() = 0;
};

class GameManager : public engine::Component {
public:
    // Entries that aren't IManager are ignored.
    std::vector<engine::Ref<engine::Component>> managers;

    void OnCreate() override;
};

}  // namespace Managers
