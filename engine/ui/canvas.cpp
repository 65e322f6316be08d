/*
 * Works out how canvas units map to screen pixels and how the groups above an entity combine, then
 * registers the UI components for use by name. The topmost canvas's settings give one scale factor
 * for every canvas below it, and the canvas size and both conversions use that factor, so they
 * agree. Nothing is cached: each call climbs the parents and reads the current screen size.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/entity.h"
#include "engine/render/screen.h"
#include "engine/types.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace engine::ui {

// One screen size for the UI and the cameras.
glm::ivec2 ScreenSize() { return {Screen::Width(), Screen::Height()}; }
// At least one pixel a side, so the log2 in ScaleFactor stays finite.
void SetScreenSize(glm::ivec2 size) { Screen::SetSize(std::max(size.x, 1), std::max(size.y, 1)); }

void Canvas::OnCreate() {
    if (World* w = GetWorld()) UiSystem::For(*w);
}

float Canvas::ScaleFactor() const {
    const Canvas* root = this;
    if (Entity* e = GetEntity())
        for (Entity* p = e->Parent(); p; p = p->Parent())
            if (auto* c = p->GetComponent<Canvas>()) root = c;
    float f;
    if (root->scaleWithScreenSize) {
        glm::vec2 screen = glm::vec2(ScreenSize());
        glm::vec2 ref = root->referenceResolution;
        // Written as a negation so that NaN also ends here, not just zero and negative sizes.
        if (!(ref.x > 0.0f) || !(ref.y > 0.0f)) return 1.0f;
        float m = std::clamp(root->matchWidthOrHeight, 0.0f, 1.0f);
        float lw = std::log2(screen.x / ref.x), lh = std::log2(screen.y / ref.y);
        // Blends the two ratios in log space: match 0 follows the width, 1 the height. A 3840x1080
        // screen on a 1920x1080 reference has ratios 2 and 1, so match 0.5 gives about 1.41. At
        // 1080x1920 the blend gives 1 and the cap below lowers it to 0.5625.
        f = std::exp2(lw + (lh - lw) * m);
        // A screen narrower than the reference (a phone held upright) keeps the
        // reference's whole width: the landscape layout, with room above and below.
        if (lw < lh) f = std::min(f, screen.x / ref.x);
    } else {
        f = root->scaleFactor;
    }
    // CanvasSize and ScreenToCanvas divide by this, so a zero, negative, tiny or non-finite factor
    // becomes 1.
    return std::isfinite(f) && f > 1e-4f ? f : 1.0f;
}

// Climbs past nested canvases to the topmost one, as ScaleFactor does; without an entity or a
// canvas above, it is this one.
Canvas* Canvas::RootCanvas() {
    Canvas* root = this;
    if (Entity* e = GetEntity())
        for (Entity* p = e->Parent(); p; p = p->Parent())
            if (auto* c = p->GetComponent<Canvas>()) root = c;
    return root;
}

bool Canvas::IsRootCanvas() const {
    Entity* e = GetEntity();
    if (!e) return true;
    for (Entity* p = e->Parent(); p; p = p->Parent())
        if (p->GetComponent<Canvas>()) return false;
    return true;
}

Modal* MakeModal(Entity& e) {
    if (auto* m = e.GetComponent<Modal>()) return m;
    return e.AddComponent<Modal>();
}

glm::vec2 Canvas::CanvasSize() const { return glm::vec2(ScreenSize()) / ScaleFactor(); }

glm::vec2 Canvas::ScreenToCanvas(glm::vec2 screen) const { return screen / ScaleFactor(); }
glm::vec2 Canvas::CanvasToScreen(glm::vec2 canvas) const { return canvas * ScaleFactor(); }

// Alphas multiply and flags must all agree: 0.5 inside 0.8 gives 0.4, and one non-interactable
// group turns the whole branch off.
GroupState GroupStateOf(const Entity& e) {
    GroupState s;
    for (const Entity* p = &e; p; p = p->Parent()) {
        bool stop = false;
        for (auto* g : p->GetComponents<CanvasGroup>()) {
            // A disabled group is passed over entirely, its ignoreParentGroups included.
            if (!g->Enabled()) continue;
            s.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
            s.interactable = s.interactable && g->interactable;
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
            if (g->ignoreParentGroups) stop = true;
        }
        // Checked after the inner loop, so the other groups on the same entity still count
        // whatever their order.
        if (stop) break;
    }
    return s;
}

}  // namespace engine::ui

// The field `scaleFactor` is the raw setting, used when not scaling with the screen; the method
// `ScaleFactor` returns the computed result.
ENGINE_TYPE(engine::ui::Canvas, "ui.Canvas") {
    using engine::ui::Canvas;
    type.Base<engine::Component>()
        .Field("sortOrder", &Canvas::sortOrder)
        .Field("scaleWithScreenSize", &Canvas::scaleWithScreenSize)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("scaleFactor", &Canvas::scaleFactor)
        .Field("aboveModals", &Canvas::aboveModals)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Method("ScaleFactor", &Canvas::ScaleFactor);
}

ENGINE_TYPE(engine::ui::CanvasGroup, "ui.CanvasGroup") {
    using engine::ui::CanvasGroup;
    type.Base<engine::Component>()
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups)
        .Method("SetAlpha", &CanvasGroup::SetAlpha);
}

ENGINE_TYPE(engine::ui::Modal, "ui.Modal") {
    type.Base<engine::Component>().Field("blocksPlayerInput", &engine::ui::Modal::blocksPlayerInput);
}
