#pragma once
// The trophy count ("奖杯"), its HUD counter, the one-time trophy pick-ups and
// the video trophy panel as class templates, for the games that pay in
// trophies (run, strength):
//
//   CupManagerBase<Derived, Data, WriteSave>  the count in Data::cups; every change
//                                             raises onCupCountChanged and saves
//   CupNumberBase<Manager>                    the HUD counter
//   OneTimePickUpBase<Derived, Registry>      a pick-up recorded by id in a
//                                             OneTimeRegistry, shown while not collected
//   OneTimeCupBase<Derived, Registry>         a trophy pick-up (cupAmount, needTeleportPlayer);
//                                             Derived gives Collect and Collect_Save
//   AdCupPanelBase<Derived, Cups, Prompt>     trophies for a video: Derived gives
//                                             `int GetCupRewardAmount() const`
//   ShowPanel / HidePanel                     a panel through its PanelAppear, else (de)activated
//   Cup*Fields(type)                          their registered fields, for ENGINE_TYPE
//
// Choices made here: the count saturates at 2,147,483,647 instead of wrapping;
// RemoveCup keeps it at 0 or more; a stored count below 0 loads as 0 with one
// warning naming `Derived::kLogName`. A pick-up whose owner is destroyed keeps
// its record in the registry (see one_time.h).

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "bridge/ad_manager.h"
#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "core/tools/number_type.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/types.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "games/run/run_types.h"
#include "ui/binding/click.h"
#include "ui/init/ui_init.h"
#include "ui/widgets/panel_appear.h"

namespace Runs {

inline constexpr const char* kCupsTooFew = "奖杯不足";
inline constexpr const char* kCupsClaimed = "成功领取奖杯x";

// Shows a text for some seconds on the scene's prompt (each game's Show*Prompt).
using PromptFn = bool (*)(const engine::Component& from, const std::string& text, float seconds);

// Opens `panel` through `appear` when there is one, else activates it.
inline void ShowPanel(const engine::Ref<Panels::PanelAppear>& appear, engine::Entity* panel) {
    if (!panel) return;
    if (Panels::PanelAppear* a = appear.Get())
        a->OpenPanel(panel);
    else
        panel->SetActive(true);
}

// Closes `panel` through `appear` when there is one, else deactivates it.
inline void HidePanel(const engine::Ref<Panels::PanelAppear>& appear, engine::Entity* panel) {
    if (!panel) return;
    if (Panels::PanelAppear* a = appear.Get())
        a->ClosePanel(panel);
    else
        panel->SetActive(false);
}

// ---- the count ------------------------------------------------------------------------

template <class Derived, class Data, void (*WriteSave)(const char*)>
class CupManagerBase : public core::SingletonMono<Derived>,
                       public LoadSaveSystem::ISaveable<Data>,
                       public LoadSaveSystem::ILoadable<Data> {
  public:
    int cupCount = 0;
    events::Multicast<void(int)> onCupCountChanged;

    // Adds (saturating), raises the change and saves.
    void AddCup(int amount) { Set(static_cast<std::int64_t>(cupCount) + amount); }
    // Takes away, never below 0; raises the change and saves.
    void RemoveCup(int amount) { Set(std::max<std::int64_t>(0, static_cast<std::int64_t>(cupCount) - amount)); }
    // Developer button: AddCup(1000).
    void Get1000Cup() { AddCup(1000); }

    Data Save(Data data) override {
        data.cups = cupCount;
        return data;
    }
    // Takes the stored count and raises the change; does not save.
    void Load(const Data& data) override {
        cupCount = data.cups;
        if (cupCount < 0) {
            engine::LogWarningF("{}: the saved cups were negative ({}); read as 0", Derived::kLogName, cupCount);
            cupCount = 0;
        }
        onCupCountChanged.Invoke(cupCount);
    }

  private:
    void Set(std::int64_t v) {
        cupCount = static_cast<int>(
            std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        onCupCountChanged.Invoke(cupCount);
        WriteSave(Derived::kLogName);
    }
};

template <class Manager>
class CupNumberBase : public engine::Component {
  public:
    engine::Ref<Manager> cupManager;
    engine::Ref<engine::ui::Text> numberText;

    void OnCreate() override {
        if (!cupManager.Get()) cupManager.Reset(Manager::Instance());
        if (Manager* m = cupManager.Get()) {
            subscribed_.Reset(m);
            m->onCupCountChanged.Add(this, &CupNumberBase::UpdateNumber);
            UpdateNumber(m->cupCount);
        }
    }
    void OnDestroy() override {
        if (Manager* m = subscribed_.Get()) m->onCupCountChanged.Remove(this, &CupNumberBase::UpdateNumber);
        subscribed_.Reset();
    }
    void UpdateNumber(int count) {
        if (engine::ui::Text* t = numberText.Get()) t->SetText(Tools::NumberType::Format(count));
    }

  private:
    engine::Ref<Manager> subscribed_;
};

// ---- one-time pick-ups ------------------------------------------------------------------

template <class Derived, class Registry>
class OneTimePickUpBase : public engine::Component {
  public:
    OneTimeCollectionData collectionData;

    // Registers the record (the first of its id wins); a load or a refresh of
    // the registry then shows or hides the pick-up.
    void OnCreate() override {
        engine::Ref<Derived> self(static_cast<Derived*>(this));
        collectionData.RefreshAction = [self] {
            if (Derived* c = self.Get()) c->Refresh();
        };
        if (Registry* m = Registry::Instance(); m && m->RegisterCollection(&collectionData))
            registered_.Reset(m);
    }
    void OnDestroy() override {
        if (Registry* m = registered_.Get()) m->Release(&collectionData);
        registered_.Reset();
    }
    // Shown exactly while not collected.
    void Refresh() {
        if (engine::Entity* e = this->GetEntity()) e->SetActive(!collectionData.isCollected);
    }

  protected:
    OneTimePickUpBase() = default;

  private:
    engine::Ref<Registry> registered_;
};

template <class Derived, class Registry>
class OneTimeCupBase : public OneTimePickUpBase<Derived, Registry> {
  public:
    int cupAmount = 1;
    bool needTeleportPlayer = true;

  protected:
    OneTimeCupBase() = default;
};

// ---- the video trophy panel ---------------------------------------------------------------

template <class Derived, class Cups, PromptFn Prompt>
class AdCupPanelBase : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::ui::Text> text;

    void InitUI() override {
        UI::UnbindClick(button, clickId_);
        clickId_ = UI::BindClick(button.Get(), this, &AdCupPanelBase::AskForVideo);
    }
    void OnEnable() override {
        if (engine::ui::Text* t = text.Get()) t->SetText("x" + std::to_string(Amount()));
    }
    void OnDestroy() override { UI::UnbindClick(button, clickId_); }
    // The video's reward: adds the amount and shows the claim.
    void GetCupReward() {
        const int amount = Amount();
        if (Cups* cups = Cups::Instance()) cups->AddCup(amount);
        Prompt(*this, kCupsClaimed + std::to_string(amount), 2.0f);
    }

  protected:
    AdCupPanelBase() = default;

    // Asks for a video; its reward runs GetCupReward.
    void AskForVideo() {
        AdManager* ads = AdManager::Instance();
        if (!ads) return;
        engine::Ref<AdCupPanelBase> self(this);
        ads->ShowVideo([self] {
            if (AdCupPanelBase* p = self.Get()) p->GetCupReward();
        });
    }

  private:
    int Amount() const { return static_cast<const Derived*>(this)->GetCupRewardAmount(); }
    int clickId_ = 0;
};

// ---- registered fields (the scene-wired names), for each game's ENGINE_TYPE ----------------

template <class T>
engine::TypeBuilder<T>& CupManagerFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>()
        .Field("cupCount", &T::cupCount)
        .Method("AddCup", &T::AddCup)
        .Method("RemoveCup", &T::RemoveCup)
        .Method("Get1000Cup", &T::Get1000Cup);
}

template <class T>
engine::TypeBuilder<T>& CupNumberFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>()
        .Field("cupManager", &T::cupManager)
        .Field("numberText", &T::numberText);
}

template <class T>
engine::TypeBuilder<T>& OneTimeRegistryFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>().Method("Refresh", &T::Refresh);
}

template <class T>
engine::TypeBuilder<T>& OneTimeCupFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>()
        .Field("collectionData", &T::collectionData)
        .Field("cupAmount", &T::cupAmount)
        .Field("needTeleportPlayer", &T::needTeleportPlayer)
        .Method("Collect", &T::Collect)
        .Method("Collect_Save", &T::Collect_Save)
        .Method("Refresh", &T::Refresh);
}

}  // namespace Runs
