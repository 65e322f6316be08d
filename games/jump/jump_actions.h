#pragma once
// The Jump game's own actions on the character rig: the animal jump (air jumps
// up to the animal's jump count, each at 0.8 of the force and with a flip, and
// a pause between jumps), the ladder climb, the footstep loop and the
// automatic jumping switched on once the auto-jump item is owned.

#include <string>
#include <vector>

#include "character/actions/basic_actions.h"
#include "character/input/character_input.h"
#include "character/motion/motion.h"
#include "character/rig_common.h"
#include "core/save/save_interfaces.h"
#include "engine/audio/audio_source.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "games/jump/animals.h"
#include "games/jump/jump_save.h"
#include "shell/items/item_so.h"

namespace Jumps {

class AnimalJump : public Characters::JumpAction {
  public:
    static constexpr float kAirJumpFactor = 0.8f;
    static constexpr float kAirFlipSeconds = 0.2f;

    engine::Ref<AnimalEvolution> animalEvolution;
    engine::Ref<Characters::CharacterInput> characterInput;
    engine::Ref<Characters::GravityVelocity> gravityVelocity;
    int currentJump = 1;
    engine::Ref<engine::Entity> model;
    float jumpInterval = 0.5f;
    bool isJumpCold = false;
    bool resetVertical = false;  // a coin cube was bumped: no more rise this take-off
    engine::Ref<engine::AudioSource> jumpAudioSource;

    // The current animal's jumps per take-off (1 without an animal).
    int JumpCount() const;
    bool CanMoreJump() const;

    bool Condition() override;
    void OnEnter() override;
    void OnLogic() override;
    void OnExit() override;
    void StartRotateModelOneRound(float duration);

  private:
    void StartCooldown();
    void PlayJumpSound();
    engine::RoutineHandle cooldown_;
};

class LadderAction : public Characters::ActionState {
  public:
    std::vector<engine::Ref<engine::Component>> disableComponents;
    engine::Ref<Characters::GravityVelocity> gravityVelocity;
    engine::Ref<Characters::InputVelocity> inputVelocity;
    engine::Ref<engine::Entity> model;
    float climbVerticalSpeed = 3.0f;
    float lateralSpeed = 3.0f;
    std::vector<engine::Ref<engine::Entity>> lockedObjects;

    bool Condition() override { return true; }
    void OnEnter() override;
    void OnLogic() override;
    void OnExit() override;
    void Move();
    void ChangeAnime();
};

class StepAudio : public engine::Component {
  public:
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<Characters::CStateMachine> cStateMachine;
    engine::Ref<engine::Animator> animator;

    void OnFixedUpdate() override;
};

class AutoJumpButton : public engine::Component {
  public:
    static constexpr float kManualPause = 2.0f;   // no automatic jump this soon after a manual one
    static constexpr float kAutoInterval = 1.0f;  // then one every second
    static constexpr float kRequestSeconds = 0.1f;
    static constexpr const char* kJumpButton = "Jump";

    bool isAutoJumpActive = false;
    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::ui::Text> text;
    engine::Ref<engine::ui::Image> mask;
    engine::Ref<Characters::CharacterInput> characterInput;
    engine::Ref<Characters::GroundRayCast> ground;
    float lastManualJumpTime = 0.0f;
    float autoJumpTimer = 0.0f;
    bool pressing = false;  // its own press of the jump button is held

    void OnStart() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnUpdate() override;
    void ToggleAutoJump();
    // While on and grounded: presses the on-screen jump button for kRequestSeconds.
    void LetPlayerJump();

  private:
    int clickId_ = 0;
};

class AutoJumpSL : public engine::Component, public LoadSaveSystem::ILoadable<JumpSaveData> {
  public:
    engine::AssetRef<Items::ItemSO> autoJumpData;
    Characters::SceneEvent onAutoJumpCollected;

    void Load(const JumpSaveData& data) override;
    // Shows the button (its own object) and raises onAutoJumpCollected: the loaded
    // save holds the item, or the item's pick-up was just collected.
    void Show();
};

// What follows the player's death: after `delay` seconds the Jump scene starts
// again (through the scene manager when the game runs from its menu), which
// writes the save on the way out and gives the player full health at the start.
// Wired to the dead state's onDie in the scene.
class JumpRestart : public engine::Component {
  public:
    std::string sceneName = "Jump";
    float delay = 2.0f;

    void Restart();
    bool Restarting() const { return restarting_; }

  private:
    engine::Routine Wait();
    bool restarting_ = false;
};

}  // namespace Jumps
