#pragma once
// The sinking lanes: numbered mud regions along +Z. While the player is in a
// lane it wades in the Sink action at a speed set by its points against the
// lane's need, and a sink value in [0, 1] rises with time; struggling slows it
// in the first half (start..middle) and reverses it in the second
// (middle..end). Above 0.999 the player sinks: the sunk panel opens and the
// character is held until the reset puts it back at the lane's restart point.
// Leaving a lane at its end records the next lane as reached and saves.
//
// The lane manager (`LevelManager`) is the public face for other parts of the
// game (portals, trophies): `CurrentLevelIndex()`, `MaxLevelIndex()`,
// `GetCurrentLevel()`, `GetLevel(index)`, `RestartPointOf(index)`,
// `TeleportPointOf(index)`, `onMaxLevelIndexChanged`, `onLoad`.
//
// Choices made here:
// - A lane end shows the jump button again (a lane start hides it unless the
//   automatic struggle is on), so leaving a lane never leaves it hidden.
// - A reset whose restart point lies inside the lane starts the lane again
//   (wading speed and rate restored), instead of holding the player at speed 0.
// - A teleport that lands the player while sunk (a portal, the fall catcher)
//   ends the sunk state as a reset does, without moving the player again.
// - `needSpeedValue` and `sinkDuration` below or at 0 are read as their
//   defaults (200 and 5 s) with one warning per controller.
// - The screen tint takes the colour of the lane whose start event it sees.

#include <map>
#include <string>

#include <glm/glm.hpp>

#include "character/actions/action_model.h"
#include "character/input/character_input.h"
#include "character/motion/motion.h"
#include "character/regions/regions.h"
#include "core/events/event_so.h"
#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "engine/clock.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/routine.h"
#include "engine/ui/graphic.h"
#include "games/run/lane_points.h"
#include "games/run/run_save.h"
#include "games/run/speed_points.h"
#include "ui/appear/appear_many.h"
#include "ui/widgets/panel_appear.h"

namespace Runs {

class SinkingLevel;
class SinkSpeedController;
class SinkAction;

inline constexpr const char* kEnterSinkRegion = "进入下沉区域";
inline constexpr const char* kLevelBoardText = "建议等级";

// The player's sink value: 0 (on the mud) to 1 (sunk).
class SinkValue : public engine::Component {
  public:
    events::Multicast<void(float)> onSinkValueChanged;
    events::Multicast<void()> onSink;
    events::Multicast<void()> onResetSink;
    float lastValue = 0.0f;
    bool canSet = true;

    float value() const { return value_; }
    bool Sunk() const { return !canSet; }
    // Stores v clamped to [0, 1]; above 0.999 the player sinks first. Nothing
    // while sunk.
    void SetValue(float v);
    // Sinks at once (the value stays).
    void Sink();
    // Ends the sunk state: value 0, then onResetSink.
    void ResetSink();

  private:
    float value_ = 0.0f;
};

// Struggling: a press makes the player struggle for `struggleDuration`
// seconds; the automatic struggle lasts for the rest of the scene.
class PlayerStruggle : public engine::Component {
  public:
    bool isStruggling = false;
    bool isAutoStruggling = false;
    float struggleDuration = 0.2f;
    engine::RoutineHandle struggleCoroutine;

    bool IsStruggling() const { return isStruggling || isAutoStruggling; }
    void SetStruggling(bool on) { isStruggling = on; }
    void Struggle();

  private:
    engine::Routine StruggleRoutine();
};

// Wading through mud: like walking, at the lane's `walkSpeed`.
class SinkAction : public Characters::ActionState {
  public:
    glm::vec3 currentInput{0.0f};
    engine::Ref<Characters::InputVelocity> inputVelocity;
    engine::Ref<Characters::GroundRayCast> ground;
    float walkSpeed = 3.0f;
    engine::Ref<engine::Entity> playerTransform;
    float trunSharpness = 10.0f;

    int Priority() const override { return 32; }
    bool Condition() override { return true; }
    void OnEnter() override;
    void OnLogic() override;
    void OnExit() override;
    void Exit();
};

// A lane's trigger volume; raises the shared lane channels with itself.
class SinkingRagion : public engine::Component {
  public:
    bool playerInRagion = false;
    engine::AssetRef<EventSystems::EventSO> onRunLevelStart;  // typed: SinkingRagion*
    engine::AssetRef<EventSystems::EventSO> onRunLevelEnd;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    // The lane above this region.
    SinkingLevel* Level() const;
    // Whether the world point lies in this region's box.
    bool Contains(const glm::vec3& point) const;
};

// Sets the wading speed of a lane visit and raises the sink value.
class SinkSpeedController : public engine::Component {
  public:
    bool setSpeedWithPoint = true;
    float defaultWalkSpeed = 2.0f;
    engine::Ref<engine::Entity> startPoint;
    engine::Ref<engine::Entity> midPoint;
    engine::Ref<engine::Entity> endPoint;
    float sinkDuration = 5.0f;
    engine::Ref<SpeedValue> speedValue;
    int needSpeedValue = 200;
    engine::Ref<SinkValue> sinkValue;
    float addValue1 = 0.2f;
    float struggleMultiplier = 0.5f;
    engine::Ref<engine::CharacterController> player;
    engine::Ref<PlayerStruggle> playerStruggle;
    engine::Ref<SinkAction> sinkAction;
    bool wasInRegion2 = false;

    static constexpr int kDefaultNeed = 200;
    static constexpr float kDefaultSinkDuration = 5.0f;

    // 0.33 below 0.3 of the need, else min(r, 3) x 1.1.
    static float WadeFactor(float ratio);
    static bool IsBetween(float v, float a, float b);

    void OnCreate() override;
    void OnDisable() override;
    void OnUpdate() override { Step(engine::Time().deltaTime); }

    void StartSinking();
    // One frame of sinking.
    void Step(float dt);
    // The values in use (the defaults in place of ones that can't be divided by).
    int NeedSpeedValue();
    float SinkDuration();

  private:
    void FindPlayer();
    bool warnedNeed_ = false, warnedDuration_ = false;
};

// One lane: its number, restart and teleport points, region and colour.
class SinkingLevel : public engine::Component, public ILaneRestartPoint {
  public:
    int levelIndex = 0;
    engine::Ref<engine::Entity> teleportPoint;
    engine::Ref<engine::Entity> restartPoint;
    engine::Ref<SinkingRagion> sinkingRagion;
    engine::AssetRef<EventSystems::EventSO> onRunLevelStart;
    engine::AssetRef<EventSystems::EventSO> onRunLevelEnd;
    engine::Ref<SinkSpeedController> sinkSpeedController;
    glm::vec4 levelColor{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    engine::Ref<SinkAction> sinkAction;
    engine::Ref<engine::CharacterController> player;
    engine::Ref<Characters::CharacterInput> characterInput;

    void OnCreate() override;
    void OnDestroy() override;
    void OnLevelStart(SinkingRagion* region);
    void OnLevelEnd(SinkingRagion* region);
    // Starts the visit again (a reset that left the player inside the lane).
    void RestartVisit();

    engine::Entity* LaneRestartPoint() const override { return restartPoint.Get(); }

  private:
    void FindPlayer();
    bool subscribed_ = false;
};

// The current and the highest lane reached; saved in the run record.
class LevelManager : public core::SingletonMono<LevelManager>,
                     public LoadSaveSystem::ISaveable<RunSaveData>,
                     public LoadSaveSystem::ILoadable<RunSaveData>,
                     public ILaneProgress {
  public:
    int currentLevelIndex = 0;
    int maxLevelIndex = 0;
    engine::AssetRef<EventSystems::EventSO> onRunLevelStart;
    engine::AssetRef<EventSystems::EventSO> onRunLevelEnd;
    events::Multicast<void(int)> onMaxLevelIndexChanged;
    events::Multicast<void()> onLoad;
    std::map<int, engine::Ref<SinkingLevel>> sinkingLevels;

    void OnCreate() override;
    void OnDestroy() override;

    int CurrentLevelIndex() const { return currentLevelIndex; }
    int MaxLevelIndex() const { return maxLevelIndex; }
    // The first lane registered under `index`.
    bool RegisterSinkingLevel(SinkingLevel* level);
    SinkingLevel* GetLevel(int index) const;
    SinkingLevel* GetCurrentLevel() const { return GetLevel(currentLevelIndex); }
    // Where a reset (restart) or a portal (teleport) puts the player for that
    // lane; nothing for an unknown lane or a lane without that point.
    engine::Entity* RestartPointOf(int index) const;
    engine::Entity* TeleportPointOf(int index) const;

    void RunLevelStart(SinkingRagion* region);
    void RunLevelEnd(SinkingRagion* region);

    // What trophies and portals read of the lanes.
    int FurthestLevelIndex() const override { return maxLevelIndex; }
    engine::Entity* LaneTeleportPoint(int levelIndex) const override { return TeleportPointOf(levelIndex); }
    events::Multicast<void(int)>& FurthestLevelChanged() override { return onMaxLevelIndexChanged; }
    events::Multicast<void()>& LanesLoaded() override { return onLoad; }

    RunSaveData Save(RunSaveData data) override;
    void Load(const RunSaveData& data) override;

  private:
    void RaiseMax(int index);
    bool subscribed_ = false;
};

// Opens the sunk panel on a sink and puts the player back on the reset.
class SinkController : public engine::Component {
  public:
    engine::Ref<SinkValue> sinkValue;
    engine::Ref<Panels::PanelAppear> panelAppear;
    engine::Ref<UI::AppearMany> appearMany;
    engine::Ref<SinkAction> sinkAction;
    engine::Ref<engine::CharacterController> player;
    engine::Ref<Characters::CharacterTelesport> characterTelesport;

    void OnCreate() override;
    void OnDestroy() override;
    void OnSink();
    void OnResetSink();
    // A teleport of the player has landed.
    void OnTeleported();

  private:
    void ClosePanel();
    bool subscribed_ = false;
    bool ownTeleport_ = false;   // our reset is moving the player
    bool clearingSunk_ = false;  // ending the sunk state after someone else's teleport
};

// Lowers the model with the sink value.
class PlayerSinkAnime : public engine::Component {
  public:
    engine::Ref<engine::Entity> model;
    engine::Ref<SinkValue> sinkValue;
    engine::Ref<engine::Entity> highPoint;
    engine::Ref<engine::Entity> lowPoint;
    float hight = 1.0f;

    void OnCreate() override;
    void OnDestroy() override;
    void OnValueChanged(float v);

  private:
    bool subscribed_ = false;
};

// The fall catcher: a player more than 1 below it goes to the respawn point.
class RunPlayerDeadAnchor : public engine::Component {
  public:
    engine::Ref<engine::CharacterController> player;
    engine::Ref<engine::Entity> respawnPoint;

    void OnFixedUpdate() override;
};

// A lane's sign: "建议等级" and the level that can cross it.
class LevelBoard : public engine::Component {
  public:
    int needLevel = 1;
    engine::Ref<engine::Entity> textPosition;
    engine::Ref<engine::Entity> textObject;

    void OnCreate() override;
    // The text the sign shows.
    std::string Text() const;
    engine::Entity* Label() const { return label_.Get(); }

  private:
    engine::Ref<engine::Entity> label_;
};

// The screen tint: the lane's colour at the sink value's alpha.
class SinkMask : public engine::Component {
  public:
    engine::Ref<SinkValue> sinkValue;
    engine::AssetRef<EventSystems::EventSO> onRunLevelStart;
    engine::Ref<engine::ui::Image> maskImage;

    void OnCreate() override;
    void OnDestroy() override;
    void OnLevelStart(SinkingRagion* region);
    void OnValueChanged(float v);

  private:
    bool subscribed_ = false;
};

// The scene's sink value (the player's), or nothing.
SinkValue* FindSinkValue(const engine::World* world);

}  // namespace Runs
