#pragma once
// Scene pieces that act on the player's rig from outside: trigger regions that
// request or end actions, teleporting, the fall anchor that declares the
// player dead, and the footstep sounds.

#include <glm/glm.hpp>

#include <string>

#include "character/actions/action_model.h"
#include "character/motion/motion.h"
#include "character/rig_common.h"
#include "core/events/multicast.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/physics.h"

namespace Characters {

class ChangeCharacterActionRagion : public engine::Component {
public:
    std::string enterTag = "Player";
    ActionName actionName = ActionName::Loco;
    float duration = 0.05f;
    SceneEvent onTriggerEnter;
    SceneEvent onTriggerExit;
    bool needChangeDirection = false;
    glm::vec3 direction{0, 0, 1};

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

class ExitActionRagion : public engine::Component {
public:
    std::string enterTag = "Player";
    ActionName quickExitAction = ActionName::Loco;
    SceneEvent onTriggerEnter;
    SceneEvent onTriggerExit;
    bool needMoveToTarget = false;
    engine::Ref<engine::Entity> target;
    float moveSpeed = 5.0f;
    bool needResetRotation = false;
    std::string ModelName = "Model";
    bool changeActionOnExit = false;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

class CharacterTelesport : public engine::Component {
public:
    engine::Ref<engine::Entity> playerTransform;
    engine::Ref<CharacterVelocity> velocity;
    events::Multicast<void()> OnComplete;

    void Telesport(const glm::vec3& position);
    void Telesport(engine::Entity* target);
};

class DeadAchor : public engine::Component {
public:
    engine::Ref<engine::CharacterController> player;
    bool isDead = false;

    void OnUpdate() override;

private:
    bool reported_ = false;
};

// Alternating footsteps while the player steers with the on-screen stick: the
// first step sounds at once, then step1 and step2 take turns every `duration`.
class PlayerStepAudio : public engine::Component {
public:
    engine::Ref<engine::AudioSource> step1;
    engine::Ref<engine::AudioSource> step2;
    float duration = 0.5f;
    float timer = 0.0f;
    int stepIndex = 0;
    bool isPlaying = false;

    void OnFixedUpdate() override;
};

}  // namespace Characters
