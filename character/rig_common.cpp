/*
 * Raises scene-wired calls by method name and registers the types that hold them.
 */
#include "character/rig_common.h"

#include "engine/types.h"

namespace Characters {

void SceneEvent::Invoke() const {
    for (const auto& c : calls) {
        // A call whose target is gone is skipped and the rest still run.
        if (engine::Component* t = c.target.Get()) engine::CallMethod(*t, c.method);
    }
    listeners.Invoke();
}

}  // namespace Characters

ENGINE_TYPE(Characters::SceneCall, "Characters.SceneCall") {
    type.Field("target", &Characters::SceneCall::target).Field("method", &Characters::SceneCall::method);
}
ENGINE_TYPE(Characters::SceneEvent, "Characters.SceneEvent") { type.Field("calls", &Characters::SceneEvent::calls); }
