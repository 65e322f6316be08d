#pragma once
// Hazards of the sinking lanes. Lethal triggers (`Knife`, `Barrel`) sink the
// player through the scene's sink value; movers (`Kinfes` with its launchers
// and guns, `LevelFire`, `Roadrollers`, `RollOnGround`, `MonsterMove`) move,
// show or hide scene objects that carry the lethal triggers; `RunVelocityTrap`
// pushes the player back less the more points it has. The sink reset re-arms
// knives, restores barrels and returns the monster.
//
// Choices made here:
// - The lane-gated movers (knives, fire, rollers) compare their `levelIndex`
//   with the lane of the event they receive, not with the lane manager's
//   current index, so the listener order and lanes reached by portal don't
//   matter.
// - `moveDuration` of the rollers at or below 0 moves them in one frame; a
//   `halfSpeedValue` at or below 0 is read as 200 (one warning).
// - Movers run their routines on their own object: keep it active (hide the
//   objects they carry, not the mover).

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/events/event_so.h"
#include "core/events/multicast.h"
#include "engine/audio/audio_source.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "engine/routine.h"
#include "games/jump/course.h"
#include "games/run/sinking.h"

namespace Runs {

inline constexpr const char* kNoSinkValue =
    "SinkValue is not found in the scene. Please make sure there is a SinkValue component in the scene.";

// The lane number of a lane event (-1 without a lane).
int LaneOf(const SinkingRagion* region);

class Knife : public engine::Component {
  public:
    engine::Ref<SinkValue> sinkValue;
    engine::Ref<engine::Collider> col;

    void OnCreate() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void Reset();

  private:
    bool subscribed_ = false;
};

class Barrel : public engine::Component {
  public:
    engine::Ref<SinkValue> sinkValue;
    events::Multicast<void()> onBlowUp;
    events::Multicast<void()> onReset;
    float sinkDelay = 0.5f;

    void OnCreate() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    engine::Routine SinkCoroutine();

  private:
    void OnResetSink();
    void Subscribe();
    bool subscribed_ = false;
};

class BarrelBlowUp : public engine::Component {
  public:
    engine::Ref<Barrel> barrel;
    engine::Ref<engine::Renderer> barrelRenderer;
    engine::Ref<engine::ParticleSystem> particle;
    engine::Ref<engine::AudioSource> audioSource;

    void OnCreate() override;
    void OnDestroy() override;
    void OnBlowUp();
    void OnReset();

  private:
    bool subscribed_ = false;
};

class ShootKnife : public engine::Component {
  public:
    float speed = 10.0f;
    float distance = 10.0f;
    glm::vec3 direction{-1.0f, 0.0f, 0.0f};
    engine::Ref<engine::Entity> knife;
    engine::RoutineHandle shootCoroutine;
    glm::vec3 initialLocalPosition{0.0f};

    void OnCreate() override;
    void Shoot();
    bool Flying() const;

  private:
    engine::Routine Fly();
};

class KnifePort : public engine::Component {
  public:
    engine::Ref<ShootKnife> point1;
    engine::Ref<ShootKnife> point2;
    bool startFromPoint1 = true;
    float shootInterval = 1.5f;
    engine::RoutineHandle shootCoroutine;
    bool nextIsPoint1 = true;

    void StartKnifeShoot();
    bool Shooting() const;

  private:
    engine::Routine ShootLoop();
};

class Kinfes : public engine::Component {
  public:
    int levelIndex = 9;
    engine::AssetRef<EventSystems::EventSO> onRunLevelStart;
    std::vector<engine::Ref<KnifePort>> knifePorts;

    void OnCreate() override;
    void OnDestroy() override;
    void OnLevelStart(SinkingRagion* region);

  private:
    bool subscribed_ = false;
};

class LevelFire : public engine::Component {
  public:
    std::vector<engine::Ref<engine::Entity>> fireObjects;
    engine::Ref<engine::Entity> fakeFire;
    float timeInterval = 2.0f;
    float fireDuration = 1.5f;
    int levelIndex = 6;
    engine::AssetRef<EventSystems::EventSO> onRunLevelStart;
    engine::AssetRef<EventSystems::EventSO> onRunLevelEnd;
    engine::RoutineHandle fireRoutine;

    void OnCreate() override;
    void OnDestroy() override;
    void OnLevelStart(SinkingRagion* region);
    void OnLevelEnd(SinkingRagion* region);
    void SetFireObjectsActive(bool on);
    bool Burning() const;

  private:
    engine::Routine FireCycle();
    bool subscribed_ = false;
};

class MonsterMove : public engine::Component {
  public:
    engine::Ref<SinkingLevel> sinkingLevel;
    engine::AssetRef<EventSystems::EventSO> onRunLevelStart;
    engine::AssetRef<EventSystems::EventSO> onRunLevelEnd;
    float moveSpeed = 3.0f;
    float rotateSpeed = 10.0f;
    glm::vec3 originalPosition{0.0f};
    glm::quat originalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Ref<engine::CharacterController> player;
    engine::Ref<SinkValue> sinkValue;
    engine::Ref<engine::Rigidbody> rb;
    engine::RoutineHandle moveRoutine;

    void OnCreate() override;
    void OnDestroy() override;
    void OnLevelStart(SinkingRagion* region);
    void OnLevelEnd(SinkingRagion* region);
    void StartMove();
    void StopMove();
    bool Chasing() const;
    // One physics step of the chase.
    void ChaseStep(float dt);

  private:
    bool OwnRegion(const SinkingRagion* region) const;
    void OnSink() { StopMove(); }
    void OnResetSink();
    void Place();
    engine::Routine Chase();
    engine::Routine ReturnHome();
    bool subscribed_ = false;
};

class Roadrollers : public engine::Component {
  public:
    engine::Ref<engine::Entity> RRStartPoint;
    engine::Ref<engine::Entity> RREndPoint;
    std::vector<engine::Ref<engine::Entity>> RRList;
    float moveDuration = 3.0f;
    float timeInterval = 1.0f;
    engine::AssetRef<EventSystems::EventSO> onRunLevelStart;
    engine::AssetRef<EventSystems::EventSO> onRunLevelEnd;
    int levelIndex = 3;
    engine::RoutineHandle rrLoopCoroutine;
    std::vector<glm::vec3> rrLoopStartPositions;

    void OnCreate() override;
    void OnDestroy() override;
    void OnLevelStart(SinkingRagion* region);
    void OnLevelEnd(SinkingRagion* region);
    void StartRoadrollers();
    void StopRoadrollers();
    bool Rolling() const;

  private:
    glm::vec3 LoopStart(size_t i, const engine::Entity& roller) const;
    engine::Routine Loop();
    bool subscribed_ = false;
};

class RollOnGround : public engine::Component {
  public:
    float rollSpeed = 3.0f;
    engine::Ref<engine::Entity> startPoint;
    engine::Ref<engine::Entity> endPoint;
    bool startOnAwake = true;
    std::vector<engine::Ref<engine::Entity>> rollElements;
    bool isRolling = false;

    void OnCreate() override {
        if (startOnAwake) isRolling = true;
    }
    void OnFixedUpdate() override;
    void StartRoll() { isRolling = true; }
    void StopRoll() { isRolling = false; }
    void Step(float dt);
};

class RunVelocityTrap : public engine::Component {
  public:
    float halfSpeedValue = 200.0f;
    engine::Ref<SpeedValue> speedValue;
    engine::Ref<Characters::LocoAction> locoAction;
    engine::Ref<Jumps::AddVelocityTrigger> addVelocityTrigger;

    void OnCreate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    // The push speed for that many points: (1 - min(points / (2 x half), 1)) x run speed.
    float PushSpeed(int points);

  private:
    bool warned_ = false;
};

}  // namespace Runs
