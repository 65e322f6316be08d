/*
 * Two lists link the physics callbacks to the coroutine: triggerColliders holds who is inside,
 * delays_ holds whose wait is running. Entering fills both and starts Delay, leaving stops the
 * wait and clears both, and a wait that runs out checks the first list before it raises the event.
 */
#include "shell/effects/delay_trigger.h"

#include <algorithm>

#include "engine/entity.h"
#include "engine/types.h"

bool DelayTrigger::Tagged(const engine::Collider& other) const {
    const engine::Entity* e = other.GetEntity();
    return e && e->CompareTag(triggerTag);
}

bool DelayTrigger::Inside(const engine::Collider* c) const {
    return std::any_of(triggerColliders.begin(), triggerColliders.end(),
                       [c](const auto& r) { return r.Get() == c; });
}

void DelayTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!Tagged(other)) return;
    if (!Inside(&other)) triggerColliders.emplace_back(&other);
    const bool running =
        std::any_of(delays_.begin(), delays_.end(), [&](const auto& d) { return d.first.Get() == &other; });
    if (running) return;
    // Recorded before starting: a delay of 0 or less finishes on the next frame, never inside this call.
    delays_.emplace_back(engine::Ref<engine::Collider>(&other), engine::RoutineHandle{});
    engine::RoutineHandle h = StartRoutine(Delay(engine::Ref<engine::Collider>(&other)));
    // Until this point the record holds an empty handle, which DropDelay could erase but not use
    // to stop the wait.
    for (auto& d : delays_)
        if (d.first.Get() == &other) d.second = h;
}

void DelayTrigger::OnTriggerExit(engine::Collider& other) {
    if (!Tagged(other)) return;
    DropDelay(&other, true);
    // Entries whose collider no longer exists are swept out along with the one leaving.
    std::erase_if(triggerColliders, [&](const auto& r) { return r.Get() == &other || !r.Get(); });
}

void DelayTrigger::DropDelay(const engine::Collider* c, bool stop) {
    for (auto it = delays_.begin(); it != delays_.end(); ++it) {
        if (it->first.Get() != c) continue;
        if (stop && it->second) StopRoutine(it->second);
        delays_.erase(it);
        return;
    }
}

// The Ref is taken by value so that it lives in the coroutine across the wait and reads null if
// the collider is destroyed.
engine::Routine DelayTrigger::Delay(engine::Ref<engine::Collider> collider) {
    co_await engine::WaitSeconds(delayTime);
    engine::Collider* c = collider.Get();
    const bool fire = c && Inside(c);
    // Drop our own record (also for a collider that went away meanwhile).
    std::erase_if(delays_, [&](const auto& d) { return d.first == collider || !d.first.Get(); });
    // Raised last, so a listener that reads PendingCount no longer counts this delay.
    if (fire) onTrigger.Invoke();
}

ENGINE_TYPE(DelayTrigger, "DelayTrigger") {
    type.Base<engine::Component>()
        .Field("delayTime", &DelayTrigger::delayTime)
        .Field("onTrigger", &DelayTrigger::onTrigger)
        .Field("triggerTag", &DelayTrigger::triggerTag);
}
