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

void SaveIfSceneHasManager(const char* who) {
    if (Online::SceneSaveManager<SlideSaveData>()) WriteSlideSave(who);
}

// ---- OnlineSlot -------------------------------------------------------------------------

void OnlineSlot::ShowPrompt(const char* message, float seconds) {
    if (engine::World* w = GetWorld())
        if (auto* prompt = w->FindObjectOfType<UI::TextPrompt>(true)) prompt->Show(message, seconds);
}

bool OnlineSlot::FindPetPicture(PetEnum pet, engine::AssetRef<engine::ui::Sprite>& icon,
                                std::string& name) const {
    auto data = FindPet(pet);
    if (!data) return false;
    icon = data->icon;
    name = data->itemName;
    return true;
}

void OnlineSlot::AddCoins() {
    if (MoneyManager* money = MoneyManager::Instance()) money->AddMoney(coin);
}

void OnlineSlot::AddPet(UI::IAppearance* appearance) {
    if (PetBackpackManager* backpack = PetBackpackManager::Instance()) backpack->AddPetToEquipped(petReward);
    if (DisplayPet* reveal = DisplayPet::Instance()) reveal->Show(FindPet(petReward), appearance, false);
}

void OnlineSlot::AddPotionTime(int seconds) {
    if (engine::World* w = GetWorld())
        if (SpeedPotion* p = w->FindObjectOfType<SpeedPotion>()) p->GetPotion(seconds);
}

// ---- OnlinePanel ------------------------------------------------------------------------

void OnlinePanel::OnSlotBuilt(OnlineSlot*, engine::Entity* built) {
    Online::HandDownToOffers<MorePotionSlot>(built, displayAnimation, potionIcon);
}

void OnlinePanel::OnClaimLoaded(OnlineSlot* slot) {
    Online::ShowOfferOfClaimedPotion<MorePotionSlot>(slot);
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
