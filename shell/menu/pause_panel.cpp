/*
 * Freezes the game clock shortly after the panel appears and releases it on resume, quit or hide.
 * pauseRoutine_ marks the wait before the freeze, and paused_ marks a freeze this panel still
 * owns. Resume, QuitToMenu and OnDisable cancel the wait before they touch the time scale, so no
 * late freeze can follow them.
 */
#include "shell/menu/pause_panel.h"

#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"
#include "shell/menu/menu.h"
#include "ui/binding/click.h"
#include "ui/window/window.h"

namespace UI {

void PausePanel::OnCreate() {
    if (auto* b = resumeButton.Get())
        BindClick(b, this, &PausePanel::Resume);
    if (auto* b = quitButton.Get())
        BindClick(b, this, &PausePanel::QuitToMenu);
}

void PausePanel::OnEnable() {
    StopPendingPause();
    pauseRoutine_ = StartRoutine(PauseLater());
}

void PausePanel::OnDisable() {
    StopPendingPause();
    Unfreeze();
}

void PausePanel::OnDestroy() {
    // Does nothing when OnDisable has already cleared paused_.
    Unfreeze();
}

void PausePanel::StopPendingPause() {
    if (pauseRoutine_) StopRoutine(pauseRoutine_);
    pauseRoutine_ = {};
}

void PausePanel::Unfreeze() {
    // A scale of 0 set elsewhere while this panel was still waiting is left alone.
    if (!paused_) return;
    paused_ = false;
    // Only give back what this panel took: someone may have changed it since.
    if (engine::Time().timeScale == 0.0f) engine::Time().timeScale = 1.0f;
}

engine::Routine PausePanel::PauseLater() {
    co_await engine::WaitRealSeconds(pauseDelay);
    // The wait is over, so the handle is cleared: IsPausePending turns false and StopPendingPause
    // has nothing to stop.
    pauseRoutine_ = {};
    engine::Time().timeScale = 0.0f;
    paused_ = true;
}

void PausePanel::Resume() {
    StopPendingPause();
    // Giving up ownership here makes the Unfreeze in a later OnDisable a no-op.
    paused_ = false;
    engine::Time().timeScale = 1.0f;
    if (auto* group = appearMany.Get()) group->Disappear();
    if (GetEntity() && GetEntity()->ActiveInHierarchy()) StartRoutine(CloseLater());
}

engine::Routine PausePanel::CloseLater() {
    co_await engine::WaitRealSeconds(pauseDelay);
    engine::Entity* self = GetEntity();
    bool closed = false;
    if (auto* panels = panelAppear.Get()) {
        panels->ClosePanel(self);
        closed = true;
    }
    // Runs even after ClosePanel; closed only rules out the SetActive fallback.
    if (auto* window = self->GetComponent<UIFrame::PopupWindow>()) {
        window->Close();
        closed = true;
    }
    if (!closed) self->SetActive(false);
}

void PausePanel::QuitToMenu() {
    StopPendingPause();
    paused_ = false;
    // Restored before the lookup, so the clock runs even when there is no QuitToMenu instance.
    engine::Time().timeScale = 1.0f;
    if (auto* quit = Menus::QuitToMenu::Instance()) quit->QuitToMenuScene();
}

}  // namespace UI

ENGINE_TYPE(UI::PausePanel, "UI.PausePanel") {
    using P = UI::PausePanel;
    type.Base<engine::Component>()
        .Field("pauseDelay", &P::pauseDelay)
        .Field("resumeButton", &P::resumeButton)
        .Field("quitButton", &P::quitButton)
        .Field("appearMany", &P::appearMany)
        .Field("panelAppear", &P::panelAppear)
        .Method("Resume", &P::Resume)
        .Method("QuitToMenu", &P::QuitToMenu);
}
