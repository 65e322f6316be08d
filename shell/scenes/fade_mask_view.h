#pragma once
// Managers::FadeMaskImage: draws the fade mask with a full-screen image of the
// UI toolkit. Put it on the FadeMask's object with a ui.Canvas (a high
// sortOrder, so it covers every other canvas), a stretched ui.RectTransform and
// a ui.Image; `image` defaults to the image on the same object. The image's
// alpha follows the mask, and it takes pointer presses only while the mask is
// not fully clear (no taps through a fade).

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "shell/scenes/fade_mask.h"

namespace Managers {

class FadeMaskImage : public engine::Component, public IFadeMaskView {
  public:
    engine::Ref<engine::ui::Image> image;

    void OnCreate() override;
    void ShowFadeAlpha(float alpha) override;
};

}  // namespace Managers
