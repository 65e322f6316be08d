/*
 * Applies the mask's opacity to a UI image, once at creation from the mask's current value and
 * then on each change the mask reports.
 */
#include "shell/scenes/fade_mask_view.h"

#include <algorithm>
#include <cmath>

#include "engine/entity.h"
#include "engine/types.h"

namespace Managers {

void FadeMaskImage::OnCreate() {
    // An image that is already set is kept.
    if (!image.Get() && GetEntity()) image.Reset(GetEntity()->GetComponent<engine::ui::Image>());
    if (auto* mask = GetEntity() ? GetEntity()->GetComponent<FadeMask>() : nullptr)
        ShowFadeAlpha(mask->Alpha());
}

void FadeMaskImage::ShowFadeAlpha(float alpha) {
    engine::ui::Image* img = image.Get();
    if (!img) return;
    const float a = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
    img->color.a = a;
    // Any alpha above 0 blocks presses, even 0.01; at exactly 0 the image is also disabled.
    img->raycastTarget = a > 0.0f;
    img->SetEnabled(a > 0.0f);
}

}  // namespace Managers

ENGINE_TYPE(Managers::FadeMaskImage, "Managers.FadeMaskImage") {
    type.Base<engine::Component>().Field("image", &Managers::FadeMaskImage::image);
}
