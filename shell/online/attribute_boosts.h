#pragma once
// The potion and the ad double of the games whose value is a folded attribute
// (Attributes::AttributeValue): each adds one modifier to the attribute.
//
// AttributePotion<Derived, Data, Clock, Attribute, WriteSave> is a PotionTimer
// whose "SpeedPotionBuff" modifier (group Derived::kPotionGroup) carries
// Derived::kBuffPercent while potion time is left and 0 otherwise; the time is
// saved in Data::speedPotionRemain. The modifier follows the time at every
// counted online second (a grant takes effect at the next one).
//
// AttributeAdDouble<Derived, Data, Attribute> is the scene singleton of the
// rewarded-video double: "DoubleSpeedBuff" (group Derived::kDoubleGroup, +100 %),
// permanent for the save (Data::isDoubleSpeedValue), announced on
// OnDoubleSpeedValueChanged. DoublePanelBase<AdDouble> is its claim panel.
//
// Derived gives kValueType (the attribute name the modifiers are meant for).
//
// Choices made here:
// - The double's modifier joins the attribute once, however often the reward
//   arrives or the save loads: a second video callback keeps x2.
// - The double writes no save of its own; the scene's next save stores it,
//   unless Derived has SaveAfterVideo(): the video reward (GrantFromVideo) then
//   writes it at once.
// - The potion reads the online time it counts from out of the loaded record
//   (PotionTimer), so the clock may load before or after it.

#include <memory>

#include "bridge/ad_manager.h"
#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"
#include "engine/ui/controls.h"
#include "shell/online/potion_timer.h"
#include "ui/init/ui_init.h"
#include "ui/widgets/panel_appear.h"

namespace Online {

template <class Derived, class Data, class Clock, class Attribute, SaveWriter WriteSave>
class AttributePotion : public PotionTimer<Clock, WriteSave>,
                        public LoadSaveSystem::ISaveable<Data>,
                        public LoadSaveSystem::ILoadable<Data> {
  public:
    using Modifier = typename Attribute::Modifier;

    engine::Ref<Attribute> speedAttribute;
    std::shared_ptr<Modifier> potionBuff;  // created with the component

    void OnCreate() override {
        this->MarkNow();
        this->PublishRemaining();
        potionBuff = std::make_shared<Modifier>("SpeedPotionBuff", Derived::kValueType, Derived::kPotionGroup, 0.0f,
                                                Share(), 0.0f);
        if (Attribute* a = speedAttribute.Get()) a->AddBuff(potionBuff);
    }
    void OnDestroy() override {
        if (Attribute* a = speedAttribute.Get(); a && potionBuff) a->RemoveBuff(potionBuff);
    }

    void RefreshPotionBuff() override {
        if (potionBuff) potionBuff->additivePercents = Share();
    }
    // The modifier's share now: kBuffPercent while time is left.
    float Share() const { return this->potionRemainTime > 0 ? Derived::kBuffPercent : 0.0f; }

    Data Save(Data data) override {
        data.speedPotionRemain = this->potionRemainTime;
        return data;
    }
    void Load(const Data& data) override {
        this->LoadRemaining(data.speedPotionRemain, data.onlineTime);
        this->PublishRemaining();
    }

  protected:
    AttributePotion() = default;
};

template <class Derived, class Data, class Attribute>
class AttributeAdDouble : public core::SingletonMono<Derived>,
                          public LoadSaveSystem::ISaveable<Data>,
                          public LoadSaveSystem::ILoadable<Data> {
  public:
    using Modifier = typename Attribute::Modifier;

    engine::Ref<Attribute> speedAttribute;
    bool isDoubleSpeedValue = false;
    std::shared_ptr<Modifier> doubleSpeedBuff;  // created with the component
    events::Multicast<void(bool)> OnDoubleSpeedValueChanged;

    void OnCreate() override {
        core::SingletonMono<Derived>::OnCreate();
        if (this->IsDuplicate()) return;
        doubleSpeedBuff = std::make_shared<Modifier>("DoubleSpeedBuff", Derived::kValueType, Derived::kDoubleGroup,
                                                     0.0f, 1.0f, 0.0f);
    }
    void OnDestroy() override {
        if (Attribute* a = speedAttribute.Get(); a && added_) a->RemoveBuff(doubleSpeedBuff);
        added_ = false;
    }

    // The reward: the value doubles for good (the modifier joins once).
    void DoubleSpeedValue() {
        isDoubleSpeedValue = true;
        if (!added_ && doubleSpeedBuff) {
            if (Attribute* a = speedAttribute.Get()) {
                added_ = true;
                a->AddBuff(doubleSpeedBuff);
            } else {
                engine::LogWarningF("{}: no attribute set; the double changes nothing", this->ClassName());
            }
        }
        OnDoubleSpeedValueChanged.Invoke(true);
    }
    // The rewarded video's grant: DoubleSpeedValue, then Derived::SaveAfterVideo() when it has one.
    void GrantFromVideo() {
        DoubleSpeedValue();
        if constexpr (requires(Derived& d) { d.SaveAfterVideo(); }) static_cast<Derived*>(this)->SaveAfterVideo();
    }
    bool BuffAdded() const { return added_; }

    Data Save(Data data) override {
        data.isDoubleSpeedValue = isDoubleSpeedValue;
        return data;
    }
    void Load(const Data& data) override {
        isDoubleSpeedValue = data.isDoubleSpeedValue;
        if (isDoubleSpeedValue) DoubleSpeedValue();
        OnDoubleSpeedValueChanged.Invoke(isDoubleSpeedValue);
    }

  protected:
    AttributeAdDouble() = default;

  private:
    bool added_ = false;
};

// The claim panel of an AttributeAdDouble: a rewarded video doubles the value;
// the claim button and its views follow the double's state.
template <class AdDouble>
class DoublePanelBase : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<Panels::PanelAppear> panelAppear;
    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::Entity> canClaimObject;
    engine::Ref<engine::Entity> claimedObject;

    void InitUI() override {
        if (AdDouble* d = AdDouble::Instance(); d && !listened_.Get()) {
            listened_ = d;
            d->OnDoubleSpeedValueChanged.Add(this, &DoublePanelBase::SetClaimedState);
            SetClaimedState(d->isDoubleSpeedValue);
        }
        if (engine::ui::Button* b = button.Get(); b && !listener_) {
            listener_ = b->onClick.AddListener([] {
                AdManager* ads = AdManager::Instance();
                if (!ads) return;
                ads->ShowVideo([] {
                    if (AdDouble* d = AdDouble::Instance()) d->GrantFromVideo();
                });
            });
        }
    }
    void OnDestroy() override {
        if (AdDouble* d = listened_.Get()) d->OnDoubleSpeedValueChanged.Remove(this, &DoublePanelBase::SetClaimedState);
        listened_ = {};
        if (engine::ui::Button* b = button.Get(); b && listener_) b->onClick.RemoveListener(listener_);
        listener_ = 0;
    }

    void SetClaimedState(bool claimed) {
        if (engine::ui::Button* b = button.Get()) b->SetInteractable(!claimed);
        if (engine::Entity* e = canClaimObject.Get()) {
            e->SetActive(!claimed);
            if (auto* b = e->template GetComponentInParent<engine::ui::Button>(true)) b->SetInteractable(!claimed);
        }
        if (engine::Entity* e = claimedObject.Get()) e->SetActive(claimed);
    }
    void ShowPanel() {
        if (Panels::PanelAppear* a = panelAppear.Get()) a->OpenPanel(GetEntity());
    }
    void ClosePanel() {
        if (Panels::PanelAppear* a = panelAppear.Get()) a->ClosePanel(GetEntity());
    }

  private:
    engine::Ref<AdDouble> listened_;
    int listener_ = 0;
};

}  // namespace Online
