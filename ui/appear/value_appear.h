#pragma once
// Value appear animations: an element is shown and hidden by animating one
// value of one of its own components between a hidden value and its visible
// value, frame by frame on the game clock.
//
//   UIFadeAppear   canvas group alpha      hidden 0
//   UIMoveAppear   anchored position       hidden visible + moveOffset (or - on the way out)
//   UIScaleAppear  local scale             hidden (0, 0, 0)
//
// The visible value is taken from the element on its first Appear or
// Disappear. An element that is hidden at that moment (alpha 0, scale 0)
// would never show again, so it takes the kind's natural visible value
// (alpha 1, scale 1) instead.
//
// UIAppearAnimation ties an animation on the same object to its window:
// opening plays Appear, closing plays Disappear and hides the window after
// DisappearDuration + 0.01 s.

#include <glm/glm.hpp>

#include "engine/clock.h"
#include "engine/component.h"
#include "engine/curve.h"
#include "engine/entity.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"
#include "ui/window/window.h"

namespace UIFrame {

class IUIAppear {
  public:
    virtual ~IUIAppear() = default;
    virtual float AppearDuration() const = 0;
    virtual void AppearDuration(float seconds) = 0;
    virtual float DisappearDuration() const = 0;
    virtual void DisappearDuration(float seconds) = 0;
    virtual void Appear() = 0;
    virtual void Disappear() = 0;
};

class UIAppearBase : public engine::Component, public IUIAppear {
  public:
    enum class AppearAnimationState { None = 0, Appearing = 1, Disappearing = 2 };

    float appearDuration = 0.2f;
    float disappearDuration = 0.2f;
    AppearAnimationState animationState = AppearAnimationState::None;

    float AppearDuration() const override { return appearDuration; }
    void AppearDuration(float seconds) override { appearDuration = seconds > 0 ? seconds : 0; }
    float DisappearDuration() const override { return disappearDuration; }
    void DisappearDuration(float seconds) override { disappearDuration = seconds > 0 ? seconds : 0; }
};

template <class TComponent, class TValue>
class UIAppearValueAnimation : public UIAppearBase {
  public:
    bool restartAppearWhenTriggeredDuringAppear = true;
    engine::RoutineHandle animationCoroutine;
    engine::Ref<TComponent> targetComponent;
    TValue cachedVisibleValue{};
    bool hasCachedVisibleValue = false;

    void Appear() override {
        TComponent* target = GetTargetComponent();
        if (!target) return;
        CacheVisibleValueIfNeeded(*target);
        TValue start;
        if (animationState == AppearAnimationState::Disappearing) {
            start = GetCurrentValue(*target);  // turn back from where it is
        } else if (animationState == AppearAnimationState::Appearing &&
                   !restartAppearWhenTriggeredDuringAppear) {
            return;
        } else {
            start = GetAppearStartValue(cachedVisibleValue);
        }
        PlayAnimation(start, cachedVisibleValue, appearDuration, AppearAnimationState::Appearing);
    }

    void Disappear() override {
        TComponent* target = GetTargetComponent();
        if (!target) return;
        CacheVisibleValueIfNeeded(*target);
        PlayAnimation(GetCurrentValue(*target), GetDisappearTargetValue(cachedVisibleValue),
                      disappearDuration, AppearAnimationState::Disappearing);
    }

    virtual TValue GetCurrentValue(TComponent& target) const = 0;
    virtual void SetCurrentValue(TComponent& target, const TValue& value) = 0;
    virtual TValue GetAppearStartValue(const TValue& visibleValue) const = 0;
    virtual TValue GetDisappearTargetValue(const TValue& visibleValue) const = 0;
    virtual TValue LerpValue(const TValue& from, const TValue& to, float progress) const = 0;
    // A value that shows nothing, and what a visible element of this kind shows.
    virtual bool IsHiddenValue(const TValue&) const { return false; }
    virtual TValue DefaultVisibleValue() const { return TValue{}; }

    TComponent* GetTargetComponent() {
        if (!targetComponent.Get())
            if (auto* e = GetEntity()) targetComponent.Reset(FindTarget(*e));
        return targetComponent.Get();
    }

    void CacheVisibleValueIfNeeded(TComponent& target) {
        if (hasCachedVisibleValue) return;
        TValue v = GetCurrentValue(target);
        cachedVisibleValue = IsHiddenValue(v) ? DefaultVisibleValue() : v;
        hasCachedVisibleValue = true;
    }

    void PlayAnimation(TValue fromValue, TValue toValue, float duration, AppearAnimationState targetState) {
        TComponent* target = GetTargetComponent();
        if (!target) return;
        animationState = targetState;
        if (animationCoroutine) StopRoutine(animationCoroutine);
        animationCoroutine = {};
        if (duration <= 0 || !GetEntity()->ActiveInHierarchy()) {
            // No time to animate (or an inactive element, which runs no routine): the end at once.
            SetCurrentValue(*target, toValue);
            animationState = AppearAnimationState::None;
            return;
        }
        SetCurrentValue(*target, fromValue);
        animationCoroutine = StartRoutine(AnimationCoroutine(fromValue, toValue, duration));
    }

    engine::Routine AnimationCoroutine(TValue fromValue, TValue toValue, float duration) {
        float elapsed = 0;
        for (;;) {
            TComponent* target = GetTargetComponent();
            if (!target) break;
            if (elapsed >= duration) {
                SetCurrentValue(*target, toValue);
                break;
            }
            elapsed += engine::Time().deltaTime;
            const float progress = glm::clamp(elapsed / duration, 0.0f, 1.0f);
            SetCurrentValue(*target, LerpValue(fromValue, toValue, progress));
            co_await engine::NextFrame();
        }
        animationCoroutine = {};
        animationState = AppearAnimationState::None;
    }

  protected:
    virtual TComponent* FindTarget(engine::Entity& e) const { return e.GetComponent<TComponent>(); }
};

class UIFadeAppear : public UIAppearValueAnimation<engine::ui::CanvasGroup, float> {
  public:
    float GetCurrentValue(engine::ui::CanvasGroup& g) const override { return g.alpha; }
    void SetCurrentValue(engine::ui::CanvasGroup& g, const float& v) override { g.alpha = v; }
    float GetAppearStartValue(const float&) const override { return 0; }
    float GetDisappearTargetValue(const float&) const override { return 0; }
    float LerpValue(const float& a, const float& b, float p) const override { return a + (b - a) * p; }
    bool IsHiddenValue(const float& v) const override { return v <= 0; }
    float DefaultVisibleValue() const override { return 1; }
};

class UIMoveAppear : public UIAppearValueAnimation<engine::ui::RectTransform, glm::vec2> {
  public:
    glm::vec2 moveOffset{0.0f};
    bool disappearUsesNegativeOffset = false;
    engine::Curve moveEaseCurve = engine::Curve::EaseInOut(0, 0, 1, 1);  // no keys: linear

    glm::vec2 GetCurrentValue(engine::ui::RectTransform& rt) const override { return rt.anchoredPosition; }
    void SetCurrentValue(engine::ui::RectTransform& rt, const glm::vec2& v) override {
        rt.anchoredPosition = v;
    }
    glm::vec2 GetAppearStartValue(const glm::vec2& visible) const override { return visible + moveOffset; }
    glm::vec2 GetDisappearTargetValue(const glm::vec2& visible) const override {
        return disappearUsesNegativeOffset ? visible - moveOffset : visible + moveOffset;
    }
    glm::vec2 LerpValue(const glm::vec2& a, const glm::vec2& b, float p) const override {
        if (!moveEaseCurve.keys.empty()) p = moveEaseCurve.Evaluate(p);
        return a + (b - a) * p;
    }
};

// The transform is not a component here: the scale animation drives the
// object's own transform through this stand-in target, its entity.
class UIScaleAppear : public UIAppearValueAnimation<engine::Entity, glm::vec3> {
  public:
    glm::vec3 GetCurrentValue(engine::Entity& e) const override { return e.GetTransform().LocalScale(); }
    void SetCurrentValue(engine::Entity& e, const glm::vec3& v) override {
        e.GetTransform().SetLocalScale(v);
    }
    glm::vec3 GetAppearStartValue(const glm::vec3&) const override { return glm::vec3(0.0f); }
    glm::vec3 GetDisappearTargetValue(const glm::vec3&) const override { return glm::vec3(0.0f); }
    glm::vec3 LerpValue(const glm::vec3& a, const glm::vec3& b, float p) const override {
        return a + (b - a) * p;
    }
    bool IsHiddenValue(const glm::vec3& v) const override { return v == glm::vec3(0.0f); }
    glm::vec3 DefaultVisibleValue() const override { return glm::vec3(1.0f); }

  protected:
    engine::Entity* FindTarget(engine::Entity& e) const override { return &e; }
};

class UIAppearAnimation : public engine::Component {
  public:
    engine::Ref<UIAppearBase> appearAnimation;
    engine::Ref<WindowOpenClose> windowOpenClose;

    void OnCreate() override { Init(); }
    void Init();
    void Appear();
    void Disappear();

  private:
    bool Resolve();
    engine::Routine CloseAfter(float seconds);
    bool listening_ = false;
};

}  // namespace UIFrame
