#pragma once
// On-screen touch controls. They write the Touch source of engine::Input and
// work with the mouse as well as with fingers.
//
// TouchStick: pressing inside its rectangle and dragging gives the axes
//   (`horizontalAxis`, `verticalAxis`) = offset from the rectangle's centre /
//   `radius` (canvas units; 0 = half the smaller side), length at most 1, with
//   a dead zone; the optional `handle` follows the finger. Released: 0, 0.
// TouchButton: holds the named button (`buttonName`, e.g. "Jump") while pressed.
// TouchLookArea: a drag over it gives the axes "Mouse X" / "Mouse Y" for that
//   frame: the movement in canvas units x `sensitivity` (0 when it doesn't move).
// World-space text and 3D view input never see these presses.

#include <string>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/ui/events.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

class TouchStick : public Component, public IPointerDown, public IPointerUp, public IDrag, public IBeginDrag {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    float radius = 0.0f;
    float deadZone = 0.05f;
    Ref<RectTransform> handle;

    void OnDisable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

    glm::vec2 Value() const { return value_; }
    // The stick value for a point in the element's local space (pure; tests).
    glm::vec2 ValueAt(glm::vec2 local) const;

private:
    void Apply(glm::vec2 v);
    void FromPointer(const PointerEventData& e);
    glm::vec2 value_{0.0f};
    int pointer_ = -1000;
};

class TouchButton : public Component, public IPointerDown, public IPointerUp {
public:
    std::string buttonName = "Jump";

    void OnDisable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    bool Held() const { return held_; }

private:
    bool held_ = false;
};

class TouchLookArea : public Component, public IPointerDown, public IPointerUp, public IDrag, public IBeginDrag {
public:
    std::string horizontalAxis = "Mouse X";
    std::string verticalAxis = "Mouse Y";
    float sensitivity = 1.0f;

    void OnDisable() override;
    void OnLateUpdate() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

private:
    glm::vec2 frameDelta_{0.0f};
};

}  // namespace engine::ui
