/*
 * Turns a value into a fill amount and an icon position. UpdateBar finds the fill's edge in the
 * fill's own rectangle, converts it to canvas space, and converts the remaining distance into the
 * icon parent's space. CacheReferences supplies the two rectangles and is repeated from UpdateBar
 * when one is empty.
 */
#include "shell/generals/icon_bar.h"

#include <algorithm>
#include <cmath>

#include "engine/entity.h"
#include "engine/types.h"

namespace Generals {

void IconBar::CacheReferences() {
    auto rectOf = [](engine::ui::Image* image) -> engine::ui::RectTransform* {
        return image && image->GetEntity() ? image->GetEntity()->GetComponent<engine::ui::RectTransform>()
                                           : nullptr;
    };
    fillRect.Reset(rectOf(barFill.Get()));
    iconRect.Reset(rectOf(barIcon.Get()));
}

void IconBar::UpdateBar(float value) {
    // clamp would let NaN through, as its comparisons with NaN are false.
    const float v = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    engine::ui::Image* fill = barFill.Get();
    if (fill) fill->SetFillAmount(v);
    if (!barIcon.Get()) return;
    if (!fill) return;
    if (!fillRect.Get() || !iconRect.Get()) CacheReferences();
    engine::ui::RectTransform* fr = fillRect.Get();
    engine::ui::RectTransform* ir = iconRect.Get();
    if (!fr || !ir) return;
    // _lastValue starts at -1, outside the clamped range, so the first value always gets a layout.
    if (std::abs(v - _lastValue) < 1e-6f) return;
    _lastValue = v;

    // The edge of the fill in its own rectangle.
    const glm::vec4 r = fr->Rect();
    const float xMin = r.x, xMax = r.x + r.z, yMin = r.y, yMax = r.y + r.w;
    glm::vec2 edge((xMin + xMax) * 0.5f, (yMin + yMax) * 0.5f);
    switch (fill->fillMethod) {
        case engine::ui::FillMethod::Horizontal: {
            // For x from -100 to 100 and v = 0.25, the edge is at -50, or at 50 with origin 1.
            const float t = fill->fillOrigin == 1 ? 1.0f - v : v;
            edge.x = xMin + t * (xMax - xMin);
            break;
        }
        case engine::ui::FillMethod::Vertical: {
            const float t = fill->fillOrigin == 1 ? 1.0f - v : v;
            edge.y = yMin + t * (yMax - yMin);
            break;
        }
        default:
            edge.x = xMin + v * (xMax - xMin);
            break;
    }
    const glm::vec2 edgeCanvas = fr->LocalToCanvas().Apply(edge);

    // Move the icon so that its centre (not its pivot) lies on the edge.
    const glm::vec2 size = ir->Size();
    // A 20 by 20 icon with pivot (0, 0.5) has its centre 10 to the right of the pivot, before
    // scaling to the canvas.
    const glm::vec2 pivotToCentre = ir->LocalToCanvas().ApplyVector(size * (glm::vec2(0.5f) - ir->pivot));
    const glm::vec2 pivotNow = ir->LocalToCanvas().Apply(glm::vec2(0.0f));
    glm::vec2 pmin, pmax;
    engine::ui::Affine2 parentToCanvas;
    if (!ir->ParentRect(pmin, pmax, parentToCanvas)) return;
    // A parent transform that cannot be inverted leaves the icon where it is.
    auto inverse = parentToCanvas.Inverse();
    if (!inverse) return;
    // Adding the difference, instead of setting a position, keeps this independent of the icon's
    // anchors.
    ir->anchoredPosition += inverse->ApplyVector(edgeCanvas - pivotToCentre - pivotNow);
}

}  // namespace Generals

ENGINE_TYPE(Generals::IconBar, "Generals.IconBar") {
    type.Base<engine::Component>()
        .Field("barFill", &Generals::IconBar::barFill)
        .Field("barIcon", &Generals::IconBar::barIcon)
        .Method("UpdateBar", &Generals::IconBar::UpdateBar)
        .Method("CacheReferences", &Generals::IconBar::CacheReferences);
}
