#pragma once
// PrivacyPanel: the privacy policy, either as the consent dialog of the splash
// (`health` set: buttons "Agree" and "DisAgree") or as a plain viewer with a
// "Close" button. The buttons are children (at any depth) of `panel`, the
// window that scales in and out.

#include <string>

#include "engine/component.h"
#include "engine/entity.h"
#include "engine/ui/graphic.h"

class PrivacyPanel : public engine::Component {
  public:
    engine::Ref<engine::Entity> health;  // the splash; empty for a plain viewer
    engine::Ref<engine::Entity> panel;
    engine::Ref<engine::ui::Text> privacyText;

    void OnCreate() override;

    // Scales the panel in (0 -> 1 over 0.2 s, back-out) after activating this object.
    void ShowPrivacy();
    // Scales the panel out (0.1 s, back-in), then deactivates this object.
    void ClosePrivacy();
    // Stores consent; in consent mode the splash then moves on.
    void Agree();
    // The host quits the app.
    void DisAgree();

    // The whole policy text with the operator's company and e-mail line.
    static std::string PolicyText();

    static constexpr float kShowSeconds = 0.2f;
    static constexpr float kCloseSeconds = 0.1f;
};
