#pragma once
// Pointer events of the UI toolkit and the listener lists of its controls.
//
// A component receives pointer events by implementing one of the handler
// interfaces below. The UI system finds the topmost raycast target under the
// pointer and hands each event to the nearest component, on that object or an
// ancestor, that implements the handler (active and enabled ones only).
//
// Screen points are pixels with the origin at the bottom-left corner of the
// window and y up; `delta` is in screen pixels as well (divide by the canvas
// scale factor for canvas units).

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/json.h"
#include "engine/object.h"
#include "engine/value.h"

namespace engine {
class Entity;
class Component;
}  // namespace engine

namespace engine::ui {

class Canvas;

// Pointer ids: the mouse's left button is kMouseLeft; touches are their finger
// number (0, 1, ...).
inline constexpr int kMouseLeft = -1;

struct PointerEventData {
    int pointerId = kMouseLeft;
    glm::vec2 position{0.0f};       // now
    glm::vec2 pressPosition{0.0f};  // where the press began
    glm::vec2 delta{0.0f};          // since the previous event of this pointer
    bool dragging = false;
    Ref<Entity> pressed;      // the object that took the press (handler object)
    Ref<Entity> raycastHit;   // the topmost raycast target under the pointer now
    Ref<Entity> dragTarget;   // the object that takes the drag events
    int clickCount = 0;
    // Set by a handler to keep the event from going further (not needed for
    // bubbling, which always stops at the first handler).
    bool used = false;
};

class IPointerDown {
public:
    virtual ~IPointerDown() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUp {
public:
    virtual ~IPointerUp() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClick {
public:
    virtual ~IPointerClick() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IPointerEnter {
public:
    virtual ~IPointerEnter() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExit {
public:
    virtual ~IPointerExit() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IBeginDrag {
public:
    virtual ~IBeginDrag() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDrag {
public:
    virtual ~IDrag() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDrag {
public:
    virtual ~IEndDrag() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

// A call wired in scene data: {"target": "@id", "method": "Name", "args": [...]}.
// The target is an object (every component of it that has the method is
// called) or a component. An event argument is passed first when `passValue`.
struct SceneCall {
    Ref<Object> target;
    std::string method;
    std::vector<Json> args;
    bool passValue = false;
};

void InvokeSceneCall(const SceneCall& call, const Json* value);

// The listener list of a control: scene-wired calls (field `calls`) and code
// listeners. Raising calls the scene calls in order, then the code listeners
// present when the raise began. Listener failures are logged and the rest go on.
template <class... A>
class UiEvent {
public:
    using Listener = std::function<void(A...)>;
    int AddListener(Listener f) {
        listeners_.push_back({++nextId_, std::move(f)});
        return nextId_;
    }
    void RemoveListener(int id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->first == id) {
                listeners_.erase(it);
                return;
            }
    }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t ListenerCount() const { return listeners_.size() + calls.size(); }
    void Invoke(A... args);

    std::vector<SceneCall> calls;  // from scene data

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 0;
};

void LogListenerFailure(const char* what);

template <class... A>
void UiEvent<A...>::Invoke(A... args) {
    if (!calls.empty()) {
        Json value;
        bool hasValue = false;
        if constexpr (sizeof...(A) == 1) {
            ((value = Json(args)), ...);
            hasValue = true;
        }
        auto snapshot = calls;
        for (const auto& c : snapshot) InvokeSceneCall(c, hasValue ? &value : nullptr);
    }
    auto snapshot = listeners_;
    for (auto& [id, f] : snapshot) {
        try {
            if (f) f(args...);
        } catch (const std::exception& e) {
            LogListenerFailure(e.what());
        } catch (...) {
            LogListenerFailure("unknown exception");
        }
    }
}

// Scene data writes a control's event as its list of calls.
template <class... A>
void to_json(Json& j, const UiEvent<A...>& e) {
    j = ToJsonValue(e.calls);
}
template <class... A>
void from_json(const Json& j, UiEvent<A...>& e) {
    FromJsonValue(j, e.calls);
}

}  // namespace engine::ui
