/*
 * Reads and writes an element's place in canvas units where its RectTransform has a parent rect,
 * and falls back to the world position otherwise.
 */
#include "ui/widgets/ui_points.h"

#include "engine/ui/rect_transform.h"

namespace UI {

glm::vec3 ElementPoint(const engine::Entity& e) {
    if (auto* rt = e.GetComponent<engine::ui::RectTransform>()) {
        glm::vec2 min, max;
        engine::ui::Affine2 toCanvas;
        if (rt->ParentRect(min, max, toCanvas)) return {rt->LocalToCanvas().Apply({0.0f, 0.0f}), 0.0f};
    }
    return e.GetTransform().Position();
}

void SetElementPoint(engine::Entity& e, glm::vec3 p) {
    if (auto* rt = e.GetComponent<engine::ui::RectTransform>()) {
        glm::vec2 min, max;
        engine::ui::Affine2 parentToCanvas;
        if (rt->ParentRect(min, max, parentToCanvas)) {
            if (auto inv = parentToCanvas.Inverse()) {
                glm::vec2 now = rt->LocalToCanvas().Apply({0.0f, 0.0f});
                // The offset goes back through the parent's inverse as a vector, without
                // translation: under a parent scaled by 2, a canvas move of 10 adds 5.
                rt->anchoredPosition += inv->ApplyVector(glm::vec2(p) - now);
            }
            return;
        }
    }
    e.GetTransform().SetPosition(p);
}

}  // namespace UI
