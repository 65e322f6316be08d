#pragma once
// Stone-push levels: numbered lanes along the course. Walking into a level's
// volume puts the level's stone in front of the player, switches the rig to
// pushing (a fixed forward speed, the stick steers sideways) and starts a bar
// at the player's whole strength that drains at the level's rate. Leaving the
// far end clears the level (the furthest cleared index rises and is saved).
// When the bar runs out first, the stone rolls back over the player, the
// player falls, the game-over panel opens and its button sends the player back
// to the start point. Also the strength game's event-bus names, the banner and
// remaining-strength text of a running level, and one-way walls.
//
// Choices made here:
// - Only leaving past the far end of the volume clears a level: any other way
//   out (a teleport, a rebirth, a portal, a gap in a wall) ends the level with
//   no progress and no save (StrongLevel.clearedOnEnd tells the manager).
// - A player who comes in through the far end (past the one-way wall) starts
//   nothing: a level is pushed from its start.
// - Every lost level ends in the game-over panel: when the stone's roll ends
//   without having reached the player (or the level has no rolling stone), the
//   player falls over at the end of the roll as if the stone had reached it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "character/actions/action_model.h"
#include "character/input/character_input.h"
#include "character/motion/motion.h"
#include "character/regions/regions.h"
#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/routine.h"
#include "engine/ui/graphic.h"
#include "games/run/lane_points.h"
#include "games/strong/strong_save.h"
#include "games/strong/strong_value.h"
#include "ui/init/ui_init.h"
#include "ui/widgets/panel_appear.h"

namespace Strongs {

// The strength game's event-bus names.
class StrongString {
  public:
    static constexpr const char* OnLevelStart = "OnLevelStart";
    static constexpr const char* OnLevelEnd = "OnLevelEnd";
    static constexpr const char* OnKillPlayer = "OnKillPlayer";
    static constexpr const char* OnResetPlayer = "OnResetPlayer";
    static constexpr const char* OnDombbellShopeOpen = "OnDombbellShopeOpen";
    static constexpr const char* OnDombbellShopeClose = "OnDombbellShopeClose";
    static constexpr const char* OnTrippleCupOpen = "OnTrippleCupOpen";
};

class Stone;
class StoneAnime;

// ---- LevelStrongBar -----------------------------------------------------------------

class LevelStrongBar : public engine::Component {
  public:
    int strongConsum = 50;  // strength drained per second
    engine::Ref<StrongValue> strongValue;
    float refreshInterval = 0.1f;
    events::Multicast<void()> OnDepleted;
    events::Multicast<void(std::int64_t)> OnValueChanged;
    events::Multicast<void(std::int64_t)> OnStart;
    engine::RoutineHandle consumeCoroutine;
    float totalProgress = 0.0f;

    void StartBar(float refreshTime = 0.0f);
    void StopBar();
    std::int64_t GetCurrentValue() const { return Truncate(totalProgress); }
    bool Draining() const;
    static std::int64_t Truncate(float v);

  private:
    engine::Routine Consume();
};

// ---- StrongLevel ----------------------------------------------------------------------

class StrongLevel : public engine::Component {
  public:
    int levelIndex = 0;
    engine::Ref<engine::Entity> resetPoint;
    int cupAmount = 0;
    engine::Ref<Stone> stone;
    engine::Ref<engine::CharacterController> player;
    engine::Ref<LevelStrongBar> levelStrongBar;
    engine::Ref<StoneAnime> stoneAnime;
    float playerChangeTime = 0.0f;
    // Set just before "OnLevelEnd": whether the player left past the far end.
    bool clearedOnEnd = false;

    void OnCreate() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void StartLevel();
    void OnLevelEnd();
    void OnKillPlayer();
    void Reset();
    // Whether a world point lies at or past the far end (+z) of the volume.
    bool PastFarEnd(const glm::vec3& point) const;
    // Whether a world point lies in the far half of the volume.
    bool PastHalf(const glm::vec3& point) const;

  private:
    Characters::CharacterInput* PlayerInput() const;
    bool Debounced();
    engine::Routine FallWithoutStone();
    bool subscribed_ = false;
};

// ---- Stone ----------------------------------------------------------------------------

class Stone : public engine::Component {
  public:
    engine::Ref<engine::Entity> originalParent;
    glm::vec3 originalLocalPosition{0.0f};
    glm::quat originalLocalRotation{1, 0, 0, 0};
    glm::vec3 originalLocalScale{1.0f};
    int originalSiblingIndex = 0;
    engine::RoutineHandle rotateCoroutine;
    engine::Ref<engine::CharacterController> currentPlayer;
    float Radius = 0.0f;

    void OnCreate() override;
    void OnDisable() override;
    void StartPush(engine::CharacterController* player);
    void EndPush();
    void OnEndPush();
    bool IsPlayerInStone() const;
    bool Attached() const;

  private:
    void StopRolling();
    engine::Routine Rotate();
};

// ---- StoneAnime -----------------------------------------------------------------------

class StoneAnime : public engine::Component {
  public:
    engine::Ref<Stone> stone;
    engine::Ref<Characters::GroundRayCast> ground;
    float initialSpeed = 5.0f;
    float acceleration = -2.0f;
    float moveDistance = 5.0f;
    engine::RoutineHandle moveCoroutine;
    bool playerDead = false;
    float startTime = 0.0f;
    events::Multicast<void()> OnEndAnimation;

    void StartMove();
    void KillPlayer();
    bool Moving() const;

  private:
    engine::Routine Move();
};

// ---- actions --------------------------------------------------------------------------

class PushStoneAction : public Characters::ActionState {
  public:
    int priority = 128;
    engine::Ref<Characters::CharacterInput> characterInput;
    glm::vec3 currentInput{0.0f};
    engine::Ref<Characters::GroundRayCast> ground;
    float runSpeed = 5.0f;
    engine::Ref<Characters::InputVelocity> inputVelocity;

    PushStoneAction() { actionStateName = Characters::ActionName::PushStone; }
    int Priority() const override { return priority; }
    bool Condition() override { return true; }
    void OnEnter() override;
    void OnExit() override;
    void OnLogic() override;
    engine::Entity* playerTransform() const;
    glm::vec3 RemoveForwardComponent(const glm::vec3& v) const;
};

class StrongDeadAction : public Characters::ActionState {
  public:
    int priority = 256;
    engine::Ref<engine::Entity> model;
    engine::Ref<Characters::CharacterInput> playerInput;

    StrongDeadAction() { actionStateName = Characters::ActionName::StrongDead; }
    int Priority() const override { return priority; }
    void OnCreate() override;
    void OnDestroy() override;
    bool Condition() override { return true; }
    void OnExit() override;

    void OnKilled();
    void OnReset();

  private:
    bool IsCurrent() const;
    engine::Routine FallThenFail();
    bool subscribed_ = false;
};

// ---- managers -------------------------------------------------------------------------

class StrongFailureManager : public core::SingletonMono<StrongFailureManager> {
  public:
    engine::Ref<Panels::PanelAppear> panelAppear;
    engine::Ref<engine::Entity> gameOverPanel;
    engine::Ref<Characters::CharacterTelesport> characterTelesport;

    void Failure();
    void ResetPlayer();
};

// Also the lanes' progress for the portal board: the furthest index, and the
// reset point of each registered level as the portal target.
class StrongLevelManager : public core::SingletonMono<StrongLevelManager>,
                           public LoadSaveSystem::ISaveable<StrongSaveData>,
                           public LoadSaveSystem::ILoadable<StrongSaveData>,
                           public Runs::ILaneProgress {
  public:
    int currentLevelIndex = 0;
    int maxLevelIndex = 0;
    events::Multicast<void(int)> onMaxLevelIndexChanged;
    events::Multicast<void()> onLoad;
    engine::Ref<engine::Entity> levelParent;
    std::map<int, engine::Ref<StrongLevel>> strongLevels;
    bool IsPlayerDead = false;

    void OnCreate() override;
    void OnDestroy() override;
    void RegisterSinkingLevel(StrongLevel* level);
    void OnLevelStarted(StrongLevel* level);
    void OnLevelEnded(StrongLevel* level);

    StrongSaveData Save(StrongSaveData data) override;
    void Load(const StrongSaveData& data) override;

    int FurthestLevelIndex() const override { return maxLevelIndex; }
    engine::Entity* LaneTeleportPoint(int levelIndex) const override;
    events::Multicast<void(int)>& FurthestLevelChanged() override { return onMaxLevelIndexChanged; }
    events::Multicast<void()>& LanesLoaded() override { return onLoad; }

  private:
    bool subscribed_ = false;
};

// ---- UI -------------------------------------------------------------------------------

class LevelRemainStrong : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<engine::ui::Text> text;
    engine::Ref<engine::Entity> levelParent;

    void InitUI() override;
    void OnDestroy() override;
    void Show(std::int64_t value);

  private:
    std::vector<engine::Ref<LevelStrongBar>> bars_;
};

class TopBanner : public engine::Component, public UI::IUIInit {
  public:
    std::vector<engine::Ref<engine::Entity>> lockObjects;

    void InitUI() override;
    void OnDestroy() override;
    void OnLevelStarted(StrongLevel* level);
    void OnLevelEnded(StrongLevel* level);
    void OnReset();

  private:
    void Hide();
    bool subscribed_ = false;
};

// ---- OneWayWallRegion -----------------------------------------------------------------

class OneWayWallRegion : public engine::Component {
  public:
    engine::Ref<engine::Collider> wallCollider;
    std::string passThroughTag = "Player";

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace Strongs
