/*
 * Holds the game on the splash until its required objects are found and consent is stored.
 * OnCreate fills the splash first, then goes straight to Next or, without consent, through
 * CheckYinSi to the PrivacyPanel. The panel's Agree stores the answer and calls CheckYinSi again,
 * which now takes its other branch and schedules Next. Two flags keep the delayed call and the
 * scene load from starting twice.
 */
#include "bridge/health.h"

#include <string>

#include "bridge/ad_manager.h"
#include "bridge/privacy_panel.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/storage/preferences.h"
#include "engine/types.h"
#include "engine/ui/graphic.h"
#include "engine/world.h"

ENGINE_TYPE(Health, "Health") {
    type.Base<engine::Component>()
        .Field("privacyPanel", &Health::privacyPanel)
        .Method("Next", &Health::Next)
        .Method("CheckYinSi", &Health::CheckYinSi)
        .Method("Refuse", &Health::Refuse);
}

bool Health::HasConsent() {
    return engine::Preferences::Default().GetInt("YinSi", 0) == 1;
}

// Returns false at the first missing required object, which makes OnCreate stop on the splash. The
// advice text is optional and is skipped silently.
bool Health::FillSplash() {
    engine::Entity* self = GetEntity();
    const std::vector<std::string> lines = engine::Settings::LegalLines();
    auto text = [&](const char* path) -> engine::ui::Text* {
        engine::Entity* e = self->FindChild(path);
        auto* t = e ? e->GetComponent<engine::ui::Text>() : nullptr;
        if (!t) engine::LogError(std::string("Health: no text at '") + path + "' under the splash");
        return t;
    };
    auto* owner = text("splansh/著作权人");
    if (!owner) return false;
    auto* number = text("splansh/登记号");
    if (!number) return false;
    // Too few legal lines blank a text instead of failing.
    owner->SetText(lines.size() > 0 ? lines[0] : std::string());
    number->SetText(lines.size() > 1 ? lines[1] : std::string());
    if (engine::Entity* advice = self->FindChild("splansh/健康忠告")) {
        if (auto* t = advice->GetComponent<engine::ui::Text>()) {
            std::string rest;
            // Joins the lines from the third on: four lines give lines[2], a line break, then
            // lines[3].
            for (std::size_t i = 2; i < lines.size(); ++i) rest += (rest.empty() ? "" : "\n") + lines[i];
            t->SetText(rest);
        }
    }

    engine::Entity* badges = self->FindChild("splansh/适龄");
    if (!badges) {
        engine::LogError("Health: no age badges at 'splansh/适龄' under the splash");
        return false;
    }
    engine::Entity* badge = badges->FindChild(std::to_string(AdManager::AgeLimit));
    if (!badge) {
        engine::LogError("Health: no age badge '" + std::to_string(AdManager::AgeLimit) + "'");
        return false;
    }
    badge->SetActive(true);
    // Checked here so that OnCreate can use privacyPanel without testing it again.
    if (!privacyPanel.Get() || !privacyPanel->GetComponent<PrivacyPanel>()) {
        engine::LogError("Health: privacyPanel is not set or has no PrivacyPanel");
        return false;
    }
    return true;
}

void Health::OnCreate() {
    if (!FillSplash()) return;
    // Consent is only ever stored by the player's own answer; until it exists
    // the game stays on the splash.
    if (HasConsent()) {
        if (auto* p = privacyPanel->GetComponent<PrivacyPanel>()) p->GetEntity()->SetActive(false);
        Next();
        return;
    }
    CheckYinSi();
}

void Health::CheckYinSi() {
    auto* panel = privacyPanel.Get() ? privacyPanel->GetComponent<PrivacyPanel>() : nullptr;
    if (HasConsent()) {
        if (panel && panel->GetEntity()->ActiveSelf()) panel->ClosePrivacy();
        // A second agreement, or one after the load was requested, must not queue another Next.
        if (!nextScheduled_ && !nextRequested_) {
            nextScheduled_ = true;
            Invoke("Next", kNextDelaySeconds);
        }
        return;
    }
    if (!panel) {
        engine::LogError("Health: privacyPanel is not set or has no PrivacyPanel");
        return;
    }
    panel->GetEntity()->SetActive(true);
    panel->ShowPrivacy();
}

void Health::Next() {
    if (nextRequested_) return;
    // Next is also registered as a callable method, so it checks consent itself.
    if (!HasConsent()) {
        engine::LogWarning("Health: no privacy consent yet; staying on the splash");
        return;
    }
    engine::World* w = GetWorld();
    if (!w) return;
    // A refused load leaves the flag false, so a later call can try again.
    nextRequested_ = w->LoadScene(1);
}

void Health::Refuse() {
    if (auto* b = AdManager::Instance()) b->Quit();
}
