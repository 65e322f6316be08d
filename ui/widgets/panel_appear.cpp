/*
 * Shows and hides panels under a shared root, which is hidden only after a closing panel has had
 * time to disappear. The pointer and name forms play their sound and then meet in Open or Close.
 * Close passes the current openGeneration_ to a routine, and Open raises that counter, which makes
 * older routines leave the root alone.
 */
#include "ui/widgets/panel_appear.h"

#include "core/tools/audio_manager.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/ui/canvas.h"
#include "ui/appear/appearance.h"

namespace Panels {

void PanelAppear::PlayAudio(const std::string& audioName) {
    if (audioName.empty()) return;
    if (auto* audio = Tools::AudioManager::Instance()) audio->PlayAudio(audioName);
}

engine::Entity* PanelAppear::FindPanel(const std::string& panelName) {
    engine::Entity* root = panelRoot.Get();
    engine::Entity* panel = root ? root->FindChild(panelName) : nullptr;
    // A missing root is reported in the same way as an unknown name.
    if (!panel) engine::LogError("PanelAppear: No panel named " + panelName + " found under panelRoot.");
    return panel;
}

void PanelAppear::OpenPanel(engine::Entity* panel) {
    PlayAudio(openPanelAudio);
    Open(panel);
}

void PanelAppear::OpenPanel(const std::string& panelName) {
    PlayAudio(openPanelAudio);
    if (engine::Entity* panel = FindPanel(panelName)) Open(panel);
}

void PanelAppear::ClosePanel(engine::Entity* panel) {
    PlayAudio(closePanelAudio);
    Close(panel);
}

void PanelAppear::ClosePanel(const std::string& panelName) {
    PlayAudio(closePanelAudio);
    if (engine::Entity* panel = FindPanel(panelName)) Close(panel);
}

void PanelAppear::Open(engine::Entity* panel) {
    // A close still waiting to hide the root must not hide this open panel.
    ++openGeneration_;
    // This comes before the null check, so opening a null panel still shows the root and cancels
    // pending hides.
    if (auto* root = panelRoot.Get()) root->SetActive(true);
    if (!panel) return;
    engine::ui::MakeModal(*panel);
    if (UI::IAppearance* a = UI::FindAppearance(panel))
        a->Appear();
    else
        panel->SetActive(true);
}

// The appearance is looked up once, as it decides both how the panel is hidden and how long the
// root waits. A null panel skips the first part, but the root is still hidden.
void PanelAppear::Close(engine::Entity* panel) {
    UI::IAppearance* a = panel ? UI::FindAppearance(panel) : nullptr;
    if (a)
        a->Disappear();
    else if (panel)
        panel->SetActive(false);
    // An appearance of 0.3 s gives a wait of 0.35 s. The negative value tells the routine to skip
    // the timed wait.
    float wait = a ? a->GetAppearDuration() + 0.05f : -1.0f;
    if (!GetEntity()->ActiveInHierarchy()) {
        // No routine can run here: hide the root now.
        if (auto* root = panelRoot.Get()) root->SetActive(false);
        return;
    }
    StartRoutine(DeactivateRootLater(wait, openGeneration_));
}

engine::Routine PanelAppear::DeactivateRootLater(float wait, unsigned generation) {
    if (wait >= 0.0f) co_await engine::WaitSeconds(wait);
    co_await engine::NextFrame();
    // A close at generation 3 starts its routine with 3; an open during the wait makes the counter
    // 4, so the routine ends without touching the root.
    if (generation != openGeneration_) co_return;  // opened again since
    if (auto* root = panelRoot.Get()) root->SetActive(false);
}

}  // namespace Panels

// OpenPanel and ClosePanel are overloaded, so a cast has to pick which one is registered: here the
// forms that take a name.
ENGINE_TYPE(Panels::PanelAppear, "Panels.PanelAppear") {
    type.Base<engine::Component>()
        .Field("panelRoot", &Panels::PanelAppear::panelRoot)
        .Field("openPanelAudio", &Panels::PanelAppear::openPanelAudio)
        .Field("closePanelAudio", &Panels::PanelAppear::closePanelAudio)
        .Method("OpenPanel", static_cast<void (Panels::PanelAppear::*)(const std::string&)>(
                                 &Panels::PanelAppear::OpenPanel))
        .Method("ClosePanel", static_cast<void (Panels::PanelAppear::*)(const std::string&)>(
                                  &Panels::PanelAppear::ClosePanel))
        .Method("PlayAudio", &Panels::PanelAppear::PlayAudio);
}
