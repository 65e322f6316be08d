/*
 * Starts coroutines for the appearances and tells whether one is still running, so that a kept
 * handle doesn't outlive a routine that ended at once.
 */
#include "ui/appear/appearance.h"

#include "engine/world.h"

namespace UI {

engine::RoutineHandle StartKept(engine::Component& owner, engine::Routine routine) {
    auto* e = owner.GetEntity();
    if (!e || !e->ActiveInHierarchy() || owner.IsDestroying()) return {};
    engine::RoutineHandle h = owner.StartRoutine(std::move(routine));
    return IsRoutineRunning(owner, h) ? h : engine::RoutineHandle{};
}

bool IsRoutineRunning(const engine::Component& owner, engine::RoutineHandle handle) {
    if (!handle) return false;
    // A component without a world has no running routines.
    engine::World* w = owner.GetWorld();
    return w && w->Routines().IsRunning(handle);
}

}  // namespace UI
