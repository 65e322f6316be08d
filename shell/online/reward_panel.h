#pragma once
// The online-reward panel shared by the games.
//
// RewardPanelBase<Derived, Data, Slot, RewardList> holds the reward
// slots below `slotsParent`, refreshes their labels every 0.5 s while its
// object is active (raising `onLinePanelUpdated` each time) and saves which
// slots are claimed, by their index, in the game's save data `Data`
// (`onlineRewardClaimed`). Each game derives its own named panel from it and
// registers the fields with ENGINE_TYPE; `Derived::kLogName` and
// `Derived::kSlotName` name the panel and its slot type in log lines.
//
// `Slot` has `index`, `requiredOnlineTime`, `coin`, `petReward`, `potion`,
// `displayAnimation`, `potionIcon`, IsClaimed(), MarkClaimed() and
// UpdateButtonText(); `RewardList` has `rewards` (entries with the same four
// design fields). Derived has two public steps of its own:
//   void OnSlotBuilt(Slot* slot, engine::Entity* built);  // a slot built from the list
//   void OnClaimLoaded(Slot* slot);                       // a slot a loaded save marked claimed
//
// Choices made here:
// - The panel gathers its slots when first needed: at its start step, or in a
//   Load or Save that comes first (the panel's object may still be inactive when
//   the save loads). Saved indices that match no slot are kept in the save.
// - With a reward list, the slots are built from it first, one copy of
//   `slotTemplate` per reward.

#include <cstddef>
#include <vector>

#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "engine/asset.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/graphic.h"
#include "engine/world.h"
#include "ui/widgets/reward_display.h"

namespace Online {

// The slots below `root` in hierarchy order (root first, then children depth-first),
// leaving out switched-off objects below the root: the slots that show when the
// root does, even while the root itself is still inactive.
template <class Slot>
void CollectShownSlots(engine::Entity* e, bool isRoot, std::vector<engine::Ref<Slot>>& out) {
    if (!e || (!isRoot && !e->ActiveSelf())) return;
    for (Slot* s : e->template GetComponents<Slot>())
        if (s->Enabled()) out.emplace_back(s);
    for (const auto& child : e->Children()) CollectShownSlots(child.get(), false, out);
}

// For a game's OnSlotBuilt: hands the panel's reward display and potion picture
// to the video offers (`Offer`) inside a built slot that have none of their own.
template <class Offer>
void HandDownToOffers(engine::Entity* built, const engine::Ref<DisplayAnimation>& displayAnimation,
                      const engine::AssetRef<engine::ui::Sprite>& potionIcon) {
    for (Offer* more : built->template GetComponentsInChildren<Offer>(true)) {
        if (!more->displayAnimation.Get()) more->displayAnimation = displayAnimation;
        if (!more->potionIcon) more->potionIcon = potionIcon;
    }
}

// For a game's OnClaimLoaded: a claimed potion slot shows its extra-potion offer.
template <class Offer, class Slot>
void ShowOfferOfClaimedPotion(Slot* slot) {
    if (slot->potion)
        if (Offer* more = slot->GetEntity()->template GetComponentInChildren<Offer>(true))
            more->GetEntity()->SetActive(true);
}

template <class Derived, class Data, class Slot, class RewardList>
class RewardPanelBase : public engine::Component,
                        public LoadSaveSystem::ISaveable<Data>,
                        public LoadSaveSystem::ILoadable<Data> {
  public:
    static constexpr float kRefreshInterval = 0.5f;

    engine::Ref<engine::Entity> slotsParent;
    events::Multicast<void()> onLinePanelUpdated;
    // Optional: one copy of slotTemplate (carrying a slot) per reward of the list is
    // added under slotsParent when the slots are first needed.
    engine::AssetRef<RewardList> rewardList;
    engine::TemplateRef slotTemplate;
    // Given to every slot built from the list (a template can't refer to them).
    engine::Ref<DisplayAnimation> displayAnimation;
    engine::AssetRef<engine::ui::Sprite> potionIcon;

    void OnStart() override {
        if (!gathered_) GatherSlots();
        UpdateButtonText();
        this->StartRoutine(Refresh());
    }

    void UpdateButtonText() {
        for (auto& ref : onlineSlots())
            if (Slot* s = ref.Get()) s->UpdateButtonText();
        onLinePanelUpdated.Invoke();
    }

    // The slots in hierarchy order (gathered on first use).
    const std::vector<engine::Ref<Slot>>& onlineSlots() {
        if (!gathered_) GatherSlots();
        return slots_;
    }
    bool SlotsGathered() const { return gathered_; }

    Data Save(Data data) override {
        data.onlineRewardClaimed.clear();
        for (auto& ref : onlineSlots())
            if (Slot* s = ref.Get(); s && s->IsClaimed()) data.onlineRewardClaimed.push_back(s->index);
        for (int i : unknownClaims_) data.onlineRewardClaimed.push_back(i);
        return data;
    }

    void Load(const Data& data) override {
        const auto& slots = onlineSlots();
        unknownClaims_.clear();
        for (int claimed : data.onlineRewardClaimed) {
            Slot* slot = nullptr;
            for (auto& ref : slots)
                if (Slot* s = ref.Get(); s && s->index == claimed) slot = s;
            if (!slot) {
                engine::LogWarningF("{}: the saved claim {} matches no reward slot; kept in the save",
                                    Derived::kLogName, claimed);
                unknownClaims_.push_back(claimed);
                continue;
            }
            slot->MarkClaimed();
            slot->UpdateButtonText();
            static_cast<Derived*>(this)->OnClaimLoaded(slot);
        }
    }

  private:
    void BuildSlots() {
        const RewardList* list = rewardList.get();
        engine::Entity* parent = slotsParent.Get();
        engine::World* world = this->GetWorld();
        if (!list || !parent || !world) return;
        if (slotTemplate.Empty()) {
            engine::LogWarningF("{}: a reward list is set but no slot template; no slots built",
                                Derived::kLogName);
            return;
        }
        for (const auto& r : list->rewards) {
            engine::Entity* e = world->Instantiate(slotTemplate, parent);
            Slot* slot = e ? e->template GetComponentInChildren<Slot>(true) : nullptr;
            if (!slot) {
                engine::LogWarningF("{}: the slot template carries no {}; no slots built", Derived::kLogName,
                                    Derived::kSlotName);
                if (e) world->Destroy(e);
                return;
            }
            slot->requiredOnlineTime = r.requiredOnlineTime;
            slot->coin = r.coin;
            slot->petReward = r.petReward;
            slot->potion = r.potion;
            if (!slot->displayAnimation.Get()) slot->displayAnimation = displayAnimation;
            if (!slot->potionIcon) slot->potionIcon = potionIcon;
            static_cast<Derived*>(this)->OnSlotBuilt(slot, e);
        }
    }

    void GatherSlots() {
        gathered_ = true;
        BuildSlots();
        slots_.clear();
        CollectShownSlots(slotsParent.Get(), true, slots_);
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (Slot* s = slots_[i].Get()) s->index = static_cast<int>(i);
    }

    engine::Routine Refresh() {
        for (;;) {
            UpdateButtonText();
            co_await engine::WaitSeconds(kRefreshInterval);
        }
    }

    std::vector<engine::Ref<Slot>> slots_;
    std::vector<int> unknownClaims_;  // loaded indices that match no slot
    bool gathered_ = false;
};

}  // namespace Online
