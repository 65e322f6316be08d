/*
 * Drives small UI effects and reactions on top of the engine's component callbacks. The drop,
 * hide, float and typing widgets share one pattern: a public call stops the routine still held in
 * the widget's handle, starts a new one, and the routine steps the element and empties the handle
 * when it finishes. The handle is therefore both the guard against two routines moving one element
 * and the answer to the "is it running" queries. The other widgets keep no routine and react to
 * frame updates, a channel or pointer events. The closing blocks register the types by name with
 * their fields and methods.
 */
#include "ui/widgets/small_widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/types.h"
#include "ui/appear/appearance.h"

// ---- UIDrop ---------------------------------------------------------------------

namespace UI::Animation {

// With a RectTransform the home place is its anchored position, otherwise the transform's local
// position. Only the matching field is filled, and Position, SetPosition and
// ResetToOriginalPosition make the same choice.
void UIDrop::OnCreate() {
    rt = GetEntity()->GetComponent<engine::ui::RectTransform>();
    if (auto* r = rt.Get())
        originalAnchoredPos = {r->anchoredPosition.x, r->anchoredPosition.y, 0.0f};
    else
        originalLocalPos = GetTransform().LocalPosition();
}

glm::vec3 UIDrop::Position() const {
    if (auto* r = rt.Get()) return {r->anchoredPosition, 0.0f};
    return GetTransform().LocalPosition();
}

void UIDrop::SetPosition(glm::vec3 p) {
    if (auto* r = rt.Get())
        r->anchoredPosition = {p.x, p.y};
    else
        GetTransform().SetLocalPosition(p);
}

bool UIDrop::IsDropping() const {
    return UI::IsRoutineRunning(*this, drop_);
}

void UIDrop::Drop(float duration, glm::vec2 initialVelocity, float distance) {
    // A drop cut short has left the element partway down. Putting it back first keeps repeated
    // calls from moving the start lower each time.
    if (IsDropping()) {
        StopRoutine(drop_);
        drop_ = {};
        ResetToOriginalPosition();
    }
    // A finished drop deactivates its own object, so a replay has to activate it before starting
    // the routine.
    if (!GetEntity()->ActiveInHierarchy()) GetEntity()->SetActive(true);
    drop_ = UI::StartKept(*this, DropRoutine(duration, initialVelocity, distance));
}

engine::Routine UIDrop::DropRoutine(float duration, glm::vec2 u, float distance) {
    const float T = duration;
    const float D = std::fabs(distance);
    // Solves -D = -u.y * T + a * T * T / 2 for a, with y pointing up. For T = 0.5, D = 200 and u.y
    // = 100, a is -1200: the initial speed covers 50 down and the acceleration the other 150. A
    // zero duration would divide by zero; it gets 0 and skips the loop.
    const float a = T > 0.0f ? 2.0f * (-D + T * u.y) / (T * T) : 0.0f;
    float vy = -u.y;
    const float vx = u.x;
    float elapsed = 0.0f;
    while (elapsed < T) {
        co_await engine::NextFrame();
        float dt = engine::Time().deltaTime;
        glm::vec3 p = Position();
        p.x += vx * dt;
        // Uses the speed from the start of the frame plus the half a * dt * dt term, and updates
        // vy only afterwards. For constant acceleration this is exact for any frame length, so the
        // path doesn't depend on the frame rate.
        p.y += vy * dt + 0.5f * a * dt * dt;
        SetPosition(p);
        vy += a * dt;
        elapsed += dt;
    }
    ResetToOriginalPosition();
    // The handle is emptied before the object is deactivated, so anything reacting to the
    // deactivation already finds the drop over.
    drop_ = {};
    GetEntity()->SetActive(false);
}

void UIDrop::StopDrop() {
    StopRoutine(drop_);
    drop_ = {};
}

void UIDrop::ResetToOriginalPosition() {
    if (auto* r = rt.Get())
        r->anchoredPosition = {originalAnchoredPos.x, originalAnchoredPos.y};
    else
        GetTransform().SetLocalPosition(originalLocalPos);
}

}  // namespace UI::Animation

// ---- ImageHide --------------------------------------------------------------------

namespace UI::Hide {

void ImageHide::OnCreate() {
    rectTransform = GetEntity()->GetComponent<engine::ui::RectTransform>();
    visibleScale = GetTransform().LocalScale();
    // An element created at zero scale counts as hidden from the start.
    isVisible = visibleScale != glm::vec3(0.0f);
}

void ImageHide::Hide() {
    ScaleTo(glm::vec3(0.0f), false);
}
void ImageHide::Show() {
    ScaleTo(visibleScale, true);
}

void ImageHide::ScaleTo(glm::vec3 to, bool visible) {
    // The new run starts from the scale reached so far, so a Show during a Hide turns round
    // without a jump, though it still takes the full duration. isVisible changes only when a run
    // completes.
    StopRoutine(routine_);
    routine_ = {};
    if (!GetEntity()->ActiveInHierarchy() || duration <= 0.0f) {
        // No frames to animate over (or no time to take): the end state now.
        GetTransform().SetLocalScale(to);
        isVisible = visible;
        return;
    }
    routine_ = UI::StartKept(*this, ScaleRoutine(GetTransform().LocalScale(), to, visible));
}

engine::Routine ImageHide::ScaleRoutine(glm::vec3 from, glm::vec3 to, bool visible) {
    float timer = 0.0f;
    while (timer < duration) {
        co_await engine::NextFrame();
        timer += engine::Time().deltaTime;
        // The last frame usually passes the end; the clamp keeps the scale from overshooting. With
        // duration 0.15 and timer 0.16, p is 1.
        float p = std::clamp(timer / duration, 0.0f, 1.0f);
        GetTransform().SetLocalScale(from + (to - from) * p);
    }
    GetTransform().SetLocalScale(to);
    routine_ = {};
    isVisible = visible;
}

}  // namespace UI::Hide

// ---- FloatingUI, RedPoint, ScaleValueBar --------------------------------------------

namespace UI {

// Fills only the references that are still empty, so ones assigned beforehand are kept. Play calls
// it too and doesn't rely on OnCreate having run.
void FloatingUI::Take() {
    if (!canvasGroup.Get()) canvasGroup = GetEntity()->GetComponent<engine::ui::CanvasGroup>();
    if (!rectTransform.Get()) rectTransform = GetEntity()->GetComponent<engine::ui::RectTransform>();
}

void FloatingUI::OnCreate() {
    Take();
    if (ease.keys.empty()) ease = engine::Curve::EaseInOut(0, 0, 1, 1);
}

bool FloatingUI::IsPlaying() const {
    return UI::IsRoutineRunning(*this, play_);
}

void FloatingUI::Play(glm::vec2 dir, float dist, float dur, const engine::Curve& curve) {
    Take();
    if (!GetEntity()->ActiveSelf()) GetEntity()->SetActive(true);
    StopRoutine(play_);
    play_ = {};
    auto* r = rectTransform.Get();
    // The destination is read at the call, not recorded at creation, so the element must stand at
    // its final place before Play.
    glm::vec2 to = r ? r->anchoredPosition : glm::vec2(0.0f);
    float len = glm::length(dir);
    // Only the direction of dir counts: (0, 2) with dist 100 starts 100 units above the
    // destination. A near-zero dir can't be normalized and gives a fade in place.
    glm::vec2 d = len > 0.00001f ? dir / len : glm::vec2(0.0f);
    glm::vec2 from = to + d * dist;
    if (r) r->anchoredPosition = from;
    if (auto* g = canvasGroup.Get()) g->alpha = 0.0f;
    play_ = UI::StartKept(*this, PlayRoutine(from, to, dur, curve));
}

// The curve is taken by value because the routine outlives the reference passed to Play; changing
// ease during a play affects only the next one.
engine::Routine FloatingUI::PlayRoutine(glm::vec2 from, glm::vec2 to, float dur, engine::Curve curve) {
    if (dur > 0.0f) {
        float elapsed = 0.0f;
        while (elapsed < dur) {
            co_await engine::NextFrame();
            elapsed += useUnscaledTime ? engine::Time().unscaledDeltaTime : engine::Time().deltaTime;
            float p = std::clamp(elapsed / dur, 0.0f, 1.0f);
            // An empty curve means linear progress. The position follows e unclamped, so a curve
            // that goes above 1 carries the element past its destination and back, while alpha is
            // held to 0..1.
            float e = curve.keys.empty() ? p : curve.Evaluate(p);
            if (auto* r = rectTransform.Get()) r->anchoredPosition = from + (to - from) * e;
            if (auto* g = canvasGroup.Get()) g->alpha = std::clamp(e, 0.0f, 1.0f);
        }
    }
    // Sets the exact end state whatever the curve's last value was. With a duration of zero or
    // less this is all that happens, without waiting a frame.
    if (auto* r = rectTransform.Get()) r->anchoredPosition = to;
    if (auto* g = canvasGroup.Get()) g->alpha = 1.0f;
    play_ = {};
}

void FloatingUI::Stop() {
    StopRoutine(play_);
    play_ = {};
}

void RedPoint::OnCreate() {
    if (auto* img = redPoint.Get()) img->raycastTarget = false;  // never blocks clicks
    if (redPointEvent) {
        redPointEvent->Subscribe(this, &RedPoint::OnEventTriggered);
        // Remembers the channel actually subscribed to, so OnDestroy leaves the right one even if
        // redPointEvent is reassigned later.
        subscribed_ = redPointEvent;
    }
}

void RedPoint::OnDestroy() {
    if (subscribed_) subscribed_->Unsubscribe(this, &RedPoint::OnEventTriggered);
    subscribed_.reset();
}

void RedPoint::OnEventTriggered(bool isActive) {
    if (auto* img = redPoint.Get()) img->SetEnabled(isActive);
}

std::string ScaleValueBar::PercentText(float ratio) {
    // The cast truncates, and the added 0.001 makes up for ratios stored slightly low: 0.29f times
    // 100 is just under 29 and would show "28%", but with the offset it is about 29.1 and shows
    // "29%".
    double percent = (static_cast<double>(ratio) + 0.001) * 100.0;
    return std::to_string(static_cast<long long>(percent)) + "%";
}

// The ratio isn't clamped: 1.2 stretches the fill to 1.2 and shows "120%".
void ScaleValueBar::SetValue(float ratio) {
    if (auto* f = barFill.Get()) f->GetTransform().SetLocalScale({ratio, 1.0f, 1.0f});
    if (auto* t = barText.Get()) t->SetText(PercentText(ratio));
}

void ScaleValueBar::Init() {
    if (auto* f = barFill.Get()) f->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    if (auto* t = barText.Get()) t->SetText("100%");
}

}  // namespace UI

// ---- TypeTextPlayer -----------------------------------------------------------------

namespace {

// Length in bytes of the UTF-8 character that starts with `lead`.
std::size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    // The top bits of the lead byte give the length: 110 means two bytes, 1110 three, 11110 four.
    // For example, 0xE5 shifted right by 4 is 0xE, so three bytes.
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;  // a stray byte counts alone
}

}  // namespace

void TypeTextPlayer::OnEnable() {
    if (playWhenEnabled) Play();
}

void TypeTextPlayer::OnDisable() {
    StopRoutine(typing_);
    typing_ = {};
}

bool TypeTextPlayer::IsTyping() const {
    return UI::IsRoutineRunning(*this, typing_);
}

void TypeTextPlayer::Play() {
    StopRoutine(typing_);
    typing_ = {};
    typing_ = UI::StartKept(*this, Type());
}

engine::Routine TypeTextPlayer::Type() {
    if (!text.Get()) {
        typing_ = {};
        co_return;
    }
    text->SetText("");
    const std::string all = allText;  // the text being typed, even if allText changes meanwhile
    std::string shown;
    for (std::size_t i = 0; i < all.size();) {
        // Advances by whole characters so the label doesn't get part of a sequence: a one-byte
        // character followed by a three-byte one moves i from 0 to 1 to 4. The min keeps a
        // sequence cut off at the end of the string within bounds.
        std::size_t n = std::min(Utf8Length(static_cast<unsigned char>(all[i])), all.size() - i);
        shown.append(all, i, n);
        i += n;
        // Looked up again for each character, since the label or the sound source may disappear
        // during the wait.
        if (auto* t = text.Get()) t->SetText(shown);
        if (auto* s = typeAudioSource.Get()) s->Play();
        co_await engine::WaitSeconds(typeInterval);
    }
    typing_ = {};
}

// ---- ShowCanvas, UIScaler, ClickPanel, DragWindow ------------------------------------

void ShowCanvas::OnCreate() {
    canvasGroup = GetEntity()->GetComponent<engine::ui::CanvasGroup>();
    auto* g = canvasGroup.Get();
    if (g && mainPanel.Get() && mainPanel->Enabled()) g->alpha = 1.0f;
}

void ShowCanvas::OnUpdate() {
    auto* g = canvasGroup.Get();
    auto* c = mainPanel.Get();
    if (!g || !c) return;
    // Alpha is switched only from the opposite extreme, so a value in between, such as 0.5 during
    // a fade, is left alone.
    if (c->Enabled() && g->alpha < 0.01f)
        g->alpha = 1.0f;
    else if (!c->Enabled() && g->alpha > 0.99f)
        g->alpha = 0.0f;
}

void UIScaler::OnStart() {
    originalScale = GetTransform().LocalScale();
}

glm::vec3 UIScaler::ScaleAt(double t) const {
    // Folds time into a wave from 0 to 2 that w turns into 0 up to 1 and back, one pulse every 2 /
    // speed seconds. With speed 2 and scaleFactor 1.5, t = 0.25 gives w = 0.5 and 1.25 times the
    // original scale; t = 0.5 gives the full 1.5.
    double wave = std::fmod(t * speed, 2.0);
    // fmod keeps the sign of its first argument, so a negative speed needs shifting into range:
    // -0.5 becomes 1.5.
    if (wave < 0.0) wave += 2.0;
    float w = static_cast<float>(1.0 - std::fabs(wave - 1.0));
    return originalScale * (1.0f + (scaleFactor - 1.0f) * w);
}

void UIScaler::OnUpdate() {
    // Computed from originalScale each frame, so nothing accumulates, and a scale set by other
    // code is overwritten.
    GetTransform().SetLocalScale(ScaleAt(engine::Time().time));
}

void ClickPanel::OnPointerUp(engine::ui::PointerEventData& e) {
    if (onPanelClicked) onPanelClicked->Invoke(e);
}

void DragWindow::OnBeginDrag(engine::ui::PointerEventData&) {
    engine::Entity* target = dragSelf ? GetEntity() : GetEntity()->Parent();
    // Without a target, as when dragSelf is off and there is no parent, this stays null and OnDrag
    // does nothing.
    targetRectTransform = target ? target->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (target && bringToFrontOnBeginDrag) target->SetAsLastSibling();
    auto* canvas = GetEntity()->GetComponentInParent<engine::ui::Canvas>(true);
    rootCanvas = canvas ? canvas->RootCanvas() : nullptr;
}

void DragWindow::OnDrag(engine::ui::PointerEventData& e) {
    auto* target = targetRectTransform.Get();
    if (!target) return;
    float factor = 1.0f;
    if (auto* c = rootCanvas.Get())
        if (c->ScaleFactor() > 0.0f) factor = c->ScaleFactor();
    // The pointer delta is divided by the root canvas's scale factor so the window keeps up with
    // the pointer: a delta of 30 at factor 1.5 moves it 20 units. Without a canvas or a positive
    // factor, 1 is used.
    target->anchoredPosition += e.delta / factor;
}

void DragWindow::OnEndDrag(engine::ui::PointerEventData&) {
    // Dropping both references makes a later OnDrag do nothing until a new drag looks them up
    // again.
    targetRectTransform = nullptr;
    rootCanvas = nullptr;
}

// ---- registration ---------------------------------------------------------------------

ENGINE_TYPE(UI::Animation::UIDrop, "UI.Animation.UIDrop") {
    using D = UI::Animation::UIDrop;
    type.Base<engine::Component>()
        .Field("dropDuration", &D::dropDuration)
        .Field("dropInitialVelocity", &D::dropInitialVelocity)
        .Field("dropDistance", &D::dropDistance)
        .Method("PlayAnimation", &D::PlayAnimation)
        .Method("StopAnimation", &D::StopAnimation)
        .Method("Drop", &D::Drop)
        .Method("StopDrop", &D::StopDrop)
        .Method("ResetToOriginalPosition", &D::ResetToOriginalPosition);
}

ENGINE_TYPE(UI::Hide::ImageHide, "UI.Hide.ImageHide") {
    using H = UI::Hide::ImageHide;
    type.Base<engine::Component>()
        .Field("duration", &H::duration)
        .Method("Hide", &H::Hide)
        .Method("Show", &H::Show);
}

ENGINE_TYPE(UI::FloatingUI, "UI.FloatingUI") {
    using F = UI::FloatingUI;
    // Play is overloaded, so the cast is needed to pick the version without arguments, which uses
    // the registered fields.
    type.Base<engine::Component>()
        .Field("direction", &F::direction)
        .Field("distance", &F::distance)
        .Field("duration", &F::duration)
        .Field("ease", &F::ease)
        .Field("useUnscaledTime", &F::useUnscaledTime)
        .Method("Play", static_cast<void (F::*)()>(&F::Play))
        .Method("Stop", &F::Stop);
}

ENGINE_TYPE(UI::RedPoint, "UI.RedPoint") {
    type.Base<engine::Component>()
        .Field("redPointEvent", &UI::RedPoint::redPointEvent)
        .Field("redPoint", &UI::RedPoint::redPoint)
        .Method("OnEventTriggered", &UI::RedPoint::OnEventTriggered);
}

ENGINE_TYPE(UI::ScaleValueBar, "UI.ScaleValueBar") {
    type.Base<engine::Component>()
        .Field("barFill", &UI::ScaleValueBar::barFill)
        .Field("barText", &UI::ScaleValueBar::barText)
        .Method("SetValue", &UI::ScaleValueBar::SetValue)
        .Method("Init", &UI::ScaleValueBar::Init);
}

ENGINE_TYPE(TypeTextPlayer, "TypeTextPlayer") {
    type.Base<engine::Component>()
        .Field("text", &TypeTextPlayer::text)
        .Field("allText", &TypeTextPlayer::allText)
        .Field("typeInterval", &TypeTextPlayer::typeInterval)
        .Field("typeAudioSource", &TypeTextPlayer::typeAudioSource)
        .Field("playWhenEnabled", &TypeTextPlayer::playWhenEnabled)
        .Method("Play", &TypeTextPlayer::Play);
}

ENGINE_TYPE(ShowCanvas, "ShowCanvas") {
    type.Base<engine::Component>().Field("mainPanel", &ShowCanvas::mainPanel);
}

ENGINE_TYPE(UIScaler, "UIScaler") {
    type.Base<engine::Component>()
        .Field("scaleFactor", &UIScaler::scaleFactor)
        .Field("speed", &UIScaler::speed);
}

ENGINE_TYPE(ClickPanel, "ClickPanel") {
    type.Base<engine::Component>().Field("onPanelClicked", &ClickPanel::onPanelClicked);
}

ENGINE_TYPE(DragWindow, "DragWindow") {
    type.Base<engine::Component>()
        .Field("dragSelf", &DragWindow::dragSelf)
        .Field("bringToFrontOnBeginDrag", &DragWindow::bringToFrontOnBeginDrag);
}
