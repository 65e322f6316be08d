#pragma once
// Small pieces shared by the character rig: the ordered action set, scene-wired
// events, the animator parameters and the "needed reference" check.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/events/multicast.h"
#include "engine/component.h"
#include "engine/log.h"
#include "engine/object.h"

namespace Characters {

// A set that keeps the order in which names were added (each name once).
template <class T>
class OrderedSet {
public:
    bool Add(const T& v) {
        if (Contains(v)) return false;
        items_.push_back(v);
        return true;
    }
    bool Remove(const T& v) {
        auto it = std::find(items_.begin(), items_.end(), v);
        if (it == items_.end()) return false;
        items_.erase(it);
        return true;
    }
    bool Contains(const T& v) const { return std::find(items_.begin(), items_.end(), v) != items_.end(); }
    void Clear() { items_.clear(); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    const std::vector<T>& Items() const { return items_; }

private:
    std::vector<T> items_;
};

// One scene-wired listener: a method of a component, by name.
struct SceneCall {
    engine::Ref<engine::Component> target;
    std::string method;
};

// An argument-free event: listeners wired in the scene data plus listeners
// added in code. Raising calls the scene's first, then the code's.
struct SceneEvent {
    std::vector<SceneCall> calls;
    events::Multicast<void()> listeners;
    void Invoke() const;
};

// Parameters the character's animation reads: floats, bools and triggers by
// name. Without an animation system it also keeps the normalised time of the
// "current state": the time since the last trigger over `clipLength`.
class CharacterAnimator : public engine::Component {
public:
    float clipLength = 1.0f;

    void SetFloat(const std::string& name, float v) { floats_[name] = v; }
    float GetFloat(const std::string& name) const;
    void SetBool(const std::string& name, bool v) { bools_[name] = v; }
    bool GetBool(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name) { triggers_[name] = false; }
    bool GetTrigger(const std::string& name) const;
    // Normalised time of the current state on the first layer.
    float NormalizedTime() const;

private:
    std::map<std::string, float> floats_;
    std::map<std::string, bool> bools_;
    std::map<std::string, bool> triggers_;
    double stateStart_ = 0.0;
};

// A reference the component can't work without: logs "Class: no <what> set on
// '<object>'" the first time it is missing and returns false.
inline bool Needed(const void* ref, bool& reported, const engine::Component& self, const char* what) {
    if (ref) return true;
    if (!reported) {
        reported = true;
        engine::LogError(self.ClassName() + ": no " + what + " set on '" + self.Name() + "'");
    }
    return false;
}

}  // namespace Characters
