/*
 * Connects a component to its world: enable and disable calls, routines, delayed calls and
 * messages by method name. Routines and delayed calls go to the world found by GetWorld() and are
 * dropped when there is none. Method names are looked up in the registered type, so an
 * unregistered class gets neither delayed calls nor messages. A separate locked table keeps the
 * frame-call flags noted per class.
 */
#include "engine/component.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"

namespace engine {

namespace detail {
namespace {
struct FrameCallTable {
    std::mutex mutex;
    std::unordered_map<std::type_index, std::uint8_t> calls;
};
// Allocated once and never freed, so the table also stays usable in static destructors at exit.
FrameCallTable& FrameCalls() {
    static FrameCallTable* table = new FrameCallTable();  // used from static initialisers
    return *table;
}
}  // namespace

void NoteFrameCalls(std::type_index type, std::uint8_t calls) {
    FrameCallTable& t = FrameCalls();
    std::lock_guard lock(t.mutex);
    t.calls.insert_or_assign(type, calls);
}

std::uint8_t NotedFrameCalls(std::type_index type) {
    FrameCallTable& t = FrameCalls();
    std::lock_guard lock(t.mutex);
    auto it = t.calls.find(type);
    // A class without a note counts as having all frame calls, so a missing note can't hide an
    // override.
    return it == t.calls.end() ? std::uint8_t{kAllFrameCalls} : it->second;
}
}  // namespace detail

Component::Component() = default;
Component::~Component() = default;

Transform& Component::GetTransform() const { return entity_->GetTransform(); }
World* Component::GetWorld() const { return entity_ ? entity_->GetWorld() : World::Current(); }

const std::string& Component::Name() const {
    // Static, so the returned reference stays valid for a component without an object.
    static const std::string none;
    return entity_ ? entity_->Name() : none;
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && entity_ && entity_->ActiveInHierarchy() && !IsDestroying();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    World* w = GetWorld();
    // On an inactive object, or before OnCreate, only the flag changes; Entity::Activate reads it
    // later and calls OnEnable then.
    if (!entity_ || !entity_->ActiveInHierarchy() || !created_ || !w) return;
    w->HierarchyChanged();
    if (enabled && !enableCalled_) {
        // Set before the call, so a SetEnabled(false) made inside OnEnable still gets its
        // OnDisable.
        enableCalled_ = true;
        w->Guard(*this, "OnEnable", [&] { OnEnable(); });
        w->ComponentAdded(*this);
    } else if (!enabled && enableCalled_) {
        enableCalled_ = false;
        w->Guard(*this, "OnDisable", [&] { OnDisable(); });
    }
}

const TypeInfo* Component::Type() const { return TypeRegistry::Get().TypeOf(*this); }

std::string Component::ClassName() const {
    if (const TypeInfo* t = Type()) return t->shortName;
    // The spelling of a typeid name depends on the toolchain, so it suits log lines, not lookups.
    std::string n = typeid(*this).name();
    return n;
}

RoutineHandle Component::StartRoutine(Routine routine) {
    World* w = GetWorld();
    if (!w) return {};
    return w->Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (World* w = GetWorld()) w->Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (World* w = GetWorld()) w->Routines().StopAll(this);
}

void Component::Invoke(std::string_view method, float delay) { InvokeRepeating(method, delay, -1.0f); }

void Component::InvokeRepeating(std::string_view method, float delay, float rate) {
    World* w = GetWorld();
    if (!w) return;
    const TypeInfo* t = Type();
    if (!t || !t->FindMethod(method)) {
        LogError(ClassName() + ": no method '" + std::string(method) + "' to call later");
        return;
    }
    // A negative delay counts as 0. With the clock at 12.0, a delay of 1.5 gives a due time of
    // 13.5; this is scaled time, so it stands still while timeScale is 0.
    World::DelayedCall call{this, weak_from_this(), std::string(method),
                            Time().time + std::max(0.0f, delay), rate};
    w->DelayedCalls().push_back(std::move(call));
}

void Component::CancelInvoke() {
    // Marks entries instead of erasing them, so positions in the list stay valid if this is called
    // while it is being walked.
    if (World* w = GetWorld())
        for (auto& c : w->DelayedCalls())
            if (c.owner == this) c.cancelled = true;
}

void Component::CancelInvoke(std::string_view method) {
    if (World* w = GetWorld())
        for (auto& c : w->DelayedCalls())
            if (c.owner == this && c.method == method) c.cancelled = true;
}

bool Component::IsInvoking(std::string_view method) const {
    World* w = GetWorld();
    if (!w) return false;
    return std::any_of(w->DelayedCalls().begin(), w->DelayedCalls().end(), [&](const World::DelayedCall& c) {
        return c.owner == this && !c.cancelled && c.method == method && !c.alive.expired();
    });
}

bool Component::SendMessage(std::string_view method, const std::vector<Json>& args) const {
    if (!entity_) return false;
    bool any = false;
    auto comps = entity_->Components();  // a call may add or remove components
    for (auto& c : comps) {
        if (c->IsDestroying()) continue;
        const TypeInfo* t = c->Type();
        if (!t) continue;
        const MethodInfo* m = t->FindMethod(method, args.size());
        if (!m && args.size() == 1) m = t->FindMethod(method, 0);  // a message may ignore its text
        if (!m) continue;
        any = true;
        World* w = GetWorld();
        // A method of arity 0 may have been found for a one-argument message, so it gets an empty
        // list instead.
        w->Guard(*c, m->name.c_str(), [&] { m->invoke(c.get(), m->Arity() == 0 ? std::vector<Json>{} : args); });
    }
    return any;
}

}  // namespace engine
