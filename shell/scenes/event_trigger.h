#pragma once
// Scenes::EventTrigger: a trigger volume that raises onEnter when a collider
// whose object is tagged `enterTag` enters it and onExit when such a collider
// leaves. Other colliders are ignored.
//
// onEnter and onExit are calls wired in the scene: a list of
// {"target": "@component-or-object-id", "method": "RegisteredMethod"}, each
// with optional "args" (a list of JSON values).

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/types.h"

namespace Scenes {

struct SceneCall {
    engine::Ref<engine::Component> target;
    std::string method;
    std::vector<engine::Json> args;
};

// Calls each wired method in order; a missing target is skipped.
void RaiseSceneCalls(const std::vector<SceneCall>& calls);

class EventTrigger : public engine::Component {
public:
    std::string enterTag = "Player";
    std::vector<SceneCall> onEnter;
    std::vector<SceneCall> onExit;

    // What the trigger callbacks do with the other collider's object.
    void HandleEnter(const engine::Entity& other);
    void HandleExit(const engine::Entity& other);

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace Scenes
