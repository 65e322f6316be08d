#pragma once
// The trophy count ("奖杯") and its HUD counter as class templates, for the games
// that pay in trophies (run, strength):
//
//   CupManagerBase<Derived, Data, WriteSave>  the count in Data::cups; every change
//                                             raises onCupCountChanged and saves
//   CupNumberBase<Manager>                    the HUD counter
//
// Choices made here: the count saturates at 2,147,483,647 instead of wrapping;
// RemoveCup keeps it at 0 or more; a stored count below 0 loads as 0 with one
// warning naming `Derived::kLogName`.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "core/tools/number_type.h"
#include "engine/component.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui/graphic.h"

namespace Runs {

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

}  // namespace Runs
