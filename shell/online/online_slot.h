#pragma once
// One online-reward slot, shared by the games.
//
// OnlineSlotBase<Derived, Clock, Pet, WriteSave> unlocks at
// `requiredOnlineTime` online seconds of `Clock` and grants, once, coins, a pet
// and/or kPotionSeconds of potion. A slot is claimed exactly when its button is
// not interactable; a claim marks it before any grant, and a slot already
// claimed, or without a button to mark, grants nothing. `Derived::kLogName`
// names the class in logs. The game's steps, all called by the base:
//   ShowPrompt(text, seconds)   the "too early" prompt
//   FindPetPicture(pet, icon, name)  the pet's icon and name; false for no such pet
//   AddCoins()                  puts `coin` into the game's purse
//   AddPet(appearance)          the pet joins the backpack and is revealed
//   AddPotionTime(seconds)      gives the scene's potion its time
//   kPotionText                 the reward display's text for the potion
//   kLastPet                    the highest pet value a slot may name
//   kSaveEachGrant              true: WriteSave after every grant; false: once per claim

#include <cstdint>
#include <string>

#include "core/tools/number_type.h"
#include "engine/asset.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "shell/online/online_clock.h"
#include "ui/appear/appearance.h"
#include "ui/widgets/reward_display.h"

namespace Online {

template <class Derived, class Clock, class Pet, SaveWriter WriteSave>
class OnlineSlotBase : public engine::Component {
  public:
    static constexpr int kPotionSeconds = 600;

    int index = 0;
    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::ui::Text> rewardText;
    engine::Ref<engine::ui::Text> buttonText;
    engine::Ref<Clock> onlineTimeManager;
    int coin = 0;
    Pet petReward = Pet::None;
    std::int64_t requiredOnlineTime = 0;
    bool potion = false;
    engine::Ref<engine::Entity> coinAnimObject;
    engine::AssetRef<engine::ui::Sprite> potionIcon;
    // Optional: the slot's picture, showing the pet or the potion when the slot
    // gives no coins (coins keep the picture the scene gave it).
    engine::Ref<engine::ui::Image> rewardIcon;
    engine::Ref<::DisplayAnimation> displayAnimation;
    engine::ui::UiEvent<> onReward;
    engine::Ref<Slides::IAnimation> coinAnim;

    void OnStart() override {
        onlineTimeManager = Clock::Instance();
        if (coin > 0)
            if (engine::ui::Text* t = rewardText.Get()) t->text = "x" + Tools::NumberType::Format(coin);
        if (engine::ui::Button* b = button.Get(); b && !clickHooked_) {
            clickHooked_ = true;
            engine::Ref<Derived> self(Self());
            b->onClick.AddListener([self] {
                if (Derived* s = self.Get()) s->GetReward();
            });
        }
        ShowRewardPicture();
        if (engine::Entity* e = coinAnimObject.Get()) coinAnim = e->GetComponent<Slides::IAnimation>();
    }

    void UpdateButtonText() {
        Clock* m = Manager();
        engine::ui::Text* label = buttonText.Get();
        if (!label) return;
        const std::int64_t now = m ? m->onlineTime : 0;
        if (now < requiredOnlineTime)
            label->text = Tools::NumberType::FormatTime(requiredOnlineTime - now);
        else
            label->text = button.Get() && !IsClaimed() ? "领取" : "已领取";
    }

    void GetReward() {
        Clock* m = Manager();
        if (!m) return;
        if (m->onlineTime < requiredOnlineTime) {
            Self()->ShowPrompt("在线时间不足", 2.0f);
            return;
        }
        if (!button.Get()) {
            engine::LogWarningF("{}: slot {} on '{}' has no button to mark it claimed; nothing granted",
                                Derived::kLogName, index, this->Name());
            return;
        }
        if (IsClaimed()) return;
        // Claimed first: whatever a grant saves or raises already sees the slot as taken.
        MarkClaimed();
        if (coin > 0) GrantCoins();
        if (petReward != Pet::None) GrantPet();
        if (potion) GrantPotion();
        if constexpr (!Derived::kSaveEachGrant) WriteSave(Derived::kLogName);
        UpdateButtonText();
    }

    bool IsClaimed() const {
        const engine::ui::Button* b = button.Get();
        return b && !b->interactable;
    }
    void MarkClaimed() {
        if (engine::ui::Button* b = button.Get()) b->SetInteractable(false);
    }
    // The online time still needed (0 once claimable).
    std::int64_t RemainingSeconds() const {
        const Clock* m = onlineTimeManager.Get();
        const std::int64_t now = m ? m->onlineTime : 0;
        return now < requiredOnlineTime ? requiredOnlineTime - now : 0;
    }

  protected:
    OnlineSlotBase() = default;

  private:
    Derived* Self() { return static_cast<Derived*>(this); }

    Clock* Manager() {
        if (!onlineTimeManager.Get()) onlineTimeManager = Clock::Instance();
        return onlineTimeManager.Get();
    }

    void Granted() {
        if constexpr (Derived::kSaveEachGrant) WriteSave(Derived::kLogName);
    }

    void ShowRewardPicture() {
        engine::ui::Image* picture = rewardIcon.Get();
        if (!picture || coin > 0) return;
        if (petReward != Pet::None) {
            engine::AssetRef<engine::ui::Sprite> icon;
            std::string name;
            if (Self()->FindPetPicture(petReward, icon, name)) {
                picture->sprite = icon;
                picture->color = glm::vec4(1.0f);
                if (engine::ui::Text* t = rewardText.Get()) t->text = name;
            }
        } else if (potion && potionIcon) {
            picture->sprite = potionIcon;
            picture->color = glm::vec4(1.0f);
            if (engine::ui::Text* t = rewardText.Get()) t->text = "药水10分钟";
        }
    }

    void GrantCoins() {
        Self()->AddCoins();
        if (Slides::IAnimation* a = coinAnim.Get()) a->PlayAnimation();
        onReward.Invoke();
        Granted();
    }

    void GrantPet() {
        const int value = static_cast<int>(petReward);
        if (value < 1 || value > static_cast<int>(Derived::kLastPet)) {
            engine::LogWarningF("{}: slot {} on '{}' names an unknown pet ({}); no pet given",
                                Derived::kLogName, index, this->Name(), value);
            return;
        }
        engine::Entity* e = this->GetEntity();
        // The pet joins whether or not it is owned already (a duplicate is a second copy).
        Self()->AddPet(e ? e->template GetComponentInParent<::UI::IAppearance>(true) : nullptr);
        Granted();
    }

    void GrantPotion() {
        Self()->AddPotionTime(kPotionSeconds);
        if (::DisplayAnimation* d = displayAnimation.Get()) {
            if (engine::ui::Text* t = d->text.Get()) t->text = Derived::kPotionText;
            d->currentIcon = potionIcon;
            d->PlayAnimation();
        }
        onReward.Invoke();
        Granted();
    }

    bool clickHooked_ = false;
};

}  // namespace Online
