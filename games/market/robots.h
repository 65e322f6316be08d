#pragma once
// The shop's worker robots. A robot is bought with score (or a rewarded video),
// started by the player with the boot button, and from then on fetches one free
// goods object after another and shelves it (+3 each), resting its level's cold
// time between deliveries. The work cycle runs on the core state machine in the
// physics step; the rest countdown ticks in a routine; aiming at a robot shows
// its buttons and texts.
//
// Choices made here:
// - A working robot that finds no free goods stays bought (and working): it
//   waits in its search state and takes the next goods that becomes free. It
//   is never set back to Locked, so it is not lost at the next save.
// - The rewarded-video unlock and level write the save at once.
// - Saved lists shorter than the robot's id, and levels outside the robot's
//   rows, load as locked at level 0 and clamped to the rows, with one warning.
// - A robot taking goods that still falls from a discard stops the fall and
//   removes any body of the goods first.

#include <optional>
#include <string>
#include <vector>

#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "core/statemachine/state_machine.h"
#include "core/tools/game_timer.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/world_text.h"
#include "games/market/camera_event.h"
#include "games/market/market_objects.h"
#include "games/market/market_types.h"
#include "ui/init/ui_init.h"

namespace Markets {

class MarketContainer;

// A float in its shortest general form: 2.5, 10.
std::string FormatGeneral(float value);

class MarketRobot : public engine::Component,
                    public LoadSaveSystem::ISaveable<MarketSaveData>,
                    public LoadSaveSystem::ILoadable<MarketSaveData> {
  public:
    struct MarketRobotData {
        int level = 0;       // a label
        int needCost = 0;    // row 0: the unlock price; row L+1: the step L -> L+1
        float coldTime = 0;  // rest between deliveries at this level
    };

    // Fields, in declaration order.
    int robotId = 0;
    std::vector<MarketRobotData> robotDataList;
    int robotLevel = 0;
    engine::Ref<engine::Entity> arrow;
    MarketRobotState state = MarketRobotState::Locked;

    events::Multicast<void(MarketRobot*)> OnRobotLevelChanged;

    int RobotLevel() const { return robotLevel; }
    void SetRobotLevel(int level);
    MarketRobotState State() const { return state; }
    int MaxLevel() const { return static_cast<int>(robotDataList.size()) - 1; }

    void Unlock_Save();
    void Upgrade_Save();
    void ForceUnlock_Save();
    void ForceUpgrade_Save();
    // Unlocks a locked robot, else takes it one level up (paid, as above).
    void BuyNext_Save();
    // The same, free.
    void ForceBuyNext_Save();
    // The price of the next unlock or level; none at the top level (or without rows).
    std::optional<int> NextCost() const;
    bool IsCanUpgrade() const;
    float GetColdTime() const;
    void SetState(MarketRobotState newState);
    void Lock() { state = MarketRobotState::Locked; }

    MarketSaveData Save(MarketSaveData data) override;
    void Load(const MarketSaveData& data) override;

  private:
    void Activate();
    void RaiseUpgraded();
};

class RobotMove;

namespace RobotStates {

using RobotState = StateMachines::IState<std::string>;

class Locked : public RobotState {
  public:
    bool NeedsExitTime() const override { return false; }
    std::string StateName() const override { return "Locked"; }
    void Init() override {}
    void OnEnter() override {}
    void OnLogic() override {}
    void OnExit() override {}
    void OnExitRequest() override {}
};

class FindMarketObject : public RobotState {
  public:
    explicit FindMarketObject(RobotMove* m) : robotMove(m) {}
    bool needResetTime = true;
    RobotMove* robotMove;
    bool NeedsExitTime() const override { return false; }
    std::string StateName() const override { return "FindMarketObject"; }
    void Init() override {}
    void OnEnter() override;
    void OnLogic() override;
    void OnExit() override {}
    void OnExitRequest() override {}
};

class MoveToContainer : public RobotState {
  public:
    explicit MoveToContainer(RobotMove* m) : robotMove(m) {}
    RobotMove* robotMove;
    bool NeedsExitTime() const override { return false; }
    std::string StateName() const override { return "MoveToContainer"; }
    void Init() override {}
    void OnEnter() override;
    void OnLogic() override;
    void OnExit() override {}
    void OnExitRequest() override {}
};

class WaitToNextPick : public RobotState {
  public:
    explicit WaitToNextPick(RobotMove* m) : robotMove(m) {}
    RobotMove* robotMove;
    bool NeedsExitTime() const override { return false; }
    std::string StateName() const override { return "WaitToNextPick"; }
    void Init() override {}
    void OnEnter() override;
    void OnLogic() override {}
    void OnExit() override {}
    void OnExitRequest() override {}
};

}  // namespace RobotStates

class RobotMove : public engine::Component {
  public:
    using Machine = StateMachines::StateMachine<std::string, std::string, std::string>;

    // Fields, in declaration order.
    engine::Ref<MarketRobot> marketRobot;
    float moveSpeed = 0.5f;
    float achieveDistance = 3.0f;
    float buildDelay = 0.5f;  // the machine is built this long after creation
    engine::Ref<engine::Entity> objectSlot;

    engine::Ref<engine::Entity> target;
    engine::Ref<MarketObj> targetMarketObj;
    engine::Ref<MarketContainer> targetMarketContainer;
    Tools::GameTimer coldTimer;

    events::Multicast<void()> OnPickStart;
    events::Multicast<void()> OnPickEnd;

    void OnCreate() override;
    void OnFixedUpdate() override;

    Machine* RobotSM() const { return robotSM_.get(); }
    std::string CurrentState() const { return robotSM_ ? robotSM_->CurrentState() : std::string(); }
    // Builds the machine now (what the delayed start does; a second call does nothing).
    void BuildMachine();
    // One step of travel towards `target` on the ground plane.
    void MoveToTarget();
    float HorizontalDistanceTo(const engine::Entity* e) const;
    // Chooses a free goods object; raises OnPickEnd once when there is none.
    void ChooseGoods();
    // Takes the goods onto the carrying point (stops a fall, removes a body).
    void TakeGoods(MarketObj* goods);
    float ColdTime() const;

  private:
    engine::Routine BuildLater();
    std::unique_ptr<Machine> robotSM_;
    std::unique_ptr<RobotStates::Locked> locked_;
    std::unique_ptr<RobotStates::FindMarketObject> find_;
    std::unique_ptr<RobotStates::MoveToContainer> moveTo_;
    std::unique_ptr<RobotStates::WaitToNextPick> wait_;
    bool idleReported_ = false;
};

class RobotCold : public engine::Component {
  public:
    engine::Ref<RobotMove> robotMove;
    float tickInterval = 0.3f;  // not read: the tick is fixed at 0.3 s
    events::Multicast<void(int)> OnColdTick;

    void OnCreate() override;
    void OnDestroy() override;
    int ColdRemainTime() const;
    bool Ticking() const;

  private:
    void PickStart();
    void PickEnd();
    engine::Routine Tick();
    engine::RoutineHandle coldCoroutine_;
};

class RobotColdText : public engine::Component {
  public:
    engine::Ref<engine::ui::WorldText> text;
    engine::Ref<RobotCold> robotCold;

    void OnCreate() override;
    void OnDestroy() override;

  private:
    void Show();
    void Hide();
    void Tick(int seconds);
    engine::Ref<RobotMove> robotMove_;
};

class FindRobot : public engine::Component, public CameraEvent::ICameraListener {
  public:
    events::Multicast<void(MarketRobot*)> OnRobotFound;
    events::Multicast<void()> OnRobotCancel;
    engine::Ref<MarketRobot> marketRobot;
    MarketRobotState robotState = MarketRobotState::None;

    void OnCreate() override;
    void OnCameraTargetChanged(engine::Collider* currentTarget) override;
};

// The shared wiring of the four aim widgets: found / cancel from a FindRobot.
class RobotAimWidget : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<FindRobot> findRobot;

    // Wired in InitUI, which also reaches widgets never shown (never created,
    // so never destroyed): the listeners go with the component.
    ~RobotAimWidget() override;

    void InitUI() override;
    void OnDestroy() override;

  protected:
    virtual void Found(MarketRobot* robot) = 0;
    virtual void Cancel() = 0;

  private:
    void FoundHook(MarketRobot* r) { Found(r); }
    void CancelHook() { Cancel(); }
    bool wired_ = false;
};

class RobotBootButton : public RobotAimWidget {
  public:
    engine::Ref<engine::ui::Button> button;
    engine::Ref<MarketRobot> robot;

    void InitUI() override;
    void OnDestroy() override;
    void Click();

  protected:
    void Found(MarketRobot* robot) override;
    void Cancel() override;

  private:
    int listener_ = -1;
};

class RobotButton : public RobotAimWidget {
  public:
    engine::Ref<MarketRobot> currentRobot;
    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::ui::Text> buttonText;

    void InitUI() override;
    void OnDestroy() override;
    void ShowRobotButton(MarketRobot* robot);
    void Click();

  protected:
    void Found(MarketRobot* robot) override { ShowRobotButton(robot); }
    void Cancel() override;

  private:
    int listener_ = -1;
};

inline constexpr const char* kRobotWorkText = "每{}秒自动将一个物品放入货架";

class RobotPrompt : public RobotAimWidget {
  public:
    engine::Ref<engine::ui::Text> text;

    ~RobotPrompt() override;

    void InitUI() override;
    void OnDestroy() override;

  protected:
    void Found(MarketRobot* robot) override;
    void Cancel() override;

  private:
    void Upgraded(MarketRobot* robot);
    bool busListening_ = false;
};

class RobotText : public RobotAimWidget {
  public:
    engine::Ref<engine::ui::Text> text;

  protected:
    void Found(MarketRobot* robot) override;
    void Cancel() override;
};

// "每2.5秒自动将一个物品放入货架" for the robot's cold time.
std::string RobotWorkLine(const MarketRobot& robot);

}  // namespace Markets
