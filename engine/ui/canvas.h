#pragma once
// Canvases and canvas groups.
//
// A Canvas on an object makes it the root of a screen overlay: the objects
// below it are UI elements, drawn over the 3D view in hierarchy order (later
// siblings on top) and hit-tested from the top. Root canvases are drawn by
// `sortOrder` (higher on top; equal orders in hierarchy order). A canvas below
// another canvas lays out like an ordinary element and draws in its parent's
// order (its own sortOrder is ignored), unless it has `overrideSorting`: then
// it still lays out (and scales) as part of its parent, but draws and is
// hit-tested as a layer of its own at its sortOrder among the root canvases
// (after those of an equal order). Windows use it to lie above every HUD
// canvas while staying next to the controls that open them.
//
// The scaler is part of the canvas: with `scaleWithScreenSize` the scale
// factor follows the screen against `referenceResolution`, blending the width
// and height ratios logarithmically by `matchWidthOrHeight` (0 = width, 1 =
// height); otherwise it is `scaleFactor`. Canvas units = screen pixels / scale factor.

#include <glm/glm.hpp>

#include "engine/component.h"

namespace engine::ui {

// Screen size in pixels: engine::Screen's (the window's drawable size;
// 1280 x 720 headless).
glm::ivec2 ScreenSize();
void SetScreenSize(glm::ivec2 size);

class Canvas : public Component {
public:
    int sortOrder = 0;
    bool scaleWithScreenSize = true;
    glm::vec2 referenceResolution{1920.0f, 1080.0f};
    float matchWidthOrHeight = 0.5f;
    float scaleFactor = 1.0f;  // used when not scaling with the screen size
    // A root canvas of the system's own overlays (ad stand-ins): an open modal
    // window never blocks its elements.
    bool aboveModals = false;
    // A nested canvas drawn by its own sortOrder (see above); no effect on a root canvas.
    bool overrideSorting = false;

    void OnCreate() override;

    // The factor in force: canvas units x factor = screen pixels. Never <= 0.
    float ScaleFactor() const;
    // The topmost canvas above (or this one).
    Canvas* RootCanvas();
    bool IsRootCanvas() const;
    // The root rectangle's size in canvas units.
    glm::vec2 CanvasSize() const;

    // Screen points (bottom-left origin, pixels) <-> canvas units of the root canvas.
    glm::vec2 ScreenToCanvas(glm::vec2 screen) const;
    glm::vec2 CanvasToScreen(glm::vec2 canvas) const;
};

// Fades and locks a subtree: alpha multiplies into every graphic below;
// `interactable` false makes the controls below non-interactable; with
// `blocksRaycasts` false nothing below is hit by the pointer (events go to
// what lies underneath).
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    void SetAlpha(float a) { alpha = a; }
};

// Makes its object a modal window while the object is active in the hierarchy
// and the component enabled. The pointer then reaches only the topmost modal
// window's own elements (drawn last: canvases by sort order, then hierarchy
// order), whatever canvas everything else is on and whether it is drawn above
// or below; only canvases with `aboveModals` stay reachable. A press outside
// the window is swallowed (no camera drag), and while `blocksPlayerInput` is
// set the character's controls read nothing (Input::PlayerInputBlocked).
class Modal : public Component {
public:
    bool blocksPlayerInput = true;
};
// Gives the object a Modal when it has none (windows and panels of the UI
// framework call it as they open); returns it.
Modal* MakeModal(Entity& e);

// The combined effect of the canvas groups on an object and above it.
struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState GroupStateOf(const Entity& e);

}  // namespace engine::ui
