#pragma once
// What takes the runner out of normal walking: treadmills (one of them locked
// until a rewarded video is watched), the run ladder, and billboard regions
// that turn signs toward the camera (also used by other games).
//
// The rig turns its model, not the controller object: "the player's rotation"
// below is the rotation of the model (the object of the rig's animator).
//
// Choices made here:
// - The locked treadmill opens its unlock panel only for the player.
// - A treadmill pays through one routine: a new run stops the previous one, so
//   a second video reward can't pay twice; the unlock panel closes on unlock
//   and a reward after the unlock starts nothing new.
// - A ladder stage that has not reached its point after `stageTimeout` plus
//   the distance at its speed places the player on the point, so movement and
//   actions always come back.
// - QuitTreadmillButton unsubscribes and clears its channel when destroyed.

#include <vector>

#include <glm/glm.hpp>

#include "character/actions/action_model.h"
#include "character/input/character_input.h"
#include "character/motion/motion.h"
#include "character/regions/regions.h"
#include "core/events/event_so.h"
#include "core/singletons/singleton_mono.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/routine.h"
#include "engine/ui/controls.h"
#include "games/run/speed_points.h"
#include "ui/init/ui_init.h"
#include "ui/widgets/panel_appear.h"

namespace Runs {

// The rig's model below the player object (the first animator's object), or
// the object itself.
engine::Entity* PlayerModel(engine::Entity* player);

class Treadmill : public engine::Component {
  public:
    float interval = 0.2f;
    float multiplier = 1.0f;
    engine::Ref<engine::Entity> playerPoint;
    engine::Ref<engine::Entity> exitPoint;
    engine::Ref<SpeedValue> speedValue;
    engine::Ref<SpeedAttribute> speedAttribute;
    engine::Ref<AddSpeed> addSpeed;
    engine::AssetRef<EventSystems::EventSO> OnTreadmillStart;  // typed channel of Treadmill*
    engine::Ref<Characters::CharacterInput> characterInput;
    engine::Ref<Characters::CharacterTelesport> characterTelesport;

    void OnStart() override { FindParts(); }
    void OnTriggerEnter(engine::Collider& other) override;

    // Starts a run for that collider when it is the player's (tag "Player").
    void Enter(engine::Collider& other);
    void Exit();
    bool Running() const { return running_; }
    // One payment: ceil(Value x multiplier - 0.001) points.
    void PayOnce();
    engine::Routine AddSpeedRoutine();

  protected:
    void FindParts();

  private:
    engine::Ref<engine::Entity> player_;
    engine::RoutineHandle pay_;
    bool running_ = false;
};

class Treadmill3 : public Treadmill {
  public:
    void OnTriggerEnter(engine::Collider& other) override;
    void StartTreadmill3(engine::Collider* other);
};

class TreadmillPanel;

class TreadmillManager : public core::SingletonMono<TreadmillManager> {
  public:
    engine::Ref<Panels::PanelAppear> panelAppear;
    engine::Ref<TreadmillPanel> treadmillPanel;
    bool isTreadmill3Unlocked = false;

    void OnTreadmillStart(Treadmill* treadmill, engine::Collider* other);
};

class TreadmillPanel : public engine::Component {
  public:
    engine::Ref<Treadmill3> treadmill3;
    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::Collider> playerCollider;

    void OnCreate() override;
    void OnDestroy() override;
    void WatchVideo();
    void OnVideoWatched();

  private:
    int clickId_ = 0;
};

class QuitTreadmillButton : public engine::Component, public UI::IUIInit {
  public:
    engine::AssetRef<EventSystems::EventSO> onTreadmillStart;
    engine::Ref<engine::ui::Button> button;
    engine::Ref<Treadmill> treadmill;

    void InitUI() override;
    void OnDestroy() override;
    void OnStarted(Treadmill* started);
    void ExitTreadmill();

  private:
    int clickId_ = 0;
    bool subscribed_ = false;
};

class ThreadmillAction : public Characters::ActionState {
  public:
    engine::Ref<Characters::CharacterVelocity> characterVelocity;
    std::vector<engine::Ref<engine::Entity>> lockedObjects;

    int Priority() const override { return 32; }
    bool Condition() override { return true; }
    void OnEnter() override;
    void OnExit() override;
};

class RunLadder : public engine::Component {
  public:
    engine::Ref<engine::Entity> middlePoint;
    engine::Ref<engine::Entity> endPoint;
    float moveSpeed1 = 2.0f;
    float moveSpeed2 = 3.0f;
    std::vector<engine::Ref<engine::Entity>> lockedObjects;
    engine::Ref<Characters::CharacterVelocity> characterVelocity;
    engine::Ref<Characters::CStateMachine> stateMachine;
    engine::RoutineHandle moveRoutine;
    float stageTimeout = 2.0f;  // seconds granted to a stage beyond its distance at its speed

    void OnTriggerEnter(engine::Collider& other) override;
    bool Climbing() const;
    engine::Routine MoveLadderRoutine(engine::Ref<engine::CharacterController> controller,
                                      engine::Ref<engine::Entity> player,
                                      engine::Ref<Characters::CharacterVelocity> velocity,
                                      engine::Ref<Characters::CStateMachine> machine);

  private:
    void SetLocked(bool hidden);
};

class BillBoardInRagion : public engine::Component {
  public:
    bool isPlayerInside = false;
    std::vector<engine::Ref<engine::Entity>> billboardTransform;
    bool isReverse = false;
    engine::Ref<engine::Entity> mainCameraTransform;

    void OnStart() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnLateUpdate() override;
    // Turns the signs toward the camera about the vertical axis.
    void FaceCamera();
};

}  // namespace Runs
