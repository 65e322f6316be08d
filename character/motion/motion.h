/*
 * Splits movement into sources, which report a velocity through IVelocity, and probes, which
 * answer questions about the ground. InputVelocity is written from outside, GravityVelocity and
 * CliffVelocity step on the fixed update, and TrapVelocity scales a stored push by a tween.
 * GravityVelocity reads its ground through GroundRayCast, which in turn refers to a RaycastBox;
 * CliffVelocity refers to both ground probes and to AverageVelocity. Sources don't know each
 * other, so a new one needs only the interface.
 */
#pragma once
// The motion layer of the character rig. CharacterVelocity is the only thing
// that moves the character: once per physics step it adds up the velocity of
// every source (IVelocity) under the rig and moves the controller by the sum
// times the step. Probes tell whether the character stands on ground.

#include <glm/glm.hpp>

#include <array>
#include <deque>
#include <vector>

#include "character/rig_common.h"
#include "core/tools/tween_value.h"
#include "engine/component.h"
#include "engine/physics/physics.h"

namespace Characters {

class IVelocity {
public:
    // Virtual, so that a source deleted through an IVelocity pointer runs its full destructor.
    virtual ~IVelocity() = default;
    // The overrides here return stored values or a product of them and change nothing, so reading
    // a source twice in a step gives the same answer.
    virtual glm::vec3 Velocity() const = 0;
};

class CharacterVelocity : public engine::Component {
public:
    std::vector<engine::Ref<IVelocity>> velocitys;
    engine::Ref<engine::CharacterController> controller;

    glm::vec3 Sum() const;
    void OnCreate() override;
    void OnFixedUpdate() override;

private:
    bool reported_ = false;
};

class InputVelocity : public engine::Component, public IVelocity {
public:
    glm::vec3 velocity{0.0f};
    glm::vec3 Velocity() const override { return velocity; }
    void SetVelocity(const glm::vec3& v) { velocity = v; }
    // Changes y alone. SetVelocity overwrites y as well, so a vertical value meant to last has to
    // be set after it.
    void SetVertical(float y) { velocity.y = y; }
};

class RaycastBox : public engine::Component {
public:
    glm::vec3 centerOffset{0.0f};
    glm::vec3 size{1.0f};
    bool affectedByScale = false;
    int layerMask = engine::kAllLayers;
    std::vector<engine::Ref<engine::Collider>> ignoreList;
    bool overlapTrigger = false;
    std::vector<engine::Collider*> hitBuffer;  // reused by HasHit

    glm::vec3 BoxCenter() const;
    bool HasHit();
    std::vector<engine::Collider*> GetOverlaps() const;
    int GetOverlapsNonAlloc(std::span<engine::Collider*> results) const;

private:
    bool Counts(const engine::Collider* c) const;
    glm::vec3 HalfExtents() const;
    engine::QueryTriggerInteraction Rule() const;
};

class GroundRayCast : public engine::Component {
public:
    engine::Ref<RaycastBox> box;
    int ungroundedFrameCount = 4;
    float rayLength = 0.6f;
    int currentUngroundedFrameCount = 0;
    bool hasInitializedGroundedState = false;
    int groundLayer = -1;
    glm::vec3 groundNormal{0, 1, 0};

    // Returns the stored flag and casts nothing, so it is cheap to ask often.
    bool isGrounded() const { return grounded_; }
    glm::vec3 GroundNormal() const { return groundNormal; }
    glm::vec3 GetGroundVelocity(const glm::vec3& v) const;
    // One physics step of the probe (public for tests and benchmarks).
    void Probe();

    void OnCreate() override;
    void OnFixedUpdate() override { Probe(); }

private:
    bool grounded_ = false;
};

class DropInCliff : public engine::Component {
public:
    glm::vec3 centerOffset{0.0f};
    // Starts with no layer bit set, unlike RaycastBox::layerMask, which starts with all layers.
    int groundLayerMask = 0;
    float rayLength = 0.6f;
    std::vector<engine::RaycastHit> lastHits;

    bool isGrounded() const { return grounded_; }
    // Const, so it can't change grounded_ or lastHits itself; hits go to the vector the caller
    // passes.
    bool CheckGround(std::vector<engine::RaycastHit>& hits) const;
    void OnFixedUpdate() override;

private:
    bool grounded_ = false;
};

class GravityVelocity : public engine::Component, public IVelocity {
public:
    engine::Ref<GroundRayCast> ground;
    float gravityScale = 1.0f;
    glm::vec3 velocity{0.0f};
    bool wasGrounded = false;

    glm::vec3 Velocity() const override { return velocity; }
    // Clears the velocity only; wasGrounded keeps its value.
    void ResetVelocity() { velocity = glm::vec3(0.0f); }
    void Step();
    void OnFixedUpdate() override { Step(); }
};

// A push that starts at full strength and fades linearly to nothing.
class TrapVelocity : public engine::Component, public IVelocity {
public:
    glm::vec3 velocity{0.0f};
    Tools::TweenValue tweenValue;
    float decayDuration = 1.0f;

    // The stored push stays unchanged while it fades: with velocity (0, 0, 10) and a tween value
    // of 0.25 the result is (0, 0, 2.5). The tween moves on in OnUpdate, so physics steps that run
    // within one frame see the same strength.
    glm::vec3 Velocity() const override { return velocity * tweenValue.Value(); }
    void SetVelocity(const glm::vec3& v);
    void OnUpdate() override { tweenValue.Update(); }
};

class AverageVelocity : public engine::Component {
public:
    int sampleFrames = 10;
    std::deque<glm::vec3> samples;

    glm::vec3 GetAverageVelocity() const;
    void Sample();
    void OnFixedUpdate() override { Sample(); }
};

class CliffVelocity : public engine::Component, public IVelocity {
public:
    engine::Ref<AverageVelocity> averageVelocity;
    float maxCliffFallSpeed = 10.0f;
    float delayBeforeIncrease = 0.3f;
    float cliffFallAcceleration = 40.0f;
    glm::vec3 velocity{0.0f};
    engine::Ref<GroundRayCast> groundRayCast;
    engine::Ref<DropInCliff> dropInCliff;
    float currentFallSpeed = 0.0f;
    float ungroundedTimer = 0.0f;
    glm::vec3 lastFallDirection{0, -1, 0};
    float stableVelocityThreshold = 0.1f;
    float stableVelocityTimer = 0.0f;

    glm::vec3 Velocity() const override { return velocity; }
    void ResetFall();
    // The tolerance keeps rounding in the timer from costing an extra step: with a delay of 0.3, a
    // timer of 0.299995 passes and 0.2999 doesn't. A delay of 0 is met at once.
    bool IsAverageVelocityStable() const { return stableVelocityTimer >= delayBeforeIncrease - 1e-5f; }
    void Step();
    void OnFixedUpdate() override { Step(); }
};

}  // namespace Characters
