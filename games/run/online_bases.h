#pragma once
// The online classes that the run and strength games share beyond shell/online:
//
//   GroupedPotion<Derived, Data, Clock, Attribute, Save>
//                              the potion's modifier in the attribute's group Base;
//                              Derived gives kValueType and kBuffPercent
//   GroupedAdDouble<Derived, Data, Attribute>
//                              the video double's modifier in group AdBuff;
//                              Derived gives kValueType
//   MorePotionSlotBase<Derived, Potion>
//                              the video offer of ten more minutes of potion;
//                              Derived gives kPotionText
//   PotionOfferPanel<Derived, Data, Slot, RewardList, Offer>
//                              the reward panel whose slots carry such an offer:
//                              built slots take the panel's display and picture,
//                              a claimed potion slot shows its offer
//
// Each game derives its named classes and registers the fields with
// shell/online/online_fields.h.

#include "engine/entity.h"
#include "engine/object.h"
#include "engine/ui/events.h"
#include "shell/online/attribute_boosts.h"
#include "shell/online/potion_offer.h"
#include "shell/online/reward_panel.h"

namespace Runs {

template <class Derived, class Data, class Clock, class Attribute, Online::SaveWriter Save>
class GroupedPotion : public Online::AttributePotion<Derived, Data, Clock, Attribute, Save> {
  public:
    static constexpr auto kPotionGroup = Attribute::MultType::Base;

  protected:
    GroupedPotion() = default;
};

template <class Derived, class Data, class Attribute>
class GroupedAdDouble : public Online::AttributeAdDouble<Derived, Data, Attribute> {
  public:
    static constexpr auto kDoubleGroup = Attribute::MultType::AdBuff;

  protected:
    GroupedAdDouble() = default;
};

template <class Derived, class Potion>
class MorePotionSlotBase : public Online::PotionOfferBase<Derived, Potion> {
  public:
    static constexpr int kPotionSeconds = 600;

    engine::Ref<Potion> speedPotion;  // the scene's potion when not set
    engine::ui::UiEvent<> onGetPotion;

    void GetSpeedPotion() {
        this->GrantPotionTime(speedPotion, kPotionSeconds);
        this->ShowPotionReward(Derived::kPotionText);
        onGetPotion.Invoke();
    }
    void OnVideoWatched() { GetSpeedPotion(); }

  protected:
    MorePotionSlotBase() = default;
};

template <class Derived, class Data, class Slot, class RewardList, class Offer>
class PotionOfferPanel : public Online::RewardPanelBase<Derived, Data, Slot, RewardList> {
  public:
    void OnSlotBuilt(Slot*, engine::Entity* built) {
        Online::HandDownToOffers<Offer>(built, this->displayAnimation, this->potionIcon);
    }
    void OnClaimLoaded(Slot* slot) { Online::ShowOfferOfClaimedPotion<Offer>(slot); }

  protected:
    PotionOfferPanel() = default;
};

}  // namespace Runs
