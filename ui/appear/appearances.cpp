/*
 * Animates elements in and out by position, height, opacity or scale. Appear activates the object
 * first, because a routine can't start on an inactive one, and then a coroutine changes the value
 * frame by frame; Disappear ends by deactivating the object. The running animation is stopped
 * before another starts, so two never drive the same value. Under an inactive parent no routine
 * can run, and the end state is set at once.
 */
#include "ui/appear/appearances.h"

#include <algorithm>
#include <cmath>

#include "engine/clock.h"
#include "engine/types.h"

namespace UI {

namespace {

// The share of the animation done, held at 1 when the last frame overshoots: 0.52 of 0.5 seconds
// gives 1. Callers check that the duration is above 0 before they divide by it.
float Progress(float elapsed, float duration) {
    return std::clamp(elapsed / duration, 0.0f, 1.0f);
}

// True only if the parents are active too, so it can still be false right after SetActive(true).
bool Shown(const engine::Component& c) {
    return c.GetEntity() && c.GetEntity()->ActiveInHierarchy();
}

void SetActive(engine::Component& c, bool active) {
    if (auto* e = c.GetEntity()) e->SetActive(active);
}

}  // namespace

// ---- MoveAppearance -----------------------------------------------------------

void MoveAppearance::Prepare() {
    // Looked up once, even if nothing is found. It decides for good whether the anchored or the
    // local position is moved.
    if (!_rectLooked) {
        _rect = GetEntity()->GetComponent<engine::ui::RectTransform>();
        _rectLooked = true;
    }
    // The resting place is read on the first call only. Later calls can come in the middle of a
    // slide, when the present position is no longer the resting one.
    if (!_hasOriginal) {
        if (auto* rt = _rect.Get())
            _originalAnchored = rt->anchoredPosition;
        else
            _originalPosition = GetTransform().LocalPosition();
        _hasOriginal = true;
    }
}

glm::vec3 MoveAppearance::Direction() const {
    if (_rect.Get()) {
        glm::vec2 v(appearVector.x, appearVector.y);
        // A zero vector can't be normalised, so the direction falls back to straight up. Only x
        // and y count for a UI element: (0, 0, 5) is zero here, while (3, 4, 0) gives (0.6, 0.8,
        // 0).
        if (glm::length(v) <= 0.0f) return {0, 1, 0};
        v = glm::normalize(v);
        return {v.x, v.y, 0};
    }
    if (glm::length(appearVector) <= 0.0f) return {0, 1, 0};
    return glm::normalize(appearVector);
}

glm::vec3 MoveAppearance::Rest() const {
    if (_rect.Get()) return {_originalAnchored, 0.0f};
    return _originalPosition;
}

glm::vec3 MoveAppearance::Current() const {
    if (auto* rt = _rect.Get()) return {rt->anchoredPosition, 0.0f};
    return GetTransform().LocalPosition();
}

void MoveAppearance::Place(glm::vec3 p) {
    if (auto* rt = _rect.Get())
        rt->anchoredPosition = {p.x, p.y};
    else
        GetTransform().SetLocalPosition(p);
}

void MoveAppearance::Appear() {
    Prepare();
    StopRoutine(routine_);
    routine_ = {};
    SetActive(*this, true);
    // Starts on the side opposite to the direction: with rest (0, 0), direction up and distance
    // 100 it slides from (0, -100) up to (0, 0).
    Place(Rest() - Direction() * disappearDistance);
    StartSlide(Rest(), false);
}

void MoveAppearance::Disappear() {
    Prepare();
    StopRoutine(routine_);
    routine_ = {};
    glm::vec3 d = Direction();
    // In the same example, disappearContinue moves on upwards to (0, 100); without it the element
    // goes back the way it came, to (0, -100).
    glm::vec3 target = disappearContinue ? Rest() + d * disappearDistance : Rest() - d * disappearDistance;
    if (!Shown(*this)) {
        // Already hidden: nothing to animate; it stays hidden.
        SetActive(*this, false);
        return;
    }
    StartSlide(target, true);
}

void MoveAppearance::StartSlide(glm::vec3 target, bool deactivate) {
    if (!Shown(*this)) {
        // A parent is inactive: no routine can run, so take the end state now.
        Place(target);
        if (deactivate) SetActive(*this, false);
        return;
    }
    routine_ = StartKept(*this, Slide(target, deactivate));
}

engine::Routine MoveAppearance::Slide(glm::vec3 target, bool deactivate) {
    if (duration > 0.0f) {
        // Starts from where the element is now, so a Disappear during a slide in doesn't jump.
        glm::vec3 start = Current();
        float elapsed = 0.0f;
        while (elapsed < duration) {
            co_await engine::NextFrame();
            elapsed += engine::Time().deltaTime;
            float p = Progress(elapsed, duration);
            // The curve turns time into distance: halfway through, a curve value of 0.8 puts the
            // element at 80% of the way. Clamping keeps a curve that goes above 1 or below 0 from
            // leaving the path.
            float e = easeCurve.keys.empty() ? p : std::clamp(easeCurve.Evaluate(p), 0.0f, 1.0f);
            Place(start + (target - start) * e);
        }
    }
    // Sets the exact end, also when the duration is 0 or the curve doesn't finish at 1.
    Place(target);
    // Cleared before the deactivation: if that sets off a new Appear, the handle stored by it must
    // not be wiped afterwards.
    routine_ = {};
    if (deactivate) SetActive(*this, false);
}

// ---- StretchAppearance --------------------------------------------------------

void StretchAppearance::Record() {
    // Taken once, before the first animation: after a Disappear the height is 0 and would be
    // recorded as the original.
    if (_hasOriginal) return;
    _originalScaleY = GetTransform().LocalScale().y;
    _hasOriginal = true;
}

void StretchAppearance::SetScaleY(float y) {
    glm::vec3 s = GetTransform().LocalScale();
    s.y = y;
    GetTransform().SetLocalScale(s);
}

void StretchAppearance::Appear() {
    StopRoutine(routine_);
    routine_ = {};
    Record();
    SetActive(*this, true);
    SetScaleY(0.0f);
    if (!Shown(*this)) {
        // No routine can grow it now, so it gets its full height and is right once the parent
        // becomes active.
        SetScaleY(_originalScaleY);
        return;
    }
    routine_ = StartKept(*this, Stretch(0.0f, _originalScaleY, false));
}

void StretchAppearance::Disappear() {
    Record();
    StopRoutine(routine_);
    routine_ = {};
    // The object may still be active itself under an inactive parent. Clearing its own flag keeps
    // it hidden when the parent returns.
    if (!Shown(*this)) {
        SetActive(*this, false);
        return;
    }
    // Shrinks from the present height, so cutting off a growth at 0.4 starts at 0.4. It still
    // takes the full duration.
    routine_ = StartKept(*this, Stretch(GetTransform().LocalScale().y, 0.0f, true));
}

engine::Routine StretchAppearance::Stretch(float from, float to, bool deactivate) {
    if (duration > 0.0f) {
        float elapsed = 0.0f;
        while (elapsed < duration) {
            co_await engine::NextFrame();
            elapsed += engine::Time().deltaTime;
            float p = Progress(elapsed, duration);
            // Grow: target * p; shrink: start * (1 - p). Both are from + (to - from) * p.
            SetScaleY(from + (to - from) * p);
        }
    }
    SetScaleY(to);
    routine_ = {};
    if (deactivate) SetActive(*this, false);
}

// ---- UIFadeAppearance ---------------------------------------------------------

engine::ui::CanvasGroup* UIFadeAppearance::Group() {
    // Looks again whenever the reference is empty, so a group added later is found. Without one
    // the fade only delays the deactivation.
    if (!_canvasGroup.Get()) _canvasGroup = GetEntity()->GetComponent<engine::ui::CanvasGroup>();
    return _canvasGroup.Get();
}

void UIFadeAppearance::Appear() {
    if (GetEntity()->ActiveSelf()) return;  // also while a fade-out runs: that one completes
    StopRoutine(routine_);
    routine_ = {};
    SetActive(*this, true);
    if (!Shown(*this)) {
        if (auto* g = Group()) g->alpha = 1.0f;
        return;
    }
    routine_ = StartKept(*this, Fade(0.0f, 1.0f, false));
}

void UIFadeAppearance::Disappear() {
    StopRoutine(routine_);
    routine_ = {};
    if (!Shown(*this)) {
        SetActive(*this, false);
        return;
    }
    routine_ = StartKept(*this, Fade(1.0f, 0.0f, true));
}

engine::Routine UIFadeAppearance::Fade(float from, float to, bool deactivate) {
    engine::ui::CanvasGroup* g = Group();
    // Set before the first wait, so an element that has just been activated isn't shown at its old
    // alpha.
    if (g) g->alpha = from;
    if (fadeDuration > 0.0f) {
        float elapsed = 0.0f;
        while (elapsed < fadeDuration) {
            co_await engine::NextFrame();
            // Unscaled time keeps the fade going while the game's time scale is 0; the other
            // animations here use scaled time.
            elapsed += engine::Time().unscaledDeltaTime;
            // Fetched again after each wait, because the group may have been destroyed in the
            // meantime.
            if ((g = Group())) g->alpha = from + (to - from) * Progress(elapsed, fadeDuration);
        }
    }
    if ((g = Group())) g->alpha = to;
    routine_ = {};
    if (deactivate) SetActive(*this, false);
}

// ---- UIScaleApearance ---------------------------------------------------------

void UIScaleApearance::OnCreate() {
    // Read at creation, before an animation can change it; Disappear leaves the scale at 0.
    originalScale = GetTransform().LocalScale();
}

void UIScaleApearance::Appear() {
    if (Shown(*this)) {
        // A visible element that isn't shrinking just has its stay restarted. One that is
        // shrinking turns round and grows from its present scale.
        if (!isDisappearing) {
            StartStay();
            return;
        }
        StopRoutine(scaleRoutine_);
        scaleRoutine_ = {};
        StartScale(GetTransform().LocalScale(), originalScale, false);
        return;
    }
    StopRoutine(scaleRoutine_);
    scaleRoutine_ = {};
    isDisappearing = false;
    SetActive(*this, true);
    if (!Shown(*this)) {
        GetTransform().SetLocalScale(originalScale);
        return;
    }
    StartScale(glm::vec3(0.0f), originalScale, false);
}

void UIScaleApearance::Disappear() {
    // A stay timer left running would hide the element too early after a later Appear.
    StopRoutine(stayRoutine_);
    stayRoutine_ = {};
    StopRoutine(scaleRoutine_);
    scaleRoutine_ = {};
    if (!Shown(*this)) {
        isDisappearing = false;
        GetTransform().SetLocalScale(glm::vec3(0.0f));
        SetActive(*this, false);
        return;
    }
    StartScale(GetTransform().LocalScale(), glm::vec3(0.0f), true);
}

void UIScaleApearance::StartScale(glm::vec3 from, glm::vec3 to, bool shrink) {
    GetTransform().SetLocalScale(from);
    // Set before the routine starts: with a scaleDuration of 0 the routine ends inside StartKept
    // and clears the flag, and setting it afterwards would leave it stuck.
    isDisappearing = shrink;
    scaleRoutine_ = StartKept(*this, Scale(from, to, shrink));
}

engine::Routine UIScaleApearance::Scale(glm::vec3 from, glm::vec3 to, bool shrink) {
    if (scaleDuration > 0.0f) {
        float elapsed = 0.0f;
        while (elapsed < scaleDuration) {
            co_await engine::NextFrame();
            elapsed += engine::Time().deltaTime;
            GetTransform().SetLocalScale(from + (to - from) * Progress(elapsed, scaleDuration));
        }
    }
    GetTransform().SetLocalScale(to);
    scaleRoutine_ = {};
    isDisappearing = false;
    if (shrink) {
        GetTransform().SetLocalScale(glm::vec3(0.0f));
        SetActive(*this, false);
    } else {
        // The stay is counted from the end of the growth, not from the call to Appear.
        StartStay();
    }
}

void UIScaleApearance::StartStay() {
    // Zero or less means no automatic hiding: the element stays until Disappear is called.
    if (stayDuration <= 0.0f) return;
    StopRoutine(stayRoutine_);
    stayRoutine_ = StartKept(*this, Stay());
}

engine::Routine UIScaleApearance::Stay() {
    float elapsed = 0.0f;
    while (elapsed < stayDuration) {
        co_await engine::NextFrame();
        elapsed += engine::Time().deltaTime;
    }
    // Cleared first because Disappear stops the routine in this handle, which would be the very
    // one now running.
    stayRoutine_ = {};
    Disappear();
}

}  // namespace UI

// Scene data and wired calls use these strings, so renaming one breaks stored scenes that mention
// it.
ENGINE_TYPE(UI::MoveAppearance, "UI.MoveAppearance") {
    type.Base<engine::Component>()
        .Field("duration", &UI::MoveAppearance::duration)
        .Field("appearVector", &UI::MoveAppearance::appearVector)
        .Field("disappearDistance", &UI::MoveAppearance::disappearDistance)
        .Field("disappearContinue", &UI::MoveAppearance::disappearContinue)
        .Field("easeCurve", &UI::MoveAppearance::easeCurve)
        .Method("Appear", &UI::MoveAppearance::Appear)
        .Method("Disappear", &UI::MoveAppearance::Disappear);
}

ENGINE_TYPE(UI::StretchAppearance, "UI.StretchAppearance") {
    type.Base<engine::Component>()
        .Field("duration", &UI::StretchAppearance::duration)
        .Method("Appear", &UI::StretchAppearance::Appear)
        .Method("Disappear", &UI::StretchAppearance::Disappear);
}

ENGINE_TYPE(UI::UIFadeAppearance, "UI.UIFadeAppearance") {
    type.Base<engine::Component>()
        .Field("fadeDuration", &UI::UIFadeAppearance::fadeDuration)
        .Method("Appear", &UI::UIFadeAppearance::Appear)
        .Method("Disappear", &UI::UIFadeAppearance::Disappear);
}

// Only the two durations can be set from data; originalScale and isDisappearing are working state
// and stay unregistered.
ENGINE_TYPE(UI::UIScaleApearance, "UI.UIScaleApearance") {
    type.Base<engine::Component>()
        .Field("scaleDuration", &UI::UIScaleApearance::scaleDuration)
        .Field("stayDuration", &UI::UIScaleApearance::stayDuration)
        .Method("Appear", &UI::UIScaleApearance::Appear)
        .Method("Disappear", &UI::UIScaleApearance::Disappear);
}
