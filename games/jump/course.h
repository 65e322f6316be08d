#pragma once
// The Jump course: ladders bought at floor switches, push pads, steps that
// fade in, fade out, vanish in sequence or for a while after a touch, cubes the
// player drops through, blinking objects, damage zones and the player's health.
//
// Ladders: stepping on a LadderSwitch opens the LadderUnlockPanel for it;
// paying shows the ladder, presses the switch's cap and hides every lower
// ladder (LadderSwitchManager). The save keeps the indices of the unlocked
// switches; a switch's place in the manager's list must equal its ladderIndex.
//
// Health: a damage zone takes damagePerSecond × 0.1 at the entry tick and then
// every 0.1 s; at 0 or less the character's Dead tag is set and the rig's dead
// state takes over (what follows is the dead state's scene-wired onDie).

#include <memory>
#include <string>
#include <vector>

#include "character/actions/action_model.h"
#include "character/motion/motion.h"
#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "engine/asset.h"
#include "engine/audio/audio_source.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/routine.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "games/jump/jump_save.h"
#include "shell/items/inventory.h"
#include "shell/items/item_so.h"
#include "ui/grid/singleton_ui.h"
#include "ui/widgets/panel_manager.h"
#include "ui/widgets/text_prompt.h"

namespace engine {
class Collider;
}

namespace Jumps {

// ---- ladders -------------------------------------------------------------------------------

// The movable cap of a ladder switch: a press moves it down along its right
// axis by moveDistance at moveSpeed and gives it the pressed material.
class SwitchHat : public engine::Component {
  public:
    engine::Ref<engine::Entity> switchHat;  // the cap
    float moveDistance = 0.2f;
    float moveSpeed = 2.0f;  // units per second
    engine::AssetRef<engine::Material> pressedMaterial;

    void Press();

  private:
    engine::Routine PressRoutine();
    engine::RoutineHandle press_;
};

class LadderSwitch : public engine::Component {
  public:
    engine::Ref<UI::PanelFrame::PanelManager> panelManager;
    int ladderIndex = 0;  // higher leads higher
    int price = 4;        // coins
    engine::Ref<SwitchHat> switchHat;
    engine::Ref<engine::Entity> ladder;  // hidden until bought
    bool isUnlocked = false;
    events::Multicast<void(int)> onUnlock;  // the ladderIndex

    void OnTriggerEnter(engine::Collider& other) override;

    void UnlockLadder();
    // Presses the cap only; the switch stays as it is.
    void OnlyPressSwitch();
};

class LadderSwitchManager : public core::SingletonMono<LadderSwitchManager>,
                            public LoadSaveSystem::ISaveable<JumpSaveData>,
                            public LoadSaveSystem::ILoadable<JumpSaveData> {
  public:
    std::vector<engine::Ref<LadderSwitch>> ladderSwitches;  // position = ladderIndex

    void OnCreate() override;
    void OnDestroy() override;

    // Hides the ladder and presses the cap of every switch below `index`.
    void OnLadderUnlocked(int index);

    JumpSaveData Save(JumpSaveData data) override;
    void Load(const JumpSaveData& data) override;

  private:
    std::vector<engine::Ref<LadderSwitch>> subscribed_;
};

class LadderUnlockPanel : public Tools::Singletons::SingletonUI<LadderUnlockPanel> {
  public:
    engine::Ref<UI::PanelFrame::PanelManager> panelManager;
    engine::Ref<Items::Inventory> inventory;
    engine::AssetRef<Items::ItemSO> coin;
    engine::Ref<LadderSwitch> ladderSwitch;  // the switch that opened it
    engine::Ref<UI::JumpTextPrompt> jumpTextPrompt;
    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::ui::Text> buttonText;
    std::string openAudioName = "OpenPanel";

    void InitUI() override;
    void OnEnable() override;

    // Opens the panel for `from` (the switch's trigger calls this).
    void OpenFor(LadderSwitch* from);
    // Shows the switch's price and plays the opening sound.
    void ShowSwitch();
    void OnUnlockButtonClicked_Save();

  private:
    engine::Entity* PanelObject();
    bool bound_ = false;
};

// ---- push pad -----------------------------------------------------------------------------

// Pushes the player toward arrowPoint at `speed` while inside; the push fades
// over the trap velocity's decay time after leaving.
class AddVelocityTrigger : public engine::Component {
  public:
    engine::Ref<engine::Entity> arrowPoint;
    float speed = 5.0f;
    engine::Ref<Characters::TrapVelocity> cachedVelocity;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    glm::vec3 PushVelocity() const;

  private:
    void Push(engine::Entity* player);
};

// ---- steps ----------------------------------------------------------------------------------

// Makes a material alpha-blended (drawn after the opaque geometry), for the
// engine's own surface shaders; other materials keep their mode.
void MakeSeeThrough(engine::Material& material);
// Sets the alpha of the main colour of every renderer's own material copy.
void SetAlpha(const std::vector<std::shared_ptr<engine::Material>>& materials, float alpha);

// A step that fades in (StartMove is wired to a scene event).
class AppearStep : public engine::Component {
  public:
    float fadeDuration = 1.0f;

    void StartMove();

  private:
    engine::Routine Fade();
    engine::RoutineHandle fade_;
};

// A step that fades out and then vanishes.
class MoveAlphaStep : public engine::Component {
  public:
    float fadeDuration = 1.0f;

    void StartMove();
    void StartFadeOut();

  private:
    engine::Routine Fade();
    engine::RoutineHandle fade_;
};

// The MoveAlphaSteps below it vanish one after another in sibling order.
class MoveAlphaSet : public engine::Component {
  public:
    std::vector<engine::Ref<MoveAlphaStep>> steps;
    float stepInterval = 0.1f;

    void OnCreate() override;
    void StartMove();
    void RefreshSteps();

  private:
    engine::Routine Sequence();
    engine::RoutineHandle sequence_;
};

// Next to a step: a touch makes the step vanish from 1 s to 2 s after it and
// come back 6 s after it. Must sit on an object that stays active.
class OnTimeStep : public engine::Component {
  public:
    engine::Ref<MoveAlphaStep> step;

    void OnTriggerEnter(engine::Collider& other) override;

  private:
    engine::Routine Play();
    engine::RoutineHandle playRoutine;
};

// A cube that turns half see-through and lets the player drop through while touched.
class OneSlideCube : public engine::Component {
  public:
    engine::Ref<engine::Renderer> cubeRenderer;
    engine::Ref<engine::Collider> cubeCollider;  // the solid one
    std::vector<std::shared_ptr<engine::Material>> instancedMaterials;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

  private:
    void TakeMaterials();
};

// Shows and hides `target` in turn. The target must not be the trap's own
// object (hiding it would end the loop).
class TimeAlternateTrap : public engine::Component {
  public:
    engine::Ref<engine::Entity> target;
    float showDuration = 1.0f;
    float hideInterval = 1.0f;
    bool autoStart = true;
    bool startOpen = true;
    bool currentState = true;  // shown

    void OnStart() override;
    void OnDisable() override;

    void StartLoop();
    void StopLoop();
    bool Looping() const { return looping_; }

  private:
    engine::Routine Loop();
    engine::RoutineHandle loop_;
    bool looping_ = false;
};

// ---- damage -------------------------------------------------------------------------------

class Health : public engine::Component {
  public:
    float maxHealth = 100.0f;
    float currentHealth = 100.0f;
    events::Multicast<void(float, float)> onHealthChanged;  // current health, change
    engine::Ref<Characters::Blackboard> blackboard;

    void OnStart() override;

    // No clamp at either end; at 0 or less the player dies.
    void ChangeHealth(float amount);
    void Die();
};

class DamagerTrigger : public engine::Component {
  public:
    std::string playerTag = "Player";
    float damagePerSecond = 10.0f;
    engine::Ref<Health> targetHealth;

    static constexpr float kTickSeconds = 0.1f;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnDisable() override;

    void StopDamage();

  private:
    engine::Routine Drain(engine::Ref<Health> health);
    engine::RoutineHandle drain_;
};

// The hurt sound: plays while damage goes on and stops playDuration after the last hit.
class HurtAudio : public engine::Component {
  public:
    engine::Ref<Health> health;
    engine::Ref<engine::AudioSource> hurtAudioSource;
    float playDuration = 1.0f;

    void OnStart() override;
    void OnDestroy() override;
    void OnHealthChanged(float currentHealth, float amount);

  private:
    engine::Routine StopLater();
    engine::RoutineHandle stop_;
    engine::Ref<Health> subscribed_;
};

}  // namespace Jumps
