/*
 * Keeps the mask's opacity within 0..1 and pushes it to the view components on the same object.
 */
#include "shell/scenes/fade_mask.h"

#include <algorithm>
#include <cmath>

#include "engine/entity.h"
#include "engine/types.h"

namespace Managers {

void FadeMask::SetAlpha(float value) {
    // NaN is caught first because clamp's comparisons can't bring it into range; 1.7 becomes 1 and
    // NaN becomes 0.
    alpha = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    Present();
}

// Shows the views the starting alpha even if SetAlpha is never called.
void FadeMask::OnStart() { Present(); }

void FadeMask::Present() {
    if (engine::Entity* e = GetEntity())
        for (IFadeMaskView* view : e->GetComponents<IFadeMaskView>()) view->ShowFadeAlpha(alpha);
}

}  // namespace Managers

ENGINE_TYPE(Managers::FadeMask, "Managers.FadeMask") {
    type.Base<engine::Component>().Field("alpha", &Managers::FadeMask::alpha);
}
