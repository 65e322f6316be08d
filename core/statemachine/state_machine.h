#pragma once
// A small generic finite-state machine.
//
// States implement IState<TStateId> and are keyed by their own id; transitions
// hang off a source id and say when to move to their target. The owner drives
// the machine with OnLogic() (usually every frame) and may change states
// directly. The machine is an IState itself, so it can be a state of a larger
// machine. Misuse never throws: it is written to the error log and the call is
// skipped. Errors thrown by a state's or a transition's own code pass through.
//
// States are not owned: whoever adds a state keeps it alive while the machine
// can reach it (the character's action states live on the same object as its
// machine). Transitions are shared with the machine.

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/tools/enum_name.h"
#include "engine/log.h"

namespace StateMachines {

// A state id or machine name as text: enumerations by member name, text as it is.
template <class T>
std::string IdText(const T& id) {
    if constexpr (std::is_enum_v<T>) {
        return Tools::EnumName(id);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(id));
    } else {
        return fmt::format("{}", id);
    }
}

template <class TStateId>
class IState {
public:
    virtual ~IState() = default;
    // The state may not be left at once when a transition fires; it is asked to leave instead.
    virtual bool NeedsExitTime() const = 0;
    virtual TStateId StateName() const = 0;
    virtual void Init() = 0;
    virtual void OnEnter() = 0;
    virtual void OnLogic() = 0;
    virtual void OnExit() = 0;
    // A transition wants to leave, but this state needs exit time.
    virtual void OnExitRequest() = 0;
};

// A transition from one state to another. The base always fires.
template <class TStateId = std::string>
class TransitionBase {
public:
    TransitionBase(TStateId from, TStateId to, bool forceInstantly = false)
        : from(std::move(from)), to(std::move(to)), forceInstantly(forceInstantly) {}
    virtual ~TransitionBase() = default;

    virtual void Init() {}
    virtual void OnEnter() {}
    virtual bool ShouldTransition() { return true; }

    TStateId from;
    TStateId to;
    bool forceInstantly;  // leave even a state that needs exit time
};

TransitionBase(const char*, const char*, bool) -> TransitionBase<std::string>;
TransitionBase(const char*, const char*) -> TransitionBase<std::string>;

// A transition that fires while its condition holds.
template <class TStateId = std::string>
class Transition : public TransitionBase<TStateId> {
public:
    Transition(TStateId from, TStateId to, std::function<bool()> condition, bool forceInstantly = false)
        : TransitionBase<TStateId>(std::move(from), std::move(to), forceInstantly),
          condition(std::move(condition)) {}

    // An empty condition never fires.
    bool ShouldTransition() override { return condition ? condition() : false; }

    std::function<bool()> condition;
};

Transition(const char*, const char*, std::function<bool()>, bool) -> Transition<std::string>;
Transition(const char*, const char*, std::function<bool()>) -> Transition<std::string>;

// TEvent only names the kind of events an owner may drive the machine with; no member uses it.
template <class TStateId, class TEvent, class TOnwnerId>
class StateMachine : public IState<TOnwnerId> {
public:
    using State = IState<TStateId>;
    using TransitionPtr = std::shared_ptr<TransitionBase<TStateId>>;

    explicit StateMachine(TOnwnerId name = TOnwnerId{}, bool needsExitTime = false)
        : name_(std::move(name)), needsExitTime_(needsExitTime) {}

    // ---- as a state of a larger machine --------------------------------------
    bool NeedsExitTime() const override { return needsExitTime_; }
    TOnwnerId StateName() const override { return name_; }

    // Calls Init() of every state in the order they were added. Enabling does not call it.
    void Init() override {
        // A state's Init may add states; walk by index so the list may grow.
        for (std::size_t i = 0; i < stateOrder.size(); ++i) stateOrder[i]->Init();
    }

    void OnEnter() override {
        if (!currentState) {
            engine::LogError("State machine " + NameText() + " has no states!");
            return;
        }
        currentState->OnEnter();
    }

    void OnLogic() override {
        if (!enabled) {
            LogNotEnabled();
            return;
        }
        if (!currentState) return;
        currentState->OnLogic();
        if (!currentState) return;
        TransitionBase<TStateId>* fired = FirstFiring(currentState->StateName());
        if (!fired) return;
        if (currentState->NeedsExitTime() && !fired->forceInstantly) {
            currentState->OnExitRequest();
            return;
        }
        State* target = Find(fired->to);
        if (!target) {
            // The current state is kept and not exited: leaving it without entering
            // another would run a state whose exit already ran.
            LogMissingTarget(fired->to);
            return;
        }
        currentState->OnExit();
        currentState = target;
        currentState->OnEnter();
    }

    void OnExit() override {
        if (currentState) currentState->OnExit();
    }

    void OnExitRequest() override {}

    // ---- building ----------------------------------------------------------------
    // The first state added becomes the current one; later additions don't change it.
    void AddState(State* state) {
        if (!state) {
            engine::LogError("Cannot add null state to state machine " + NameText());
            return;
        }
        TStateId id = state->StateName();
        if (stateDict.find(id) != stateDict.end()) {
            engine::LogError("State machine " + NameText() + " already contains state " + IdText(id));
            return;
        }
        stateDict.emplace(std::move(id), state);
        stateOrder.push_back(state);
        if (!currentState) currentState = state;
    }

    // Appends to the transitions of its source id. Neither id needs to be added yet.
    void AddTransition(TransitionPtr transition) {
        if (!transition) {
            engine::LogError("Cannot add null transition to state machine " + NameText());
            return;
        }
        transitionDict[transition->from].push_back(std::move(transition));
    }
    template <class T>
        requires std::derived_from<T, TransitionBase<TStateId>>
    void AddTransition(T transition) {
        AddTransition(std::make_shared<T>(std::move(transition)));
    }

    // Enters the current state and starts answering OnLogic().
    void EnableStateMachine() {
        if (!currentState) {
            engine::LogError("State machine " + NameText() +
                             " has no states! Call AddState() before enabling.");
            return;
        }
        enabled = true;
        OnEnter();
    }

    // ---- direct changes ------------------------------------------------------------
    // Exits the current state and enters `to`, whatever the exit time; `to` may be the current state.
    void ChangeStateInstantly(const TStateId& to) { ChangeStateWithAction(to, nullptr); }

    // As ChangeStateInstantly, with `action` run between the old state's exit and the switch.
    void ChangeStateWithAction(const TStateId& to, const std::function<void()>& action) {
        State* target = CheckedTarget(to);
        if (!target) return;
        Switch(target, action);
    }

    // As ChangeStateInstantly, but refused while the current state needs exit time.
    void ChangeStateSafely(const TStateId& to) {
        State* target = CheckedTarget(to);
        if (!target) return;
        if (currentState->NeedsExitTime()) {
            engine::LogError("State machine " + NameText() +
                             " can not change state instantly because current state needs exit time");
            return;
        }
        Switch(target, nullptr);
    }

    // Takes the first firing transition of the current state, ignoring exit time.
    // True when the state changed.
    bool StateCanExit() {
        if (!currentState) return false;
        const TStateId id = currentState->StateName();
        auto it = transitionDict.find(id);
        if (it == transitionDict.end()) {
            engine::LogError("State machine " + NameText() + " has no transitions from current state " +
                             IdText(id));
            return false;
        }
        TransitionBase<TStateId>* fired = FirstFiring(id);
        if (!fired) return false;
        State* target = Find(fired->to);
        if (!target) {
            LogMissingTarget(fired->to);
            return false;
        }
        Switch(target, nullptr);
        return true;
    }

    // ---- queries -------------------------------------------------------------------
    // The current state's id, or the id type's default value when there is no state.
    TStateId CurrentState() const { return currentState ? currentState->StateName() : TStateId{}; }
    std::string currentStateName() const { return currentState ? IdText(currentState->StateName()) : ""; }
    State* GetCurrentState() const { return currentState; }
    // The state added under the id, or nullptr.
    State* GetState(const TStateId& id) const { return Find(id); }
    bool IsEnabled() const { return enabled; }
    const std::vector<TransitionPtr>* TransitionsFrom(const TStateId& id) const {
        auto it = transitionDict.find(id);
        return it == transitionDict.end() ? nullptr : &it->second;
    }

protected:
    std::map<TStateId, State*> stateDict;
    std::vector<State*> stateOrder;  // the states in the order they were added
    State* currentState = nullptr;
    std::map<TStateId, std::vector<TransitionPtr>> transitionDict;
    bool enabled = false;

private:
    std::string NameText() const { return IdText(name_); }

    void LogNotEnabled() const {
        engine::LogError("State machine " + NameText() +
                         " is not enabled! Call EnableStateMachine() to enable it.");
    }
    void LogMissingTarget(const TStateId& id) const {
        engine::LogError("State machine " + NameText() + " does not contain target state " + IdText(id));
    }

    State* Find(const TStateId& id) const {
        auto it = stateDict.find(id);
        return it == stateDict.end() ? nullptr : it->second;
    }

    // The target of a direct change, or nullptr after logging why it can't be made.
    State* CheckedTarget(const TStateId& to) const {
        if (!enabled) {
            LogNotEnabled();
            return nullptr;
        }
        State* target = Find(to);
        if (!target) {
            engine::LogError("State machine " + NameText() + " does not contain state " + IdText(to));
            return nullptr;
        }
        return target;
    }

    // The first transition from `id` whose condition holds; later ones are not asked.
    TransitionBase<TStateId>* FirstFiring(const TStateId& id) {
        auto it = transitionDict.find(id);
        if (it == transitionDict.end()) return nullptr;
        // By index: a condition may add transitions to this list while it is walked.
        const std::vector<TransitionPtr>& list = it->second;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i]->ShouldTransition()) return list[i].get();
        }
        return nullptr;
    }

    void Switch(State* target, const std::function<void()>& action) {
        currentState->OnExit();
        if (action) action();
        currentState = target;
        currentState->OnEnter();
    }

    TOnwnerId name_;
    bool needsExitTime_;
};

}  // namespace StateMachines
