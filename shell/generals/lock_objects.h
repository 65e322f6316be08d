#pragma once
// Generals::LockObjects: a group of objects switched off and on together; a
// record kept inside other components (scene data "objectsToLock").

#include <vector>

#include "engine/entity.h"
#include "engine/object.h"

namespace Generals {

struct LockObjects {
    std::vector<engine::Ref<engine::Entity>> objectsToLock;

    // Deactivates every object, in list order (gone ones are skipped).
    void Lock();
    // Activates them again.
    void Unlock();
};

}  // namespace Generals
