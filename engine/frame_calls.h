#pragma once
// Which frame calls (OnFixedUpdate, OnUpdate, OnLateUpdate) a component class
// has a body of its own for, decided at compile time when the class is
// registered (ENGINE_TYPE) or first added (Entity::AddComponent<T>). The world
// sends each frame call only to the classes that have it: most components
// (meshes, colliders, lights, UI parts) have no frame work, and a course copied
// many times over must not cost a call per part each frame.
//
// A class keeps Component's own call when `&T::OnUpdate` names Component's
// member. Whatever the check can't see counts as an override: one that is
// protected or private in the class (the name can't be taken from outside),
// an overload hiding the name, an ambiguous base. A class never noted (a
// component made elsewhere and handed to Entity::AddComponent as a pointer)
// gets every call.

#include <cstdint>
#include <type_traits>
#include <typeindex>

namespace engine {

class Component;

enum FrameCall : std::uint8_t {
    kFixedUpdateCall = 1,
    kUpdateCall = 2,
    kLateUpdateCall = 4,
    kAllFrameCalls = kFixedUpdateCall | kUpdateCall | kLateUpdateCall,
};

namespace detail {

template <class T>
concept KeepsOwnFixedUpdate = requires {
    requires std::is_same_v<decltype(&T::OnFixedUpdate), void (Component::*)()>;
};
template <class T>
concept KeepsOwnUpdate = requires {
    requires std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>;
};
template <class T>
concept KeepsOwnLateUpdate = requires {
    requires std::is_same_v<decltype(&T::OnLateUpdate), void (Component::*)()>;
};

// The FrameCall bits of the calls T overrides (or may override).
template <class T>
constexpr std::uint8_t FrameCallsOf() {
    std::uint8_t calls = 0;
    if constexpr (!KeepsOwnFixedUpdate<T>) calls |= kFixedUpdateCall;
    if constexpr (!KeepsOwnUpdate<T>) calls |= kUpdateCall;
    if constexpr (!KeepsOwnLateUpdate<T>) calls |= kLateUpdateCall;
    return calls;
}

// Process-wide, any thread.
void NoteFrameCalls(std::type_index type, std::uint8_t calls);
// kAllFrameCalls for a class never noted.
std::uint8_t NotedFrameCalls(std::type_index type);

template <class T>
void NoteFrameCallsOnce() {
    static const bool noted = (NoteFrameCalls(typeid(T), FrameCallsOf<T>()), true);
    (void)noted;
}

}  // namespace detail

}  // namespace engine
