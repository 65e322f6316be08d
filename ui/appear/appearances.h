#pragma once
// The four interchangeable appearances (see appearance.h).
//
// Each keeps at most one animation routine: every Appear and Disappear stops
// the running one and starts from the element's current state, except the
// grow of StretchAppearance (always from height 0), the fade-out of
// UIFadeAppearance (always from alpha 1) and UIFadeAppearance's Appear while
// its object is active (ignored). A duration of 0 or less jumps to the end
// state in the same call. Move, Stretch and Scale run on game time; Fade on
// unscaled time. Deactivating the element from outside ends its routine
// without setting the end value.
//
// Registered as "UI.MoveAppearance", "UI.StretchAppearance",
// "UI.UIFadeAppearance" and "UI.UIScaleApearance".

#include <glm/glm.hpp>

#include "engine/curve.h"
#include "engine/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "ui/appear/appearance.h"

namespace UI {

// Slides in from rest - d * disappearDistance and out to rest + d * distance
// (or back to where it came from without disappearContinue). d is the
// direction of appearVector ((0, 1) when zero). Moves the anchored position of
// a UI element, else the local position.
class MoveAppearance : public engine::Component, public IAppearance {
  public:
    float duration = 0.35f;
    glm::vec3 appearVector{0.0f, -100.0f, 0.0f};
    float disappearDistance = 100.0f;
    bool disappearContinue = true;
    engine::Curve easeCurve = engine::Curve::EaseInOut(0, 0, 1, 1);

    float GetAppearDuration() const override { return duration; }
    void Appear() override;
    void Disappear() override;

    // The resting place, recorded once on the first Appear or Disappear.
    bool HasOriginal() const { return _hasOriginal; }
    glm::vec2 OriginalAnchored() const { return _originalAnchored; }
    glm::vec3 OriginalPosition() const { return _originalPosition; }

  private:
    void Prepare();
    glm::vec3 Direction() const;
    glm::vec3 Rest() const;
    glm::vec3 Current() const;
    void Place(glm::vec3 p);
    engine::Routine Slide(glm::vec3 target, bool deactivate);
    void StartSlide(glm::vec3 target, bool deactivate);

    glm::vec3 _originalPosition{0.0f};
    glm::vec2 _originalAnchored{0.0f};
    bool _hasOriginal = false;
    engine::Ref<engine::ui::RectTransform> _rect;
    bool _rectLooked = false;
    engine::RoutineHandle routine_;
};

// Grows the vertical scale from 0 to the resting height and shrinks it from
// the current height to 0, linearly.
class StretchAppearance : public engine::Component, public IAppearance {
  public:
    float duration = 0.35f;

    float GetAppearDuration() const override { return duration; }
    void Appear() override;
    void Disappear() override;
    float OriginalScaleY() const { return _originalScaleY; }

  private:
    void Record();
    void SetScaleY(float y);
    engine::Routine Stretch(float from, float to, bool deactivate);

    engine::RoutineHandle routine_;
    float _originalScaleY = 1.0f;
    bool _hasOriginal = false;
};

// Fades the element's canvas group (which it must have) on unscaled time.
class UIFadeAppearance : public engine::Component, public IAppearance {
  public:
    float fadeDuration = 0.35f;

    float GetAppearDuration() const override { return fadeDuration; }
    void Appear() override;
    void Disappear() override;

  private:
    engine::ui::CanvasGroup* Group();
    engine::Routine Fade(float from, float to, bool deactivate);

    engine::Ref<engine::ui::CanvasGroup> _canvasGroup;
    engine::RoutineHandle routine_;
};

// Scales from zero to the scale it had at creation and back; with a stay
// above 0 it hides itself that many game seconds after its grow ends or after
// the last Appear, whichever is later.
class UIScaleApearance : public engine::Component, public IAppearance {
  public:
    float scaleDuration = 0.35f;
    float stayDuration = 0.0f;
    glm::vec3 originalScale{1.0f};  // recorded at creation

    void OnCreate() override;
    float GetAppearDuration() const override { return scaleDuration; }
    void Appear() override;
    void Disappear() override;
    bool IsDisappearing() const { return isDisappearing; }

  private:
    void StartScale(glm::vec3 from, glm::vec3 to, bool shrink);
    engine::Routine Scale(glm::vec3 from, glm::vec3 to, bool shrink);
    void StartStay();
    engine::Routine Stay();

    engine::RoutineHandle scaleRoutine_;
    engine::RoutineHandle stayRoutine_;
    bool isDisappearing = false;
};

}  // namespace UI
