#pragma once
// Small pieces shared by the character rig: the ordered action set, scene-wired
// events, the animator's name and the "needed reference" check.

#include <algorithm>
#include <string>
#include <vector>

#include "core/events/multicast.h"
#include "engine/anim/animator.h"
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

// The character's animation is the engine's animator ("Anim.Animator"); this
// is the name the rig's components used for it before.
using CharacterAnimator = engine::Animator;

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
