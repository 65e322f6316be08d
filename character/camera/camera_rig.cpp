/*
 * Turns input into movement of a free-look rig and places that rig directly when a fixed pose is
 * wanted. The timed steps run as routines that hold a Ref and look it up again after each wait, so
 * they end quietly once their component is gone. The orbit search keeps no state: MoveToNearest
 * scores ring positions through EvaluateScore, EvaluateCameraPosition and SampleOrbit, then hands
 * one pose to the rig. The far-plane switch is driven by a toggle listener, which has to be
 * removed again on destruction.
 */
#include "character/camera/camera_rig.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/clock.h"
#include "engine/input.h"
#include "engine/render/camera.h"
#include "engine/routine.h"
#include "engine/types.h"

namespace Characters {

namespace {

// The component is looked up after the wait, not before, because it may be destroyed while the
// routine sleeps.
engine::Routine EnableAfter(engine::Ref<FreeLookInput> self, float seconds) {
    co_await engine::WaitSeconds(seconds);
    if (FreeLookInput* f = self.Get()) f->canUpdate = true;
}

// Repeats the marker's pose once per frame until the time is used up. With duration 0.5 and frames
// of 0.25 s the pose is set twice, at elapsed 0 and 0.25, and the third pass ends. A duration of
// zero or less never moves the camera.
engine::Routine PinCamera(engine::Ref<SetCameraStart> self) {
    float elapsed = 0.0f;
    for (;;) {
        SetCameraStart* s = self.Get();
        if (!s || !(elapsed < s->duration)) co_return;
        elapsed += engine::Time().deltaTime;
        // The marker's transform is read anew each frame, so a moving marker carries the camera
        // along. A missing rig doesn't stop the clock.
        if (engine::FreeLookCamera* rig = s->freeLookCamera.Get())
            rig->ForceCameraPosition(s->GetTransform().Position(), s->GetTransform().Rotation());
        co_await engine::NextFrame();
    }
}

// Builds the rotation whose local Z axis points along dir, from right, up and forward as matrix
// columns. dir must not be zero, since it is normalised first.
glm::quat LookRotation(const glm::vec3& dir) {
    glm::vec3 f = glm::normalize(dir);
    glm::vec3 up(0, 1, 0);
    // Looking almost straight up or down, the cross product with world up would shrink to nothing,
    // so Z serves as the reference instead.
    if (std::abs(glm::dot(f, up)) > 0.9999f) up = glm::vec3(0, 0, 1);
    glm::vec3 r = glm::normalize(glm::cross(up, f));
    return glm::quat_cast(glm::mat3(r, glm::cross(f, r), f));
}

}  // namespace

// Until the routine sets canUpdate, InputFromKeyboard turns nothing.
void FreeLookInput::OnStart() { StartRoutine(EnableAfter(engine::Ref<FreeLookInput>(this), 0.8f)); }

void FreeLookInput::Turn(const glm::vec2& s, engine::InputSource source) {
    engine::FreeLookCamera* rig = freeLook.Get();
    if (!rig || !rig->GetEntity()->ActiveInHierarchy()) return;
    float dt = engine::Time().deltaTime;
    // A reading of 0.5 at sensitivity 1000 and a frame of 0.02 s adds 10 to the x axis. The y axis
    // is subtracted, so a positive reading lowers its value.
    rig->xAxisValue += engine::Input::GetAxis(source, "Mouse X") * s.x * dt;
    rig->yAxisValue -= engine::Input::GetAxis(source, "Mouse Y") * s.y * dt;
}

void FreeLookInput::InputFromKeyboard() {
    if (canUpdate) Turn(cameraSensitivityKeyboard, engine::InputSource::Keyboard);
}
// Each reading asks its own source only: with both readings on, a mouse drag
// must not turn the camera a second time through the touch pass.
void FreeLookInput::InputFromPhone() { Turn(cameraSensitivityTouch, engine::InputSource::Touch); }

void SetCameraStart::OnStart() { StartRoutine(PinCamera(engine::Ref<SetCameraStart>(this))); }

void MoveFreelookCamera::OnUpdate() {
    if (engine::Input::GetKeyDown("space") && !freeLook.Get())
        freeLook = GetEntity()->GetComponent<engine::FreeLookCamera>();
}

void CameraFar::OnStart() {
    engine::ui::Toggle* t = toggle.Get();
    if (!Needed(t, reported_, *this, "toggle")) return;
    engine::Ref<CameraFar> self(this);
    // The listener captures a Ref instead of this, so a call that arrives after the component is
    // gone does nothing.
    listener_ = t->onValueChanged.AddListener([self](bool on) {
        if (CameraFar* c = self.Get()) c->OnToggleChanged(on);
    });
    // Remembers which toggle holds the listener: the public toggle field may point elsewhere by
    // the time OnDestroy removes it.
    bound_ = t;
}

void CameraFar::OnUpdate() {
    engine::FreeLookCamera* rig = freeLook.Get();
    engine::ui::Text* t = text.Get();
    // Rewritten every frame from the rig itself, so a far plane changed by other code shows up
    // too.
    if (rig && t) t->SetText(fmt::format("相机最远: {0}", rig->farClipPlane));
}

void CameraFar::OnDestroy() {
    if (engine::ui::Toggle* t = bound_.Get()) t->onValueChanged.RemoveListener(listener_);
    bound_ = nullptr;
}

void CameraFar::OnToggleChanged(bool isOn) {
    engine::FreeLookCamera* rig = freeLook.Get();
    if (!rig) return;
    float far = isOn ? 5000.0f : 500.0f;
    rig->farClipPlane = far;
    // The lens that draws: the render camera on the rig's object, when it has one.
    if (engine::Camera* cam = rig->GetEntity()->GetComponent<engine::Camera>()) cam->farClipPlane = far;
}

// Spreads t evenly over the rings and blends linearly between neighbours. With three rings, t =
// 0.75 gives s = 1.5, so i = 1, j = 2 and f = 0.5: halfway between the last two.
FreeLookMoveToNearBy::OrbitSample FreeLookMoveToNearBy::SampleOrbit(const engine::FreeLookCamera& rig, float t) {
    const auto& rings = rig.orbits;
    if (rings.empty()) return {0.0f, 0.0f};
    if (rings.size() == 1) return {rings[0].height, rings[0].radius};
    float s = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(rings.size() - 1);
    std::size_t i = std::min(static_cast<std::size_t>(std::floor(s)), rings.size() - 1);
    // At t = 1 the index i is already the last ring, so j is held there as well and the read stays
    // inside the list.
    std::size_t j = std::min(i + 1, rings.size() - 1);
    float f = std::clamp(s - static_cast<float>(i), 0.0f, 1.0f);
    return {rings[i].height + (rings[j].height - rings[i].height) * f,
            rings[i].radius + (rings[j].radius - rings[i].radius) * f};
}

// Finds the point of the ring at t that lies closest to p. The ring is a horizontal circle around
// the pivot's vertical axis, so that point lies in the flattened direction from the ring's centre
// to p.
glm::vec3 FreeLookMoveToNearBy::EvaluateCameraPosition(const engine::FreeLookCamera& rig, const glm::vec3& pivot,
                                                      const glm::vec3& p, float t) {
    OrbitSample o = SampleOrbit(rig, t);
    glm::vec3 c = pivot + glm::vec3(0, o.Height, 0);
    glm::vec3 d = p - c;
    d.y = 0.0f;
    // With p on the axis every point of the ring is equally near, and there is no direction to
    // normalise. The rig's flattened forward decides, or world Z if that is vertical too.
    if (glm::dot(d, d) < 1e-6f) {
        d = rig.GetTransform().Forward();
        d.y = 0.0f;
        if (glm::dot(d, d) < 1e-6f) d = glm::vec3(0, 0, 1);
    }
    return c + glm::normalize(d) * o.Radius;
}

float FreeLookMoveToNearBy::EvaluateScore(const engine::FreeLookCamera& rig, const glm::vec3& pivot,
                                          const glm::vec3& p, float t) {
    glm::vec3 d = EvaluateCameraPosition(rig, pivot, p, t) - p;
    // The squared distance orders candidates just as the distance would, without a square root.
    return glm::dot(d, d);
}

// Searches in two stages: an even scan over t finds the best region, then a ternary search narrows
// it. The scan matters because the score can dip more than once across the rings, while the second
// stage expects a single dip.
void FreeLookMoveToNearBy::MoveToNearest(engine::FreeLookCamera* rig, const glm::vec3& p, int samples) {
    if (!rig) return;
    glm::vec3 pivot = rig->follow.Get() ? rig->follow->GetTransform().Position() : rig->GetTransform().Position();
    // At least two samples, so that the divisions by n - 1 are never by zero.
    int n = std::max(2, samples);
    float best = 0.0f, bestScore = 0.0f;
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n - 1);
        float s = EvaluateScore(*rig, pivot, p, t);
        if (i == 0 || s < bestScore) best = t, bestScore = s;
    }
    // The bracket reaches one scan step to each side of the best sample, cut to 0..1. Each pass
    // keeps two thirds of it: with 32 samples it starts at most 2/31 (about 0.065) wide and ends
    // near 0.006 after six passes.
    float step = 1.0f / static_cast<float>(n - 1);
    float lo = std::max(0.0f, best - step), hi = std::min(1.0f, best + step);
    float t1 = lo, t2 = hi;
    bool choseT1 = true;
    for (int k = 0; k < RefinementSteps; ++k) {
        t1 = lo + (hi - lo) / 3.0f;
        t2 = lo + 2.0f * (hi - lo) / 3.0f;
        choseT1 = EvaluateScore(*rig, pivot, p, t1) <= EvaluateScore(*rig, pivot, p, t2);
        if (choseT1)
            hi = t2;
        else
            lo = t1;
    }
    // The winning probe of the last pass lies inside the final bracket, so it is used without
    // another evaluation.
    float t = choseT1 ? t1 : t2;
    glm::vec3 pos = EvaluateCameraPosition(*rig, pivot, p, t);
    glm::vec3 look = p - pos;
    // A camera sitting on p has no direction to it, and LookRotation can't take a zero vector.
    if (glm::dot(look, look) < 1e-6f) look = rig->GetTransform().Forward();
    rig->ForceCameraPosition(pos, LookRotation(look));
}

void FreeLookMoveToNearBy::MoveToNearest(engine::FreeLookCamera* rig, engine::Entity* target, int samples) {
    if (!target) return;
    MoveToNearest(rig, target->GetTransform().Position(), samples);
}

}  // namespace Characters

ENGINE_TYPE(Characters::FreeLookInput, "Characters.FreeLookInput") {
    type.Base<engine::Component>()
        .Field("freeLook", &Characters::FreeLookInput::freeLook)
        .Field("cameraSensitivityKeyboard", &Characters::FreeLookInput::cameraSensitivityKeyboard)
        .Field("cameraSensitivityTouch", &Characters::FreeLookInput::cameraSensitivityTouch);
}
ENGINE_TYPE(Characters::SetCameraStart, "Characters.SetCameraStart") {
    type.Base<engine::Component>()
        .Field("freeLookCamera", &Characters::SetCameraStart::freeLookCamera)
        .Field("duration", &Characters::SetCameraStart::duration);
}
ENGINE_TYPE(Characters::MoveFreelookCamera, "Characters.MoveFreelookCamera") {
    type.Base<engine::Component>()
        .Field("target", &Characters::MoveFreelookCamera::target)
        .Field("freeLook", &Characters::MoveFreelookCamera::freeLook);
}
// The registered names are strings of their own, so renaming a member doesn't rename its field.
// The listener's bookkeeping is run-time state and isn't registered.
ENGINE_TYPE(Characters::CameraFar, "Characters.CameraFar") {
    type.Base<engine::Component>()
        .Field("freeLook", &Characters::CameraFar::freeLook)
        .Field("text", &Characters::CameraFar::text)
        .Field("toggle", &Characters::CameraFar::toggle)
        .Method("OnToggleChanged", &Characters::CameraFar::OnToggleChanged);
}
