#include "character/rig_common.h"

#include "engine/clock.h"
#include "engine/types.h"

namespace Characters {

void SceneEvent::Invoke() const {
    for (const auto& c : calls) {
        if (engine::Component* t = c.target.Get()) engine::CallMethod(*t, c.method);
    }
    listeners.Invoke();
}

float CharacterAnimator::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}
bool CharacterAnimator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}
void CharacterAnimator::SetTrigger(const std::string& name) {
    triggers_[name] = true;
    stateStart_ = engine::Time().time;
}
bool CharacterAnimator::GetTrigger(const std::string& name) const {
    auto it = triggers_.find(name);
    return it != triggers_.end() && it->second;
}
float CharacterAnimator::NormalizedTime() const {
    if (!(clipLength > 0.0f)) return 1.0f;
    return static_cast<float>((engine::Time().time - stateStart_) / clipLength);
}

}  // namespace Characters

ENGINE_TYPE(Characters::SceneCall, "Characters.SceneCall") {
    type.Field("target", &Characters::SceneCall::target).Field("method", &Characters::SceneCall::method);
}
ENGINE_TYPE(Characters::SceneEvent, "Characters.SceneEvent") { type.Field("calls", &Characters::SceneEvent::calls); }
ENGINE_TYPE(Characters::CharacterAnimator, "Characters.CharacterAnimator") {
    type.Base<engine::Component>().Field("clipLength", &Characters::CharacterAnimator::clipLength);
}
