/*
 * Supplies the Slide game's own part of the online rewards, while the flow itself lives in the
 * Online templates these classes derive from. OnlineSlotBase is a friend of the slot and so can
 * reach its private steps, which look up the scene's managers at the moment of the grant. A step
 * whose manager is absent does nothing and reports nothing. The panel hooks pass on what the
 * potion offers of a slot need, and the registrations at the end hand each builder to the shared
 * field helpers.
 */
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
#include "shell/online/online_fields.h"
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
    // On false, icon and name keep what the caller put in them; PetEnum::None ends here, since
    // FindPet gives null for it.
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
    // The pet is owned in any case but equipped only while there is room: with a limit of 3 and
    // three equipped, it just joins petList.
    if (PetBackpackManager* backpack = PetBackpackManager::Instance()) backpack->AddPetToEquipped(petReward);
    // The reveal is display only, so a scene without a DisplayPet still grants the pet.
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
    Online::ClockFields(type);
}

ENGINE_TYPE(Slides::OnlineSlot, "Slides.OnlineSlot") {
    Online::SlotFields(type);
}

ENGINE_TYPE(Slides::OnlineReward, "Slides.OnlineReward") {
    Online::RewardFields(type);
}

ENGINE_TYPE(Slides::OnlineRewardList, "Slides.OnlineRewardList") {
    Online::RewardListFields(type);
}

ENGINE_TYPE(Slides::OnlinePanel, "Slides.OnlinePanel") {
    Online::PanelFields(type);
}

ENGINE_TYPE(Slides::OnlineRedPointTrigger, "Slides.OnlineRedPointTrigger") {
    Online::RedPointFields(type);
}

ENGINE_TYPE(Slides::PassTime, "Slides.PassTime") {
    Online::PassTimeFields(type);
}
