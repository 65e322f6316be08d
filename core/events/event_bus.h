/*
 * Forwards event calls to an EventModule: EventBus to the shared one, the extension to a module
 * the caller passes in. By-name calls first turn the name into an id and then take the by-id path,
 * so a listener added by name is reached by a raise with that id. Neither class keeps state of its
 * own; entries, tags and signature checks live in the module. The first listener added under an id
 * fixes its payload types, and later adds, raises and listener removals must agree with them.
 */
#pragma once
// EventBus: the process-wide event table (one shared EventModule, created on
// first use and kept to the end of the process), by id and by name. A name is
// turned into its id by StringId (core/events/string_id.h); a null name throws
// ArgumentNullException.
//
// The scene manager removes every event that lacks the tag "DontDestroy" at
// each scene change, so components add their listeners again when their scene
// starts. Use the bus from the main thread.
//
// EventModuleExtension offers the by-name forms of adding and raising for any
// module.

#include <vector>

#include "core/events/event_module.h"
#include "core/events/string_id.h"

namespace EventSystems {

struct EventModuleExtension {
    // The payload types come from the method's own parameters with reference and const stripped,
    // so a method taking const std::string& makes an event with a std::string payload.
    template <class T, class M>
    requires std::is_member_function_pointer_v<M>
    static void AddEventListener(EventModule& module, EventName name, T* obj, M method) {
        module.AddEventListener(StringId::Instance().GetId(name), obj, method);
    }
    // The tag joins the set of the whole event, not of this listener. If one listener is added
    // with tag 3 and another with tag 5, the event holds both, and removing events by tag 3 drops
    // both listeners.
    template <class T, class M>
    requires std::is_member_function_pointer_v<M>
    static void AddEventListener(EventModule& module, EventName name, T* obj, M method, int tag) {
        module.AddEventListener(StringId::Instance().GetId(name), obj, method, tag);
    }
    template <class T, class M>
    requires std::is_member_function_pointer_v<M>
    static void AddEventListener(EventModule& module, EventName name, T* obj, M method,
                                 const std::vector<int>& tags) {
        module.AddEventListener(StringId::Instance().GetId(name), obj, method, tags);
    }
    // A... can't be deduced from the callable, so the caller spells the payload types out; none
    // means a payload-free event. The constraint calls fn with const references, so for a payload
    // of int a lambda taking int& is rejected at compile time.
    template <class... A, class F>
    requires std::is_invocable_v<F&, const A&...>
    static void AddEventListener(EventModule& module, EventName name, events::ListenerId key, F&& fn) {
        module.AddEventListener<A...>(StringId::Instance().GetId(name), key, std::forward<F>(fn));
    }
    template <class... A, class F>
    requires std::is_invocable_v<F&, const A&...>
    static void AddEventListener(EventModule& module, EventName name, events::ListenerId key, F&& fn,
                                 int tag) {
        module.AddEventListener<A...>(StringId::Instance().GetId(name), key, std::forward<F>(fn), tag);
    }
    template <class... A, class F>
    requires std::is_invocable_v<F&, const A&...>
    static void AddEventListener(EventModule& module, EventName name, events::ListenerId key, F&& fn,
                                 const std::vector<int>& tags) {
        module.AddEventListener<A...>(StringId::Instance().GetId(name), key, std::forward<F>(fn), tags);
    }
    // With A... left out, the payload types are those of the arguments. A string literal then
    // counts as std::string, but a const char* variable stays const char* and throws
    // InvalidCastException on an event whose listeners take std::string.
    template <class... A, class... Args>
    static void EventTrigger(EventModule& module, EventName name, Args&&... args) {
        module.EventTrigger<A...>(StringId::Instance().GetId(name), std::forward<Args>(args)...);
    }
};

class EventBus {
  public:
    EventBus() = delete;

    // The shared module.
    static EventModule& eventModule();

    // [By id]
    template <class T, class M>
    requires std::is_member_function_pointer_v<M>
    static void AddEventListener(int id, T* obj, M method) {
        eventModule().AddEventListener(id, obj, method);
    }
    template <class T, class M>
    requires std::is_member_function_pointer_v<M>
    static void AddEventListener(int id, T* obj, M method, int tag) {
        eventModule().AddEventListener(id, obj, method, tag);
    }
    template <class T, class M>
    requires std::is_member_function_pointer_v<M>
    static void AddEventListener(int id, T* obj, M method, const std::vector<int>& tags) {
        eventModule().AddEventListener(id, obj, method, tags);
    }
    // No engine object is watched for a callable, unlike for a member listener, so whatever fn
    // captures by pointer or reference must stay alive until the listener is removed.
    template <class... A, class F>
    requires std::is_invocable_v<F&, const A&...>
    static void AddEventListener(int id, events::ListenerId key, F&& fn) {
        eventModule().AddEventListener<A...>(id, key, std::forward<F>(fn));
    }
    template <class... A, class F>
    requires std::is_invocable_v<F&, const A&...>
    static void AddEventListener(int id, events::ListenerId key, F&& fn, int tag) {
        eventModule().AddEventListener<A...>(id, key, std::forward<F>(fn), tag);
    }
    template <class... A, class F>
    requires std::is_invocable_v<F&, const A&...>
    static void AddEventListener(int id, events::ListenerId key, F&& fn, const std::vector<int>& tags) {
        eventModule().AddEventListener<A...>(id, key, std::forward<F>(fn), tags);
    }
    template <class T, class M>
    requires std::is_member_function_pointer_v<M>
    static void RemoveEventListener(int id, T* obj, M method) {
        eventModule().RemoveEventListener(id, obj, method);
    }
    // The payload types must be repeated as they were when adding. A listener added with
    // <std::string> and removed without it asks for the payload-free signature, which throws
    // InvalidCastException; an id with no entry is ignored.
    template <class... A>
    static void RemoveEventListener(int id, events::ListenerId key) {
        eventModule().RemoveEventListener<A...>(id, key);
    }
    // Raising an id that has no entry does nothing.
    template <class... A, class... Args>
    static void EventTrigger(int id, Args&&... args) {
        eventModule().EventTrigger<A...>(id, std::forward<Args>(args)...);
    }

    // [By name]
    template <class T, class M>
    requires std::is_member_function_pointer_v<M>
    static void AddEventListener(EventName name, T* obj, M method) {
        // Id returns an int, so this picks the by-id overload and doesn't call itself.
        AddEventListener(Id(name), obj, method);
    }
    template <class T, class M>
    requires std::is_member_function_pointer_v<M>
    static void AddEventListener(EventName name, T* obj, M method, int tag) {
        AddEventListener(Id(name), obj, method, tag);
    }
    template <class T, class M>
    requires std::is_member_function_pointer_v<M>
    static void AddEventListener(EventName name, T* obj, M method, const std::vector<int>& tags) {
        AddEventListener(Id(name), obj, method, tags);
    }
    template <class... A, class F>
    requires std::is_invocable_v<F&, const A&...>
    static void AddEventListener(EventName name, events::ListenerId key, F&& fn) {
        AddEventListener<A...>(Id(name), key, std::forward<F>(fn));
    }
    template <class... A, class F>
    requires std::is_invocable_v<F&, const A&...>
    static void AddEventListener(EventName name, events::ListenerId key, F&& fn, int tag) {
        AddEventListener<A...>(Id(name), key, std::forward<F>(fn), tag);
    }
    template <class... A, class F>
    requires std::is_invocable_v<F&, const A&...>
    static void AddEventListener(EventName name, events::ListenerId key, F&& fn,
                                 const std::vector<int>& tags) {
        AddEventListener<A...>(Id(name), key, std::forward<F>(fn), tags);
    }
    template <class T, class M>
    requires std::is_member_function_pointer_v<M>
    static void RemoveEventListener(EventName name, T* obj, M method) {
        RemoveEventListener(Id(name), obj, method);
    }
    template <class... A>
    static void RemoveEventListener(EventName name, events::ListenerId key) {
        RemoveEventListener<A...>(Id(name), key);
    }
    template <class... A, class... Args>
    static void EventTrigger(EventName name, Args&&... args) {
        // Forwarding keeps a string literal an array, which the module needs to see to treat it as
        // std::string.
        EventTrigger<A...>(Id(name), std::forward<Args>(args)...);
    }

    // [Whole events] on the shared module.
    static void RemoveEvent(int eventId) { eventModule().RemoveEvent(eventId); }
    static void RemoveEventsByTag(int tag) { eventModule().RemoveEventsByTag(tag); }
    static void RemoveEventsByTags(const std::vector<int>& tags) { eventModule().RemoveEventsByTags(tags); }
    // Untagged events go too: with events tagged {1}, {2} and {}, passing 1 leaves just the first.
    static void RemoveEventsNotContainingTag(int tag) { eventModule().RemoveEventsNotContainingTag(tag); }
    static void RemoveEventsNotContainingTags(const std::vector<int>& tags) {
        eventModule().RemoveEventsNotContainingTags(tags);
    }
    // Removes every event with its listeners. Init is the same operation.
    static void Clear() { eventModule().ClearAll(); }
    // Listeners added before this call are lost, including those of events tagged to survive scene
    // changes.
    static void Init() { Clear(); }

  private:
    static int Id(EventName name) { return StringId::Instance().GetId(name); }
};

}  // namespace EventSystems
