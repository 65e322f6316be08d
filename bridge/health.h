#pragma once
// Health: the start-up splash (build index 0). It fills the legal lines from
// the settings, shows the age badge of AdManager::AgeLimit and moves on to the
// scene at build index 1 - but only once the player has given privacy consent
// (preferences "YinSi" == 1). Without consent it shows the privacy panel and
// waits; agreeing stores consent and moves on 2 s later, refusing asks the host
// to quit.
//
// Objects under the splash object: "splansh/著作权人" and "splansh/登记号"
// (texts: legal lines 1 and 2), "splansh/适龄" (age badges, one child per age
// named by the number), optionally "splansh/健康忠告" (a text for the further
// legal lines).

#include "engine/component.h"
#include "engine/entity.h"

class Health : public engine::Component {
  public:
    // The object that carries the PrivacyPanel.
    engine::Ref<engine::Entity> privacyPanel;

    void OnCreate() override;

    // Loads the scene at build index 1 (once).
    void Next();
    // With consent: closes the panel and moves on after 2 s; without: shows the panel.
    void CheckYinSi();
    // The player refuses: the host quits the app.
    void Refuse();

    // Preferences "YinSi" == 1.
    static bool HasConsent();

    static constexpr float kNextDelaySeconds = 2.0f;

  private:
    bool FillSplash();
    bool nextRequested_ = false;
    bool nextScheduled_ = false;
};
