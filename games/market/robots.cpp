/*
 * Runs the worker robots: buying and levelling them, their fetch-and-shelve cycle, the rest
 * countdown and the widgets shown while the player aims at one. The boot button sets a robot to
 * Moving, which lets RobotMove's state machine leave Locked and loop through search, carry and
 * wait in the physics step. RobotMove's OnPickStart and OnPickEnd drive the countdown and its
 * text. FindRobot turns camera targets into found and cancel events for the aim widgets, which
 * read prices and cold times straight from MarketRobot. The machine must be built before a Moving
 * robot does any work.
 */
#include "games/market/robots.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/events/event_bus.h"
#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/market/hand.h"
#include "games/market/market_wiring.h"
#include "games/market/shelves.h"

namespace Markets {

std::string FormatGeneral(float value) { return fmt::format("{}", value); }

std::string RobotWorkLine(const MarketRobot& robot) {
    // The cold time goes in as ready text, so 2.5 reads "2.5" and 10 reads "10"; fmt::runtime
    // defers the check of the pattern to the call.
    return fmt::format(fmt::runtime(kRobotWorkText), FormatGeneral(robot.GetColdTime()));
}

namespace {
// Reads as 0 without a score system, so only a price of 0 or less can then be met.
int Score() {
    ScoreSystem* s = ScoreSystem::Instance();
    return s ? s->score : 0;
}
}  // namespace

// ---- MarketRobot ----------------------------------------------------------------------------

void MarketRobot::SetRobotLevel(int level) {
    // The level is stored before the event, so listeners that ask the robot for its level or cold
    // time get the new one.
    robotLevel = level;
    OnRobotLevelChanged(this);
}

void MarketRobot::Activate() {
    if (engine::Entity* e = GetEntity()) e->SetActive(true);
}

void MarketRobot::RaiseUpgraded() {
    EventSystems::EventBus::EventTrigger<MarketRobot*>(GlobalString::OnUpgradeRobot, this);
}

void MarketRobot::Unlock_Save() {
    // Without rows there is no price, and a paid unlock is refused; ForceUnlock_Save needs no
    // rows.
    if (robotDataList.empty()) return;
    int price = robotDataList[0].needCost;
    if (Score() < price) return;
    Activate();
    // The state is set before the score is taken, so anything that reads the robot during that
    // call already finds it unlocked.
    state = MarketRobotState::Idle;
    if (engine::Entity* a = arrow.Get()) a->SetActive(true);
    if (ScoreSystem* s = ScoreSystem::Instance()) s->RemoveScore_Save(price);
    RaiseUpgraded();
}

void MarketRobot::Upgrade_Save() {
    // MaxLevel is the row count less one, so this also stops a robot without rows (0 >= -1) and
    // keeps the index robotLevel + 1 inside the list.
    if (robotLevel >= MaxLevel()) return;
    // With row costs 100, 50 and 80, the unlock costs 100, level 0 to 1 costs 50 and level 1 to 2
    // costs 80; at level 2 the method has already returned.
    int price = robotDataList[robotLevel + 1].needCost;
    if (Score() < price) return;
    SetRobotLevel(robotLevel + 1);
    if (ScoreSystem* s = ScoreSystem::Instance()) s->RemoveScore_Save(price);
    RaiseUpgraded();
}

void MarketRobot::ForceUnlock_Save() {
    Activate();
    state = MarketRobotState::Idle;
    if (engine::Entity* a = arrow.Get()) a->SetActive(true);
    RaiseUpgraded();
    // No score is taken on this path, so the save is written here, last, when the state and arrow
    // are already final.
    WriteMarketSave("MarketRobot");
}

void MarketRobot::ForceUpgrade_Save() {
    if (robotLevel >= MaxLevel()) return;
    SetRobotLevel(robotLevel + 1);
    RaiseUpgraded();
    WriteMarketSave("MarketRobot");
}

void MarketRobot::BuyNext_Save() {
    if (state != MarketRobotState::Locked)
        Upgrade_Save();
    else
        Unlock_Save();
}

void MarketRobot::ForceBuyNext_Save() {
    if (state != MarketRobotState::Locked)
        ForceUpgrade_Save();
    else
        ForceUnlock_Save();
}

// Follows the same rows and limits as the paid unlock and upgrade, so the price a widget shows is
// the price a click charges. An empty result means there is nothing to buy, which differs from a
// price of 0.
std::optional<int> MarketRobot::NextCost() const {
    if (state == MarketRobotState::Locked) {
        if (robotDataList.empty()) return std::nullopt;
        return robotDataList[0].needCost;
    }
    if (robotLevel >= MaxLevel()) return std::nullopt;
    return robotDataList[robotLevel + 1].needCost;
}

bool MarketRobot::IsCanUpgrade() const {
    const std::optional<int> cost = NextCost();
    // Tests whether a price exists, not whether it is non-zero, so a free step counts as
    // affordable.
    return cost && Score() >= *cost;
}

float MarketRobot::GetColdTime() const {
    if (robotDataList.empty()) return 0.0f;
    // A level past the rows uses the last one: level 5 with three rows reads row 2. The empty list
    // is handled above because std::clamp needs a lower bound no greater than the upper.
    return robotDataList[std::clamp(robotLevel, 0, MaxLevel())].coldTime;
}

void MarketRobot::SetState(MarketRobotState newState) {
    // A locked robot refuses every new state and only has its arrow hidden. Unlocking and loading
    // therefore write the state member directly instead of calling this.
    if (state == MarketRobotState::Locked) {
        if (engine::Entity* a = arrow.Get()) a->SetActive(false);
        return;
    }
    state = newState;
    // The arrow marks a robot that is bought but not started, so it shows in Idle and goes once
    // the robot is Moving.
    if (engine::Entity* a = arrow.Get()) a->SetActive(newState == MarketRobotState::Idle);
}

// Changes only this robot's two entries and hands the record on, so several robots can fill the
// same record one after another.
MarketSaveData MarketRobot::Save(MarketSaveData data) {
    if (robotId < 0) return data;
    const std::size_t need = static_cast<std::size_t>(robotId) + 1;
    // Robot 4 with lists of three grows them to five; the new entries are 0, which means Locked at
    // level 0 for ids in between.
    if (data.robotStates.size() < need) data.robotStates.resize(need, 0);
    if (data.robotLevels.size() < need) data.robotLevels.resize(need, 0);
    data.robotStates[robotId] = static_cast<int>(state);
    data.robotLevels[robotId] = robotLevel;
    return data;
}

void MarketRobot::Load(const MarketSaveData& data) {
    const bool inStates = robotId >= 0 && static_cast<std::size_t>(robotId) < data.robotStates.size();
    const bool inLevels = robotId >= 0 && static_cast<std::size_t>(robotId) < data.robotLevels.size();
    int level = inLevels ? data.robotLevels[robotId] : 0;
    // The inner max keeps the upper bound at 0 when there are no rows and MaxLevel is -1. With
    // three rows, a saved level 7 loads as 2.
    const int clamped = std::clamp(level, 0, std::max(MaxLevel(), 0));
    if (!inStates || !inLevels)
        engine::LogWarningF("MarketRobot: the save holds no entry for robot {}; it loads locked at level 0", robotId);
    else if (clamped != level)
        engine::LogWarningF("MarketRobot: saved level {} of robot {} is outside its rows; it loads at level {}",
                            level, robotId, clamped);
    // Goes through SetRobotLevel so that level listeners also hear of a loaded level.
    SetRobotLevel(inStates ? clamped : 0);
    // Any saved state but Locked comes back as Idle: a robot saved while Moving must be started
    // again with the boot button. A saved Locked entry leaves the state, arrow and object as they
    // are.
    if (inStates && data.robotStates[robotId] != static_cast<int>(MarketRobotState::Locked)) {
        state = MarketRobotState::Idle;
        Activate();
        if (engine::Entity* a = arrow.Get()) a->SetActive(true);
    }
}

// ---- States ---------------------------------------------------------------------------------

namespace RobotStates {

void FindMarketObject::OnEnter() { robotMove->ChooseGoods(); }

void FindMarketObject::OnLogic() {
    MarketObj* g = robotMove->targetMarketObj.Get();
    // Goods chosen earlier may be taken by someone else before the robot arrives, so their state
    // is checked at each step and another free object is chosen. With none free, the robot stays
    // where it is and asks again at the next step.
    if (!g || g->state != MarketObj::ObjectState::Idle) {
        robotMove->ChooseGoods();
        g = robotMove->targetMarketObj.Get();
        if (!g) return;
    }
    robotMove->target.Reset(g->GetEntity());
    robotMove->MoveToTarget();
}

// The goods are picked up on entry, since the transition into this state means the robot is
// already within reach. The shelf is looked up by the goods' sub-category.
void MoveToContainer::OnEnter() {
    MarketObj* g = robotMove->targetMarketObj.Get();
    if (!g) return;
    ContainerManager* containers = ContainerManager::Instance();
    MarketContainer* shelf = containers ? containers->BySubCategory(g->SubCategory()) : nullptr;
    if (!shelf) engine::LogWarningF("RobotMove: no shelf takes the goods '{}'", engine::LogText(g->SubCategory()));
    robotMove->targetMarketContainer.Reset(shelf);
    robotMove->target.Reset(shelf ? shelf->GetEntity() : nullptr);
    robotMove->TakeGoods(g);
}

void MoveToContainer::OnLogic() {
    MarketContainer* shelf = robotMove->targetMarketContainer.Get();
    // Taken from the shelf again at each step, so a shelf that has gone leaves no target and
    // MoveToTarget does nothing.
    robotMove->target.Reset(shelf ? shelf->GetEntity() : nullptr);
    robotMove->MoveToTarget();
}

// Delivers on entry and starts the rest. Without goods it logs an error and returns before
// touching the timer or raising the event.
void WaitToNextPick::OnEnter() {
    MarketObj* g = robotMove->targetMarketObj.Get();
    if (!g) {
        engine::LogError("异常转换MarketObj is null in WaitToNextPick state.");
        return;
    }
    // Reset comes before the event, because the countdown started by OnPickStart works out the
    // remaining time from this timer.
    robotMove->coldTimer.Reset();
    robotMove->OnPickStart();
    if (ContainerManager* c = ContainerManager::Instance()) c->Collect_Save(g);
    // The delivered goods are dropped here so that the next round starts without a target; the
    // local pointer has already been handed to Collect_Save.
    robotMove->targetMarketObj.Reset();
    robotMove->targetMarketContainer.Reset();
    robotMove->target.Reset();
}

}  // namespace RobotStates

// ---- RobotMove ------------------------------------------------------------------------------

void RobotMove::OnCreate() {
    if (!marketRobot) marketRobot.Reset(GetEntity()->GetComponent<MarketRobot>());
    StartRoutine(BuildLater());
}

engine::Routine RobotMove::BuildLater() {
    // Until this delay is over there is no machine, and OnFixedUpdate returns early even if the
    // robot is already Moving.
    co_await engine::WaitSeconds(buildDelay);
    BuildMachine();
}

void RobotMove::BuildMachine() {
    if (robotSM_) return;
    robotSM_ = std::make_unique<Machine>("RobotMove");
    // The machine is handed raw pointers; the state objects belong to this component's members.
    locked_ = std::make_unique<RobotStates::Locked>();
    find_ = std::make_unique<RobotStates::FindMarketObject>(this);
    moveTo_ = std::make_unique<RobotStates::MoveToContainer>(this);
    wait_ = std::make_unique<RobotStates::WaitToNextPick>(this);
    robotSM_->AddState(locked_.get());
    robotSM_->AddState(find_.get());
    robotSM_->AddState(moveTo_.get());
    robotSM_->AddState(wait_.get());
    using T = StateMachines::Transition<std::string>;
    // The only way out of Locked, opened by the boot button's click through SetState. None of the
    // transitions below leads back to it.
    robotSM_->AddTransition(T("Locked", "FindMarketObject", [this] {
        MarketRobot* r = marketRobot.Get();
        return r && r->State() == MarketRobotState::Moving;
    }));
    robotSM_->AddTransition(T("FindMarketObject", "MoveToContainer", [this] {
        MarketObj* g = targetMarketObj.Get();
        return g && HorizontalDistanceTo(g->GetEntity()) < achieveDistance;
    }));
    // The shelf counts as reached from 2 units further away than goods do: with the default
    // achieveDistance of 3, goods need a distance below 3 and the shelf one below 5.
    robotSM_->AddTransition(T("MoveToContainer", "WaitToNextPick", [this] {
        MarketContainer* c = targetMarketContainer.Get();
        return c && HorizontalDistanceTo(c->GetEntity()) < achieveDistance + 2.0f;
    }));
    // This condition has a side effect: it raises OnPickEnd at the moment it comes true.
    // Evaluating it just to ask would end the countdown early.
    robotSM_->AddTransition(T("WaitToNextPick", "FindMarketObject", [this] {
        if (!(coldTimer > ColdTime())) return false;
        OnPickEnd();
        return true;
    }));
    robotSM_->EnableStateMachine();
}

void RobotMove::OnFixedUpdate() {
    MarketRobot* r = marketRobot.Get();
    // Any state but Moving freezes the machine in its current state, so no transition is tested
    // either.
    if (!robotSM_ || !r || r->State() != MarketRobotState::Moving) return;
    robotSM_->OnLogic();
}

float RobotMove::ColdTime() const {
    MarketRobot* r = marketRobot.Get();
    return r ? r->GetColdTime() : 0.0f;
}

float RobotMove::HorizontalDistanceTo(const engine::Entity* e) const {
    // An infinite distance fails every "closer than" test, so a missing object never counts as
    // reached.
    if (!e) return INFINITY;
    glm::vec3 a = GetTransform().Position(), b = e->GetTransform().Position();
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

void RobotMove::MoveToTarget() {
    engine::Entity* t = target.Get();
    if (!t) return;
    auto& tr = GetTransform();
    glm::vec3 at = tr.Position();
    glm::vec3 goal = t->GetTransform().Position();
    // Height is taken out of the goal, so the robot keeps its own y whatever height the goods or
    // shelf stand at.
    goal.y = at.y;
    glm::vec3 diff = goal - at;
    float len = glm::length(diff);
    float step = moveSpeed * engine::Time().fixedDeltaTime;
    // The last step lands exactly on the goal instead of passing it, which also avoids dividing by
    // a length of 0. At speed 0.5 and a fixed step of 0.02 s, one step covers 0.01 units.
    tr.SetPosition(len <= step ? goal : at + diff / len * step);
}

void RobotMove::ChooseGoods() {
    MarketObjManager* registry = MarketObjManager::Instance();
    MarketObj* g = registry ? registry->GetAbitrayFreeObject() : nullptr;
    targetMarketObj.Reset(g);
    if (g) {
        // Finding goods re-arms the report, so each new spell without work raises OnPickEnd once,
        // not at every physics step.
        idleReported_ = false;
        return;
    }
    // No work: the robot stays bought and waits here for goods to come free.
    target.Reset();
    if (!idleReported_) {
        idleReported_ = true;
        OnPickEnd();
    }
}

// Needs non-null goods; the caller checks. The fall and the body go first, so that neither keeps
// moving goods that should now follow the robot.
void RobotMove::TakeGoods(MarketObj* g) {
    engine::Entity* e = g->GetEntity();
    engine::World* w = GetWorld();
    if (DiscardAction* d = w ? w->FindObjectOfType<DiscardAction>(true) : nullptr) d->StopSettle(g);
    if (auto* body = e->GetComponent<engine::Rigidbody>()) w->Destroy(body);
    // Goods that are no longer Idle are dropped as a target by any other robot heading for them.
    g->state = MarketObj::ObjectState::Picked;
    e->SetParent(GetEntity(), true);
    if (engine::Entity* slot = objectSlot.Get()) {
        // The slot's local pose is copied onto a child of the robot's object, so the goods land on
        // the slot when the slot is a direct child of that object too.
        e->GetTransform().SetLocalPosition(slot->GetTransform().LocalPosition());
        e->GetTransform().SetLocalRotation(slot->GetTransform().LocalRotation());
    }
}

// ---- RobotCold ------------------------------------------------------------------------------

void RobotCold::OnCreate() {
    if (!robotMove) robotMove.Reset(GetEntity()->GetComponent<RobotMove>());
    if (RobotMove* m = robotMove.Get()) {
        m->OnPickStart.Add(this, &RobotCold::PickStart);
        m->OnPickEnd.Add(this, &RobotCold::PickEnd);
    }
}

void RobotCold::OnDestroy() {
    if (RobotMove* m = robotMove.Get()) {
        m->OnPickStart.Remove(this, &RobotCold::PickStart);
        m->OnPickEnd.Remove(this, &RobotCold::PickEnd);
    }
}

int RobotCold::ColdRemainTime() const {
    RobotMove* m = robotMove.Get();
    if (!m) return 0;
    float cold = m->ColdTime();
    // With a cold time of 2.5 s and 0.3 s elapsed, 2.2 s are left and 2 is shown; after 4 s the
    // clamp gives 0. The inner max keeps the bounds in order if the cold time is negative.
    float left = std::clamp(cold - m->coldTimer.Elapsed(), 0.0f, std::max(cold, 0.0f));
    return static_cast<int>(std::floor(left));
}

bool RobotCold::Ticking() const {
    engine::World* w = GetWorld();
    // A handle can outlive its routine, so the world is asked whether it still runs.
    return coldCoroutine_ && w && w->Routines().IsRunning(coldCoroutine_);
}

void RobotCold::PickStart() {
    // Keeps a second countdown from running beside the first, and starts none on an inactive
    // object.
    if (Ticking() || !GetEntity()->ActiveInHierarchy()) return;
    coldCoroutine_ = StartRoutine(Tick());
}

// Tick loops without an end of its own; this is what stops it, after the rest or when the robot
// finds no goods.
void RobotCold::PickEnd() {
    StopRoutine(coldCoroutine_);
    coldCoroutine_ = {};
}

engine::Routine RobotCold::Tick() {
    while (true) {
        // The first value goes out before the first wait, so the text need not wait 0.3 s for a
        // number.
        OnColdTick(ColdRemainTime());
        co_await engine::WaitSeconds(0.3f);
    }
}

// ---- RobotColdText --------------------------------------------------------------------------

void RobotColdText::OnCreate() {
    if (RobotCold* c = robotCold.Get()) {
        // RobotCold fills its robotMove in its own OnCreate, which may not have run yet; the
        // fallback repeats the same lookup. The result is kept so that OnDestroy removes the
        // listeners from the same object.
        robotMove_.Reset(c->robotMove.Get() ? c->robotMove.Get() : c->GetEntity()->GetComponent<RobotMove>());
        c->OnColdTick.Add(this, &RobotColdText::Tick);
    }
    if (RobotMove* m = robotMove_.Get()) {
        m->OnPickStart.Add(this, &RobotColdText::Show);
        m->OnPickEnd.Add(this, &RobotColdText::Hide);
    }
}

void RobotColdText::OnDestroy() {
    if (RobotCold* c = robotCold.Get()) c->OnColdTick.Remove(this, &RobotColdText::Tick);
    if (RobotMove* m = robotMove_.Get()) {
        m->OnPickStart.Remove(this, &RobotColdText::Show);
        m->OnPickEnd.Remove(this, &RobotColdText::Hide);
    }
}

void RobotColdText::Show() {
    if (auto* t = text.Get()) t->GetEntity()->SetActive(true);
}

void RobotColdText::Hide() {
    if (auto* t = text.Get()) t->GetEntity()->SetActive(false);
}

void RobotColdText::Tick(int seconds) {
    if (auto* t = text.Get()) {
        t->SetText(std::to_string(seconds));
        // Also switches the text on, so a tick makes it visible whether or not Show ran before it.
        t->GetEntity()->SetActive(true);
    }
}

// ---- FindRobot ------------------------------------------------------------------------------

void FindRobot::OnCreate() {
    if (auto* s = CameraEvent::CameraEventSender::Instance()) s->RegisterListener(this);
}

// A tagged collider may sit below the robot's own object, so the robot is looked for among its
// parents. Any target without the tag, or none at all, cancels.
void FindRobot::OnCameraTargetChanged(engine::Collider* target) {
    if (target && target->GetEntity()->CompareTag("Robot")) {
        if (MarketRobot* r = target->GetEntity()->GetComponentInParent<MarketRobot>(true)) {
            marketRobot.Reset(r);
            OnRobotFound(r);
            // A snapshot taken after the listeners have run; later state changes do not reach it
            // until the robot is found again.
            robotState = r->State();
        }
        return;
    }
    OnRobotCancel();
    robotState = MarketRobotState::None;
}

// ---- Aim widgets ----------------------------------------------------------------------------

void RobotAimWidget::InitUI() {
    // Repeated calls add no second set of listeners. Without a FindRobot the flag stays false, so
    // a later call can still wire the widget.
    if (wired_) return;
    if (FindRobot* f = findRobot.Get()) {
        // The hooks are plain members that call the virtual Found and Cancel, so adding and
        // removing name the same method in every widget.
        f->OnRobotFound.Add(this, &RobotAimWidget::FoundHook);
        f->OnRobotCancel.Add(this, &RobotAimWidget::CancelHook);
        wired_ = true;
    }
}

void RobotAimWidget::OnDestroy() {
    if (FindRobot* f = findRobot.Get(); f && wired_) {
        f->OnRobotFound.Remove(this, &RobotAimWidget::FoundHook);
        f->OnRobotCancel.Remove(this, &RobotAimWidget::CancelHook);
    }
    // Clearing the flag makes a second run harmless, which happens when the destructor follows a
    // normal OnDestroy.
    wired_ = false;
}

RobotAimWidget::~RobotAimWidget() { RobotAimWidget::OnDestroy(); }

void RobotBootButton::InitUI() {
    RobotAimWidget::InitUI();
    Wiring::ListenClick(this, button, listener_, [this] { Click(); });
}

void RobotBootButton::OnDestroy() {
    RobotAimWidget::OnDestroy();
    Wiring::StopClick(button, listener_);
}

void RobotBootButton::Found(MarketRobot* r) {
    // A locked robot cannot be booted, as SetState would refuse it.
    if (!r || r->State() == MarketRobotState::Locked) return;
    robot.Reset(r);
    GetEntity()->SetActive(true);
}

void RobotBootButton::Cancel() { GetEntity()->SetActive(false); }

void RobotBootButton::Click() {
    if (MarketRobot* r = robot.Get()) r->SetState(MarketRobotState::Moving);
}

void RobotButton::InitUI() {
    RobotAimWidget::InitUI();
    Wiring::ListenClick(this, button, listener_, [this] { Click(); });
    Wiring::ChildText(this, buttonText);
}

void RobotButton::OnDestroy() {
    RobotAimWidget::OnDestroy();
    Wiring::StopClick(button, listener_);
}

void RobotButton::ShowRobotButton(MarketRobot* r) {
    if (!r) return;
    currentRobot.Reset(r);
    GetEntity()->SetActive(true);
    // Without a price the button is disabled: it reads as fully levelled for a bought robot, but
    // still as unlock for a locked one without rows. With a price of 50, a score of 49 disables it
    // and 50 enables it.
    const std::optional<int> price = r->NextCost();
    const char* label = r->State() == MarketRobotState::Locked ? "解锁" : price ? "升级" : "已满级";
    if (auto* t = buttonText.Get()) t->SetText(label);
    if (auto* b = button.Get()) b->SetInteractable(price && Score() >= *price);
}

void RobotButton::Cancel() { GetEntity()->SetActive(false); }

void RobotButton::Click() {
    MarketRobot* r = currentRobot.Get();
    if (!r) return;
    r->BuyNext_Save();
    // Redrawn whether or not the purchase went through, since the label, price and score may all
    // have changed.
    ShowRobotButton(r);
}

void RobotPrompt::InitUI() {
    RobotAimWidget::InitUI();
    // The bus listener has its own flag because it does not depend on a FindRobot being set,
    // unlike the base wiring.
    if (!busListening_) {
        EventSystems::EventBus::AddEventListener(GlobalString::OnUpgradeRobot, this, &RobotPrompt::Upgraded);
        busListening_ = true;
    }
}

void RobotPrompt::OnDestroy() {
    RobotAimWidget::OnDestroy();
    if (busListening_)
        EventSystems::EventBus::RemoveEventListener(GlobalString::OnUpgradeRobot, this, &RobotPrompt::Upgraded);
    busListening_ = false;
}

// Removes the bus listener, which the base destructor knows nothing of; the base part then runs
// again and finds its flag already cleared.
RobotPrompt::~RobotPrompt() { RobotPrompt::OnDestroy(); }

void RobotPrompt::Found(MarketRobot* r) {
    if (!r) return;
    GetEntity()->SetActive(true);
    if (auto* t = text.Get()) t->SetText(RobotWorkLine(*r));
}

void RobotPrompt::Cancel() {
    GetEntity()->SetActive(false);
    if (auto* t = text.Get()) t->SetText("");
}

// Refreshes the line when a level is bought while the player is still aiming, as no new found
// event comes then.
void RobotPrompt::Upgraded(MarketRobot* r) {
    if (!r) return;
    if (auto* t = text.Get()) t->SetText(RobotWorkLine(*r));
}

void RobotText::Found(MarketRobot* r) {
    if (!r) return;
    GetEntity()->SetActive(true);
    // Chosen at the moment of aiming: a locked robot gets the hint to unlock it in the upgrade
    // screen. Unlike RobotPrompt, this text does not follow upgrades until the next find.
    if (auto* t = text.Get())
        t->SetText(r->State() == MarketRobotState::Locked ? "升级界面解锁机器人" : RobotWorkLine(*r));
}

void RobotText::Cancel() {
    GetEntity()->SetActive(false);
    if (auto* t = text.Get()) t->SetText("");
}

}  // namespace Markets

ENGINE_TYPE(Markets::MarketRobot::MarketRobotData, "Markets.MarketRobotData") {
    using D = Markets::MarketRobot::MarketRobotData;
    type.Field("level", &D::level).Field("needCost", &D::needCost).Field("coldTime", &D::coldTime);
}

ENGINE_TYPE(Markets::MarketRobot, "Markets.MarketRobot") {
    using R = Markets::MarketRobot;
    // The key "State" stands for the member `state`, so the two spellings must be kept apart when
    // either is edited.
    type.Base<engine::Component>()
        .Field("robotId", &R::robotId)
        .Field("robotDataList", &R::robotDataList)
        .Field("robotLevel", &R::robotLevel)
        .Field("arrow", &R::arrow)
        .Field("State", &R::state)
        .Method("Unlock_Save", &R::Unlock_Save)
        .Method("Upgrade_Save", &R::Upgrade_Save);
}

ENGINE_TYPE(Markets::RobotMove, "Markets.RobotMove") {
    using M = Markets::RobotMove;
    // Targets, the timer and the machine are not registered; they are filled in while the robot
    // works.
    type.Base<engine::Component>()
        .Field("marketRobot", &M::marketRobot)
        .Field("moveSpeed", &M::moveSpeed)
        .Field("achieveDistance", &M::achieveDistance)
        .Field("buildDelay", &M::buildDelay)
        .Field("objectSlot", &M::objectSlot);
}

ENGINE_TYPE(Markets::RobotCold, "Markets.RobotCold") {
    using C = Markets::RobotCold;
    type.Base<engine::Component>().Field("robotMove", &C::robotMove).Field("tickInterval", &C::tickInterval);
}

ENGINE_TYPE(Markets::RobotColdText, "Markets.RobotColdText") {
    using T = Markets::RobotColdText;
    type.Base<engine::Component>().Field("text", &T::text).Field("robotCold", &T::robotCold);
}

ENGINE_TYPE(Markets::FindRobot, "Markets.FindRobot") { type.Base<engine::Component>(); }

ENGINE_TYPE(Markets::RobotBootButton, "Markets.RobotBootButton") {
    using B = Markets::RobotBootButton;
    // findRobot is inherited from RobotAimWidget, which is not registered here, so each widget
    // lists the field itself.
    type.Base<engine::Component>()
        .Field("findRobot", &B::findRobot)
        .Field("button", &B::button)
        .Method("Click", &B::Click);
}

ENGINE_TYPE(Markets::RobotButton, "Markets.RobotButton") {
    using B = Markets::RobotButton;
    type.Base<engine::Component>()
        .Field("findRobot", &B::findRobot)
        .Field("button", &B::button)
        .Field("buttonText", &B::buttonText)
        .Method("Click", &B::Click);
}

ENGINE_TYPE(Markets::RobotPrompt, "Markets.RobotPrompt") {
    using P = Markets::RobotPrompt;
    type.Base<engine::Component>().Field("findRobot", &P::findRobot).Field("text", &P::text);
}

ENGINE_TYPE(Markets::RobotText, "Markets.RobotText") {
    using P = Markets::RobotText;
    type.Base<engine::Component>().Field("findRobot", &P::findRobot).Field("text", &P::text);
}
