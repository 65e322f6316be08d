/*
 * Runs coroutines step by step and decides when each one may go on. An awaiter writes a
 * RoutineWait into the coroutine's promise, and the Resume functions compare that wait with the
 * clock and call Step on the entries that are due. Step also handles errors and the end of a
 * routine, through Finish, which destroys the frame and stops the children. Stopped entries stay
 * in entries_ until Compact finds passDepth_ at 0, so Entry pointers hold while routine code runs.
 */
#include "engine/routine.h"

#include <algorithm>

#include "engine/clock.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/log.h"

namespace engine {

namespace detail {
void SimpleWait::await_suspend(Routine::Handle h) {
    // Until this point `until` is a duration. Adding the clock here counts it from the suspension,
    // not from the call that made the wait: 2 seconds awaited at time 10 gives 12.
    RoutineWait w = wait;
    const Clock& c = Time();
    switch (w.kind) {
        case RoutineWait::Kind::ScaledSeconds: w.until += c.time; break;
        case RoutineWait::Kind::RealSeconds: w.until += c.unscaledTime; break;
        default: break;
    }
    w.sinceFrame = c.frameCount;
    w.sinceStep = c.fixedStepCount;
    h.promise().wait = std::move(w);
}
}  // namespace detail

namespace {
detail::SimpleWait Make(RoutineWait::Kind kind, double until = 0.0) {
    detail::SimpleWait s;
    s.wait.kind = kind;
    s.wait.until = until;
    return s;
}
}  // namespace

detail::SimpleWait WaitSeconds(float seconds) {
    // Zero or negative time becomes a frame wait, so the routine still gives way once and a loop
    // around it can't spin within one step.
    if (seconds <= 0.0f) return Make(RoutineWait::Kind::Frame);
    return Make(RoutineWait::Kind::ScaledSeconds, seconds);
}
detail::SimpleWait WaitRealSeconds(float seconds) {
    if (seconds <= 0.0f) return Make(RoutineWait::Kind::Frame);
    return Make(RoutineWait::Kind::RealSeconds, seconds);
}
detail::SimpleWait NextFrame() { return Make(RoutineWait::Kind::Frame); }
detail::SimpleWait EndOfFrame() { return Make(RoutineWait::Kind::EndOfFrame); }
detail::SimpleWait NextFixedStep() { return Make(RoutineWait::Kind::FixedStep); }
detail::SimpleWait WaitUntil(std::function<bool()> condition) {
    auto s = Make(RoutineWait::Kind::Condition);
    s.wait.condition = std::move(condition);
    return s;
}
detail::SimpleWait WaitWhile(std::function<bool()> condition) {
    auto s = Make(RoutineWait::Kind::Condition);
    s.wait.condition = [c = std::move(condition)] { return !c(); };
    return s;
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    auto& p = parent.promise();
    // No scheduler means the parent was not started through StartChild; it goes on without running
    // the child.
    if (!p.scheduler) return false;
    bool finished = false;
    auto h = p.scheduler->StartChild(p.owner, std::move(child), p.id, finished);
    if (finished) return false;  // the inner routine ended in its first step: go on at once
    // The parent records its wait only after the child's first step has run. A fresh RoutineWait
    // also drops the condition or times of an earlier wait.
    p.wait = RoutineWait{};
    p.wait.kind = RoutineWait::Kind::Child;
    p.wait.child = h.id;
    return true;
}

// Start took the coroutine frames out of their Routine objects with Release, so the entries must
// destroy them.
RoutineScheduler::~RoutineScheduler() { StopEverything(); }

RoutineScheduler::Entry* RoutineScheduler::Find(std::uint64_t id) const {
    for (const auto& e : entries_)
        if (e->id == id) return e.get();
    return nullptr;
}

// Parent 0 means none; ids start at 1, so Finish never matches such an entry as a child.
RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    bool finished = false;
    return StartChild(owner, std::move(routine), 0, finished);
}

// Sets `finished` when the routine was refused or ended in its first step, which lets a waiting
// parent go on at once. A refused routine is still owned by the parameter, whose destructor frees
// it, and the returned id is 0.
RoutineHandle RoutineScheduler::StartChild(Component* owner, Routine routine, std::uint64_t parent,
                                           bool& finished) {
    finished = false;
    if (!routine.Valid()) {
        finished = true;
        return {};
    }
    if (owner && (!owner->GetEntity() || !owner->GetEntity()->ActiveInHierarchy() || owner->IsDestroying())) {
        LogError(owner->ClassName() + ": cannot start a routine: the object '" +
                 (owner->GetEntity() ? owner->GetEntity()->Name() : std::string("?")) + "' is inactive");
        finished = true;
        return {};
    }
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->handle = routine.Release();
    entry->owner = owner;
    entry->parent = parent;
    // The promise must be filled before Step, because the first step may already await a child and
    // reads the scheduler, owner and id from here.
    auto& pr = entry->handle.promise();
    pr.scheduler = this;
    pr.owner = owner;
    pr.id = entry->id;
    Entry* e = entry.get();
    std::uint64_t id = e->id;
    entries_.push_back(std::move(entry));
    // entries_ may grow while the first step runs: keep the pointer, not an iterator.
    if (!Step(*e)) finished = true;
    return {id};
}

bool RoutineScheduler::Step(Entry& e) {
    if (e.stopped || !e.handle) return false;
    e.running = true;
    // The routine's own code may call Stop, which ends in Compact; the raised depth keeps this
    // entry from being erased under the call.
    ++passDepth_;
    e.handle.resume();
    --passDepth_;
    e.running = false;
    // The frame still exists here: final_suspend holds a finished coroutine, and Kill only marks a
    // running one.
    auto& pr = e.handle.promise();
    if (pr.error) {
        std::string what = "unknown error";
        try {
            std::rethrow_exception(pr.error);
        } catch (const std::exception& ex) {
            what = ex.what();
        } catch (...) {
        }
        std::string who = e.owner ? e.owner->ClassName() : std::string("Routine");
        std::string obj = e.owner && e.owner->GetEntity() ? e.owner->GetEntity()->Name() : std::string();
        LogError(who + ": routine failed on '" + obj + "': " + what);
        Finish(e);
        return false;
    }
    if (e.stopped || e.handle.done()) {
        Finish(e);
        return false;
    }
    return true;
}

// Destroying the frame runs the destructors of the routine's locals. Killing a child calls Finish
// on it in turn, so whole chains of nested routines end together.
void RoutineScheduler::Finish(Entry& e) {
    if (e.handle) {
        e.handle.destroy();
        e.handle = nullptr;
    }
    e.stopped = true;
    // Children die with their parent.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry* c = entries_[i].get();
        if (c->parent == e.id && !c->stopped) Kill(*c);
    }
}

void RoutineScheduler::Kill(Entry& e) {
    if (e.stopped) return;
    // Marked before Finish, so a repeated Kill returns early.
    e.stopped = true;
    if (!e.running) Finish(e);
    // A running routine is finished by Step once it suspends.
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (Entry* e = Find(handle.id)) Kill(*e);
    Compact();
}

void RoutineScheduler::StopAll(const Component* owner) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry* e = entries_[i].get();
        // A null owner matches the routines started without a component.
        if (e->owner == owner && !e->stopped) Kill(*e);
    }
    Compact();
}

void RoutineScheduler::StopEverything() {
    for (std::size_t i = 0; i < entries_.size(); ++i) Kill(*entries_[i]);
    Compact();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    Entry* e = Find(handle.id);
    return e && !e->stopped;
}

std::size_t RoutineScheduler::Count() const {
    return std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->stopped; });
}

void RoutineScheduler::Compact() {
    if (passDepth_ > 0) return;  // entries are referenced by the pass in progress
    // A stopped entry that still has a handle is waiting for Step to finish it, so it is kept.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const auto& e) { return e->stopped && !e->running && !e->handle; }),
                   entries_.end());
}

template <class Pred>
void RoutineScheduler::ResumeWhere(Pred pred) {
    // Entries are only erased by Compact, which waits while a pass runs, so the
    // pointers stay valid; routines started during the pass wait for the next one.
    std::vector<Entry*> snapshot;
    snapshot.reserve(entries_.size());
    for (const auto& e : entries_)
        if (!e->stopped) snapshot.push_back(e.get());
    ++passDepth_;
    for (Entry* e : snapshot) {
        // An earlier routine in this pass may have stopped this one. The test must come before
        // pred, which reads the promise through a handle that Finish sets to null.
        if (e->stopped || e->running) continue;
        if (!pred(*e)) continue;
        Step(*e);
    }
    --passDepth_;
    Compact();
}

void RoutineScheduler::ResumeFrame() {
    const Clock& c = Time();
    ResumeWhere([&](Entry& e) {
        RoutineWait& w = e.handle.promise().wait;
        switch (w.kind) {
            case RoutineWait::Kind::None: return true;
            // A wait made in frame 7 is due from frame 8 on, so one frame never resumes it twice.
            case RoutineWait::Kind::Frame: return w.sinceFrame < c.frameCount;
            case RoutineWait::Kind::ScaledSeconds: return c.time >= w.until;
            case RoutineWait::Kind::RealSeconds: return c.unscaledTime >= w.until;
            case RoutineWait::Kind::Condition: {
                if (w.sinceFrame >= c.frameCount) return false;
                try {
                    return w.condition && w.condition();
                } catch (const std::exception& ex) {
                    LogError(std::string("Routine: wait condition failed: ") + ex.what());
                    Kill(e);
                    return false;
                }
            }
            case RoutineWait::Kind::Child: {
                Entry* child = Find(w.child);
                // Compact may already have erased the child, so a missing entry also counts as
                // ended. A parent's entry comes before its child's, so a child that ends during
                // this pass releases the parent on the next one.
                return !child || child->stopped;
            }
            default: return false;
        }
    });
}

void RoutineScheduler::ResumeFixedStep() {
    const Clock& c = Time();
    ResumeWhere([&](Entry& e) {
        RoutineWait& w = e.handle.promise().wait;
        // A wait made at step count 5 is due once the count reaches 6.
        return w.kind == RoutineWait::Kind::FixedStep && w.sinceStep < c.fixedStepCount;
    });
}

void RoutineScheduler::ResumeEndOfFrame() {
    // No frame check is needed: the snapshot visits each entry once, so a routine that awaits
    // EndOfFrame again waits for the next call.
    ResumeWhere([&](Entry& e) { return e.handle.promise().wait.kind == RoutineWait::Kind::EndOfFrame; });
}

}  // namespace engine
