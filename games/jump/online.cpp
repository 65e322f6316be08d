#include "games/jump/online.h"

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
#include "games/jump/capsules.h"
#include "games/jump/multiplier.h"
#include "games/jump/pets.h"
#include "games/jump/potions.h"

namespace Jumps {

namespace {

const char* const kClaim = "领取";
const char* const kClaimed = "已领取";
const char* const kTooEarly = "在线时间不足";
const char* const kPotionText = "获得跳跃力药水\n跳跃力翻倍咯！";
constexpr float kPromptSeconds = 2.0f;
const char* const kPotionLabel = "药水10分钟";

}  // namespace

void SaveJumpIfSceneHasManager(const char* who) {
    if (Online::SceneSaveManager<JumpSaveData>()) WriteJumpSave(who);
}

// ---- JumpOnlineSlot -------------------------------------------------------------------------

JumpOnLineManager* JumpOnlineSlot::Manager() {
    if (!onlineTimeManager.Get()) onlineTimeManager = JumpOnLineManager::Instance();
    return onlineTimeManager.Get();
}

void JumpOnlineSlot::OnStart() {
    onlineTimeManager = JumpOnLineManager::Instance();
    if (coin > 0)
        if (engine::ui::Text* t = rewardText.Get()) t->text = "x" + Tools::NumberType::Format(coin);
    if (engine::ui::Button* b = button.Get(); b && !clickHooked_) {
        clickHooked_ = true;
        engine::Ref<JumpOnlineSlot> self(this);
        b->onClick.AddListener([self] {
            if (JumpOnlineSlot* s = self.Get()) s->GetReward();
        });
    }
    ShowRewardPicture();
    if (engine::Entity* e = coinAnimObject.Get()) coinAnim = e->GetComponent<Slides::IAnimation>();
}

void JumpOnlineSlot::ShowRewardPicture() {
    engine::ui::Image* picture = rewardIcon.Get();
    if (!picture || coin > 0) return;
    if (petReward != JumpPetEnum::None) {
        if (auto pet = FindPetSO(petReward)) {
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

bool JumpOnlineSlot::IsClaimed() const {
    const engine::ui::Button* b = button.Get();
    return b && !b->interactable;
}

void JumpOnlineSlot::MarkClaimed() {
    if (engine::ui::Button* b = button.Get()) b->SetInteractable(false);
}

std::int64_t JumpOnlineSlot::RemainingSeconds() const {
    const JumpOnLineManager* m = onlineTimeManager.Get();
    const std::int64_t now = m ? m->onlineTime : 0;
    return now < requiredOnlineTime ? requiredOnlineTime - now : 0;
}

void JumpOnlineSlot::UpdateButtonText() {
    JumpOnLineManager* m = Manager();
    engine::ui::Text* label = buttonText.Get();
    if (!label) return;
    const std::int64_t now = m ? m->onlineTime : 0;
    if (now < requiredOnlineTime)
        label->text = Tools::NumberType::FormatTime(requiredOnlineTime - now);
    else
        label->text = button.Get() && !IsClaimed() ? kClaim : kClaimed;
}

void JumpOnlineSlot::GetReward() {
    JumpOnLineManager* m = Manager();
    if (!m) return;
    if (m->onlineTime < requiredOnlineTime) {
        ShowJumpPrompt(*this, kTooEarly, kPromptSeconds);
        return;
    }
    if (!button.Get()) {
        engine::LogWarningF(
            "JumpOnlineSlot: slot {} on '{}' has no button to mark it claimed; nothing granted", index,
            Name());
        return;
    }
    if (IsClaimed()) return;
    // Claimed first: whatever a grant saves or raises already sees the slot as taken.
    MarkClaimed();
    if (coin > 0) GrantCoins();
    if (petReward != JumpPetEnum::None) GrantPet();
    if (potion) GrantPotion();
    UpdateButtonText();
}

void JumpOnlineSlot::GrantCoins() {
    Items::Inventory* inv = inventory.Get();
    const Items::ItemSO* coinItem = itemData.get();
    if (inv && coinItem)
        inv->AddItem(coinItem->id, coin);
    else if (inv)
        engine::LogWarningF("JumpOnlineSlot: slot {} on '{}' has no coin item; no coins added", index,
                            Name());
    if (Slides::IAnimation* a = coinAnim.Get()) a->PlayAnimation();
    onReward.Invoke();
    SaveJumpIfSceneHasManager("JumpOnlineSlot");
}

void JumpOnlineSlot::GrantPet() {
    const int value = static_cast<int>(petReward);
    if (value < 1 || value > static_cast<int>(JumpPetEnum::Robox)) {
        engine::LogWarningF("JumpOnlineSlot: slot {} on '{}' names an unknown pet ({}); no pet given", index,
                            Name(), value);
        return;
    }
    // The pet joins whether or not it is owned already (a duplicate is a second copy).
    if (JumpPetBackpack* backpack = JumpPetBackpack::Instance()) backpack->AddPetToEquipped(petReward);
    engine::Entity* e = GetEntity();
    UI::IAppearance* appearance = e ? e->GetComponentInParent<UI::IAppearance>(true) : nullptr;
    if (JumpDisplayPet* reveal = JumpDisplayPet::Instance())
        reveal->Show(FindPetSO(petReward), appearance, false);
    SaveJumpIfSceneHasManager("JumpOnlineSlot");
}

void JumpOnlineSlot::GrantPotion() {
    if (engine::World* w = GetWorld())
        if (JumpValuePotion* p = w->FindObjectOfType<JumpValuePotion>()) p->GetPotion(kPotionSeconds);
    if (DisplayAnimation* d = displayAnimation.Get()) {
        if (engine::ui::Text* t = d->text.Get()) t->text = kPotionText;
        d->currentIcon = potionIcon;
        d->PlayAnimation();
    }
    onReward.Invoke();
    SaveJumpIfSceneHasManager("JumpOnlineSlot");
}

// ---- JumpOnlinePanel ------------------------------------------------------------------------

void JumpOnlinePanel::OnSlotBuilt(JumpOnlineSlot* slot, engine::Entity* built) {
    if (!slot->inventory.Get()) slot->inventory = inventory;
    if (!slot->itemData) slot->itemData = itemData;
    for (JumpMorePotionSlot* more : built->GetComponentsInChildren<JumpMorePotionSlot>(true)) {
        if (!more->displayAnimation.Get()) more->displayAnimation = displayAnimation;
        if (!more->potionIcon) more->potionIcon = potionIcon;
    }
}

void JumpOnlinePanel::OnClaimLoaded(JumpOnlineSlot* slot) {
    if (slot->potion)
        if (auto* more = slot->GetEntity()->GetComponentInChildren<JumpMorePotionSlot>(true))
            more->GetEntity()->SetActive(true);
}

}  // namespace Jumps

ENGINE_TYPE(Jumps::JumpOnLineManager, "Jumps.JumpOnLineManager") {
    using T = Jumps::JumpOnLineManager;
    type.Base<engine::Component>()
        .Field("onlineTime", &T::onlineTime)
        .Field("_accumulator", &T::_accumulator)
        .Field("_saveAccumulator", &T::_saveAccumulator)
        .Method("Spend1Minute", &T::Spend1Minute);
}

ENGINE_TYPE(Jumps::JumpOnlineSlot, "Jumps.JumpOnlineSlot") {
    using T = Jumps::JumpOnlineSlot;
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
        .Field("inventory", &T::inventory)
        .Field("itemData", &T::itemData)
        .Method("UpdateButtonText", &T::UpdateButtonText)
        .Method("GetReward", &T::GetReward);
}

ENGINE_TYPE(Jumps::JumpOnlineReward, "Jumps.JumpOnlineReward") {
    using T = Jumps::JumpOnlineReward;
    type.Field("requiredOnlineTime", &T::requiredOnlineTime)
        .Field("coin", &T::coin)
        .Field("petReward", &T::petReward)
        .Field("potion", &T::potion);
}

ENGINE_TYPE(Jumps::JumpOnlineRewardList, "Jumps.JumpOnlineRewardList") {
    type.Base<engine::Asset>().Field("rewards", &Jumps::JumpOnlineRewardList::rewards);
}

ENGINE_TYPE(Jumps::JumpOnlinePanel, "Jumps.JumpOnlinePanel") {
    using T = Jumps::JumpOnlinePanel;
    type.Base<engine::Component>()
        .Field("slotsParent", &T::slotsParent)
        .Field("rewardList", &T::rewardList)
        .Field("slotTemplate", &T::slotTemplate)
        .Field("inventory", &T::inventory)
        .Field("itemData", &T::itemData)
        .Field("displayAnimation", &T::displayAnimation)
        .Field("potionIcon", &T::potionIcon)
        .Method("UpdateButtonText", &T::UpdateButtonText);
}

ENGINE_TYPE(Jumps::JumpRedPointTrigger, "Jumps.JumpRedPointTrigger") {
    using T = Jumps::JumpRedPointTrigger;
    type.Base<engine::Component>()
        .Field("redPointEvent", &T::redPointEvent)
        .Field("onlinePanel", &T::onlinePanel)
        .Method("CheckRedPoint", &T::CheckRedPoint);
}

ENGINE_TYPE(Jumps::JumpPassTime, "Jumps.JumpPassTime") {
    using T = Jumps::JumpPassTime;
    type.Base<engine::Component>()
        .Field("onlineTimeManager", &T::onlineTimeManager)
        .Field("text", &T::text)
        .Field("passTime", &T::passTime);
}
