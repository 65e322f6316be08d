#pragma once
// The character's action model: every thing the character does is an action
// component (ActionState) under the rig. Intention picks, once a frame, at most
// one requested or passive action whose condition holds and that may take over
// from the current one (higher priority, or equal priority with the current
// action in its interrupt list), and writes it into the Blackboard;
// CStateMachine then switches to it and runs the current action's OnLogic.
// ExitCurrentAction ends the current action at once, going to the blackboard's
// nextAction (Loco unless a choice is pending).
//
// The blackboard's currentAction follows the state machine: it changes only
// when the machine really entered the new state (a name without an action
// under the rig leaves both where they were).

#include <glm/glm.hpp>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "character/rig_common.h"
#include "core/statemachine/state_machine.h"
#include "engine/component.h"
#include "engine/entity.h"

namespace Characters {

class CStateMachine;
class Blackboard;
class CharacterInput;

enum class ActionName : int {
    Loco = 0,
    Jump = 1,
    Drop = 2,
    Climb = 3,
    SlideDown = 4,
    Ladder = 5,
    Dead = 6,
    Sink = 7,
    Threadmill = 8,
    Lift = 9,
    PushStone = 10,
    StrongDead = 11,
    IdleAction = 12,
    SearchTreasure = 13,
    Dig = 14,
    CarryTreasure = 15,
};

enum class ActionTag : int { None = 0, CanInterrupt = 1, CanInterruptByAction = 2, Dead = 3 };
enum class BlackBoardKey : int { InputDirection = 0 };

class IAction {
public:
    virtual ~IAction() = default;
    virtual ActionName actionName() const = 0;
    virtual int Priority() const = 0;
    virtual bool Condition() = 0;
    virtual const std::set<ActionName>& InterruptList() const = 0;
};

class ActionState : public engine::Component, public StateMachines::IState<ActionName>, public IAction {
public:
    ActionName actionStateName = ActionName::Loco;
    std::vector<ActionName> interruptActionNames;

    engine::Ref<CStateMachine> stateMachine;
    engine::Ref<engine::Animator> animator;
    engine::Ref<Blackboard> bb;
    std::set<ActionName> interruptList;

    bool NeedsExitTime() const override { return false; }
    ActionName StateName() const override { return actionStateName; }
    const std::set<ActionName>& InterruptList() const override { return interruptList; }
    ActionName actionName() const override { return actionStateName; }
    int Priority() const override { return 16; }
    void OnCreate() override;
    bool Condition() override { return false; }
    void Init() override;
    void OnEnter() override {}
    void OnExit() override {}
    void OnExitRequest() override {}
    void OnLogic() override {}
    // Ends this action through the rig's state machine.
    virtual void Quit();

protected:
    bool reportedMissing_ = false;
};

class Blackboard : public engine::Component {
public:
    std::map<BlackBoardKey, float> floatData;
    std::map<BlackBoardKey, glm::vec3> vector3Data;
    ActionName currentAction = ActionName::Loco;
    ActionName nextAction = ActionName::Loco;
    std::set<ActionTag> actionTags;
    std::map<ActionName, engine::Ref<IAction>> actionDict;
    bool needInterrupt = false;

    float GetFloat(BlackBoardKey key) const;
    void SetFloat(BlackBoardKey key, float value) { floatData[key] = value; }
    glm::vec3 GetVector3(BlackBoardKey key) const;
    void SetVector3(BlackBoardKey key, const glm::vec3& value) { vector3Data[key] = value; }
    void AddTag(ActionTag tag) { actionTags.insert(tag); }
    bool HasTag(ActionTag tag) const { return actionTags.count(tag) > 0; }
};

class Intention : public engine::Component {
public:
    engine::Ref<Blackboard> blackboard;
    engine::Ref<engine::Entity> actionRoot;
    engine::Ref<CharacterInput> characterInput;

    std::map<ActionName, engine::Ref<IAction>> actionDict;
    std::vector<std::pair<ActionName, engine::Ref<IAction>>> passiveDict;  // registration order
    IAction* intentAction = nullptr;
    IAction* currentAction = nullptr;

    void AddPassive(IAction* action);
    void JudgeAction(const std::vector<ActionName>& actionInput);
    void ChangeAction();
    void ChangeBlackBoard();

    void OnStart() override;
    void OnUpdate() override { ChangeAction(); }

private:
    bool reportedBlackboard_ = false, reportedInput_ = false, reportedCurrent_ = false;
};

class CStateMachine : public engine::Component {
public:
    CStateMachine() : stateMachine("CharacterStateMachine", false) {}

    StateMachines::StateMachine<ActionName, std::string, std::string> stateMachine;
    engine::Ref<Blackboard> blackboard;
    std::map<ActionName, engine::Ref<IAction>> actionDict;

    // The blackboard's current action.
    ActionName currentAction() const;
    // The state the engine is in.
    ActionName CurrentAction() const { return stateMachine.CurrentState(); }
    void ExitCurrentAction();
    void GetAction();

    void OnStart() override;
    void OnUpdate() override;

private:
    // Switches the engine and, when it really switched, the blackboard.
    void SwitchTo(ActionName to);
    bool reportedBlackboard_ = false;
};

}  // namespace Characters
