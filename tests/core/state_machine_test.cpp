/*
 * Exercises a state machine through states that journal each call, so a test can compare the exact
 * order of enter, logic, exit and exit-request calls. Rig bundles journal, states, machine and log
 * capture. States are added first, then the machine is enabled, and then it is driven by OnLogic()
 * or by direct changes. Misuse shows up as captured error lines, while exceptions from conditions
 * pass through to the caller. The last tests cover string ids and a machine used as a state of
 * another machine.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/statemachine/state_machine.h"
#include "engine/log.h"

using namespace StateMachines;

namespace {

// Idle is 0 and therefore equals Act{}, which an empty machine reports as its current state. Rig
// never adds Missing, so it serves as the unknown id there.
enum class Act { Idle = 0, Run = 1, Jump = 2, Missing = 7 };

// A state that writes every call into a shared journal ("Run.Enter", ...).
template <class Id>
class Probe : public IState<Id> {
public:
    // The journal is borrowed, not owned, and has to outlive the state. Several states can share
    // one, which gives a single order across all of them.
    Probe(Id id, std::vector<std::string>* journal, bool exitTime = false)
        : id_(id), journal_(journal), exitTime_(exitTime) {}
    // When true, an ordinary transition calls OnExitRequest() and leaves the state current instead
    // of exiting it.
    bool NeedsExitTime() const override { return exitTime_; }
    Id StateName() const override { return id_; }
    void Init() override { Note("Init"); }
    void OnEnter() override { Note("Enter"); }
    void OnLogic() override { Note("Logic"); }
    void OnExit() override { Note("Exit"); }
    void OnExitRequest() override { Note("ExitRequest"); }

private:
    // Joins id and call into one entry: Act::Run with "Enter" becomes "Run.Enter". IdText() serves
    // both the enum and the string ids.
    void Note(const char* what) { journal_->push_back(IdText(id_) + "." + what); }
    Id id_;
    std::vector<std::string>* journal_;
    bool exitTime_;
};

using Machine = StateMachine<Act, int, std::string>;
using Journal = std::vector<std::string>;

// Three journaling states in a machine named "Hero".
struct Rig {
    // The states below keep its address, so it is declared before them and destroyed after them.
    Journal log;
    Probe<Act> idle{Act::Idle, &log};
    Probe<Act> run{Act::Run, &log};
    Probe<Act> jump{Act::Jump, &log};
    // Same id as run but a different object, for the duplicate-id case. AddAll() leaves it out.
    Probe<Act> runTwin{Act::Run, &log};
    Machine fsm{"Hero"};
    engine::LogCapture capture;

    // Idle goes in first and so becomes the current state.
    void AddAll() {
        fsm.AddState(&idle);
        fsm.AddState(&run);
        fsm.AddState(&jump);
    }
    // Enabling enters Idle, and the clear drops that entry, so a test sees just the calls it
    // causes itself.
    void Start() {
        AddAll();
        fsm.EnableStateMachine();
        log.clear();
    }
};

// The test framework builds a new fixture for each test, so no state or journal entry carries
// over.
struct ActMachine : ::testing::Test, Rig {};

}  // namespace

TEST_F(ActMachine, FirstStateIsCurrentAndEnableEntersIt) {
    EXPECT_EQ(fsm.CurrentState(), Act::Idle);  // default value before any state
    // Run goes first although Idle is the default value; otherwise the check below could not tell
    // "first added" from "never set".
    fsm.AddState(&run);
    fsm.AddState(&idle);
    EXPECT_EQ(fsm.CurrentState(), Act::Run);
    EXPECT_EQ(fsm.currentStateName(), "Run");
    fsm.Init();
    // Init() reaches the states in the order they were added and enters none of them.
    EXPECT_EQ(log, (Journal{"Run.Init", "Idle.Init"}));
    log.clear();
    fsm.EnableStateMachine();
    EXPECT_TRUE(fsm.IsEnabled());
    EXPECT_EQ(log, (Journal{"Run.Enter"}));
    // States added later don't change the current one.
    fsm.AddState(&jump);
    EXPECT_EQ(fsm.CurrentState(), Act::Run);
    EXPECT_EQ(capture.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(ActMachine, StateLogicRunsBeforeTransitionsAndOnlyTheFirstFiringOneIsTaken) {
    Start();
    int askedSecond = 0;
    fsm.AddTransition(Transition<Act>(Act::Idle, Act::Run, [] { return true; }));
    // The comma expression counts the question and then answers true. It could fire as well, so a
    // count of 0 shows that the search stopped at the first match.
    fsm.AddTransition(Transition<Act>(Act::Idle, Act::Jump, [&] { return ++askedSecond, true; }));
    fsm.OnLogic();
    EXPECT_EQ(log, (Journal{"Idle.Logic", "Idle.Exit", "Run.Enter"}));
    EXPECT_EQ(fsm.CurrentState(), Act::Run);
    EXPECT_EQ(askedSecond, 0);
    // No transitions from Run: logic only.
    log.clear();
    fsm.OnLogic();
    EXPECT_EQ(log, (Journal{"Run.Logic"}));
}

TEST_F(ActMachine, ConditionIsAskedEveryLogicUntilItHolds) {
    Start();
    bool go = false;
    // Captures go by reference, so setting it later changes the answer without touching the
    // transition.
    fsm.AddTransition(Transition<Act>(Act::Idle, Act::Jump, [&] { return go; }));
    fsm.OnLogic();
    fsm.OnLogic();
    EXPECT_EQ(fsm.CurrentState(), Act::Idle);
    go = true;
    fsm.OnLogic();
    EXPECT_EQ(fsm.CurrentState(), Act::Jump);
    // A plain transition always fires; at most one is taken per call.
    fsm.AddTransition(std::make_shared<TransitionBase<Act>>(Act::Jump, Act::Run));
    // This one could fire right after Jump to Run. Ending in Run shows that a call does not chain
    // transitions.
    fsm.AddTransition(std::make_shared<TransitionBase<Act>>(Act::Run, Act::Idle));
    fsm.OnLogic();
    EXPECT_EQ(fsm.CurrentState(), Act::Run);
}

TEST_F(ActMachine, ExitTimeStateIsOnlyAskedToLeaveUnlessForced) {
    Probe<Act> slow{Act::Idle, &log, /*exitTime=*/true};
    fsm.AddState(&slow);
    fsm.AddState(&run);
    fsm.AddState(&jump);
    fsm.EnableStateMachine();
    log.clear();
    fsm.AddTransition(Transition<Act>(Act::Idle, Act::Run, [] { return true; }));
    // The transition fires in both calls, but each time the state is only asked to leave. It stays
    // current, so the same request comes again on the next call.
    fsm.OnLogic();
    fsm.OnLogic();
    EXPECT_EQ(log, (Journal{"Idle.Logic", "Idle.ExitRequest", "Idle.Logic", "Idle.ExitRequest"}));
    EXPECT_EQ(fsm.CurrentState(), Act::Idle);

    // With forceInstantly the state is left at once.
    Journal log2;
    // A separate journal keeps this second machine's calls apart from the entries above.
    Probe<Act> slow2{Act::Idle, &log2, true};
    Probe<Act> run2{Act::Run, &log2};
    Machine forced{"Forced"};
    forced.AddState(&slow2);
    forced.AddState(&run2);
    forced.AddTransition(Transition<Act>(Act::Idle, Act::Run, [] { return true; }, /*forceInstantly=*/true));
    forced.EnableStateMachine();
    forced.OnLogic();
    // The journal was not cleared after enabling, so it begins with Idle.Enter. No ExitRequest
    // appears, because the forced transition skips the asking.
    EXPECT_EQ(log2, (Journal{"Idle.Enter", "Idle.Logic", "Idle.Exit", "Run.Enter"}));
    EXPECT_EQ(capture.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(ActMachine, DirectChanges) {
    Start();
    fsm.ChangeStateInstantly(Act::Run);
    EXPECT_EQ(log, (Journal{"Idle.Exit", "Run.Enter"}));
    log.clear();
    // Changing to the current state exits and re-enters it.
    fsm.ChangeStateInstantly(Act::Run);
    EXPECT_EQ(log, (Journal{"Run.Exit", "Run.Enter"}));
    log.clear();
    // The action runs between the two states, after the old one has exited and before the new one
    // is entered.
    fsm.ChangeStateWithAction(Act::Jump, [&] { log.push_back("action"); });
    EXPECT_EQ(log, (Journal{"Run.Exit", "action", "Jump.Enter"}));
    log.clear();
    // A null action is accepted, and the change goes straight from exit to enter.
    fsm.ChangeStateWithAction(Act::Idle, nullptr);
    EXPECT_EQ(log, (Journal{"Jump.Exit", "Idle.Enter"}));
    log.clear();
    // Idle needs no exit time here, so the safe change goes through like an instant one.
    fsm.ChangeStateSafely(Act::Run);
    EXPECT_EQ(log, (Journal{"Idle.Exit", "Run.Enter"}));
    EXPECT_EQ(capture.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(ActMachine, InstantChangeIgnoresExitTimeButSafeChangeRefuses) {
    Probe<Act> slow{Act::Idle, &log, true};
    fsm.AddState(&slow);
    fsm.AddState(&run);
    fsm.EnableStateMachine();
    log.clear();
    // Refused even when the target is the current state.
    fsm.ChangeStateSafely(Act::Idle);
    fsm.ChangeStateSafely(Act::Run);
    EXPECT_TRUE(log.empty());
    // One error for each of the two refused calls.
    EXPECT_EQ(capture.Count(engine::LogLevel::Error,
                            "State machine Hero can not change state instantly because current state needs "
                            "exit time"),
              2);
    // The instant change leaves the same state without an ExitRequest.
    fsm.ChangeStateInstantly(Act::Run);
    EXPECT_EQ(log, (Journal{"Idle.Exit", "Run.Enter"}));
}

// Every misuse message, exactly, and the machine left as it was.
TEST_F(ActMachine, MisuseIsLoggedWithExactMessagesAndChangesNothing) {
    // One row of misuse. act receives a started Rig, with Idle current and an empty journal, and
    // must cause exactly one log line equal to message.
    struct Case {
        const char* what;
        std::function<void(Rig&)> act;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"null state", [](Rig& t) { t.fsm.AddState(nullptr); },
         "Cannot add null state to state machine Hero"},
        {"duplicate id",
         [](Rig& t) {
             t.fsm.AddState(&t.runTwin);
             EXPECT_EQ(t.fsm.GetState(Act::Run), &t.run);  // the first one stays
         },
         "State machine Hero already contains state Run"},
        {"unknown state, instant", [](Rig& t) { t.fsm.ChangeStateInstantly(Act::Missing); },
         "State machine Hero does not contain state Missing"},
        {"unknown state, with action",
         [](Rig& t) { t.fsm.ChangeStateWithAction(Act::Missing, [] { FAIL() << "action ran"; }); },
         "State machine Hero does not contain state Missing"},
        {"unknown state, safely", [](Rig& t) { t.fsm.ChangeStateSafely(Act::Missing); },
         "State machine Hero does not contain state Missing"},
        {"no transitions",
         [](Rig& t) { EXPECT_FALSE(t.fsm.StateCanExit()); },
         "State machine Hero has no transitions from current state Idle"},
    };
    for (const Case& c : cases) {
        // Adds the row's description to any failure, since all rows share the checks below.
        SCOPED_TRACE(c.what);
        // A new Rig per row, so errors and added states from one row can't reach the next.
        Rig t;
        t.Start();
        c.act(t);
        EXPECT_EQ(t.capture.Count(engine::LogLevel::Error, c.message), 1);
        // Count() also accepts a line that merely contains the text, so the number of entries and
        // the full message are checked too. The assert also protects the index below.
        ASSERT_EQ(t.capture.Entries().size(), 1u);
        EXPECT_EQ(t.capture.Entries()[0].message, c.message);
        // No state was exited, entered or run, which a matching current id alone would not prove.
        EXPECT_TRUE(t.log.empty());
        EXPECT_EQ(t.fsm.CurrentState(), Act::Idle);
    }
}

TEST_F(ActMachine, NotEnabledMachineRefusesLogicAndChanges) {
    AddAll();  // states but never enabled
    fsm.OnLogic();
    fsm.ChangeStateInstantly(Act::Run);
    fsm.ChangeStateSafely(Act::Run);
    fsm.ChangeStateWithAction(Act::Run, [&] { log.push_back("action"); });
    EXPECT_TRUE(log.empty());
    // Four refused calls, one error each. The action in the last one must not run either, which
    // the empty journal above confirms.
    EXPECT_EQ(capture.Count(engine::LogLevel::Error,
                            "State machine Hero is not enabled! Call EnableStateMachine() to enable it."),
              4);
    // Adding the states made Idle current, even though it was never entered.
    EXPECT_EQ(fsm.CurrentState(), Act::Idle);
}

TEST_F(ActMachine, EmptyMachineCannotBeEnabled) {
    // Without a state there is nothing to enter, so the machine reports an error and stays
    // disabled.
    fsm.EnableStateMachine();
    EXPECT_FALSE(fsm.IsEnabled());
    EXPECT_EQ(capture.Count(engine::LogLevel::Error,
                            "State machine Hero has no states! Call AddState() before enabling."),
              1);
    fsm.OnLogic();
    EXPECT_EQ(capture.Count(engine::LogLevel::Error,
                            "State machine Hero is not enabled! Call EnableStateMachine() to enable it."),
              1);
    fsm.OnEnter();
    // Counts lines containing the text: the enable message and this one.
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "State machine Hero has no states!"), 2);
    EXPECT_FALSE(fsm.StateCanExit());
    fsm.OnExit();  // nothing to exit
    // Enabling, OnLogic() and OnEnter() account for the three errors. StateCanExit() and OnExit()
    // on an empty machine add none.
    EXPECT_EQ(capture.CountLevel(engine::LogLevel::Error), 3);
}

// A transition toward an id that was never added: the error is logged and the current
// state stays current without being exited, so its lifecycle stays consistent.
TEST_F(ActMachine, TransitionToMissingTargetKeepsTheCurrentStateEntered) {
    Start();
    fsm.AddTransition(Transition<Act>(Act::Idle, Act::Missing, [] { return true; }));
    fsm.OnLogic();
    fsm.OnLogic();
    EXPECT_EQ(log, (Journal{"Idle.Logic", "Idle.Logic"}));
    const char* missing = "State machine Hero does not contain target state Missing";
    // One error per OnLogic() call: Idle stays current, so its transition fires and fails again
    // each time.
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, missing), 2);
    EXPECT_EQ(fsm.CurrentState(), Act::Idle);
    log.clear();
    // The same target check applies on this path: it returns false, exits nothing and logs the
    // third error.
    EXPECT_FALSE(fsm.StateCanExit());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, missing), 3);
}

TEST_F(ActMachine, StateCanExitTakesTheFirstFiringTransitionWhateverTheExitTime) {
    Probe<Act> slow{Act::Idle, &log, true};
    fsm.AddState(&slow);
    fsm.AddState(&run);
    fsm.AddState(&jump);
    bool first = false;
    // Stays false throughout, so the search has to pass over it and take the second transition.
    fsm.AddTransition(Transition<Act>(Act::Idle, Act::Run, [&] { return first; }));
    fsm.AddTransition(Transition<Act>(Act::Idle, Act::Jump, [] { return true; }));
    // No enabled check.
    EXPECT_TRUE(fsm.StateCanExit());
    // There is no Idle.Enter because the machine was never enabled, and no ExitRequest although
    // the state needs exit time.
    EXPECT_EQ(log, (Journal{"Idle.Exit", "Jump.Enter"}));
    EXPECT_EQ(fsm.CurrentState(), Act::Jump);
    fsm.AddTransition(Transition<Act>(Act::Jump, Act::Run, [] { return false; }));
    // Jump has a transition that merely doesn't fire, so the answer is false without an error.
    // Having no transitions at all is what gets logged.
    EXPECT_FALSE(fsm.StateCanExit());
    EXPECT_EQ(fsm.CurrentState(), Act::Jump);
    EXPECT_EQ(capture.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(ActMachine, ErrorsOfStatesAndConditionsReachTheCaller) {
    Start();
    // The return type is spelled out because a body that only throws would be deduced as void.
    auto boom = []() -> bool { throw std::runtime_error("boom"); };
    fsm.AddTransition(Transition<Act>(Act::Idle, Act::Run, boom));
    EXPECT_THROW(fsm.OnLogic(), std::runtime_error);
    // The condition threw before Idle was exited, so the machine is still in its old state.
    EXPECT_EQ(fsm.CurrentState(), Act::Idle);
}

TEST(StateMachineNames, StringIdsAndUnnamedMachine) {
    Journal log;
    Probe<std::string> a{"Patrol", &log};
    Probe<std::string> b{"Shelve", &log};
    StateMachine<std::string, int, std::string> robot;  // no name
    engine::LogCapture capture;
    EXPECT_EQ(robot.CurrentState(), "");
    robot.AddState(&a);
    robot.AddState(&b);
    robot.AddTransition(std::make_shared<Transition<>>("Patrol", "Shelve", [] { return true; }));
    // Has no condition, so it fires on the second OnLogic(), when Shelve is current, and runs into
    // an id that was never added.
    robot.AddTransition(TransitionBase("Shelve", "Nowhere", false));
    robot.EnableStateMachine();
    robot.OnLogic();
    EXPECT_EQ(robot.CurrentState(), "Shelve");
    EXPECT_EQ(robot.currentStateName(), "Shelve");
    // The first call went from Patrol to Shelve. This one tries Nowhere, fails and leaves Shelve
    // current.
    robot.OnLogic();
    robot.ChangeStateInstantly("Unknown");
    // The empty name leaves two blanks.
    EXPECT_TRUE(
        capture.Contains(engine::LogLevel::Error, "State machine  does not contain target state Nowhere"));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "State machine  does not contain state Unknown"));
}

TEST(StateMachineNesting, MachineAsStateReportsItsOwnNameAndForwards) {
    Journal log;
    Probe<Act> walk{Act::Run, &log};
    Probe<Act> hop{Act::Jump, &log};
    // Its own name is an Act, so the outer machine can file it under Idle like any other state.
    StateMachine<Act, int, Act> inner{Act::Idle, /*needsExitTime=*/true};
    inner.AddState(&walk);
    inner.AddState(&hop);
    inner.AddTransition(Transition<Act>(Act::Run, Act::Jump, [] { return true; }));

    IState<Act>& asState = inner;
    EXPECT_EQ(asState.StateName(), Act::Idle);
    EXPECT_TRUE(asState.NeedsExitTime());

    // Missing is an ordinary, added state in this test.
    Probe<Act> other{Act::Missing, &log};
    StateMachine<Act, int, std::string> outer{"Outer"};
    outer.AddState(&inner);
    outer.AddState(&other);
    inner.EnableStateMachine();  // the inner machine answers logic only once enabled
    outer.EnableStateMachine();
    // Run is entered twice: once when the inner machine is enabled, and again when the outer one
    // enters the inner machine as its first state.
    EXPECT_EQ(log, (Journal{"Run.Enter", "Run.Enter"}));
    log.clear();
    outer.OnLogic();  // forwards to the inner machine, which takes its own transition
    EXPECT_EQ(log, (Journal{"Run.Logic", "Run.Exit", "Jump.Enter"}));
    log.clear();
    // The inner machine asks for exit time, but an instant change ignores that. Its exit is passed
    // on to Jump, its current state.
    outer.ChangeStateInstantly(Act::Missing);
    EXPECT_EQ(log, (Journal{"Jump.Exit", "Missing.Enter"}));
    log.clear();
    // Entering again resumes the state that was current when it was left.
    outer.ChangeStateInstantly(Act::Idle);
    // Jump is entered, not Run, so leaving did not reset the inner machine to its first state.
    EXPECT_EQ(log, (Journal{"Missing.Exit", "Jump.Enter"}));
}
