/*
 * Chooses the character's next action and carries out the switch, with the Blackboard between the
 * two halves. Intention judges requested and passive actions and leaves its choice in nextAction
 * and needInterrupt; CStateMachine acts on them in its own update, clears the flag and runs the
 * current state's logic. An action that ends itself takes the shorter way through Quit and
 * ExitCurrentAction, without the flag. Both halves look actions up by name in maps filled at
 * start, so two actions in one map must not share a name.
 */
#include "character/actions/action_model.h"

#include <cmath>

#include "character/input/character_input.h"
#include "engine/types.h"

namespace Characters {

// ---- ActionState ---------------------------------------------------------------

void ActionState::OnCreate() {
    stateMachine = GetEntity()->GetComponentInParent<CStateMachine>(true);
    bb = GetEntity()->GetComponentInParent<Blackboard>(true);
    // The animator sits on the model's root, which is usually a sibling branch
    // of the actions: look above first, then below the rig's state machine.
    engine::Animator* a = GetEntity()->GetComponentInParent<engine::Animator>(true);
    if (!a && stateMachine.Get()) a = stateMachine->GetEntity()->GetComponentInChildren<engine::Animator>(true);
    animator = a;
}

// Copies the configured names into the set that JudgeAction searches; duplicates and repeated
// calls change nothing.
void ActionState::Init() {
    for (ActionName n : interruptActionNames) interruptList.insert(n);
}

void ActionState::Quit() {
    if (!Needed(stateMachine.Get(), reportedMissing_, *this, "state machine")) return;
    stateMachine->ExitCurrentAction();
}

// ---- Blackboard ------------------------------------------------------------------

float Blackboard::GetFloat(BlackBoardKey key) const {
    // An unset key reads as zero. Floats and vectors are kept in separate maps, so one key can
    // hold a value of each kind.
    auto it = floatData.find(key);
    return it == floatData.end() ? 0.0f : it->second;
}

glm::vec3 Blackboard::GetVector3(BlackBoardKey key) const {
    auto it = vector3Data.find(key);
    return it == vector3Data.end() ? glm::vec3(0.0f) : it->second;
}

// ---- Intention -------------------------------------------------------------------

void Intention::AddPassive(IAction* action) {
    // A second action with the same name takes over the first one's place. The place matters,
    // because JudgeAction takes the first candidate that qualifies.
    if (!action) return;
    ActionName name = action->actionName();
    for (auto& [n, a] : passiveDict)
        if (n == name) {
            a = engine::Ref<IAction>(action);
            return;
        }
    passiveDict.emplace_back(name, engine::Ref<IAction>(action));
}

// Only actions under actionRoot become candidates. Passive ones must be there too, since
// AddPassive supplies just their names to the judging and the action itself comes from actionDict.
void Intention::OnStart() {
    if (Blackboard* b = blackboard.Get()) b->SetFloat(BlackBoardKey::InputDirection, 0.0f);
    actionDict.clear();
    if (engine::Entity* root = actionRoot.Get())
        for (IAction* a : root->GetComponentsInChildren<IAction>()) actionDict[a->actionName()] = engine::Ref<IAction>(a);
}

void Intention::ChangeBlackBoard() {
    Blackboard* b = blackboard.Get();
    if (!b || !intentAction) return;
    // The permission is used up by the takeover, so the new action has to grant it again.
    b->actionTags.erase(ActionTag::CanInterruptByAction);
    b->nextAction = intentAction->actionName();
    b->needInterrupt = true;
}

// Leaves the first acceptable name as the pending choice. While a choice is pending it returns at
// once, so a later list can't overwrite an earlier one.
void Intention::JudgeAction(const std::vector<ActionName>& actionInput) {
    Blackboard* b = blackboard.Get();
    if (!b || b->needInterrupt) return;
    for (ActionName name : actionInput) {
        auto it = actionDict.find(name);
        if (it == actionDict.end()) continue;
        IAction* candidate = it->second.Get();
        if (!candidate) continue;
        intentAction = candidate;
        // Asked before priorities are compared, so Condition also runs for actions that are then
        // refused.
        if (!candidate->Condition()) continue;
        // A current action missing from the map (a configuration fault) yields to any candidate.
        int currentPriority = currentAction ? currentAction->Priority() : -1;
        // CanInterrupt admits any candidate, CanInterruptByAction any with a priority above 0.
        // Otherwise, against a current priority of 16, a 17 wins, a 15 loses, and another 16 wins
        // only if the candidate's own list names the current action.
        bool chosen = b->HasTag(ActionTag::CanInterrupt) ||
                      (b->HasTag(ActionTag::CanInterruptByAction) && candidate->Priority() > 0) ||
                      candidate->Priority() > currentPriority ||
                      (currentAction && candidate->Priority() == currentPriority &&
                       candidate->InterruptList().count(currentAction->actionName()) > 0);
        if (chosen) {
            ChangeBlackBoard();
            return;
        }
    }
    // No interrupt is raised here, so the current action goes on; Loco is merely where it will go
    // if it quits.
    b->nextAction = ActionName::Loco;
}

// Input and current action are refreshed before judging, so that conditions and priorities are
// tested against this frame's state.
void Intention::ChangeAction() {
    Blackboard* b = blackboard.Get();
    if (!Needed(b, reportedBlackboard_, *this, "blackboard")) return;
    CharacterInput* in = characterInput.Get();
    if (!Needed(in, reportedInput_, *this, "character input")) return;
    b->SetVector3(BlackBoardKey::InputDirection, glm::vec3(in->input.horizontal, 0.0f, in->input.vertical));
    auto it = actionDict.find(b->currentAction);
    currentAction = it == actionDict.end() ? nullptr : it->second.Get();
    if (!currentAction && !reportedCurrent_) {
        reportedCurrent_ = true;
        engine::LogError("Intention: current action " + Tools::EnumName(b->currentAction) +
                         " is not under the action root of '" + Name() + "'");
    }
    // Copies: a condition or a choice may change the sets.
    std::vector<ActionName> requested = in->inputAction.Items();
    // Requests come first: once one is chosen, the passive pass below returns without looking.
    JudgeAction(requested);
    std::vector<ActionName> passive;
    passive.reserve(passiveDict.size());
    for (auto& [n, a] : passiveDict) passive.push_back(n);
    JudgeAction(passive);
    if (b->HasTag(ActionTag::CanInterrupt) && std::abs(b->GetFloat(BlackBoardKey::InputDirection)) > 0.1f) {
        b->nextAction = ActionName::Loco;
        b->needInterrupt = true;
    }
}

// ---- CStateMachine ---------------------------------------------------------------

ActionName CStateMachine::currentAction() const {
    Blackboard* b = blackboard.Get();
    return b ? b->currentAction : stateMachine.CurrentState();
}

// StateMachine and map are filled from the same components. The blackboard gets a copy of the map,
// so calling this again is needed to pass on later changes.
void CStateMachine::GetAction() {
    for (ActionState* s : GetEntity()->GetComponentsInChildren<ActionState>()) {
        stateMachine.AddState(s);
        actionDict[s->actionName()] = engine::Ref<IAction>(s);
    }
    if (Blackboard* b = blackboard.Get()) b->actionDict = actionDict;
}

void CStateMachine::OnStart() {
    // States must be in place before the machine is initialised and enabled; SwitchTo counts no
    // change as done while it is disabled.
    GetAction();
    stateMachine.Init();
    stateMachine.EnableStateMachine();
}

void CStateMachine::SwitchTo(ActionName to) {
    Blackboard* b = blackboard.Get();
    stateMachine.ChangeStateInstantly(to);
    auto* after = stateMachine.GetCurrentState();
    // The engine refuses a name it doesn't hold, or any change while not enabled
    // (and logs why); then the blackboard keeps the action the rig is really in.
    bool switched = stateMachine.IsEnabled() && after && after->StateName() == to;
    if (switched && b) b->currentAction = to;
}

// Switches right away, inside the caller. When an action's OnLogic calls Quit, anything after that
// call runs with the switch already made.
void CStateMachine::ExitCurrentAction() {
    Blackboard* b = blackboard.Get();
    if (!Needed(b, reportedBlackboard_, *this, "blackboard")) return;
    SwitchTo(b->nextAction);
}

void CStateMachine::OnUpdate() {
    Blackboard* b = blackboard.Get();
    if (!Needed(b, reportedBlackboard_, *this, "blackboard")) return;
    if (b->needInterrupt) {
        SwitchTo(b->nextAction);
        // Cleared even if the switch was refused; otherwise JudgeAction would return early from
        // then on and no action could be chosen.
        b->needInterrupt = false;
    }
    // Runs after the switch, so a newly entered action gets its first OnLogic in the same update.
    if (stateMachine.IsEnabled()) stateMachine.OnLogic();
}

}  // namespace Characters

ENGINE_TYPE(Characters::ActionState, "Characters.ActionState") {
    type.Base<engine::Component>()
        .Field("actionStateName", &Characters::ActionState::actionStateName)
        .Field("interruptActionNames", &Characters::ActionState::interruptActionNames)
        .Method("Quit", &Characters::ActionState::Quit);
}
ENGINE_TYPE(Characters::Blackboard, "Characters.Blackboard") {
    type.Base<engine::Component>()
        .Field("currentAction", &Characters::Blackboard::currentAction)
        .Field("nextAction", &Characters::Blackboard::nextAction)
        .Field("needInterrupt", &Characters::Blackboard::needInterrupt);
}
ENGINE_TYPE(Characters::Intention, "Characters.Intention") {
    type.Base<engine::Component>()
        .Field("blackboard", &Characters::Intention::blackboard)
        .Field("actionRoot", &Characters::Intention::actionRoot)
        .Field("characterInput", &Characters::Intention::characterInput);
}
ENGINE_TYPE(Characters::CStateMachine, "Characters.CStateMachine") {
    type.Base<engine::Component>()
        .Field("blackboard", &Characters::CStateMachine::blackboard)
        .Method("ExitCurrentAction", &Characters::CStateMachine::ExitCurrentAction);
}
