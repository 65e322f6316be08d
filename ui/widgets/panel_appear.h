#pragma once
// Panels::PanelAppear: opens and closes the panels below one root object,
// with a named sound (Tools::AudioManager) for opening and one for closing;
// an empty name plays nothing. Registered as "Panels.PanelAppear".
//
//   OpenPanel(panel): sound, root active, the panel's IAppearance Appear (or
//     the panel activated).
//   ClosePanel(panel): sound, Disappear (or the panel deactivated), then the
//     root is deactivated after the appearance's duration + 0.05 s of game
//     time and one more frame (just one frame without an appearance).
//   The name overloads find a child of panelRoot ("A/B" reaches deeper); an
//     unknown name logs "PanelAppear: No panel named <name> found under
//     panelRoot." after the sound and does nothing else.
//
// A panel opened again before a pending root deactivation is due keeps the
// root: an open cancels the root deactivations of earlier closes.

#include <string>

#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"

namespace Panels {

class PanelAppear : public engine::Component {
  public:
    engine::Ref<engine::Entity> panelRoot;
    std::string openPanelAudio;
    std::string closePanelAudio;

    void OpenPanel(engine::Entity* panel);
    void OpenPanel(const std::string& panelName);
    void ClosePanel(engine::Entity* panel);
    void ClosePanel(const std::string& panelName);
    void PlayAudio(const std::string& audioName);

  private:
    engine::Entity* FindPanel(const std::string& panelName);
    void Open(engine::Entity* panel);
    void Close(engine::Entity* panel);
    engine::Routine DeactivateRootLater(float wait, unsigned generation);

    unsigned openGeneration_ = 0;  // bumped by every open
};

}  // namespace Panels
