#pragma once
// The stage shop's rules as class templates, for the games whose shop sells
// numbered stages for trophies (run: speed pads, strength: dumbbell stands).
// Exactly one stage is in use; its gain is the base value of the game's
// attribute (`Attribute::EnsureBaseBuff()`).
//
//   ShopStageBase<Derived, Attribute, Cups, Prompt, WriteSave>
//                              one stage: number, price, gain, state; Buy()
//                              charges, raises onPress and saves (Derived gives
//                              Press_Save with its own checks and kLogName)
//   ShopManagerBase<Derived, Data, Stage>
//                              the stage in use, saved in Data::currentShopIndex;
//                              Derived gives OnShopButtonPressed(Stage*) and
//                              collects its stages with RegisterStage
//   ShopStageFields, ShopManagerFields
//                              their registered fields, for ENGINE_TYPE
//
// Choices made here:
// - A stage registered over another of the same number takes its place; the
//   manager no longer listens to the one it replaced.
// - An empty sound name plays nothing.

#include <map>
#include <string>

#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "core/tools/audio_manager.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"
#include "engine/types.h"
#include "games/run/cup_bases.h"

namespace Runs {

inline constexpr const char* kShopBought = "解锁成功，速度更快了";

template <class Derived, class Attribute, class Cups, PromptFn Prompt, void (*WriteSave)(const char*)>
class ShopStageBase : public engine::Component {
  public:
    enum class ShopState : int { Disable = 0, Using = 1, Unlocked = 2 };

    int shopIndex = 0;
    int price = 0;
    int speedIncrease = 1;
    events::Multicast<void(Derived*)> onPress;
    events::Multicast<void(ShopState)> onEnableChange;
    engine::Ref<Attribute> speedAttribute;
    ShopState currentState = ShopState::Unlocked;
    std::string successSoundName = "Buy";
    std::string failSoundName = "OpenPanel";

    // Raises the state; Using also writes speedIncrease into the attribute's base value.
    void SetEnable(ShopState state) {
        onEnableChange.Invoke(state);
        if (state == ShopState::Using)
            if (Attribute* a = speedAttribute.Get())
                if (auto* buff = a->EnsureBaseBuff()) buff->addBaseValue = static_cast<float>(speedIncrease);
        currentState = state;
    }
    // Raises and takes a state that leaves the gain alone (the stages around the one in use).
    void MarkState(ShopState state) {
        onEnableChange.Invoke(state);
        currentState = state;
    }

  protected:
    ShopStageBase() = default;

    // With the price in hand: charges it, raises onPress (the shop applies the
    // stage), says so and saves; otherwise says the trophies are too few.
    void Buy() {
        Cups* cups = Cups::Instance();
        if (cups && cups->cupCount >= price) {
            cups->RemoveCup(price);
            onPress.Invoke(static_cast<Derived*>(this));
            Prompt(*this, kShopBought, 2.0f);
            PlaySound(successSoundName);
            WriteSave(Derived::kLogName);
            return;
        }
        Prompt(*this, kCupsTooFew, 2.0f);
        PlaySound(failSoundName);
    }
    static void PlaySound(const std::string& name) {
        if (name.empty()) return;
        if (Tools::AudioManager* audio = Tools::AudioManager::Instance()) audio->PlayAudio(name);
    }
};

template <class Derived, class Data, class Stage>
class ShopManagerBase : public core::SingletonMono<Derived>,
                        public LoadSaveSystem::ISaveable<Data>,
                        public LoadSaveSystem::ILoadable<Data> {
  public:
    int currentShopIndex = 0;
    engine::Ref<engine::Entity> buttonParent;
    std::map<int, engine::Ref<Stage>> shopButtons;

    void OnDestroy() override {
        for (auto& [n, ref] : shopButtons)
            if (Stage* b = ref.Get()) b->onPress.Remove(this, &ShopManagerBase::Pressed);
    }
    // The stage registered under `index`, or nothing (none, or destroyed).
    Stage* StageAt(int index) const {
        auto it = shopButtons.find(index);
        return it == shopButtons.end() ? nullptr : it->second.Get();
    }

    Data Save(Data data) override {
        data.currentShopIndex = currentShopIndex;
        return data;
    }
    // Takes the stored stage and applies it when it has a stage (nothing is charged).
    void Load(const Data& data) override {
        currentShopIndex = data.currentShopIndex;
        if (Stage* b = StageAt(currentShopIndex)) static_cast<Derived*>(this)->OnShopButtonPressed(b);
    }

  protected:
    ShopManagerBase() = default;

    // Listens to `stage` under its number (in place of an earlier one there).
    void RegisterStage(Stage* stage) {
        if (!stage) return;
        if (Stage* old = StageAt(stage->shopIndex); old && old != stage)
            old->onPress.Remove(this, &ShopManagerBase::Pressed);
        shopButtons[stage->shopIndex] = stage;
        stage->onPress.Add(this, &ShopManagerBase::Pressed);
    }
    // Puts `stage` in use, those below Disable and those above Unlocked; false
    // (nothing changes) for none or one below the stage in use.
    bool UseStage(Stage* stage) {
        if (!stage) return false;
        const int k = stage->shopIndex;
        if (k < currentShopIndex) return false;
        using State = typename Stage::ShopState;
        for (auto& [n, ref] : shopButtons) {
            Stage* b = ref.Get();
            if (!b) continue;
            if (n < k)
                b->MarkState(State::Disable);
            else if (n == k)
                b->SetEnable(State::Using);
            else
                b->MarkState(State::Unlocked);
        }
        currentShopIndex = k;
        return true;
    }

  private:
    void Pressed(Stage* stage) { static_cast<Derived*>(this)->OnShopButtonPressed(stage); }
};

// ---- registered fields (the scene-wired names), for each game's ENGINE_TYPE ----------

template <class T>
engine::TypeBuilder<T>& ShopStageFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>()
        .Field("shopIndex", &T::shopIndex)
        .Field("price", &T::price)
        .Field("speedIncrease", &T::speedIncrease)
        .Field("speedAttribute", &T::speedAttribute)
        .Field("currentState", &T::currentState)
        .Field("successSoundName", &T::successSoundName)
        .Field("failSoundName", &T::failSoundName)
        .Method("Press_Save", &T::Press_Save);
}

template <class T>
engine::TypeBuilder<T>& ShopManagerFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>()
        .Field("currentShopIndex", &T::currentShopIndex)
        .Field("buttonParent", &T::buttonParent);
}

}  // namespace Runs
