/*
 * Moves a pet after its point in three stages per step: glide, turn, then sway. The order matters,
 * because the turn and the sway measure from the position the glide has just set, and the sway is
 * applied on top of the turned rotation. Between steps the spring keeps its state in velocity and
 * the sway keeps its own in rollPhase. The two free functions hold the math and touch no
 * component.
 */
#include "games/slide/pet_move.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/clock.h"
#include "engine/types.h"

namespace Slides {

namespace {

// Compared with squared lengths, so it stands for a distance of 0.001.
constexpr float kTiny = 1e-6f;
const glm::vec3 kUp(0.0f, 1.0f, 0.0f);

// The rotation looking along `dir` with world up as up (dir need not be unit).
glm::quat LookRotation(glm::vec3 dir) {
    dir = glm::normalize(dir);
    glm::vec3 up = kUp;
    // Near the vertical, world up is almost parallel to dir and gives no usable side axis. The
    // substitute is the up a view along +Z would have after pitching there: -Z looking up, +Z
    // looking down.
    if (std::abs(glm::dot(dir, up)) > 0.9999f) up = glm::vec3(0.0f, 0.0f, dir.y > 0.0f ? -1.0f : 1.0f);
    return glm::quatLookAtLH(dir, up);
}

float LengthSquared(const glm::vec3& v) {
    return glm::dot(v, v);
}

}  // namespace

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float maxSpeed, float dt) {
    // The floor keeps omega finite when smoothTime is 0.
    const float t = std::max(smoothTime, 0.0001f);
    const float omega = 2.0f / t;
    const float x = omega * dt;
    // Approximates exp(-x). With smoothTime 0.1 and dt 0.02, omega is 20, x is 0.4 and k about
    // 0.67; from rest, the first step leaves about 0.94 of the gap.
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    glm::vec3 change = current - target;
    const float maxChange = maxSpeed * t;
    const float length = glm::length(change);
    if (length > maxChange && length > 0.0f) change *= maxChange / length;
    const glm::vec3 clampedTarget = current - change;

    const glm::vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * k;
    glm::vec3 next = clampedTarget + (change + temp) * k;

    // Never past the real target: an overshoot stops on it.
    if (glm::dot(target - current, next - target) > 0.0f) {
        next = target;
        velocity = glm::vec3(0.0f);
    }
    return next;
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    // A quaternion and its negative are the same rotation, hence abs; min keeps rounding from
    // pushing acos out of its range.
    const float cosHalf = std::min(std::abs(glm::dot(from, to)), 1.0f);
    const float angle = glm::degrees(2.0f * std::acos(cosHalf));
    if (angle <= maxDegrees || angle <= 0.0f) return to;
    if (maxDegrees <= 0.0f) return from;
    // With 90 degrees to go and 30 allowed, this takes a third of the way.
    return glm::slerp(from, to, maxDegrees / angle);
}

void PetMove::OnFixedUpdate() {
    Step(engine::Time().deltaTime);
}

void PetMove::Step(float dt) {
    engine::Entity* point = petPoint.Get();
    if (!point) return;
    engine::Transform& self = GetTransform();
    const engine::Transform& pt = point->GetTransform();

    // 1. Glide.
    const glm::vec3 target = pt.Position() + offset;
    self.SetPosition(SmoothDamp(self.Position(), target, velocity, smoothTime, maxSpeed, dt));

    // 2. Turn toward the point.
    glm::vec3 dir = pt.Position() - self.Position();
    if (onlyYaw) dir.y = 0.0f;
    bool turn = true;
    // On top of the point there is no direction to look in, so the pet takes the point's own
    // facing, and doesn't turn if that vanishes too.
    if (LengthSquared(dir) <= kTiny) {
        dir = pt.Forward();
        if (onlyYaw) dir.y = 0.0f;
        turn = LengthSquared(dir) > kTiny;
    }
    if (turn) {
        dir = glm::normalize(dir);
        const float d = glm::dot(dir, self.Forward());
        if (d < rotationDotThreshold) {
            // With the default speed and exponent and dt 0.02, a pet 60 degrees off has d 0.5 and
            // turns 3.6 degrees; from 90 degrees on it turns the full 7.2.
            const float response =
                std::pow(std::clamp(1.0f - d, 0.0f, 1.0f), std::max(rotationResponseExponent, 0.0001f));
            self.SetRotation(
                RotateTowards(self.Rotation(), LookRotation(dir), rotationSpeed * response * dt));
        }
    }

    // 3. Sway while lagging behind; level again once close.
    const float dist = glm::length(self.Position() - pt.Position());
    if (dist > rollSwayDistanceThreshold && rollSwayAngle > 0.0f && rollSwayFrequency > 0.0f) {
        rollPhase += rollSwayFrequency * glm::two_pi<float>() * dt;
        const float roll = rollSwayAngle * std::sin(rollPhase);
        // Multiplying on the right rolls about the pet's own axis instead of the world's.
        self.SetRotation(self.Rotation() * glm::angleAxis(glm::radians(roll), glm::vec3(0.0f, 0.0f, 1.0f)));
    } else {
        rollPhase = 0.0f;
        glm::vec3 forward = self.Forward();
        if (LengthSquared(forward) <= kTiny) forward = glm::vec3(0.0f, 0.0f, 1.0f);
        // Rebuilding the rotation from the forward vector alone drops the roll and keeps the
        // heading.
        self.SetRotation(LookRotation(forward));
    }
}

}  // namespace Slides

ENGINE_TYPE(Slides::PetMove, "Slides.PetMove") {
    using M = Slides::PetMove;
    type.Base<engine::Component>()
        .Field("petPoint", &M::petPoint)
        .Field("offset", &M::offset)
        .Field("smoothTime", &M::smoothTime)
        .Field("maxSpeed", &M::maxSpeed)
        .Field("rotationSpeed", &M::rotationSpeed)
        .Field("onlyYaw", &M::onlyYaw)
        .Field("rotationDotThreshold", &M::rotationDotThreshold)
        .Field("rotationResponseExponent", &M::rotationResponseExponent)
        .Field("rollSwayDistanceThreshold", &M::rollSwayDistanceThreshold)
        .Field("rollSwayAngle", &M::rollSwayAngle)
        .Field("rollSwayFrequency", &M::rollSwayFrequency)
        .Field("rollPhase", &M::rollPhase)
        .Field("velocity", &M::velocity);
}
