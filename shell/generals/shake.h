#pragma once
// Generals::ShakeIcon and Generals::ShakeObject jitter an object around its
// rest pose (the origin captured when shaking starts): every changeInterval
// seconds they draw a new random offset and ease toward it at smoothSpeed.
// StopShake puts the object back on its origin. ShakeFor(s) stops the shake s
// game seconds later; a later ShakeFor replaces the earlier timer.
//
// ShakeIcon turns its local rotation about z (UI icons), and starts and stops
// with its object when playOnEnable is set. ShakeObject moves the position
// (when enablePositionShake) and turns the rotation about all three axes, in
// world or local space.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/component.h"
#include "engine/routine.h"

namespace Generals {

// The shake cycle both kinds share: start, timed stop, stop, and the loop that
// draws a new target every changeInterval seconds and eases toward it.
class ShakeBase : public engine::Component {
  public:
    bool isShaking = false;

    void StartShake();
    void ShakeFor(float seconds);
    void StopShake();
    virtual void CaptureOrigin() = 0;
    virtual void RestoreOrigin() = 0;

  protected:
    virtual float Interval() const = 0;
    virtual void ResetOffsets() = 0;
    virtual void PickTarget() = 0;
    virtual void Advance(float dt) = 0;  // eases toward the target and applies it

  private:
    engine::Routine ShakeLoop();
    engine::Routine StopAfter(float seconds);
    engine::RoutineHandle shakeRoutine_;
    engine::RoutineHandle durationRoutine_;
    float elapsed_ = 0.0f;
};

class ShakeIcon : public ShakeBase {
  public:
    // Fields, in declaration order.
    bool playOnEnable = false;
    float rotationStrength = 8.0f;  // degrees
    float smoothSpeed = 8.0f;
    float changeInterval = 0.05f;  // seconds
    glm::quat originRotation{1.0f, 0.0f, 0.0f, 0.0f};

    void CaptureOrigin() override;
    void RestoreOrigin() override;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    float Interval() const override { return changeInterval; }
    void ResetOffsets() override { currentAngle_ = targetAngle_ = 0.0f; }
    void PickTarget() override;
    void Advance(float dt) override;

  private:
    float currentAngle_ = 0.0f;
    float targetAngle_ = 0.0f;
};

class ShakeObject : public ShakeBase {
  public:
    // Fields, in declaration order.
    bool useLocal = false;  // else world space
    float positionStrength = 0.1f;
    bool enablePositionShake = false;
    float rotationStrength = 5.0f;  // degrees
    float smoothSpeed = 8.0f;
    float changeInterval = 0.05f;  // seconds
    glm::vec3 originPosition{0.0f};
    glm::quat originRotation{1.0f, 0.0f, 0.0f, 0.0f};

    void CaptureOrigin() override;
    void RestoreOrigin() override;

  protected:
    float Interval() const override { return changeInterval; }
    void ResetOffsets() override;
    void PickTarget() override;
    void Advance(float dt) override;

  private:
    void Apply();
    glm::vec3 currentPos_{0.0f}, targetPos_{0.0f};
    glm::vec3 currentRot_{0.0f}, targetRot_{0.0f};
};

}  // namespace Generals
