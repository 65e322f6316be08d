#pragma once
// UI start-up: the InitUI step of UI components.
//
// A UI root object carries an InitChildUI. When that component is created it
// calls InitUI once on every IUIInit component of its own object and of every
// object below it, inactive ones included, in hierarchy order (its own object
// first, then the children depth-first in sibling order). UI components do
// their wiring (taking their appearance, subscribing, building grids) in
// InitUI, so a panel that starts hidden is wired before it is ever shown.
//
// There is no guard per component: an exception thrown by one InitUI ends the
// walk (the engine's guard around the created call logs it). Nested roots are
// allowed: a component below two roots receives InitUI from each.

#include "engine/component.h"

namespace UI {

class IUIInit {
  public:
    virtual ~IUIInit() = default;
    virtual void InitUI() = 0;
};

// Registered as "UI.InitChildUI"; no settings.
class InitChildUI : public engine::Component {
  public:
    void OnCreate() override;
    // The walk itself (also usable from code on a tree built at run time).
    static void InitAll(engine::Entity& root);
};

}  // namespace UI
