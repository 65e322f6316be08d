#pragma once
// The rectangle of a UI element, laid out inside its parent's rectangle.
//
// Canvas units: the root canvas's rectangle is (0, 0)-(screen / scale factor),
// x right, y up. An element's rectangle comes from its anchors (fractions of
// the parent rectangle, min and max corner), its size delta (size minus the
// anchored span), its pivot (fraction of its own rectangle) and its anchored
// position (pivot relative to the anchor reference point: the anchor corners
// blended by the pivot). Scale and rotation are the entity transform's local
// scale (x, y) and rotation about z, applied around the pivot.
//
// An object under a canvas without a RectTransform takes its parent's
// rectangle unchanged.

#include <array>
#include <cstdint>
#include <optional>

#include <glm/glm.hpp>

#include "engine/component.h"

namespace engine::ui {

class Canvas;

enum class Axis { Horizontal = 0, Vertical = 1 };

// 2D affine map: canvas = m * local (column vectors, m[2] is the translation).
struct Affine2 {
    glm::mat3 m{1.0f};
    glm::vec2 Apply(glm::vec2 p) const { return glm::vec2(m * glm::vec3(p, 1.0f)); }
    glm::vec2 ApplyVector(glm::vec2 v) const { return glm::vec2(m * glm::vec3(v, 0.0f)); }
    Affine2 operator*(const Affine2& o) const { return {m * o.m}; }
    std::optional<Affine2> Inverse() const;
};

// The result of laying out one element in its parent's local rectangle.
struct RectLayout {
    glm::vec2 min{0.0f};  // own rectangle relative to the pivot
    glm::vec2 max{0.0f};
    Affine2 toParent;     // own local space -> parent local space
    glm::vec2 Size() const { return max - min; }
};

struct RectSpec {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 sizeDelta{100.0f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 scale{1.0f};
    float rotationDegrees = 0.0f;  // counter-clockwise on screen
};

// Lays out `spec` inside the parent rectangle (parentMin, parentMax), given in
// the parent's local space.
RectLayout LayoutRect(const RectSpec& spec, glm::vec2 parentMin, glm::vec2 parentMax);

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 sizeDelta{100.0f};
    glm::vec2 anchoredPosition{0.0f};

    // ---- reading (computed from the parent chain now) -------------------------
    // Own rectangle in local space (relative to the pivot): x, y = min corner.
    glm::vec4 Rect() const;  // (x, y, width, height)
    glm::vec2 Size() const;
    // Corners in canvas units: bottom-left, top-left, top-right, bottom-right.
    std::array<glm::vec2, 4> CanvasCorners() const;
    // Corners in screen points (same order).
    std::array<glm::vec2, 4> ScreenCorners() const;
    // Local space (pivot origin) -> canvas units of the root canvas.
    Affine2 LocalToCanvas() const;
    // The canvas this element is laid out in (the nearest above it), its root.
    Canvas* GetCanvas() const;
    Canvas* RootCanvas() const;

    // ---- conversions --------------------------------------------------------
    // A screen point to this element's local space; nullopt when the element
    // isn't under a canvas or is scaled to nothing.
    std::optional<glm::vec2> ScreenToLocal(glm::vec2 screen) const;
    glm::vec2 LocalToScreen(glm::vec2 local) const;
    bool ContainsScreenPoint(glm::vec2 screen) const;

    // ---- writing ------------------------------------------------------------
    // Sets the size along one axis, keeping the anchors (size delta changes).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetAnchoredPosition(glm::vec2 p) { anchoredPosition = p; }
    // Bring to front / send to back among siblings (draw and hit order).
    void SetAsLastSibling();
    void SetAsFirstSibling();

    RectSpec Spec() const;

    // The parent rectangle this element is laid out in (local space of the
    // parent element, or the root canvas rectangle). Returns false when the
    // element is not under a canvas.
    bool ParentRect(glm::vec2& min, glm::vec2& max, Affine2& parentToCanvas) const;
};

// The UI rectangle of any object under a canvas (its RectTransform's, or the
// inherited one): local min/max and local->canvas map. False when not under a canvas.
bool ElementRect(const Entity& e, glm::vec2& min, glm::vec2& max, Affine2& toCanvas);

}  // namespace engine::ui
