#pragma once
// The first-person body: walks relative to its own facing, turns (yaw) and
// pitches its head (cameraPoint) from the look input, jumps and crouches.
//
// Player moves through a Rigidbody (velocity set each physics step while there
// is move input); PlayerUseController moves through a CharacterController with
// its own gravity and an optional spring toward armLimitVector. Both take
// moveDir / trackPad from GameInputManager. Standing up needs headroom: with a
// crouchCast that finds something in its box, the body stays crouched.

#include <glm/glm.hpp>

#include "character/first_person/box_probes.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/physics/physics.h"
#include "engine/routine.h"

namespace Characters {

class Player : public engine::Component {
  public:
    // Fields, in declaration order.
    engine::Ref<engine::CapsuleCollider> capsuleCollider;
    float moveSpeed = 4.0f;
    engine::Ref<engine::Rigidbody> rb;  // found at creation

    glm::vec3 moveDir{0.0f};          // x sideways, z forward
    glm::vec2 rotateSharpness{0.0f};  // x turning, y pitching; 0 means 10
    glm::vec2 trackPad{0.0f};         // the look input

    engine::Ref<engine::Entity> cameraPoint;  // the head that pitches
    float horizontalCameraSensitivity = 100.0f;
    float verticalCameraSensitivity = 100.0f;
    float minPitch = -30.0f;
    float maxPitch = 60.0f;
    float camPitch = 0.0f;  // degrees, the target pitch

    float jumpForce = 5.0f;
    bool isGrounded = true;

    engine::Ref<BoxRayCast> crouchCast;  // headroom probe, optional
    float standHeight = 1.6f;
    float crouchHeight = 1.0f;
    bool isCrouching = false;

    engine::Ref<CharacterRayCast> rayCast;

    glm::vec3 armLimitVector{0.0f};  // zero: no spring
    float remainLength = 100.0f;

    void OnCreate() override;
    void OnFixedUpdate() override;
    void OnUpdate() override { UpdateCamera(); }

    virtual void Jump();
    void Crouch();
    virtual engine::Routine CrouchCoroutine(float targetHeight, float initialHeight, float duration);
    virtual void Move();
    void UpdateCamera();

  protected:
    // Puts the body at a height during a crouch transition.
    virtual void ApplyHeight(float h);
    engine::RoutineHandle crouchRoutine_;
};

class PlayerUseController : public Player {
  public:
    // Fields, in declaration order (after Player's).
    engine::Ref<engine::CharacterController> controller;  // found at creation
    float gravity = -9.8f;
    glm::vec3 velocity{0.0f};
    float springStrength = 2.0f;

    const glm::vec3& Velocity() const { return velocity; }
    // The velocity along the body's right and forward axes.
    glm::vec2 LocalVelocity() const;
    // moveSpeed, halved while crouching.
    float Speed() const { return isCrouching ? moveSpeed * 0.5f : moveSpeed; }

    void OnCreate() override;
    void Jump() override;
    engine::Routine CrouchCoroutine(float targetHeight, float initialHeight, float duration) override;
    void Move() override;

  protected:
    void ApplyHeight(float h) override;
};

}  // namespace Characters
