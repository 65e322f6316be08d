/*
 * Places a camera on rings around a target and aims it. On each late update UpdatePose brings the
 * two steering values into range, blends the neighbouring rings through OrbitAt and writes the
 * result to the entity's transform. ForceCameraPosition works the other way: it writes a given
 * pose, then finds the steering values that come nearest to it. The frame number it stores keeps
 * OnLateUpdate from replacing that pose in the same frame.
 */
#include "engine/physics/free_look_camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "engine/clock.h"
#include "engine/json.h"
#include "engine/types.h"

namespace engine {

namespace {

// Shifts by 180 so that fmod can fold the angle, then shifts back: 190 gives 370, then 10, then
// -170. fmod keeps the sign, hence the added 360 for negative results. NaN and infinity become 0.
float WrapDegrees(float a) {
    if (!std::isfinite(a)) return 0.0f;
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0.0f) a += 360.0f;
    return a - 180.0f;
}

// Direction from the target to the camera for a heading, on the ground plane.
glm::vec3 BackDirection(float headingDegrees) {
    // Heading 0 gives (0, 0, -1) and heading 90 gives (-1, 0, 0), so the camera looks along +X
    // there.
    float h = glm::radians(headingDegrees);
    return glm::vec3(-std::sin(h), 0.0f, -std::cos(h));
}

glm::quat LookRotation(const glm::vec3& dir) {
    glm::vec3 f = glm::length(dir) > 1e-6f ? glm::normalize(dir) : glm::vec3(0, 0, 1);
    glm::vec3 up(0, 1, 0);
    // Looking almost straight up or down, the cross product with world up nearly vanishes and
    // can't be normalized, so another axis stands in.
    if (std::abs(glm::dot(f, up)) > 0.9999f) up = glm::vec3(0, 0, 1);
    // Columns: right, up, forward (+Z forward in this left-handed frame).
    glm::vec3 r = glm::normalize(glm::cross(up, f));
    glm::vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::quat_cast(m);
}

}  // namespace

FreeLookCamera::FreeLookCamera() {
    // Each entry is height, radius, offset. OrbitAt relies on the order from top to bottom.
    orbits = {{4.5f, 1.75f, {}}, {2.5f, 3.0f, {}}, {0.4f, 1.3f, {}}};
}

FreeLookOrbit FreeLookCamera::OrbitAt(float v) const {
    if (orbits.empty()) return FreeLookOrbit{0.0f, 0.0f, {}};
    if (orbits.size() == 1) return orbits[0];
    float t = 1.0f - std::clamp(v, 0.0f, 1.0f);  // 0 top ... 1 bottom
    // With the three default rings, v = 0.75 gives t = 0.25 and s = 0.5, halfway between the first
    // two: height 3.5, radius 2.375. At v = 0, i and j both land on the last ring.
    float s = t * static_cast<float>(orbits.size() - 1);
    std::size_t i = static_cast<std::size_t>(std::floor(s));
    i = std::min(i, orbits.size() - 1);
    std::size_t j = std::min(i + 1, orbits.size() - 1);
    float f = std::clamp(s - static_cast<float>(i), 0.0f, 1.0f);
    FreeLookOrbit o;
    o.height = orbits[i].height + (orbits[j].height - orbits[i].height) * f;
    o.radius = orbits[i].radius + (orbits[j].radius - orbits[i].radius) * f;
    o.trackedObjectOffset = orbits[i].trackedObjectOffset + (orbits[j].trackedObjectOffset - orbits[i].trackedObjectOffset) * f;
    return o;
}

glm::vec3 FreeLookCamera::Pivot() const {
    if (Entity* f = follow.Get()) return f->GetTransform().Position();
    return GetTransform().Position();
}

glm::vec3 FreeLookCamera::DesiredPosition() const {
    FreeLookOrbit o = OrbitAt(yAxisValue);
    return Pivot() + glm::vec3(0, o.height, 0) + BackDirection(xAxisValue) * o.radius;
}

void FreeLookCamera::UpdatePose() {
    // Without a target, Pivot is the camera's own position, and every update would push it further
    // away.
    if (!follow.Get()) return;
    xAxisValue = WrapDegrees(xAxisValue);
    // Must come before OrbitAt, whose clamp doesn't stop NaN.
    yAxisValue = std::isfinite(yAxisValue) ? std::clamp(yAxisValue, 0.0f, 1.0f) : 0.5f;
    FreeLookOrbit o = OrbitAt(yAxisValue);
    glm::vec3 pos = DesiredPosition();
    Entity* look = lookAt.Get() ? lookAt.Get() : follow.Get();
    glm::vec3 target = look->GetTransform().Position() + o.trackedObjectOffset;
    GetTransform().SetPosition(pos);
    GetTransform().SetRotation(LookRotation(target - pos));
}

void FreeLookCamera::ForceCameraPosition(const glm::vec3& position, const glm::quat& rotation) {
    GetTransform().SetPosition(position);
    GetTransform().SetRotation(rotation);
    forcedFrame_ = Time().frameCount;
    glm::vec3 d = position - Pivot();
    glm::vec3 flat(d.x, 0.0f, d.z);
    // Reverses BackDirection: an offset of (-3, 0, 0) gives atan2(3, 0), heading 90. Straight
    // above or below the pivot no heading can be read, so the old one stays.
    if (glm::length(flat) > 1e-5f) xAxisValue = WrapDegrees(glm::degrees(std::atan2(-flat.x, -flat.z)));
    // The vertical value whose ring passes nearest the pose: a coarse pass, then halving.
    auto score = [&](float v) {
        FreeLookOrbit o = OrbitAt(v);
        float dh = d.y - o.height;
        float dr = glm::length(flat) - o.radius;
        return dh * dh + dr * dr;
    };
    // Starts from the current value, and only a strictly better score replaces it, so ties don't
    // move the rig.
    float best = yAxisValue, bestScore = score(best);
    for (int i = 0; i <= 20; ++i) {
        float v = i / 20.0f;
        float s = score(v);
        if (s < bestScore) best = v, bestScore = s;
    }
    // Starts at the spacing of the coarse pass and halves down to about 0.0004.
    float step = 0.05f;
    for (int k = 0; k < 8; ++k, step *= 0.5f) {
        for (float v : {best - step, best + step}) {
            v = std::clamp(v, 0.0f, 1.0f);
            float s = score(v);
            if (s < bestScore) best = v, bestScore = s;
        }
    }
    yAxisValue = best;
}

void FreeLookCamera::OnLateUpdate() {
    // A pose forced this frame stands until the next one.
    if (forcedFrame_ == Time().frameCount) return;
    UpdatePose();
}

}  // namespace engine

ENGINE_TYPE(engine::FreeLookOrbit, "FreeLookOrbit") {
    type.Field("height", &engine::FreeLookOrbit::height)
        .Field("radius", &engine::FreeLookOrbit::radius)
        .Field("trackedObjectOffset", &engine::FreeLookOrbit::trackedObjectOffset);
}

// Steering values written through these fields may be out of range until the next UpdatePose
// corrects them.
ENGINE_TYPE(engine::FreeLookCamera, "FreeLookCamera") {
    type.Base<engine::Component>()
        .Field("follow", &engine::FreeLookCamera::follow)
        .Field("lookAt", &engine::FreeLookCamera::lookAt)
        .Field("orbits", &engine::FreeLookCamera::orbits)
        .Field("xAxisValue", &engine::FreeLookCamera::xAxisValue)
        .Field("yAxisValue", &engine::FreeLookCamera::yAxisValue)
        .Field("farClipPlane", &engine::FreeLookCamera::farClipPlane)
        .Field("nearClipPlane", &engine::FreeLookCamera::nearClipPlane)
        .Field("fieldOfView", &engine::FreeLookCamera::fieldOfView)
        .Method("UpdatePose", &engine::FreeLookCamera::UpdatePose);
}
