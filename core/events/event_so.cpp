/*
 * Implements the payload-free half of an event channel, plus the type naming and failure logging
 * that typed raises also use. Subscribing appends a shared entry to actionList_, and Invoke()
 * calls a copy of that list from back to front. The list and the copies share each entry's removed
 * flag, which is how unsubscribing, clearing or destruction reaches a raise already under way.
 */
#include "core/events/event_so.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"

namespace EventSystems {

namespace detail {

std::string TypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // The text is copied before the free below because __cxa_demangle returns a malloc'd buffer.
    // On failure the mangled name is used.
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    return name;
}

void LogPlainFailure(const ListenerTarget& target, const char* what) {
    // Null when the listener's component was freed during its own call; the name is then logged
    // empty.
    engine::Component* c = target.LiveComponent();
    engine::LogWarningF("Event invocation failed for target {} + \n +{}", c ? c->Name() : std::string(),
                        what);
}

void LogTypedFailure(const std::type_info& payload, const ListenerTarget& target, const char* what) {
    if (engine::Component* c = target.LiveComponent()) {
        engine::LogWarningF("Event {} invocation failed for target {} \n{}", TypeName(payload), c->Name(),
                            what);
        return;
    }
    // Assets and components freed meanwhile also land here, since LiveComponent() is null for
    // both. An ownerless callable has no typeName.
    const std::string& name = target.typeName.empty() ? std::string("Static/Unknown") : target.typeName;
    engine::LogWarningF("Event {} invocation failed for non-engine target {} \n{}", TypeName(payload), name,
                        what);
}

}  // namespace detail

EventSO::EventSO() = default;

EventSO::~EventSO() {
    // If a listener destroys the channel mid-raise, the walk skips its remaining entries and so
    // never touches actionList_ again.
    for (auto& e : actionList_) e->removed = true;
}

void EventSO::AddPlain(ListenerId id, detail::ListenerTarget target, std::function<void()> fn) {
    auto entry = std::make_shared<PlainEntry>();
    entry->id = id;
    entry->target = std::move(target);
    entry->fn = std::move(fn);
    actionList_.push_back(std::move(entry));
}

void EventSO::RemovePlain(ListenerId id) {
    // Searches from the front: removing A from [A, B, A] leaves [B, A].
    auto it = std::find_if(actionList_.begin(), actionList_.end(),
                           [&](const std::shared_ptr<PlainEntry>& e) { return e->id == id; });
    if (it == actionList_.end()) return;
    (*it)->removed = true;
    actionList_.erase(it);
}

void EventSO::Invoke() {
    if (actionList_.empty()) return;
    // Walk a copy so that listeners may change the list: an entry removed
    // meanwhile is not called, one added meanwhile waits for the next raise,
    // and none runs twice.
    std::vector<std::shared_ptr<PlainEntry>> walk = actionList_;
    for (std::size_t i = walk.size(); i-- > 0;) {
        const std::shared_ptr<PlainEntry>& entry = walk[i];
        if (entry->removed) continue;
        engine::Component* target = entry->target.LiveComponent();
        if (!target || !target->GetEntity()) {
            // Not a live scene component: dropped without being called.
            entry->removed = true;
            // Matches the entry pointer, not the id, so a duplicate subscription is not erased in
            // its place.
            auto it = std::find(actionList_.begin(), actionList_.end(), entry);
            if (it != actionList_.end()) actionList_.erase(it);
            continue;
        }
        try {
            entry->fn();
        } catch (const std::exception& ex) {
            detail::LogPlainFailure(entry->target, ex.what());
        } catch (...) {
            detail::LogPlainFailure(entry->target, "unknown exception");
        }
    }
}

void EventSO::Clear() {
    for (auto& e : actionList_) e->removed = true;
    actionList_.clear();
    // A typed raise in progress holds its own channel and list, so unlike the payload-free walk it
    // still runs to the end.
    typed_.clear();
}

}  // namespace EventSystems

ENGINE_TYPE(EventSystems::EventSO, "EventSystems.EventSO") {
    type.Base<engine::Asset>();
}
