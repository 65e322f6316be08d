/*
 * Switches the listed entities by walking a copy of the list and resolving each reference just
 * before use, so one that disappears during the walk is skipped.
 */
#include "shell/generals/lock_objects.h"

#include "engine/types.h"

namespace Generals {

void LockObjects::Lock() {
    auto list = objectsToLock;  // a disabled call may change the group
    for (auto& r : list)
        if (engine::Entity* e = r.Get()) e->SetActive(false);
}

void LockObjects::Unlock() {
    auto list = objectsToLock;
    for (auto& r : list)
        if (engine::Entity* e = r.Get()) e->SetActive(true);
}

}  // namespace Generals

ENGINE_TYPE(Generals::LockObjects, "Generals.LockObjects") {
    type.Field("objectsToLock", &Generals::LockObjects::objectsToLock);
}
