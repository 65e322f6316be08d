#pragma once
// Generals::IconBar: a filled bar with an icon kept centred on the fill's edge
// (a dig bar). UpdateBar(v) clamps v to 0..1, sets the fill amount and, when the
// value changed since the last layout, moves the icon onto the edge: along x
// for a horizontal fill (from the right when fillOrigin is 1), along y for a
// vertical one (from the top when fillOrigin is 1), along x for other fills.
// Without a fill or an icon it sets what exists.

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "ui/init/ui_init.h"

namespace Generals {

class IconBar : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<engine::ui::Image> barFill;
    engine::Ref<engine::ui::Image> barIcon;
    engine::Ref<engine::ui::RectTransform> fillRect;
    engine::Ref<engine::ui::RectTransform> iconRect;
    float _lastValue = -1.0f;

    void InitUI() override { CacheReferences(); }
    void OnCreate() override { CacheReferences(); }

    void UpdateBar(float value);
    void CacheReferences();
};

}  // namespace Generals
