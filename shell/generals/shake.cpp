/*
 * Shakes a transform by easing an offset towards random targets and applying it on top of a
 * captured origin. ShakeBase owns the cycle: StartShake captures the origin and starts ShakeLoop,
 * which picks a target at each interval and calls Advance every frame, and StopShake ends it and
 * restores the origin. The derived classes supply the hooks: ShakeIcon turns about one axis,
 * ShakeObject moves and turns in three. Poses are built from the origin, so the offsets don't
 * accumulate in the transform.
 */
#include "shell/generals/shake.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/transform.h"
#include "engine/types.h"

namespace Generals {

namespace {

std::mt19937& Rng() {
    static std::mt19937 rng(0x5eed);
    return rng;
}

float Uniform(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(Rng());
}

// Draws from the surrounding cube until a point falls inside the sphere, which keeps the spread
// even. About half the draws succeed, so the loop is short.
glm::vec3 InsideUnitSphere() {
    for (;;) {
        glm::vec3 p(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

float Step() {
    return std::clamp(engine::Time().deltaTime, 0.0f, 1e9f);
}

}  // namespace

// ---- the shared cycle -------------------------------------------------------------------

void ShakeBase::StartShake() {
    CaptureOrigin();
    if (isShaking) return;
    isShaking = true;
    StopRoutine(shakeRoutine_);
    elapsed_ = 0.0f;
    ResetOffsets();
    shakeRoutine_ = StartRoutine(ShakeLoop());
}

// A later call replaces the deadline: ShakeFor(2) followed one second later by ShakeFor(0.5) ends
// after 1.5 seconds in total.
void ShakeBase::ShakeFor(float seconds) {
    StartShake();
    StopRoutine(durationRoutine_);
    durationRoutine_ = StartRoutine(StopAfter(seconds));
}

void ShakeBase::StopShake() {
    // Stopping an idle shake must not write an old origin over a pose set since then; OnDisable
    // relies on this.
    if (!isShaking && !shakeRoutine_) return;
    isShaking = false;
    StopRoutine(durationRoutine_);
    durationRoutine_ = {};
    StopRoutine(shakeRoutine_);
    shakeRoutine_ = {};
    RestoreOrigin();
}

engine::Routine ShakeBase::StopAfter(float seconds) {
    co_await engine::WaitSeconds(seconds);
    durationRoutine_ = {};  // this routine ends here; StopShake must not stop it
    StopShake();
}

engine::Routine ShakeBase::ShakeLoop() {
    for (;;) {
        // Lets the loop end by itself when isShaking is cleared without StopShake. It empties its
        // own handle so that a later StopShake finds nothing to do.
        if (!isShaking) {
            RestoreOrigin();
            shakeRoutine_ = {};
            co_return;
        }
        float dt = Step();
        elapsed_ += dt;
        // The wait comes before the first pick too, so a new shake keeps its starting target for
        // one interval.
        if (elapsed_ >= Interval()) {
            elapsed_ = 0.0f;
            PickTarget();
        }
        Advance(dt);
        co_await engine::NextFrame();
    }
}

// ---- ShakeIcon --------------------------------------------------------------------------

void ShakeIcon::CaptureOrigin() { originRotation = GetTransform().LocalRotation(); }
void ShakeIcon::RestoreOrigin() { GetTransform().SetLocalRotation(originRotation); }

void ShakeIcon::PickTarget() { targetAngle_ = Uniform(-rotationStrength, rotationStrength); }

void ShakeIcon::Advance(float dt) {
    // The short way round.
    float delta = std::fmod(targetAngle_ - currentAngle_ + 180.0f, 360.0f);
    // fmod keeps the sign of its first operand. From 170 to -170 it yields -160, which becomes 200
    // and then a turn of +20 instead of -340.
    if (delta < 0.0f) delta += 360.0f;
    delta -= 180.0f;
    // The limit of 1 prevents overshooting on a long frame: dt 0.5 with smoothSpeed 10 gives 5,
    // which is cut to landing exactly on the target.
    currentAngle_ += delta * std::clamp(dt * smoothSpeed, 0.0f, 1.0f);
    // Multiplied on the right, so the turn is about the icon's own z axis at rest.
    GetTransform().SetLocalRotation(originRotation * glm::angleAxis(glm::radians(currentAngle_), glm::vec3(0, 0, 1)));
}

void ShakeIcon::OnEnable() {
    CaptureOrigin();
    if (playOnEnable) StartShake();
}

void ShakeIcon::OnDisable() { StopShake(); }

// ---- ShakeObject ------------------------------------------------------------------------

void ShakeObject::CaptureOrigin() {
    auto& t = GetTransform();
    if (enablePositionShake) originPosition = useLocal ? t.LocalPosition() : t.Position();
    originRotation = useLocal ? t.LocalRotation() : t.Rotation();
}

void ShakeObject::RestoreOrigin() {
    auto& t = GetTransform();
    if (enablePositionShake) {
        if (useLocal)
            t.SetLocalPosition(originPosition);
        else
            t.SetPosition(originPosition);
    }
    if (useLocal)
        t.SetLocalRotation(originRotation);
    else
        t.SetRotation(originRotation);
}

// Current and target both start at zero, so the object rests at its origin until the first
// PickTarget.
void ShakeObject::ResetOffsets() {
    currentPos_ = targetPos_ = glm::vec3(0.0f);
    currentRot_ = targetRot_ = glm::vec3(0.0f);
}

void ShakeObject::PickTarget() {
    // With position shaking off, no random numbers are drawn for it and the transform's position
    // is left to others.
    targetPos_ = enablePositionShake ? InsideUnitSphere() * positionStrength : glm::vec3(0.0f);
    float x = Uniform(-rotationStrength, rotationStrength);
    float y = Uniform(-rotationStrength, rotationStrength);
    float z = Uniform(-rotationStrength, rotationStrength);
    targetRot_ = glm::vec3(x, y, z);
}

void ShakeObject::Advance(float dt) {
    // The same fraction eases position and angles, so both approach their targets together.
    float k = std::clamp(dt * smoothSpeed, 0.0f, 1.0f);
    currentPos_ += (targetPos_ - currentPos_) * k;
    currentRot_ += (targetRot_ - currentRot_) * k;
    Apply();
}

void ShakeObject::Apply() {
    auto& t = GetTransform();
    if (enablePositionShake) {
        glm::vec3 p = originPosition + currentPos_;
        if (useLocal)
            t.SetLocalPosition(p);
        else
            t.SetPosition(p);
    }
    // The angles are eased as three separate numbers and only then made into a rotation, applied
    // relative to the origin's own axes.
    glm::quat r = originRotation * engine::EulerToQuat(currentRot_);
    if (useLocal)
        t.SetLocalRotation(r);
    else
        t.SetRotation(r);
}

namespace {
// What both shakes register after their own fields: the turn, the ease, the
// interval and the calls.
template <class S>
engine::TypeBuilder<S>& ShakeFields(engine::TypeBuilder<S>& type) {
    return type.Field("rotationStrength", &S::rotationStrength)
        .Field("smoothSpeed", &S::smoothSpeed)
        .Field("changeInterval", &S::changeInterval)
        .Method("StartShake", &S::StartShake)
        .Method("ShakeFor", &S::ShakeFor)
        .Method("StopShake", &S::StopShake);
}
}  // namespace

}  // namespace Generals

ENGINE_TYPE(Generals::ShakeIcon, "Generals.ShakeIcon") {
    using S = Generals::ShakeIcon;
    Generals::ShakeFields(type.Base<engine::Component>().Field("playOnEnable", &S::playOnEnable));
}

ENGINE_TYPE(Generals::ShakeObject, "Generals.ShakeObject") {
    using S = Generals::ShakeObject;
    Generals::ShakeFields(type.Base<engine::Component>()
                              .Field("useLocal", &S::useLocal)
                              .Field("positionStrength", &S::positionStrength)
                              .Field("enablePositionShake", &S::enablePositionShake));
}
