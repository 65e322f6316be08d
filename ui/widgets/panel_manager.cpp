/*
 * Opens and closes registered panels and shows or hides one mask along with them. PanelManager
 * finds its panels at creation and keeps them in two maps, by object and by name; a request looks
 * the panel up, passes the work to its PanelOpenClose and then fades the mask. A panel takes its
 * appearance in InitUI, so before that step it is switched by plain activation.
 */
#include "ui/widgets/panel_manager.h"

#include "engine/log.h"
#include "engine/types.h"
#include "engine/ui/canvas.h"

namespace UI::PanelFrame {

void PanelOpenClose::InitUI() {
    appear = UI::FindAppearance(GetEntity());
}

void PanelOpenClose::OpenPanel() {
    engine::ui::MakeModal(*GetEntity());
    if (auto* a = appear.Get())
        a->Appear();
    else
        GetEntity()->SetActive(true);
}

void PanelOpenClose::ClosePanel() {
    if (auto* a = appear.Get())
        a->Disappear();
    else
        GetEntity()->SetActive(false);
}

void PanelManager::OnCreate() {
    // The appearance is looked up only here. If no mask is set at this point, fadeMaskAppear is
    // empty and the mask is switched by activation.
    if (auto* mask = fadeMask.Get()) fadeMaskAppear = UI::FindAppearance(mask->GetEntity());
    panelOpenCloses.clear();
    panelOpenClosesByName.clear();
    // The true argument takes in inactive objects, so panels that start hidden are registered as
    // well.
    for (PanelOpenClose* p : GetEntity()->GetComponentsInChildren<PanelOpenClose>(true)) {
        panelOpenCloses[p->GetEntity()] = p;
        // When two panels share a name, the later one wins the name entry; both can still be
        // reached through their objects.
        panelOpenClosesByName[p->GetEntity()->Name()] = p;
    }
}

// The pointer serves only as a key and is not dereferenced. A panel component destroyed since
// creation has an empty Ref, so it gives null just like an unknown object.
PanelOpenClose* PanelManager::Lookup(const engine::Entity* panel) const {
    auto it = panelOpenCloses.find(panel);
    return it == panelOpenCloses.end() ? nullptr : it->second.Get();
}

void PanelManager::Warn(const std::string& name) {
    engine::LogWarning("Panel " + name + " does not have a PanelOpenClose component.");
}

void PanelManager::OpenPanel(engine::Entity* panel) {
    PanelOpenClose* p = panel ? Lookup(panel) : nullptr;
    // The check comes before the sound, so an unknown panel is only logged. ClosePanel plays its
    // sound before the lookup and is heard in either case.
    if (!p) {
        Warn(panel ? panel->Name() : std::string("(none)"));
        return;
    }
    if (auto* s = openPanelAudio.Get()) s->Play();
    p->OpenPanel();
    FadeIn();
}

void PanelManager::ClosePanel(engine::Entity* panel) {
    if (auto* s = closePanelAudio.Get()) s->Play();
    PanelOpenClose* p = panel ? Lookup(panel) : nullptr;
    if (!p) {
        Warn(panel ? panel->Name() : std::string("(none)"));
        return;
    }
    p->ClosePanel();
    FadeOut();
}

void PanelManager::OpenPanelByName(const std::string& panelName) {
    // The name forms play no sound; otherwise they take the same steps as the pointer forms.
    auto it = panelOpenClosesByName.find(panelName);
    PanelOpenClose* p = it == panelOpenClosesByName.end() ? nullptr : it->second.Get();
    if (!p) {
        Warn(panelName);
        return;
    }
    p->OpenPanel();
    FadeIn();
}

void PanelManager::ClosePanelByName(const std::string& panelName) {
    auto it = panelOpenClosesByName.find(panelName);
    PanelOpenClose* p = it == panelOpenClosesByName.end() ? nullptr : it->second.Get();
    if (!p) {
        Warn(panelName);
        return;
    }
    p->ClosePanel();
    FadeOut();
}

void PanelManager::FadeIn() {
    if (auto* a = fadeMaskAppear.Get())
        a->Appear();
    else if (auto* mask = fadeMask.Get())
        mask->GetEntity()->SetActive(true);
}

void PanelManager::FadeOut() {
    auto* mask = fadeMask.Get();
    // A mask that is already off is left alone, so a close with no mask showing doesn't start a
    // disappearance.
    if (!mask || !mask->GetEntity()->ActiveSelf()) return;
    if (auto* a = fadeMaskAppear.Get())
        a->Disappear();
    else
        mask->GetEntity()->SetActive(false);
}

}  // namespace UI::PanelFrame

ENGINE_TYPE(UI::PanelFrame::PanelOpenClose, "UI.PanelFrame.PanelOpenClose") {
    type.Base<engine::Component>()
        .Method("OpenPanel", &UI::PanelFrame::PanelOpenClose::OpenPanel)
        .Method("ClosePanel", &UI::PanelFrame::PanelOpenClose::ClosePanel);
}

// The panel operations registered here are the name forms; the ones taking an object pointer are
// left to C++ callers.
ENGINE_TYPE(UI::PanelFrame::PanelManager, "UI.PanelFrame.PanelManager") {
    using M = UI::PanelFrame::PanelManager;
    type.Base<engine::Component>()
        .Field("fadeMask", &M::fadeMask)
        .Field("openPanelAudio", &M::openPanelAudio)
        .Field("closePanelAudio", &M::closePanelAudio)
        .Method("OpenPanelByName", &M::OpenPanelByName)
        .Method("ClosePanelByName", &M::ClosePanelByName)
        .Method("FadeIn", &M::FadeIn)
        .Method("FadeOut", &M::FadeOut);
}
