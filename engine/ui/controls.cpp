/*
 * Runs the calls wired up in scene data and implements the pointer-driven controls. Selectable
 * keeps the pressed and hovered state that ApplyTint turns into a colour; Button, Toggle and
 * Slider build on it and report through a UiEvent. Toggle changes go through Toggle::Set, which
 * consults the group the toggle is registered in, and the group calls back into Set on the other
 * toggles. Slider sends pointer input and SetValue through its own Set, which clamps, moves the
 * anchors and then notifies. The registrations at the end expose fields and some methods by name.
 */
#include "engine/ui/controls.h"

#include <algorithm>
#include <cmath>

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/ui/canvas.h"
#include "engine/world.h"

namespace engine::ui {

// ---- scene calls ---------------------------------------------------------------

void LogListenerFailure(const char* what) { LogErrorF("UiEvent: a listener failed: {}", what); }

// On an entity the call goes to every component whose type has the method, not just the first; any
// other object is called directly. A dead target or an empty method name is logged and dropped.
void InvokeSceneCall(const SceneCall& call, const Json* value) {
    Object* target = call.target.Get();
    if (!target || call.method.empty()) {
        LogWarningF("UiEvent: the call '{}' has no target", call.method);
        return;
    }
    std::vector<Json> args;
    // The event's value goes in front of the stored arguments: value 0.5 with stored args [1, 2]
    // calls the method with (0.5, 1, 2).
    if (call.passValue && value) args.push_back(*value);
    args.insert(args.end(), call.args.begin(), call.args.end());
    auto callOn = [&](Object& o) {
        try {
            return CallMethod(o, call.method, args);
        } catch (const std::exception& e) {
            // A listener that throws is logged and still counts as called, so the remaining
            // components get their turn and no "no component has the method" warning follows.
            LogListenerFailure(e.what());
            return true;
        }
    };
    if (auto* entity = dynamic_cast<Entity*>(target)) {
        bool any = false;
        auto comps = entity->Components();
        for (auto& c : comps) {
            const TypeInfo* t = c->Type();
            // callOn stands left of the || so that it runs even when an earlier component has
            // already answered.
            if (t && t->FindMethod(call.method)) any = callOn(*c) || any;
        }
        if (!any) LogWarningF("UiEvent: no component of '{}' has the method '{}'", entity->Name(), call.method);
    } else {
        callOn(*target);
    }
}

// ---- Selectable --------------------------------------------------------------------

Graphic* Selectable::Target() const {
    // An explicit target wins; otherwise the graphic on the same object is looked up on each call,
    // so one added later is picked up.
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetEntity() ? GetEntity()->GetComponent<Graphic>() : nullptr;
}

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    Entity* e = GetEntity();
    return !e || GroupStateOf(*e).interactable;
}

void Selectable::SetInteractable(bool value) {
    interactable = value;
    // A press can't outlive the lock: without this the control would show as pressed once
    // unlocked. Hover is kept, since the pointer may still be over it.
    if (!value) pressed_ = false;
    ApplyTint();
}

// The order of the tests is the priority: disabled beats pressed, pressed beats hovered. A locked
// control under the mouse therefore shows disabledColor.
void Selectable::ApplyTint() {
    Graphic* g = Target();
    if (!g) return;
    if (!IsInteractable())
        g->tint = disabledColor;
    else if (pressed_)
        g->tint = pressedColor;
    else if (hovered_)
        g->tint = highlightedColor;
    else
        g->tint = normalColor;
}

void Selectable::OnCreate() { ApplyTint(); }
void Selectable::OnEnable() { ApplyTint(); }
void Selectable::OnDisable() {
    // No pointer state survives a disable, and the graphic returns to plain white rather than
    // normalColor, so an inactive control leaves no tint behind.
    pressed_ = hovered_ = false;
    if (Graphic* g = Target()) g->tint = glm::vec4(1.0f);
}
// Canvas groups above may change at any time; the tint follows once a frame.
void Selectable::OnUpdate() { ApplyTint(); }

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    ApplyTint();
}
void Selectable::OnPointerUp(PointerEventData&) {
    // Release, enter and exit are recorded even while the control is locked; only a press is
    // refused. The state is then right at the moment the control unlocks.
    pressed_ = false;
    ApplyTint();
}
void Selectable::OnPointerEnter(PointerEventData&) {
    hovered_ = true;
    ApplyTint();
}
void Selectable::OnPointerExit(PointerEventData&) {
    hovered_ = false;
    ApplyTint();
}

// ---- Button -----------------------------------------------------------------------

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
    // Checked here and not in the click handler, so presses from code obey the same conditions as
    // clicks.
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

// ---- ToggleGroup ----------------------------------------------------------------------

void ToggleGroup::Prune() {
    std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t.Get(); });
}

void ToggleGroup::RegisterToggle(Toggle* t) {
    Prune();
    for (auto& r : toggles_)
        if (r.Get() == t) return;
    toggles_.push_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
    // Dead references go in the same pass, along with the toggle itself.
    std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r.Get() || r.Get() == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool sendCallback) {
    Prune();
    // Set can run listeners that register or unregister toggles, which would invalidate iterators
    // into toggles_; the loop walks a copy instead.
    auto copy = toggles_;
    for (auto& r : copy)
        if (Toggle* t = r.Get(); t && t != on && t->isOn) t->Set(false, sendCallback);
}

bool ToggleGroup::AnyTogglesOn() const {
    for (auto& r : toggles_)
        if (Toggle* t = r.Get(); t && t->isOn) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& r : toggles_)
        if (Toggle* t = r.Get(); t && t->isOn) out.push_back(t);
    return out;
}

Toggle* ToggleGroup::FirstActiveToggle() const {
    auto v = ActiveToggles();
    return v.empty() ? nullptr : v.front();
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool old = allowSwitchOff;
    // Lifted for the loop, because in a strict group the last toggle would switch itself back on:
    // its Set(false) finds no other toggle on and restores isOn. The old setting returns
    // afterwards.
    allowSwitchOff = true;
    auto copy = toggles_;
    for (auto& r : copy)
        if (Toggle* t = r.Get(); t && t->isOn) t->Set(false, sendCallback);
    allowSwitchOff = old;
}

void ToggleGroup::OnDisable() {}

// ---- Toggle -------------------------------------------------------------------------

void Toggle::OnCreate() {
    Selectable::OnCreate();
    UpdateGraphic();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    // OnDisable gave up the registration but left `group` set, so enabling joins the same group
    // again.
    SetGroup(group.Get());
    UpdateGraphic();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    // Once unregistered, a disabled toggle no longer counts in AnyTogglesOn, nor is it switched
    // off by the group.
    if (registeredIn_) registeredIn_->UnregisterToggle(this);
    registeredIn_ = nullptr;
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group.Get()) g->UnregisterToggle(this);
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (registeredIn_ && registeredIn_ != g) registeredIn_->UnregisterToggle(this);
    registeredIn_ = nullptr;
    group = g;
    // An inactive toggle only remembers its group; OnEnable calls SetGroup again to register it.
    if (g && IsActiveAndEnabled()) {
        g->RegisterToggle(this);
        registeredIn_ = g;
        // Joining a group that already has a toggle on: only one stays on.
        if (isOn) g->NotifyToggleOn(this, false);
    }
}

// Group rules are settled before this toggle's own listeners run. With A on in a strict group,
// B.Set(true) marks B on first, then the group calls A.Set(false); A finds B on and stays off. A's
// listeners hear false, then B's hear true.
void Toggle::Set(bool value, bool sendCallback) {
    if (value == isOn) return;
    bool old = isOn;
    isOn = value;
    // The group is only consulted while this toggle is registered and the group is active;
    // otherwise the toggle switches freely.
    ToggleGroup* g = registeredIn_;
    if (g && g->IsActiveAndEnabled()) {
        if (isOn || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn = true;
            g->NotifyToggleOn(this, sendCallback);
        }
    }
    UpdateGraphic();
    // Switching the last toggle of a strict group off changes nothing.
    if (isOn == old) return;
    if (sendCallback) onValueChanged.Invoke(isOn);
}

void Toggle::SetIsOn(bool value) { Set(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic.Get()) g->hiddenByControl = !isOn;
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn);
}

// ---- Slider -----------------------------------------------------------------------------

float Slider::Clamp(float v) const {
    // NaN and infinities become minValue. The bounds are sorted next because minValue may be the
    // larger one, and std::clamp needs lo <= hi.
    if (!std::isfinite(v)) v = minValue;
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::OnCreate() {
    Selectable::OnCreate();
    // A value loaded from a scene is brought into range silently, without running listeners.
    value = Clamp(value);
    UpdateVisuals();
}

void Slider::Set(float v, bool sendCallback) {
    v = Clamp(v);
    // Listeners stay quiet for an unchanged value, but the anchors are still refreshed, as the
    // range or direction may have changed since.
    if (v == value) {
        UpdateVisuals();
        return;
    }
    value = v;
    UpdateVisuals();
    if (sendCallback) onValueChanged.Invoke(value);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::NormalizedValue() const {
    // An empty range would divide by zero. A reversed one works: from 10 to 0, the value 2.5 gives
    // (2.5 - 10) / -10 = 0.75.
    if (maxValue == minValue) return 0.0f;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
    if (!std::isfinite(n)) return;
    SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f));
}

// At 0.25, LeftToRight spans the fill over 0..0.25 and puts the handle at 0.25; RightToLeft spans
// 0.75..1 and puts it at 0.75. Only the anchors on the slider's axis are written.
void Slider::UpdateVisuals() {
    float n = NormalizedValue();
    bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    int axis = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom ? 1 : 0;
    if (RectTransform* f = fillRect.Get()) {
        if (reverse) {
            f->anchorMin[axis] = 1.0f - n;
            f->anchorMax[axis] = 1.0f;
        } else {
            f->anchorMin[axis] = 0.0f;
            f->anchorMax[axis] = n;
        }
    }
    if (RectTransform* h = handleRect.Get()) {
        float at = reverse ? 1.0f - n : n;
        h->anchorMin[axis] = at;
        h->anchorMax[axis] = at;
    }
}

void Slider::FromPointer(const PointerEventData& e) {
    Entity* ent = GetEntity();
    auto* rt = ent ? ent->GetComponent<RectTransform>() : nullptr;
    // The fill or handle's parent is the track when there is one.
    RectTransform* track = rt;
    RectTransform* part = fillRect.Get() ? fillRect.Get() : handleRect.Get();
    if (part && part->GetEntity() && part->GetEntity()->Parent())
        if (auto* p = part->GetEntity()->Parent()->GetComponent<RectTransform>()) track = p;
    if (!track) return;
    auto local = track->ScreenToLocal(e.position);
    if (!local) return;
    glm::vec4 r = track->Rect();
    int axis = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom ? 1 : 0;
    float len = axis == 0 ? r.z : r.w;
    if (len <= 0.0f) return;
    // With a track starting at x = -100 and 200 long, a local x of 50 gives 0.75, or 0.25 when the
    // direction is reversed. Points beyond the ends are clamped in SetNormalizedValue.
    float n = ((*local)[axis] - (axis == 0 ? r.x : r.y)) / len;
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) n = 1.0f - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    // The base call records the press and tints; the value then jumps to the pointer at once,
    // before any drag begins.
    Selectable::OnPointerDown(e);
    if (IsInteractable()) FromPointer(e);
}
void Slider::OnBeginDrag(PointerEventData& e) {
    if (IsInteractable()) FromPointer(e);
}
void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) FromPointer(e);
}

}  // namespace engine::ui

ENGINE_TYPE(engine::ui::SceneCall, "ui.SceneCall") {
    using engine::ui::SceneCall;
    type.Field("target", &SceneCall::target)
        .Field("method", &SceneCall::method)
        .Field("args", &SceneCall::args)
        .Field("passValue", &SceneCall::passValue);
}

// Only the configurable fields are listed; pressed_ and hovered_ are runtime state and stay out.
ENGINE_TYPE(engine::ui::Selectable, "ui.Selectable") {
    using engine::ui::Selectable;
    type.Base<engine::Component>()
        .Field("interactable", &Selectable::interactable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("normalColor", &Selectable::normalColor)
        .Field("highlightedColor", &Selectable::highlightedColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("disabledColor", &Selectable::disabledColor)
        .Method("SetInteractable", &Selectable::SetInteractable)
        .Method("IsInteractable", &Selectable::IsInteractable);
}

ENGINE_TYPE(engine::ui::Button, "ui.Button") {
    using engine::ui::Button;
    type.Base<engine::ui::Selectable>().Field("onClick", &Button::onClick).Method("Press", &Button::Press);
}

ENGINE_TYPE(engine::ui::ToggleGroup, "ui.ToggleGroup") {
    using engine::ui::ToggleGroup;
    type.Base<engine::Component>().Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
}

ENGINE_TYPE(engine::ui::Toggle, "ui.Toggle") {
    using engine::ui::Toggle;
    type.Base<engine::ui::Selectable>()
        .Field("isOn", &Toggle::isOn)
        .Field("group", &Toggle::group)
        .Field("graphic", &Toggle::graphic)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Method("SetIsOn", &Toggle::SetIsOn);
}

// Writing the `value` field directly skips clamping and listeners; SetValue does both.
ENGINE_TYPE(engine::ui::Slider, "ui.Slider") {
    using engine::ui::Slider;
    type.Base<engine::ui::Selectable>()
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", &Slider::value)
        .Field("direction", &Slider::direction)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Method("SetValue", &Slider::SetValue);
}
