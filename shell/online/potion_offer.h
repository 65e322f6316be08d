#pragma once
// The rewarded-video offers of potion time shared by the games.
//
// PotionOfferBase<Derived, Potion> holds the offer's button, the reward
// picture and the reward display: a click shows a rewarded video
// (AdManager::ShowVideo), and a watched video calls Derived::OnVideoWatched().
// GrantPotionTime() gives the time to the offer's potion, taking the scene's
// potion first when the offer's is not set (a slot built from a template can't
// refer to it); ShowPotionReward() plays the reward display with the game's text.
//
// ClaimPotionOffer<Derived, Potion> is the money-potion offer of a panel:
// `claimTime` seconds of `moneyPotion`, then the panel closes and the reward
// shows Derived::kPotionText. Each game derives its named classes and
// registers the fields with ENGINE_TYPE.

#include "bridge/ad_manager.h"
#include "engine/asset.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/world.h"
#include "ui/widgets/panel_appear.h"
#include "ui/widgets/reward_display.h"

namespace Online {

template <class Derived, class Potion>
class PotionOfferBase : public engine::Component {
  public:
    engine::Ref<engine::ui::Button> button;
    engine::AssetRef<engine::ui::Sprite> potionIcon;
    engine::Ref<::DisplayAnimation> displayAnimation;

    void OnCreate() override {
        if (engine::ui::Button* b = button.Get()) {
            engine::Ref<Derived> self(Self());
            b->onClick.AddListener([self] {
                if (Derived* s = self.Get()) s->AD();
            });
        }
    }

    void AD() {
        AdManager* ads = AdManager::Instance();
        if (!ads) return;
        engine::Ref<Derived> self(Self());
        ads->ShowVideo([self] {
            if (Derived* s = self.Get()) s->OnVideoWatched();
        });
    }

  protected:
    PotionOfferBase() = default;

    void GrantPotionTime(engine::Ref<Potion>& potion, int seconds) {
        if (!potion.Get())
            if (engine::World* w = GetWorld()) potion = w->template FindObjectOfType<Potion>();
        if (Potion* p = potion.Get()) p->GetPotion(seconds);
    }

    void ShowPotionReward(const char* message) {
        ::DisplayAnimation* d = displayAnimation.Get();
        if (!d) return;
        if (engine::ui::Text* t = d->text.Get()) t->text = message;
        d->currentIcon = potionIcon;
        d->PlayAnimation();
    }

  private:
    Derived* Self() { return static_cast<Derived*>(this); }
};

template <class Derived, class Potion>
class ClaimPotionOffer : public PotionOfferBase<Derived, Potion> {
  public:
    engine::Ref<Potion> moneyPotion;
    int claimTime = 600;
    engine::Ref<Panels::PanelAppear> panelAppear;
    engine::Ref<engine::Entity> panel;

    void GetMonePotion() {
        this->GrantPotionTime(moneyPotion, claimTime);
        if (Panels::PanelAppear* a = panelAppear.Get())
            if (engine::Entity* p = panel.Get()) a->ClosePanel(p);
        this->ShowPotionReward(Derived::kPotionText);
    }
    void OnVideoWatched() { GetMonePotion(); }

  protected:
    ClaimPotionOffer() = default;
};

}  // namespace Online
