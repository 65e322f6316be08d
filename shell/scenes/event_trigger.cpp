/*
 * Turns trigger contacts into method calls wired by name. A contact is reduced to the other
 * collider's entity, its tag is compared with `enterTag`, and a match runs the enter or exit list
 * in order. Enter and exit are tested separately and no state is kept between them, so an object
 * retagged while inside gets no exit calls.
 */
#include "shell/scenes/event_trigger.h"

#include "engine/entity.h"
#include "engine/types.h"
#if __has_include("engine/physics/physics.h")
#include "engine/physics/physics.h"
// Set only when the physics header exists; without it both trigger callbacks compile to empty
// bodies, while HandleEnter and HandleExit still work when called directly.
#define SCENES_HAVE_COLLIDER 1
#endif

namespace Scenes {

void RaiseSceneCalls(const std::vector<SceneCall>& calls) {
    auto copy = calls;  // a call may rewire the list
    // Each target is looked up just before its own call, so one that an earlier call made
    // unavailable is skipped.
    for (const SceneCall& c : copy)
        if (engine::Component* t = c.target.Get()) engine::CallMethod(*t, c.method, c.args);
}

void EventTrigger::HandleEnter(const engine::Entity& other) {
    if (other.CompareTag(enterTag)) RaiseSceneCalls(onEnter);
}

void EventTrigger::HandleExit(const engine::Entity& other) {
    if (other.CompareTag(enterTag)) RaiseSceneCalls(onExit);
}

void EventTrigger::OnTriggerEnter(engine::Collider& other) {
#ifdef SCENES_HAVE_COLLIDER
    if (engine::Entity* e = static_cast<engine::Component&>(other).GetEntity()) HandleEnter(*e);
#endif
}

void EventTrigger::OnTriggerExit(engine::Collider& other) {
#ifdef SCENES_HAVE_COLLIDER
    if (engine::Entity* e = static_cast<engine::Component&>(other).GetEntity()) HandleExit(*e);
#endif
}

}  // namespace Scenes

ENGINE_TYPE(Scenes::SceneCall, "Scenes.SceneCall") {
    type.Field("target", &Scenes::SceneCall::target)
        .Field("method", &Scenes::SceneCall::method)
        .Field("args", &Scenes::SceneCall::args);
}

ENGINE_TYPE(Scenes::EventTrigger, "Scenes.EventTrigger") {
    type.Base<engine::Component>()
        .Field("enterTag", &Scenes::EventTrigger::enterTag)
        .Field("onEnter", &Scenes::EventTrigger::onEnter)
        .Field("onExit", &Scenes::EventTrigger::onExit);
}
