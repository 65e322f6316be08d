/*
 * Finds where a UI element sits by walking up its parents to the root canvas, laying each
 * rectangle out inside the one above and multiplying the local-to-parent maps on the way back
 * down. ElementRect does the walk, LayoutRect does the arithmetic for one level, and the
 * RectTransform queries are thin wrappers over these two. Nothing is cached, so a change to an
 * anchor or an entity's scale shows in the next query, and each query costs a walk as long as the
 * element is deep.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/entity.h"
#include "engine/types.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

// For a map built by LayoutRect the determinant is scale.x * scale.y, so an element scaled to zero
// on either axis has no inverse. The finite test also turns away maps spoiled by NaN or infinity.
std::optional<Affine2> Affine2::Inverse() const {
    float det = glm::determinant(m);
    if (!std::isfinite(det) || std::abs(det) < 1e-12f) return std::nullopt;
    return Affine2{glm::inverse(m)};
}

RectLayout LayoutRect(const RectSpec& s, glm::vec2 pmin, glm::vec2 pmax) {
    glm::vec2 psize = pmax - pmin;
    glm::vec2 a0 = pmin + psize * s.anchorMin;
    glm::vec2 a1 = pmin + psize * s.anchorMax;
    glm::vec2 size = (a1 - a0) + s.sizeDelta;
    glm::vec2 reference = a0 + (a1 - a0) * s.pivot;
    glm::vec2 pivotPos = reference + s.anchoredPosition;

    RectLayout out;
    // The pivot is the local origin, so scale and rotation turn around it without any extra
    // translation.
    out.min = -size * s.pivot;
    out.max = size * (1.0f - s.pivot);
    float r = glm::radians(s.rotationDegrees);
    float c = std::cos(r), sn = std::sin(r);
    glm::mat3 m(1.0f);
    // Each column is the image of one local axis: scaled first, then rotated. At 90 degrees with
    // scale 2, local x maps to (0, 2).
    m[0] = glm::vec3(c * s.scale.x, sn * s.scale.x, 0.0f);
    m[1] = glm::vec3(-sn * s.scale.y, c * s.scale.y, 0.0f);
    m[2] = glm::vec3(pivotPos, 1.0f);
    out.toParent.m = m;
    return out;
}

namespace {

// Rotation about z in degrees from the entity transform (our Euler order
// applies z first, so the z angle is the in-plane rotation).
float RotationZ(const Entity& e) {
    glm::quat q = e.GetTransform().LocalRotation();
    // Angle of the rotated x axis in the xy plane.
    glm::vec3 x = q * glm::vec3(1.0f, 0.0f, 0.0f);
    // An x axis pointing straight along z has no direction in the plane, and atan2 would turn
    // rounding noise into an angle.
    if (std::abs(x.x) < 1e-7f && std::abs(x.y) < 1e-7f) return 0.0f;
    return glm::degrees(std::atan2(x.y, x.x));
}

// A canvas that is being destroyed counts as absent, so the walk goes on to the parent.
Canvas* OwnCanvas(const Entity& e) {
    auto* c = e.GetComponent<Canvas>();
    return c && !c->IsDestroying() ? c : nullptr;
}

}  // namespace

// The outputs are written only on success; SetSizeWithCurrentAnchors relies on its zeros surviving
// a failure.
bool ElementRect(const Entity& e, glm::vec2& min, glm::vec2& max, Affine2& toCanvas) {
    Canvas* canvas = OwnCanvas(e);
    // The recursion ends here, before any RectTransform on the root canvas's entity is looked at.
    // A nested canvas falls through and is laid out like any other element.
    if (canvas && canvas->IsRootCanvas()) {
        min = glm::vec2(0.0f);
        max = canvas->CanvasSize();
        toCanvas = Affine2{};
        return true;
    }
    Entity* parent = e.Parent();
    if (!parent) return false;
    glm::vec2 pmin, pmax;
    Affine2 parentToCanvas;
    if (!ElementRect(*parent, pmin, pmax, parentToCanvas)) return false;
    auto* rt = e.GetComponent<RectTransform>();
    // The parent's map is passed on as it is, so this object's own scale and rotation have no
    // effect on its children's layout.
    if (!rt) {
        min = pmin;
        max = pmax;
        toCanvas = parentToCanvas;
        return true;
    }
    RectLayout l = LayoutRect(rt->Spec(), pmin, pmax);
    min = l.min;
    max = l.max;
    // Applied right to left: own space to parent space first, then parent space to canvas.
    toCanvas = parentToCanvas * l.toParent;
    return true;
}

RectSpec RectTransform::Spec() const {
    RectSpec s;
    s.anchorMin = anchorMin;
    s.anchorMax = anchorMax;
    s.pivot = pivot;
    s.sizeDelta = sizeDelta;
    s.anchoredPosition = anchoredPosition;
    if (Entity* e = GetEntity()) {
        glm::vec3 sc = e->GetTransform().LocalScale();
        s.scale = {sc.x, sc.y};
        s.rotationDegrees = RotationZ(*e);
    }
    return s;
}

bool RectTransform::ParentRect(glm::vec2& min, glm::vec2& max, Affine2& parentToCanvas) const {
    Entity* e = GetEntity();
    if (!e || !e->Parent()) return false;
    return ElementRect(*e->Parent(), min, max, parentToCanvas);
}

glm::vec4 RectTransform::Rect() const {
    glm::vec2 mn(0.0f), mx(0.0f);
    Affine2 t;
    Entity* e = GetEntity();
    if (!e || !ElementRect(*e, mn, mx, t)) {
        // Not under a canvas: the rectangle of its own numbers alone.
        RectLayout l = LayoutRect(Spec(), glm::vec2(0.0f), glm::vec2(0.0f));
        // An empty parent makes the anchored span zero, so the size is the size delta: (100, 100)
        // with pivot 0.5 gives (-50, -50, 100, 100).
        mn = l.min;
        mx = l.max;
    }
    return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

glm::vec2 RectTransform::Size() const {
    glm::vec4 r = Rect();
    return {r.z, r.w};
}

Affine2 RectTransform::LocalToCanvas() const {
    glm::vec2 mn, mx;
    Affine2 t;
    Entity* e = GetEntity();
    if (e && ElementRect(*e, mn, mx, t)) return t;
    return Affine2{};
}

std::array<glm::vec2, 4> RectTransform::CanvasCorners() const {
    glm::vec2 mn(0.0f), mx(0.0f);
    Affine2 t;
    Entity* e = GetEntity();
    // An element outside a canvas gets four zero corners, unlike Rect, which falls back to its own
    // numbers.
    if (!e || !ElementRect(*e, mn, mx, t)) return {};
    return {t.Apply({mn.x, mn.y}), t.Apply({mn.x, mx.y}), t.Apply({mx.x, mx.y}), t.Apply({mx.x, mn.y})};
}

std::array<glm::vec2, 4> RectTransform::ScreenCorners() const {
    auto c = CanvasCorners();
    Canvas* root = RootCanvas();
    if (!root) return c;
    for (auto& p : c) p = root->CanvasToScreen(p);
    return c;
}

Canvas* RectTransform::GetCanvas() const {
    Entity* e = GetEntity();
    return e ? e->GetComponentInParent<Canvas>(true) : nullptr;
}

Canvas* RectTransform::RootCanvas() const {
    Canvas* c = GetCanvas();
    return c ? c->RootCanvas() : nullptr;
}

std::optional<glm::vec2> RectTransform::ScreenToLocal(glm::vec2 screen) const {
    Canvas* root = RootCanvas();
    if (!root) return std::nullopt;
    auto inv = LocalToCanvas().Inverse();
    if (!inv) return std::nullopt;
    return inv->Apply(root->ScreenToCanvas(screen));
}

glm::vec2 RectTransform::LocalToScreen(glm::vec2 local) const {
    Canvas* root = RootCanvas();
    glm::vec2 c = LocalToCanvas().Apply(local);
    return root ? root->CanvasToScreen(c) : c;
}

// The point is tested in local space, so rotated and scaled elements need no special case. Edges
// are inclusive, and a negative width or height matches no point.
bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
    auto p = ScreenToLocal(screen);
    if (!p) return false;
    glm::vec4 r = Rect();
    return p->x >= r.x && p->x <= r.x + r.z && p->y >= r.y && p->y <= r.y + r.w;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    // The enum values double as the vec2 component index.
    int i = static_cast<int>(axis);
    glm::vec2 pmin(0.0f), pmax(0.0f);
    Affine2 t;
    ParentRect(pmin, pmax, t);
    float parentSize = pmax[i] - pmin[i];
    // Solves LayoutRect's size formula for the delta. With a parent 800 wide, anchors at 0.25 and
    // 0.75 and a wanted width of 300, the delta is 300 - 400 = -100. Outside a canvas the parent
    // size is 0 and the delta equals the size.
    sizeDelta[i] = size - parentSize * (anchorMax[i] - anchorMin[i]);
}

void RectTransform::SetAsLastSibling() {
    if (Entity* e = GetEntity()) e->SetAsLastSibling();
}
void RectTransform::SetAsFirstSibling() {
    if (Entity* e = GetEntity()) e->SetAsFirstSibling();
}

}  // namespace engine::ui

// Scale and rotation aren't among the fields because Spec reads them from the entity's transform.
ENGINE_TYPE(engine::ui::RectTransform, "ui.RectTransform") {
    using engine::ui::RectTransform;
    type.Base<engine::Component>()
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Method("SetAsLastSibling", &RectTransform::SetAsLastSibling)
        .Method("SetAsFirstSibling", &RectTransform::SetAsFirstSibling);
}
