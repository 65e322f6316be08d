/*
 * Turns pointer events on UI elements into axes and buttons of the Touch input source. The stick
 * and the button hold their value until the pointer lifts, while the look area reports movement
 * and is zeroed in each late update. Disabling a control also resets what it was holding, so an
 * axis or button doesn't stay on when no release event follows.
 */
#include "engine/ui/touch_controls.h"

#include <algorithm>
#include <cmath>

#include "engine/entity.h"
#include "engine/input.h"
#include "engine/types.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

// ---- TouchStick --------------------------------------------------------------------

glm::vec2 TouchStick::ValueAt(glm::vec2 local) const {
    // Works without a RectTransform too, provided `radius` is positive; the centre is then the
    // local origin.
    auto* rt = GetEntity() ? GetEntity()->GetComponent<RectTransform>() : nullptr;
    glm::vec2 centre(0.0f);
    float r = radius;
    if (rt) {
        glm::vec4 rect = rt->Rect();
        // Local space starts at the pivot, so the centre is the origin only for a pivot of 0.5.
        centre = glm::vec2(rect.x + rect.z * 0.5f, rect.y + rect.w * 0.5f);
        if (r <= 0.0f) r = std::min(rect.z, rect.w) * 0.5f;
    }
    // Written this way round so that a NaN radius is caught along with zero.
    if (!(r > 0.0f)) return glm::vec2(0.0f);
    glm::vec2 v = (local - centre) / r;
    float len = glm::length(v);
    if (!std::isfinite(len)) return glm::vec2(0.0f);
    // Shortens the vector to the unit circle, keeping its direction, so diagonals don't exceed 1.
    // `len` keeps the raw length, which is why it is capped again below.
    if (len > 1.0f) v /= len;
    // The cap at 0.99 keeps 1 - dz above zero for the division below.
    float dz = std::clamp(deadZone, 0.0f, 0.99f);
    if (len < dz) return glm::vec2(0.0f);
    // Rescale so the output starts at 0 at the edge of the dead zone.
    if (dz > 0.0f) {
        float l = std::min(len, 1.0f);
        // Example: with dead zone 0.2 and a push of 0.6, the output length is (0.6 - 0.2) / 0.8 =
        // 0.5; a full push still gives 1. `l` is at least dz here, so it isn't zero.
        v *= ((l - dz) / (1.0f - dz)) / l;
    }
    return v;
}

void TouchStick::Apply(glm::vec2 v) {
    value_ = v;
    Input::SetAxis(InputSource::Touch, horizontalAxis, v.x);
    Input::SetAxis(InputSource::Touch, verticalAxis, v.y);
    if (RectTransform* h = handle.Get()) {
        auto* rt = GetEntity() ? GetEntity()->GetComponent<RectTransform>() : nullptr;
        // Same fallback as in ValueAt, so full deflection puts the handle on the rim. The handle
        // follows the rescaled value, so it rests at the centre inside the dead zone.
        float r = radius;
        if (rt && r <= 0.0f) r = std::min(rt->Size().x, rt->Size().y) * 0.5f;
        h->anchoredPosition = v * r;
    }
}

void TouchStick::FromPointer(const PointerEventData& e) {
    auto* rt = GetEntity() ? GetEntity()->GetComponent<RectTransform>() : nullptr;
    if (!rt) return;
    auto local = rt->ScreenToLocal(e.position);
    // Without a canvas or an invertible scale there is no local point, and the stick keeps its
    // last value.
    if (local) Apply(ValueAt(*local));
}

void TouchStick::OnPointerDown(PointerEventData& e) {
    // The latest finger down takes over; drags and the release of an earlier one are then ignored
    // by the id checks.
    pointer_ = e.pointerId;
    FromPointer(e);
}
void TouchStick::OnBeginDrag(PointerEventData& e) {
    if (e.pointerId == pointer_) FromPointer(e);
}
void TouchStick::OnDrag(PointerEventData& e) {
    if (e.pointerId == pointer_) FromPointer(e);
}
void TouchStick::OnPointerUp(PointerEventData& e) {
    if (e.pointerId != pointer_) return;
    // Marks that no pointer is steering. The finger ids made by the SDL input are non-negative, so
    // they don't match it.
    pointer_ = -1000;
    Apply(glm::vec2(0.0f));
}
void TouchStick::OnDisable() {
    pointer_ = -1000;
    // Recentres the handle and zeroes both axes even in the middle of a drag.
    Apply(glm::vec2(0.0f));
}

// ---- TouchButton -----------------------------------------------------------------------

void TouchButton::OnPointerDown(PointerEventData&) {
    held_ = true;
    Input::SetButton(InputSource::Touch, buttonName, true);
}
void TouchButton::OnPointerUp(PointerEventData&) {
    held_ = false;
    Input::SetButton(InputSource::Touch, buttonName, false);
}
void TouchButton::OnDisable() {
    // Writes only if this button was held, so disabling an idle one leaves the named button alone.
    if (held_) Input::SetButton(InputSource::Touch, buttonName, false);
    held_ = false;
}

// ---- TouchLookArea -------------------------------------------------------------------------

void TouchLookArea::OnPointerDown(PointerEventData&) {}
void TouchLookArea::OnPointerUp(PointerEventData&) {}
// The move that starts the drag also arrives as a drag event.
void TouchLookArea::OnBeginDrag(PointerEventData&) {}

void TouchLookArea::OnDrag(PointerEventData& e) {
    float scale = 1.0f;
    // Dividing by the scale factor turns screen pixels into canvas units, so look speed doesn't
    // depend on resolution: 30 pixels at scale 2 count as 15.
    if (auto* rt = GetEntity() ? GetEntity()->GetComponent<RectTransform>() : nullptr)
        if (Canvas* c = rt->RootCanvas()) scale = c->ScaleFactor();
    // Several drags can arrive within a frame. The axis gets their running sum, so moves of 10 and
    // then 5 units read as 15 at sensitivity 1.
    frameDelta_ += e.delta / scale * sensitivity;
    Input::SetAxis(InputSource::Touch, horizontalAxis, frameDelta_.x);
    Input::SetAxis(InputSource::Touch, verticalAxis, frameDelta_.y);
}

// The axes hold one frame's movement: cleared after the frame's updates read them.
void TouchLookArea::OnLateUpdate() {
    // With no movement the axes aren't touched. If the drags cancelled out exactly, OnDrag has
    // already set both to zero.
    if (frameDelta_ == glm::vec2(0.0f)) return;
    frameDelta_ = glm::vec2(0.0f);
    Input::SetAxis(InputSource::Touch, horizontalAxis, 0.0f);
    Input::SetAxis(InputSource::Touch, verticalAxis, 0.0f);
}

// Drops movement that hasn't been cleared yet, since no late update may follow to do it.
void TouchLookArea::OnDisable() { OnLateUpdate(); }

}  // namespace engine::ui

// The steering pointer and the current value are run-time state and are left out of the fields.
ENGINE_TYPE(engine::ui::TouchStick, "ui.TouchStick") {
    using engine::ui::TouchStick;
    type.Base<engine::Component>()
        .Field("horizontalAxis", &TouchStick::horizontalAxis)
        .Field("verticalAxis", &TouchStick::verticalAxis)
        .Field("radius", &TouchStick::radius)
        .Field("deadZone", &TouchStick::deadZone)
        .Field("handle", &TouchStick::handle);
}

ENGINE_TYPE(engine::ui::TouchButton, "ui.TouchButton") {
    using engine::ui::TouchButton;
    type.Base<engine::Component>().Field("buttonName", &TouchButton::buttonName);
}

ENGINE_TYPE(engine::ui::TouchLookArea, "ui.TouchLookArea") {
    using engine::ui::TouchLookArea;
    type.Base<engine::Component>()
        .Field("horizontalAxis", &TouchLookArea::horizontalAxis)
        .Field("verticalAxis", &TouchLookArea::verticalAxis)
        .Field("sensitivity", &TouchLookArea::sensitivity);
}
