#include "games/slide/online.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/save/save_manager.h"
#include "core/tools/number_type.h"
#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/slide/capsules.h"
#include "games/slide/pets.h"
#include "games/slide/potions.h"
#include "ui/widgets/text_prompt.h"

namespace Slides {

namespace {

const char* const kClaim = "领取";
const char* const kClaimed = "已领取";
const char* const kTooEarly = "在线时间不足";
const char* const kPotionText = "获得加速药水\n+20%";
constexpr float kPromptSeconds = 2.0f;
const char* const kPotionLabel = "药水10分钟";

}  // namespace

void SaveIfSceneHasManager(const char* who) {
    if (Online::SceneSaveManager<SlideSaveData>()) WriteSlideSave(who);
}

// ---- OnlineSlot -------------------------------------------------------------------------

OnlineTimeManager* OnlineSlot::Manager() {
    if (!onlineTimeManager.Get()) onlineTimeManager = OnlineTimeManager::Instance();
    return onlineTimeManager.Get();
}

void OnlineSlot::OnStart() {
    onlineTimeManager = OnlineTimeManager::Instance();
    if (coin > 0)
        if (engine::ui::Text* t = rewardText.Get()) t->text = "x" + Tools::NumberType::Format(coin);
    if (engine::ui::Button* b = button.Get(); b && !clickHooked_) {
        clickHooked_ = true;
        engine::Ref<OnlineSlot> self(this);
        b->onClick.AddListener([self] {
            if (OnlineSlot* s = self.Get()) s->GetReward();
        });
    }
    ShowRewardPicture();
    if (engine::Entity* e = coinAnimObject.Get()) coinAnim = e->GetComponent<IAnimation>();
}

void OnlineSlot::ShowRewardPicture() {
    engine::ui::Image* picture = rewardIcon.Get();
    if (!picture || coin > 0) return;
    if (petReward != PetEnum::None) {
        if (auto pet = FindPet(petReward)) {
            picture->sprite = pet->icon;
            picture->color = glm::vec4(1.0f);
            if (engine::ui::Text* t = rewardText.Get()) t->text = pet->itemName;
        }
    } else if (potion && potionIcon) {
        picture->sprite = potionIcon;
        picture->color = glm::vec4(1.0f);
        if (engine::ui::Text* t = rewardText.Get()) t->text = kPotionLabel;
    }
}

bool OnlineSlot::IsClaimed() const {
    const engine::ui::Button* b = button.Get();
    return b && !b->interactable;
}

void OnlineSlot::MarkClaimed() {
    if (engine::ui::Button* b = button.Get()) b->SetInteractable(false);
}

std::int64_t OnlineSlot::RemainingSeconds() const {
    const OnlineTimeManager* m = onlineTimeManager.Get();
    const std::int64_t now = m ? m->onlineTime : 0;
    return now < requiredOnlineTime ? requiredOnlineTime - now : 0;
}

void OnlineSlot::UpdateButtonText() {
    OnlineTimeManager* m = Manager();
    engine::ui::Text* label = buttonText.Get();
    if (!label) return;
    const std::int64_t now = m ? m->onlineTime : 0;
    if (now < requiredOnlineTime)
        label->text = Tools::NumberType::FormatTime(requiredOnlineTime - now);
    else
        label->text = button.Get() && !IsClaimed() ? kClaim : kClaimed;
}

void OnlineSlot::GetReward() {
    OnlineTimeManager* m = Manager();
    if (!m) return;
    if (m->onlineTime < requiredOnlineTime) {
        if (engine::World* w = GetWorld())
            if (auto* prompt = w->FindObjectOfType<UI::TextPrompt>(true))
                prompt->Show(kTooEarly, kPromptSeconds);
        return;
    }
    if (!button.Get()) {
        engine::LogWarningF("OnlineSlot: slot {} on '{}' has no button to mark it claimed; nothing granted",
                            index, Name());
        return;
    }
    if (IsClaimed()) return;
    // Claimed first: whatever a grant saves or raises already sees the slot as taken.
    MarkClaimed();
    if (coin > 0) {
        if (MoneyManager* money = MoneyManager::Instance()) money->AddMoney(coin);
        if (IAnimation* a = coinAnim.Get()) a->PlayAnimation();
        onReward.Invoke();
    }
    if (petReward != PetEnum::None) GrantPet();
    if (potion) GrantPotion();
    SaveIfSceneHasManager("OnlineSlot");
    UpdateButtonText();
}

void OnlineSlot::GrantPet() {
    const int value = static_cast<int>(petReward);
    if (value < 1 || value > static_cast<int>(PetEnum::Robox)) {
        engine::LogWarningF("OnlineSlot: slot {} on '{}' names an unknown pet ({}); no pet given", index,
                            Name(), value);
        return;
    }
    // The pet joins whether or not it is owned already (a duplicate is a second copy).
    if (PetBackpackManager* backpack = PetBackpackManager::Instance()) backpack->AddPetToEquipped(petReward);
    engine::Entity* e = GetEntity();
    UI::IAppearance* appearance = e ? e->GetComponentInParent<UI::IAppearance>(true) : nullptr;
    if (DisplayPet* reveal = DisplayPet::Instance()) reveal->Show(FindPet(petReward), appearance, false);
}

void OnlineSlot::GrantPotion() {
    if (engine::World* w = GetWorld())
        if (SpeedPotion* p = w->FindObjectOfType<SpeedPotion>()) p->GetPotion(kPotionSeconds);
    if (DisplayAnimation* d = displayAnimation.Get()) {
        if (engine::ui::Text* t = d->text.Get()) t->text = kPotionText;
        d->currentIcon = potionIcon;
        d->PlayAnimation();
    }
    onReward.Invoke();
}

// ---- OnlinePanel ------------------------------------------------------------------------

void OnlinePanel::OnSlotBuilt(OnlineSlot* slot, engine::Entity* built) {
    for (MorePotionSlot* more : built->GetComponentsInChildren<MorePotionSlot>(true)) {
        if (!more->displayAnimation.Get()) more->displayAnimation = displayAnimation;
        if (!more->potionIcon) more->potionIcon = potionIcon;
    }
}

void OnlinePanel::OnClaimLoaded(OnlineSlot* slot) {
    if (slot->potion)
        if (auto* more = slot->GetEntity()->GetComponentInChildren<MorePotionSlot>(true))
            more->GetEntity()->SetActive(true);
}

}  // namespace Slides

ENGINE_TYPE(Slides::OnlineTimeManager, "Slides.OnlineTimeManager") {
    using T = Slides::OnlineTimeManager;
    type.Base<engine::Component>()
        .Field("onlineTime", &T::onlineTime)
        .Field("_accumulator", &T::_accumulator)
        .Field("_saveAccumulator", &T::_saveAccumulator)
        .Method("Spend1Minute", &T::Spend1Minute);
}

ENGINE_TYPE(Slides::OnlineSlot, "Slides.OnlineSlot") {
    using T = Slides::OnlineSlot;
    type.Base<engine::Component>()
        .Field("index", &T::index)
        .Field("button", &T::button)
        .Field("rewardText", &T::rewardText)
        .Field("buttonText", &T::buttonText)
        .Field("onlineTimeManager", &T::onlineTimeManager)
        .Field("coin", &T::coin)
        .Field("petReward", &T::petReward)
        .Field("requiredOnlineTime", &T::requiredOnlineTime)
        .Field("potion", &T::potion)
        .Field("coinAnimObject", &T::coinAnimObject)
        .Field("potionIcon", &T::potionIcon)
        .Field("displayAnimation", &T::displayAnimation)
        .Field("onReward", &T::onReward)
        .Field("rewardIcon", &T::rewardIcon)
        .Method("UpdateButtonText", &T::UpdateButtonText)
        .Method("GetReward", &T::GetReward);
}

ENGINE_TYPE(Slides::OnlineReward, "Slides.OnlineReward") {
    using T = Slides::OnlineReward;
    type.Field("requiredOnlineTime", &T::requiredOnlineTime)
        .Field("coin", &T::coin)
        .Field("petReward", &T::petReward)
        .Field("potion", &T::potion);
}

ENGINE_TYPE(Slides::OnlineRewardList, "Slides.OnlineRewardList") {
    type.Base<engine::Asset>().Field("rewards", &Slides::OnlineRewardList::rewards);
}

ENGINE_TYPE(Slides::OnlinePanel, "Slides.OnlinePanel") {
    using T = Slides::OnlinePanel;
    type.Base<engine::Component>()
        .Field("slotsParent", &T::slotsParent)
        .Field("rewardList", &T::rewardList)
        .Field("slotTemplate", &T::slotTemplate)
        .Field("displayAnimation", &T::displayAnimation)
        .Field("potionIcon", &T::potionIcon)
        .Method("UpdateButtonText", &T::UpdateButtonText);
}

ENGINE_TYPE(Slides::OnlineRedPointTrigger, "Slides.OnlineRedPointTrigger") {
    using T = Slides::OnlineRedPointTrigger;
    type.Base<engine::Component>()
        .Field("redPointEvent", &T::redPointEvent)
        .Field("onlinePanel", &T::onlinePanel)
        .Method("CheckRedPoint", &T::CheckRedPoint);
}

ENGINE_TYPE(Slides::PassTime, "Slides.PassTime") {
    using T = Slides::PassTime;
    type.Base<engine::Component>()
        .Field("onlineTimeManager", &T::onlineTimeManager)
        .Field("text", &T::text)
        .Field("passTime", &T::passTime);
}
