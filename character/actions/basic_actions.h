#pragma once
// The five actions every character rig carries: walking (the fallback),
// jumping, falling (passive), dying (passive) and a short idle flourish.

#include <glm/glm.hpp>

#include <string>

#include "character/actions/action_model.h"
#include "character/motion/motion.h"
#include "core/events/multicast.h"

namespace Characters {

class LocoAction : public ActionState {
public:
    glm::vec3 currentInput{0.0f};
    engine::Ref<InputVelocity> inputVelocity;
    engine::Ref<GroundRayCast> ground;
    float walkSpeed = 3.0f;
    float runSpeed = 5.0f;
    engine::Ref<engine::Entity> playerTransform;
    float trunSharpness = 10.0f;
    bool canRun = true;

    int Priority() const override { return 0; }
    void OnEnter() override;
    void OnLogic() override;
    void OnExit() override;
    void TurnToMoveDirection();
    static float GetAnimatorSpeed(float magnitude, float sharpness);
};

class JumpAction : public ActionState {
public:
    engine::Ref<GroundRayCast> ground;
    engine::Ref<InputVelocity> inputVelocity;
    engine::Ref<LocoAction> loco;
    float jumpForce = 5.0f;
    events::Multicast<void()> OnJump;
    bool startJump = true;

    bool Condition() override;
    void OnEnter() override;
    void OnLogic() override;
    void OnExit() override;
    virtual void OnJumpInvoke();
};

class DropAction : public ActionState {
public:
    engine::Ref<Intention> intention;
    engine::Ref<GroundRayCast> ground;
    engine::Ref<LocoAction> loco;

    void OnCreate() override;
    bool Condition() override;
    void OnEnter() override;
    void OnLogic() override;
    void OnExit() override;
};

class Dead : public ActionState {
public:
    engine::Ref<engine::Entity> model;
    engine::Ref<CharacterVelocity> velocity;
    engine::Ref<Intention> intention;
    bool isDead = false;
    SceneEvent onDie;

    int Priority() const override { return 100; }
    void OnCreate() override;
    bool Condition() override;
    void OnEnter() override;
};

class IdleAction : public ActionState {
public:
    float enterTime = 0.0f;

    bool Condition() override { return true; }
    void OnEnter() override;
    void OnLogic() override;

private:
    // The animator's state on entry and the state the trigger led to: once the
    // animator leaves the latter the flourish counts as played out, even when no
    // frame saw its normalised time between 0.99 and its exit at 1.
    std::string enterState_;
    std::string flourishState_;
};

}  // namespace Characters
