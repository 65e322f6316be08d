#pragma once
// The tower climb: the start zone, the climb controller SlideManager, the climb
// model ClimbSlide, the climbing action, the payout counter and the climb's
// buttons (end climb, auto mode, double speed).
//
// The climb's components talk through four payload-free channels (EventSO
// assets set in the scene): start, end-climb, climb-finish and slide-complete.

#include <glm/glm.hpp>
#include <string>

#include "character/actions/action_model.h"
#include "character/input/character_input.h"
#include "character/motion/motion.h"
#include "core/events/event_so.h"
#include "core/events/multicast.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "games/slide/economy.h"
#include "games/slide/slide_velocity.h"
#include "ui/widgets/reward_display.h"
#include "ui/widgets/small_widgets.h"

namespace Slides {

class ClimbSlide;
class ClimbSlideAction;

// The camera's climbing look, implemented by the climbing camera on the rig.
class ISlideCamera {
  public:
    virtual ~ISlideCamera() = default;
    virtual void Climb() = 0;
    virtual void ResetRadius() = 0;
};

class SlideStartTrigger : public engine::Component {
  public:
    engine::Ref<engine::Entity> startPoint;
    engine::AssetRef<EventSystems::EventSO> startSlide;
    bool playerInTrigger = false;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

class SlideAnimeControl : public engine::Component {
  public:
    engine::Ref<Characters::CharacterAnimator> animator;
    std::string slideTriggerName = "SpeedMultiplier";

    // The animation speed factor, clamped to 1..5.
    void SetSlideSpeed(float speed);
};

class ClimbSlide : public engine::Component {
  public:
    struct ValueScale {
        float valueToRealSpeed = 1.0f;
        float valueToRealDistance = 1.0f;
        float RealDistanceToValue() const { return 1.0f / valueToRealDistance; }
        float realSpeedToValue() const { return 1.0f / valueToRealSpeed; }
    };

    // The energy lasts kEnergyPerStrength x AddSpeed + kEnergyBase height units.
    static constexpr float kEnergyPerStrength = 7.42f;
    static constexpr float kEnergyBase = 104.0f;

    float finalHightInValue = 7000.0f;
    ValueScale valueScale;
    engine::Ref<UI::ScaleValueBar> energyScale;
    engine::Ref<engine::Entity> playerTransform;
    engine::Ref<engine::Entity> startPoint;
    engine::Ref<SlideAttributes> attribute;
    engine::Ref<ClimbSlideAction> climb;
    bool isClimbing = false;
    float energyThreshold = 0.2f;
    float minClimbSpeed = 0.01f;
    float minimumBaseSpeed = 8.0f;
    float currentHight = 0.0f;
    bool isTired = false;
    events::Multicast<void()> OnTired;
    float displaySpeed = 1.0f;
    float startTime = 0.0f;

    float CurrentHight() const { return currentHight; }
    float CurrentHightAnyTime() const;
    float finalHightInReal() const { return finalHightInValue * valueScale.valueToRealDistance; }

    void StartClimb();
    void EndClimb() { isClimbing = false; }
    // Updates currentHight and returns the energy ratio 0..1.
    float CalculateEnergyRatio();
    float GetSpeedMultiplier(float ratio) const;
    // The climb speed in value units per second (with the floor, before displaySpeed).
    float CalculatePlayerSpeed(float ratio) const;
    // One frame of the climb model.
    void ClimbStep();
    void OnUpdate() override;

  private:
    float Strength() const;
};

class ClimbSlideAction : public Characters::ActionState {
  public:
    engine::Ref<Characters::InputVelocity> inputVelocity;
    engine::Ref<Characters::GroundRayCast> ground;
    engine::Ref<engine::Entity> slide;  // forward points up the track
    engine::Ref<engine::Entity> playerModle;
    float playerSlop = -20.0f;
    float climbSpeed = 5.0f;  // scene units per second, written by ClimbSlide
    engine::Ref<SlideAnimeControl> animeControl;
    engine::Ref<SlideAttributes> slideAttributes;
    engine::Ref<ISlideCamera> slideCamera;

    int Priority() const override { return 64; }
    bool Condition() override { return true; }
    void OnEnter() override;
    void OnLogic() override;
    void Quit() override;
};

class SlideManager : public engine::Component {
  public:
    // A climb or slide request stays this long for the state machine to see, and
    // ending a climb is refused for as long after its start.
    static constexpr float kRequestSeconds = 0.5f;
    // The top exit needs an anchor higher than this.
    static constexpr float kMinAnchorHeight = 100.0f;
    static constexpr float kShortSlideSpeed = 10.0f;

    engine::AssetRef<EventSystems::EventSO> startSlide;
    engine::AssetRef<EventSystems::EventSO> endSlide;
    engine::Ref<Characters::CharacterInput> characterInput;
    engine::Ref<ClimbSlide> climbSlide;
    engine::Ref<engine::Entity> slideUI;
    engine::Ref<engine::Entity> needInActiveOnStartClimb;
    engine::Ref<ClimbSlideAction> climbAction;
    engine::Ref<SlideVelocity> slideVelocity;
    engine::Ref<engine::Entity> endAnchor;
    engine::Ref<engine::Entity> endPlatformWalls;
    engine::Ref<engine::Entity> moneyPrompt;
    engine::AssetRef<EventSystems::EventSO> climbFinish;
    bool isChanging = false;

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void OnUpdate() override;

    void StartSlide();
    void EndSlide();
    void TryExitClimb();

  private:
    engine::Routine RemoveRequest(Characters::ActionName name);
    engine::Routine ShowWalls();
};

class MoneyWhenClimb : public engine::Component {
  public:
    static constexpr float kMoneyPerHeight = 0.35f;
    static constexpr float kPayDelay = 1.2f;

    engine::Ref<ClimbSlide> climb;
    engine::Ref<engine::ui::Text> numberText;
    engine::Ref<SlideAttributes> attributes;
    engine::Ref<MoneyManager> moneyManager;
    engine::Ref<CoinAnimation> coinAnimation;
    engine::AssetRef<EventSystems::EventSO> onSlideCompelete;
    int curentMoney = 0;
    float updateInterval = 0.15f;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnUpdate() override;

    float CalculateMoney() const;
    float CalculateBasicMoney() const;
    // The slide completed: pays the shown amount after kPayDelay.
    void AddMoney();

  private:
    engine::Routine Pay(int amount);
    float lastUpdateTime_ = 0.0f;
    bool prevClimbingState_ = false;
};

class OutoButton : public engine::Component {
  public:
    static constexpr float kEmptyFill = 0.02f;

    engine::Ref<engine::ui::Toggle> toggle;
    engine::Ref<engine::Entity> pressedObject;
    engine::Ref<engine::Entity> unpressedObject;
    bool isAuto = false;
    engine::Ref<engine::Entity> barfill;
    engine::AssetRef<EventSystems::EventSO> endClimb;
    engine::AssetRef<EventSystems::EventSO> startClimb;
    bool firstThouch = true;
    engine::Ref<engine::ui::Image> videoIcon;
    engine::Ref<engine::ui::Text> unPressedText;
    bool climbing = false;

    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;

    void OnToggleValueChanged(bool isOn);
    void Ad();
    void OnFirstTouch();
    void MoveText();
    void OnClimbStart() { climbing = true; }
    void OnClimbEnd() { climbing = false; }
};

}  // namespace Slides

// The end-climb button.
class StartSlideButton : public engine::Component {
  public:
    engine::Ref<engine::ui::Button> button;
    engine::AssetRef<EventSystems::EventSO> endClimb;
    engine::Ref<Slides::SlideStartTrigger> slideStartTrigger;

    void OnCreate() override;
    void EndClimb();
};

// The double-speed reward button.
class DoubleSpeed : public engine::Component {
  public:
    engine::Ref<engine::ui::Button> button;
    engine::Ref<Slides::ClimbSlide> climb;
    engine::Ref<engine::Entity> interactableObject;
    engine::Ref<engine::Entity> uninteractableObject;
    float multiplier = 2.0f;

    void OnCreate() override;
    void AD();
    void DoubleSpeedButton();
};
