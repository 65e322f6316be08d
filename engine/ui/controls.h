#pragma once
// Controls: buttons, toggles with toggle groups, sliders. Each one tints its
// target graphic by state (normal, highlighted under the mouse, pressed,
// disabled) and reacts only while interactable (its own flag and every canvas
// group above it).

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

class Selectable : public Component, public IPointerDown, public IPointerUp, public IPointerEnter, public IPointerExit {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // the graphic on this object when unset
    glm::vec4 normalColor{1.0f};
    glm::vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    // Its own flag and the canvas groups above it.
    bool IsInteractable() const;
    void SetInteractable(bool value);

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

    bool IsPressed() const { return pressed_; }
    bool IsHovered() const { return hovered_; }
    Graphic* Target() const;

protected:
    void ApplyTint();
    bool pressed_ = false;
    bool hovered_ = false;
};

class Button : public Selectable, public IPointerClick {
public:
    UiEvent<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    // A click from code (runs the listeners when interactable).
    void Press();
};

class Toggle;

// Keeps at most one of its toggles on (exactly one unless `allowSwitchOff`).
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    void OnDisable() override;
    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    // Turns the other toggles off (their listeners run).
    void NotifyToggleOn(Toggle* t, bool sendCallback = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* FirstActiveToggle() const;
    void SetAllTogglesOff(bool sendCallback = true);
    const std::vector<Ref<Toggle>>& Toggles() const { return toggles_; }

private:
    void Prune();
    std::vector<Ref<Toggle>> toggles_;
};

class Toggle : public Selectable, public IPointerClick {
public:
    bool isOn = false;
    Ref<ToggleGroup> group;
    Ref<Graphic> graphic;  // the checkmark, shown while on
    UiEvent<bool> onValueChanged;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    bool IsOn() const { return isOn; }
    void SetIsOn(bool value);  // runs the listeners when it changes
    void SetIsOnWithoutNotify(bool value);
    void SetGroup(ToggleGroup* g);
    void OnPointerClick(PointerEventData& e) override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool sendCallback);
    void UpdateGraphic();
    ToggleGroup* registeredIn_ = nullptr;
};

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

// A value between minValue and maxValue set by pressing and dragging along
// the slider's rectangle. The fill's anchors span 0..value along the
// direction; the handle's anchors sit at the value.
class Slider : public Selectable, public IDrag, public IBeginDrag {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    float value = 0.0f;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UiEvent<float> onValueChanged;

    void OnCreate() override;
    float GetValue() const { return value; }
    void SetValue(float v);  // clamped; listeners run when it changes
    void SetValueWithoutNotify(float v);
    float NormalizedValue() const;
    void SetNormalizedValue(float n);

    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

private:
    float Clamp(float v) const;
    void Set(float v, bool sendCallback);
    void UpdateVisuals();
    void FromPointer(const PointerEventData& e);
};

}  // namespace engine::ui
