#pragma once
// The Slide game's HUD and effects around a climb: the camera glide to the
// slide viewpoint, the speed streaks, the water sound, the pulsing coin icon,
// the tower height gauge, the tired banner, the payout prompt, and the start
// and pause panels. They follow the climb channels (start, end-climb,
// climb-finish, slide-complete) and ClimbSlide::OnTired; a channel left unset
// is simply not listened to.

#include <glm/glm.hpp>
#include <string>

#include "core/events/event_so.h"
#include "core/tools/audio_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"
#include "engine/physics/free_look_camera.h"
#include "engine/render/renderer.h"
#include "engine/routine.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "games/slide/climb.h"
#include "shell/effects/speed.h"
#include "ui/appear/appearance.h"
#include "ui/init/ui_init.h"

namespace Slides {

using Channel = engine::AssetRef<EventSystems::EventSO>;

// Glides the follow camera along its orbit to the slide viewpoint when a climb ends.
class CameraOnSlide : public engine::Component {
  public:
    static constexpr int kSamples = 32;
    static constexpr float kMinDuration = 0.01f;
    static constexpr float kArriveSquared = 1e-4f;

    engine::Ref<engine::FreeLookCamera> freeLookCamera;
    engine::Ref<engine::Entity> target;
    Channel endClimb;
    float moveDuration = 0.5f;
    engine::RoutineHandle moveCameraCoroutine;

    void OnCreate() override;
    void OnDestroy() override;

    void StartMoveCameraToTarget() { StartMoveCameraToTarget(moveDuration); }
    void StartMoveCameraToTarget(float duration);
    void StopMoveCameraToTarget();
    bool IsMoving() const;

  private:
    void OnEndClimb() { StartMoveCameraToTarget(); }
    engine::Routine Move(float duration);
};

// Shows the speed streaks from the end of a climb until the slide completes, at
// a streak speed that follows the climb speed.
class SpeedInSlide : public engine::Component {
  public:
    static constexpr float kMinStreak = 2.0f;
    static constexpr float kStreakRange = 98.0f;
    static constexpr float kFullSpeed = 1000.0f;

    engine::Ref<engine::Renderer> r;
    Channel endClimb;
    Channel onSlideCompelet;
    engine::Ref<::Speed> speedParticle;
    engine::Ref<ClimbSlideAction> climbSlideAction;

    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;

    static float StreakSpeed(float climbSpeed);
    void EnableRenderer();
    void DisableRenderer();
};

// The sliding water sound, from the end of a climb until the slide completes.
class WaterSlideAudio : public engine::Component {
  public:
    engine::Ref<engine::AudioSource> audioSource;
    Channel slideCompelete;
    Channel endClimb;

    void OnEnable() override;
    void OnDisable() override;

    void OnSlide();
    void OnSlideComplete();
};

// Pulses the coin icon with a coin sound while climbing; the faster the climb,
// the shorter the pause between pulses.
class GetMoneyAnimation : public engine::Component {
  public:
    static constexpr float kWatchInterval = 0.2f;

    Channel startClimb;
    Channel endClimb;
    Channel climbFinish;
    engine::Ref<Tools::AudioGroup> audioGroup;
    engine::Ref<ClimbSlideAction> climb;
    engine::Ref<engine::ui::RectTransform> scaleTarget;
    float coinAnimationDuration = 0.2f;
    float coinScaleMultiplier = 1.2f;
    float coinIntervalMin = 0.15f;
    float coinIntervalMax = 0.5f;
    float coinIntervalSpeedMin = 0.0f;
    float coinIntervalSpeedMax = 1000.0f;
    engine::Ref<engine::ui::Text> moneyText;
    engine::RoutineHandle _playRoutine;
    engine::RoutineHandle _coinRoutine;
    glm::vec3 _coinOriginalScale{1.0f};

    void OnEnable() override;
    void OnDisable() override;

    void OnStartClimb() { StartCoinRoutine(); }
    void OnEndClimb() { StopCoinRoutine(); }
    void StartCoinRoutine();
    void StopCoinRoutine();
    bool IsPulsing() const;
    float GetCoinInterval() const;
    void PlaySoundOnce();
    // Plays a coin sound whenever the money label changes (to anything but "0").
    engine::Routine PlayLoop();
    void StartPlayLoop();

  private:
    engine::Routine CoinLoop();
    bool pulsing_ = false;  // the icon may be off its original scale
};

// A vertical height gauge: the marker climbs from the bottom to the top of the
// gauge's rectangle as the climb goes from 0 to the final height. Heights are
// canvas units for a marker under a canvas, world units otherwise.
class Tower : public engine::Component {
  public:
    engine::Ref<engine::ui::RectTransform> rectTransform;
    float highestY = 0.0f;
    float lowestY = 0.0f;
    engine::Ref<engine::Entity> currentPoint;
    engine::Ref<engine::ui::Text> numberText;
    engine::Ref<ClimbSlide> climb;

    void OnStart() override;
    void OnUpdate() override;

    // Reads the gauge's top and bottom from its rectangle.
    void MeasureGauge();
    void SetCurrentPointByRatio(float t);
    glm::vec3 MapY(float t, glm::vec3 position) const;
    // The label for a height: whole units, 0 below 10, followed by "米".
    static std::string HeightText(float height);

  private:
    float YAt(float t) const;
};

// The start panel is shown when the UI starts.
class SlideStartPanel : public engine::Component, public ::UI::IUIInit {
  public:
    void InitUI() override;
};

namespace UI {

// The "energy running low" banner: shown for kShowSeconds when the climb tires.
class YouAreTired : public engine::Component {
  public:
    static constexpr float kShowSeconds = 2.0f;

    engine::Ref<ClimbSlide> climbSlide;
    engine::Ref<::UI::IAppearance> appearance;
    engine::Ref<engine::Entity> panel;

    void OnCreate() override;
    void OnDestroy() override;
    void OnTired();

  private:
    engine::Routine HideLater();
    engine::Ref<ClimbSlide> listening_;
    engine::RoutineHandle hide_;
};

}  // namespace UI

}  // namespace Slides

// The payout prompt: up from each climb start until closeDelay seconds after
// the slide completes, unless a new climb runs by then.
class MoneyPrompt : public engine::Component {
  public:
    Slides::Channel startClimb;
    Slides::Channel slideCompelet;
    engine::Ref<engine::Entity> panel;
    float closeDelay = 3.0f;
    engine::Ref<Slides::ClimbSlide> climbSlide;

    void OnCreate() override;
    void OnDestroy() override;

    void PenelActive();
    void SlideCompelet();

  private:
    engine::Routine CloseLater();
    engine::RoutineHandle close_;
};

// The pause panel's continue button: hides the panel after delayTime seconds.
class SlidePause : public engine::Component {
  public:
    float delayTime = 0.9f;
    engine::Ref<engine::Entity> closeObject;
    engine::Ref<engine::ui::Button> continueButton;

    void OnCreate() override;
    void OnDestroy() override;
    void Continue();

  private:
    engine::Routine CloseLater();
    engine::Ref<engine::ui::Button> bound_;
    int listener_ = 0;
};
