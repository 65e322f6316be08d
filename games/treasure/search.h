#pragma once
// Searching and digging: inside a search region the character walks with the
// detector held out (SearchTreasureAction); a ring marks the searched ground
// (DetectPoint) and, while the player keeps moving, cracks appear around the
// detector at random intervals (TreasureSpawnManager). Each crack (Crack) hides
// its own copy of a picked treasure and glows in its rarity's colour; standing
// in it shows the dig panel (CrackTrigger, DigUI). The first tap starts the bar
// at a fifth of the need, later taps drive it up for a second while it drains
// (DigCrack); a full bar puts the treasure into the inventory and the hand.
//
// The dig events carry the crack they belong to, so a panel only follows the
// crack it shows. Searching is asked for again after a crack only while the
// player is still inside a search region.

#include <glm/glm.hpp>
#include <vector>

#include "character/actions/action_model.h"
#include "character/motion/motion.h"
#include "core/singletons/singleton_mono.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/routine.h"
#include "shell/generals/icon_bar.h"
#include "shell/generals/lock_objects.h"
#include "ui/init/ui_init.h"

namespace engine {
class Camera;
namespace ui {
class Button;
}
}  // namespace engine
namespace Characters {
class CharacterInput;
}

namespace Treasures {

class Treasure;
class Crack;
class CrackTrigger;
class DigCrack;
class DigAction;
class Inventory;

// Digging ground: asks for searching while a player is inside.
class SearchTreasureRegion : public engine::Component {
  public:
    Generals::LockObjects lockObjects;  // UI hidden while the player is inside

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnDisable() override;
    // Whether this character stands inside any search region of its world.
    static bool IsInside(const Characters::CharacterInput* input);

  private:
    Characters::CharacterInput* PlayerInput(engine::Collider& other);
    std::vector<engine::Ref<Characters::CharacterInput>> inside_;
};

class DetectPoint : public engine::Component {
  public:
    engine::TemplateRef ringPrefab;
    static constexpr float detectRangeStandard = 2.0f;
    engine::Ref<engine::Entity> currentRing;
    float offsetY = 0.05f;
    bool detecting = false;
    int groundMask = 0;

    void OnCreate() override;
    void OnFixedUpdate() override;
    // Reads the detector's radius now (it changes with upgrades and the load).
    void ApplyRange();
    void StartDetect();
    void StopDetect();
};

class SearchTreasureAction : public Characters::ActionState {
  public:
    glm::vec3 currentInput{0.0f};
    engine::Ref<Characters::InputVelocity> inputVelocity;
    engine::Ref<Characters::GroundRayCast> ground;
    engine::Ref<Characters::CharacterInput> characterInput;
    float walkSpeed = 5.0f;
    engine::Ref<engine::Entity> playerTransform;
    float trunSharpness = 10.0f;
    engine::Ref<engine::Entity> detectorHandSlot;
    engine::Ref<engine::Entity> detectorBackSlot;
    engine::Ref<engine::BoxCollider> rangeCollider;  // nothing reads it

    int Priority() const override { return 8; }
    bool Condition() override { return true; }
    void OnEnter() override;
    void OnExit() override;
    void OnLogic() override;

  private:
    DetectPoint* Point() const;
};

class TreasureSpawnManager : public core::SingletonMono<TreasureSpawnManager> {
  public:
    engine::Ref<engine::BoxCollider> spawnArea;
    float spawnRangeMultiplier = 1.0f;
    glm::vec2 spawnTimeRange{2.0f, 7.0f};
    engine::Ref<DetectPoint> detectPoint;
    engine::TemplateRef crackPrefab;
    events::Multicast<void(Crack*)> OnCrackSpawned;
    engine::Ref<Characters::InputVelocity> inputVelocity;

    void StartSpawn(DetectPoint* point);
    void StopSpawn();
    float Range() const;
    // One spawn attempt series (up to 10 tries); the crack or nullptr.
    Crack* TrySpawn();
    bool Spawning() const { return spawning_; }

  private:
    engine::Routine SpawnRoutine(std::uint64_t generation);
    float DrawWait() const;
    engine::RoutineHandle routine_;
    std::uint64_t generation_ = 0;
    bool spawning_ = false;
};

// The glow sprites carry a Render.Billboard, which keeps them facing the camera.
class Crack : public engine::Component {
  public:
    std::vector<engine::Ref<engine::Entity>> lightList;
    std::vector<glm::vec3> lightOriginalDirections;
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<Treasure> treasure;
    engine::RoutineHandle destroyCoroutine;
    float lifeTime = 12.0f;

    float NeedDigValue() const;
    void OnCreate() override;
    void OnStart() override;
    // Stops the expiry and brings the buried treasure up (once per crack).
    void StartDig();
    // Restarts the expiry with the full life time when none runs.
    void StopDig();
    bool Expiring() const;

  private:
    engine::Routine Expire();
    bool treasureShown_ = false;
    bool expiring_ = false;
};

class CrackTrigger : public engine::Component {
  public:
    engine::Ref<Crack> crack;
    engine::Ref<DigCrack> digCrack;
    engine::Ref<engine::CharacterController> player;
    engine::Ref<Characters::CharacterInput> playerInput;
    engine::Ref<DigAction> digAction;
    bool digging = false;

    void OnCreate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnDestroy() override;
    void StartDig();
    void PlayerExit();
};

class DigCrack : public engine::Component {
  public:
    engine::Ref<Crack> crack;
    float currentDigValue = 0.0f;
    bool isDigging = false;
    float updateInterval = 0.1f;
    float initialDigValueRatio = 0.2f;
    float decreaseTime = 10.0f;
    float increaseDuration = 1.0f;
    engine::RoutineHandle decreaseCoroutine;
    engine::RoutineHandle increaseCoroutine;
    float increaseTimeRemaining = 0.0f;
    engine::Ref<Treasure> treasure;
    glm::vec3 treasureOriginalPosition{0.0f};
    float treasureHight = 0.0f;

    float needDigValue() const;
    float strength() const;
    float decreaseSpeed() const;

    void OnCreate() override;
    void StartDig();
    void Dig();
    bool Rising() const { return rising_; }
    bool Decaying() const { return decaying_; }

  private:
    engine::Routine Rise();
    engine::Routine Decay();
    void Raise(const char* name, float value);
    void Completed(bool success);
    // Into the player's inventory; false (crack kept) when there is no room.
    bool PutIntoInventory();
    void EndDecay();
    bool rising_ = false;
    bool decaying_ = false;
    bool hasOrigin_ = false;
};

class DigAction : public Characters::ActionState {
  public:
    engine::Ref<engine::Entity> backSlot;
    engine::Ref<engine::Entity> handSlot;
    float digDuration = 0.734f;
    engine::Ref<Characters::CharacterInput> characterInput;
    engine::Ref<Crack> crack;  // nothing reads it
    double startTime = 0.0;

    int Priority() const override { return 32; }
    bool Condition() override { return true; }
    void OnEnter() override;
    void OnExit() override;
    void OnLogic() override;
    void Exit();
    void RefreshTime();
};

class DigUI : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<engine::ui::Button> button;
    engine::Ref<Generals::IconBar> digBar;
    Generals::LockObjects lockObjects;
    engine::Ref<Inventory> inventory;
    engine::Ref<CrackTrigger> crackTrigger;

    void InitUI() override;
    void OnDestroy() override;
    void Show(CrackTrigger* trigger);
    void Hide(CrackTrigger* trigger);
    void UpdateDigBar(float ratio, CrackTrigger* trigger);
    void OnDigCompleted(bool success, CrackTrigger* trigger);
    void OnButtonClick();

  private:
    void HidePanel();
    // Adds (on) or removes the bus listeners of the crack and dig events.
    void Listen(bool on);
    bool registered_ = false;
    int clickId_ = 0;
};

}  // namespace Treasures
