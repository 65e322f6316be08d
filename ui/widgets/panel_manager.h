#pragma once
// UI::PanelFrame::PanelManager switches the PanelOpenClose panels below it and
// fades a shared mask in behind an open panel. Its maps are built once, at its
// creation (panels added later are not registered). A panel it doesn't know
// logs "Panel <name> does not have a PanelOpenClose component.".
// Registered as "UI.PanelFrame.PanelManager" and "UI.PanelFrame.PanelOpenClose".

#include <map>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/component.h"
#include "engine/ui/graphic.h"
#include "ui/appear/appearance.h"
#include "ui/init/ui_init.h"

namespace UI::PanelFrame {

// One panel of a PanelManager: shown and hidden through the appearance on its
// own object (taken in InitUI), else by activation. Subclasses override the
// three operations; an overriding InitUI calls the base first.
class PanelOpenClose : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<UI::IAppearance> appear;

    void InitUI() override;
    virtual void OpenPanel();
    virtual void ClosePanel();
};

class PanelManager : public engine::Component {
  public:
    engine::Ref<engine::ui::Image> fadeMask;
    engine::Ref<UI::IAppearance> fadeMaskAppear;  // taken at creation
    std::map<const engine::Entity*, engine::Ref<PanelOpenClose>> panelOpenCloses;
    std::map<std::string, engine::Ref<PanelOpenClose>> panelOpenClosesByName;
    engine::Ref<engine::AudioSource> openPanelAudio;
    engine::Ref<engine::AudioSource> closePanelAudio;

    void OnCreate() override;

    void OpenPanel(engine::Entity* panel);
    void ClosePanel(engine::Entity* panel);
    void OpenPanelByName(const std::string& panelName);
    void ClosePanelByName(const std::string& panelName);
    void FadeIn();
    void FadeOut();

  private:
    PanelOpenClose* Lookup(const engine::Entity* panel) const;
    static void Warn(const std::string& name);
};

}  // namespace UI::PanelFrame
