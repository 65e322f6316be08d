#pragma once
// Small UI widgets.
//
// Animated (game time unless said):
//   UI::Animation::UIDrop ("UI.Animation.UIDrop"): a label falls away under
//     constant acceleration, ending |distance| below its place after the
//     duration, then is put back and hidden. A new drop first puts it back.
//   UI::FloatingUI ("UI.FloatingUI"): floats into its current place from
//     direction * distance away while fading in (unscaled time by default).
//   UI::Hide::ImageHide ("UI.Hide.ImageHide"): scales to zero and back to its
//     scale at creation; never (de)activates its object.
//   TypeTextPlayer ("TypeTextPlayer"): types allText one character at a time,
//     typeInterval apart; starts over whenever its object is enabled.
// Simple:
//   UI::RedPoint ("UI.RedPoint"): the marker image follows a bool channel.
//   UI::ScaleValueBar ("UI.ScaleValueBar"): fill scale (ratio, 1, 1) and "NN%".
//   ShowCanvas ("ShowCanvas"): its canvas group follows another canvas's flag.
//   UIScaler ("UIScaler"): pulses its scale by a triangle wave of the clock.
//   ClickPanel ("ClickPanel"): a pointer release raises a pointer-event channel.
//   DragWindow ("DragWindow"): drags itself (or its parent) by the pointer.

#include <glm/glm.hpp>
#include <string>

#include "core/events/event_so.h"
#include "engine/audio/audio_source.h"
#include "engine/component.h"
#include "engine/curve.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace UI::Animation {

class IAnimation {
  public:
    virtual ~IAnimation() = default;
    virtual void PlayAnimation() = 0;
    virtual void StopAnimation() = 0;
};

class UIDrop : public engine::Component, public IAnimation {
  public:
    engine::Ref<engine::ui::RectTransform> rt;  // taken at creation
    glm::vec3 originalAnchoredPos{0.0f};
    glm::vec3 originalLocalPos{0.0f};
    float dropDuration = 0.5f;
    glm::vec2 dropInitialVelocity{0.0f};  // y is a downward speed
    float dropDistance = 200.0f;

    void OnCreate() override;
    void PlayAnimation() override { Drop(dropDuration, dropInitialVelocity, dropDistance); }
    void StopAnimation() override { StopDrop(); }
    void Drop(float duration, glm::vec2 initialVelocity, float distance);
    // The routine ends; the element stays where it is, still shown.
    void StopDrop();
    void ResetToOriginalPosition();
    bool IsDropping() const;

  private:
    glm::vec3 Position() const;
    void SetPosition(glm::vec3 p);
    engine::Routine DropRoutine(float duration, glm::vec2 u, float distance);
    engine::RoutineHandle drop_;
};

}  // namespace UI::Animation

namespace UI::Hide {

class IHide {
  public:
    virtual ~IHide() = default;
    virtual float GetHideDuration() const = 0;
    virtual bool IsVisible() const = 0;
    virtual void Hide() = 0;
    virtual void Show() = 0;
};

class ImageHide : public engine::Component, public IHide {
  public:
    float duration = 0.15f;
    engine::Ref<engine::ui::RectTransform> rectTransform;
    glm::vec3 visibleScale{1.0f};  // its scale at creation
    bool isVisible = true;

    void OnCreate() override;
    float GetHideDuration() const override { return duration; }
    bool IsVisible() const override { return isVisible; }
    void Hide() override;
    void Show() override;

  private:
    void ScaleTo(glm::vec3 to, bool visible);
    engine::Routine ScaleRoutine(glm::vec3 from, glm::vec3 to, bool visible);
    engine::RoutineHandle routine_;
};

}  // namespace UI::Hide

namespace UI {

class FloatingUI : public engine::Component {
  public:
    glm::vec2 direction{0.0f, 1.0f};
    float distance = 100.0f;
    float duration = 0.5f;
    engine::Curve ease = engine::Curve::EaseInOut(0, 0, 1, 1);
    bool useUnscaledTime = true;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::Ref<engine::ui::RectTransform> rectTransform;

    glm::vec2 Direction() const { return direction; }
    void SetDirection(glm::vec2 v) { direction = v; }
    float Distance() const { return distance; }
    void SetDistance(float v) { distance = v; }
    float Duration() const { return duration; }
    void SetDuration(float v) { duration = v; }
    const engine::Curve& Ease() const { return ease; }
    void SetEase(engine::Curve c) { ease = std::move(c); }

    void OnCreate() override;
    void Play() { Play(direction, distance, duration, ease); }
    void Play(glm::vec2 dir, float dist, float dur, const engine::Curve& curve);
    // The play ends; position and alpha stay as they are.
    void Stop();
    bool IsPlaying() const;

  private:
    void Take();
    engine::Routine PlayRoutine(glm::vec2 from, glm::vec2 to, float dur, engine::Curve curve);
    engine::RoutineHandle play_;
};

class RedPoint : public engine::Component {
  public:
    engine::AssetRef<EventSystems::EventSO> redPointEvent;
    engine::Ref<engine::ui::Image> redPoint;

    void OnCreate() override;
    void OnDestroy() override;
    void OnEventTriggered(bool isActive);

  private:
    engine::AssetRef<EventSystems::EventSO> subscribed_;
};

class ScaleValueBar : public engine::Component {
  public:
    engine::Ref<engine::Entity> barFill;
    engine::Ref<engine::ui::Text> barText;

    void SetValue(float ratio);
    void Init();
    // The percent text for a ratio: the integer part of (ratio + 0.001) * 100.
    static std::string PercentText(float ratio);
};

}  // namespace UI

class TypeTextPlayer : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> text;
    std::string allText;
    float typeInterval = 0.05f;
    engine::Ref<engine::AudioSource> typeAudioSource;
    bool playWhenEnabled = true;

    void OnEnable() override;
    void OnDisable() override;
    void Play();
    bool IsTyping() const;

  private:
    engine::Routine Type();
    engine::RoutineHandle typing_;
};

class ShowCanvas : public engine::Component {
  public:
    engine::Ref<engine::ui::Canvas> mainPanel;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;  // its own, taken at creation

    void OnCreate() override;
    void OnUpdate() override;
};

class UIScaler : public engine::Component {
  public:
    float scaleFactor = 1.5f;
    float speed = 2.0f;
    glm::vec3 originalScale{1.0f};  // recorded when it starts

    void OnStart() override;
    void OnUpdate() override;
    // The scale at game time t.
    glm::vec3 ScaleAt(double t) const;
};

class ClickPanel : public engine::Component, public engine::ui::IPointerDown, public engine::ui::IPointerUp {
  public:
    engine::AssetRef<EventSystems::EventSO> onPanelClicked;

    void OnPointerDown(engine::ui::PointerEventData&) override {}
    void OnPointerUp(engine::ui::PointerEventData& e) override;
};

class DragWindow : public engine::Component,
                   public engine::ui::IBeginDrag,
                   public engine::ui::IDrag,
                   public engine::ui::IEndDrag {
  public:
    bool dragSelf = true;
    bool bringToFrontOnBeginDrag = true;
    engine::Ref<engine::ui::RectTransform> targetRectTransform;  // during a drag
    engine::Ref<engine::ui::Canvas> rootCanvas;                  // during a drag

    void OnBeginDrag(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData& e) override;
    void OnEndDrag(engine::ui::PointerEventData& e) override;
};
