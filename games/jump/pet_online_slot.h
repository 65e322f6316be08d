#pragma once
// The online-reward slot of the games that pay in trophies and give pets of
// their own collection (Run, Strength), on Online::OnlineSlotBase.
//
// TrophyPetSlotOf<Derived, Clock, Backpack, Cups, Potion, Save>: trophies go to
// Cups::Instance()->AddCup(coin); a pet joins Backpack (equipped while there is
// room, no ownership test) and is revealed by the scene's JumpDisplayPet without
// bringing a shop panel back; a potion gives its time to the scene's first
// active Potion. Every grant saves. Derived gives kLogName, kPotionText and the
// "too early" prompt, ShowPrompt(message, seconds).

#include <string>

#include "engine/asset.h"
#include "engine/ui/graphic.h"
#include "engine/world.h"
#include "games/jump/capsules.h"
#include "games/jump/jump_types.h"
#include "games/jump/pets.h"
#include "shell/online/online_slot.h"
#include "ui/appear/appearance.h"

namespace Jumps {

template <class Derived, class Clock, class Backpack, class Cups, class Potion, Online::SaveWriter Save>
class TrophyPetSlotOf : public Online::OnlineSlotBase<Derived, Clock, JumpPetEnum, Save> {
  public:
    static constexpr JumpPetEnum kLastPet = JumpPetEnum::Robox;
    static constexpr bool kSaveEachGrant = true;

    // The steps the base calls.
    bool FindPetPicture(JumpPetEnum pet, engine::AssetRef<engine::ui::Sprite>& icon, std::string& name) const {
        auto data = FindPetSO(pet);
        if (!data) return false;
        icon = data->icon;
        name = data->itemName;
        return true;
    }
    void AddCoins() {
        if (auto* cups = Cups::Instance()) cups->AddCup(this->coin);
    }
    void AddPet(::UI::IAppearance* appearance) {
        if (Backpack* backpack = Backpack::Instance()) backpack->AddPetToEquipped(this->petReward);
        if (JumpDisplayPet* reveal = JumpDisplayPet::Instance())
            reveal->Show(FindPetSO(this->petReward), appearance, false);
    }
    void AddPotionTime(int seconds) {
        if (engine::World* w = this->GetWorld())
            if (Potion* p = w->template FindObjectOfType<Potion>()) p->GetPotion(seconds);
    }

  protected:
    TrophyPetSlotOf() = default;
};

}  // namespace Jumps
