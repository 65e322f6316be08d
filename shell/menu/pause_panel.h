#pragma once
// UI::PausePanel: the pause panel of the mini-games (content/templates/pause.json).
//
// Shown (object enabled): after pauseDelay real seconds the game clock's time
// scale goes to 0. Resume(): time scale 1 at once, the appear group leaves, and
// pauseDelay real seconds later the panel closes: through its PanelAppear when
// set, then through a PopupWindow on its object when there is one; with neither,
// the panel's object is deactivated. QuitToMenu(): time scale 1, then back to
// the menu through the shared Menus::QuitToMenu.
//
// Hiding the panel by any route (its object deactivated or destroyed, the scene
// unloaded) stops a pending pause, and when this panel froze the clock it puts
// the time scale back to 1: the game never stays frozen behind a hidden panel.

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/controls.h"
#include "ui/appear/appear_many.h"
#include "ui/widgets/panel_appear.h"

namespace UI {

class PausePanel : public engine::Component {
  public:
    float pauseDelay = 0.5f;  // real seconds
    engine::Ref<engine::ui::Button> resumeButton;
    engine::Ref<engine::ui::Button> quitButton;
    engine::Ref<AppearMany> appearMany;
    engine::Ref<Panels::PanelAppear> panelAppear;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Resume();
    void QuitToMenu();

    // The pause routine is waiting (shown, clock still running).
    bool IsPausePending() const { return static_cast<bool>(pauseRoutine_); }
    // This panel has set the time scale to 0 and not given it back.
    bool HasPaused() const { return paused_; }

  private:
    void StopPendingPause();
    void Unfreeze();
    engine::Routine PauseLater();
    engine::Routine CloseLater();

    engine::RoutineHandle pauseRoutine_;
    bool paused_ = false;
};

}  // namespace UI
