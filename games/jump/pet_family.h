#pragma once
// The pet classes of the games that build on the Jump pets (Run, Strength).
//
// Each such game keeps its own collection (a PetBackpackBase of its own save
// record, with its own equip limit), its own draw history and its own share of
// the pet data (JumpPetSO::runMultiplier, ::strongMultiplier), and never uses
// the Jump collection. The rules are written once here; a game derives thin
// named classes and registers their fields with ENGINE_TYPE:
//
//   PetSlotShowing<Field>              a panel slot showing "x" + the game's share
//   PetPanelOf<Backpack>               the panel: one slot per pet of Backpack::petList
//   EquippedPetOf<Backpack, Save>      equip marks, the toggle (Backpack's limit, Save
//                                      after a change) and the equipped-pets broadcast
//   PetModifierOf<Name, Mult, Field>   the attribute modifier of the equipped pets: its
//                                      group's percentage is the sum of their shares
//   PetHolderOf<Attribute, Modifier>   on the player: the follow points and the modifier
//   MultiplierNumberOf<Backpack, Field>, PetEquippedNumberOf<Backpack>   the two labels
//   AdClaimPetOf<Backpack, Save>       one authored pet after a rewarded video
//   CapsulePanelOf<Backpack>           a machine giving each of its pets once; its
//                                      draw reveals the pet and keeps it in Backpack
//
// Their scene fields and wired methods are registered with the helpers at the
// end of this file (on those of games/slide/pet_fields.h).
//
// `Save(who)` writes the game's save and logs a failure as "<who>: ...".
//
// Choices made here:
// - The video claim grants a pet the collection doesn't own yet, once: a second
//   callback of the same video (or a claim after the pet came another way)
//   adds nothing and writes nothing.
// - The labels and the claim read the collection without creating one.

#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "bridge/ad_manager.h"
#include "core/attributes/attribute_modifier.h"
#include "core/events/event_so.h"
#include "engine/asset.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/types.h"
#include "games/jump/capsules.h"
#include "games/jump/pet_follow.h"
#include "games/jump/pets.h"
#include "games/slide/pet_fields.h"
#include "ui/init/ui_init.h"

namespace Jumps {

using PetSaveWriter = void (*)(const char* who);

// ---- panel ---------------------------------------------------------------------------

template <float JumpPetSO::*Field>
class PetSlotShowing : public JumpPetBackpackSlot {
  public:
    void SetPet(engine::AssetRef<JumpPetSO> pet) override { ShowPet(std::move(pet), Field); }
};

template <class Backpack>
class PetPanelOf : public JumpPetPanel {
  protected:
    void RefreshSlot() override {
        Backpack* backpack = Backpack::Instance();
        MatchSlotsTo(backpack ? backpack->petList : PetList{});
    }
};

template <class Backpack, PetSaveWriter Save>
class EquippedPetOf : public JumpEquippedPet {
  public:
    void RefreshSlotState() override {
        Backpack* backpack = Backpack::Instance();
        RebuildSlotState(backpack ? backpack->equippedPets : PetList{});
    }
    bool ToggleEquipSlot(JumpPetBackpackSlot* slot) override {
        if (!slot || !slot->petSO) return false;
        Backpack* backpack = Backpack::Instance();
        if (!backpack || !ToggleIn(slot, backpack->equippedPets, backpack->maxEquippedPets)) return false;
        RefreshSlotState();
        Save(ClassName().c_str());
        return true;
    }

  protected:
    void NotifyEquippedPetsChanged() override {
        Backpack* backpack = Backpack::Instance();
        Broadcast(backpack ? &backpack->equippedPets : nullptr);
    }
};

// ---- machines --------------------------------------------------------------------------------

template <class Backpack>
class CapsulePanelOf : public JumpCapsuleToyPanel {
  public:
    engine::AssetRef<JumpPetSO> DrawPet() override { return DrawNotYetDrawn(); }

  protected:
    // The reveal of `pet` plays (asked to bring this panel back), the pet is
    // marked drawn here and joins the collection unless owned. Returns whether
    // the collection owned it already (nothing was added then).
    bool RevealAndKeep(const engine::AssetRef<JumpPetSO>& pet) {
        if (JumpDisplayPet* reveal = JumpDisplayPet::Instance()) reveal->Show(pet, appear.Get(), true);
        AddInUnlocStates(pet->itemType);
        Backpack* backpack = Backpack::Instance();
        if (!backpack) return false;
        if (backpack->ContainsPet(pet->itemType)) return true;
        backpack->AddPetToEquipped(pet->itemType);
        return false;
    }
};

// ---- the attribute modifier and the player's pets ----------------------------------------

template <class TName, class TMult, float JumpPetSO::*Field>
class PetModifierOf : public Attributes::AttributeModifier<TName, TMult> {
  public:
    engine::AssetRef<EventSystems::EventSO> onEquippedPetsChanged;

    explicit PetModifierOf(engine::AssetRef<EventSystems::EventSO> channel)
        : onEquippedPetsChanged(std::move(channel)) {
        this->multiplierType = TMult::Pet;
        if (onEquippedPetsChanged) onEquippedPetsChanged->Subscribe(this, &PetModifierOf::OnEquippedPetsChanged);
    }
    ~PetModifierOf() { UnSubscribe(); }
    PetModifierOf(const PetModifierOf&) = delete;
    PetModifierOf& operator=(const PetModifierOf&) = delete;

    int Priority() const { return 0; }
    static float SumFromList(const PetList* pets) { return SumPetField(pets, Field); }
    void OnEquippedPetsChanged(const PetList& list) { this->additivePercents = SumFromList(&list); }
    void UnSubscribe() {
        if (subscribed_ && onEquippedPetsChanged)
            onEquippedPetsChanged->Unsubscribe(this, &PetModifierOf::OnEquippedPetsChanged);
        subscribed_ = false;
    }

  private:
    bool subscribed_ = true;
};

// On the player's pet anchor: point i shows the i-th equipped pet; the modifier
// it creates joins `speedAttribute` and follows the equipped list.
template <class Attribute, class Modifier>
class PetHolderOf : public engine::Component {
  public:
    std::vector<engine::Ref<JumpPetPoint>> petPoints;  // the direct children's points when empty
    engine::AssetRef<EventSystems::EventSO> onEquippedPetsChanged;
    engine::Ref<Attribute> speedAttribute;
    std::shared_ptr<Modifier> runPetBuff;  // created here

    void OnCreate() override {
        runPetBuff = std::make_shared<Modifier>(onEquippedPetsChanged);
        if (Attribute* a = speedAttribute.Get())
            a->AddBuff(runPetBuff);
        else
            engine::LogWarningF("{}: no attribute set; the pets multiply nothing", ClassName());
        EnsurePetPoints();
        if (onEquippedPetsChanged) onEquippedPetsChanged->Subscribe(this, &PetHolderOf::Refresh);
    }
    void OnDestroy() override {
        if (onEquippedPetsChanged) onEquippedPetsChanged->Unsubscribe(this, &PetHolderOf::Refresh);
        if (!runPetBuff) return;
        runPetBuff->UnSubscribe();
        if (Attribute* a = speedAttribute.Get()) a->RemoveBuff(runPetBuff);
        runPetBuff.reset();
    }

    void EnsurePetPoints() {
        if (!petPoints.empty()) return;
        engine::Entity* self = GetEntity();
        for (std::size_t i = 0; i < self->ChildCount(); ++i)
            if (engine::Entity* child = self->Child(i))
                if (auto* p = child->GetComponent<JumpPetPoint>()) petPoints.emplace_back(p);
    }
    // Point i shows pets[i] (None past the list's end).
    void Refresh(const PetList& pets) {
        for (std::size_t i = 0; i < petPoints.size(); ++i)
            if (JumpPetPoint* p = petPoints[i].Get()) p->RefreshPet(i < pets.size() ? pets[i] : JumpPetEnum::None);
    }
};

// ---- labels ----------------------------------------------------------------------------------

// "x" + the plain sum of the equipped pets' shares ("0.##"): x1.5 while the factor is 2.5.
template <class Backpack, float JumpPetSO::*Field>
class MultiplierNumberOf : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> multiplierText;  // the first text on or below when not set
    engine::AssetRef<EventSystems::EventSO> onEquippedPetsChanged;

    void OnCreate() override {
        if (!multiplierText.Get())
            multiplierText.Reset(GetEntity()->template GetComponentInChildren<engine::ui::Text>(true));
        if (onEquippedPetsChanged)
            onEquippedPetsChanged->Subscribe(this, &MultiplierNumberOf::HandleEquippedPetsChanged);
        UpdateMultiplierText();
    }
    void OnDestroy() override {
        if (onEquippedPetsChanged)
            onEquippedPetsChanged->Unsubscribe(this, &MultiplierNumberOf::HandleEquippedPetsChanged);
    }
    void UpdateMultiplierText() {
        Backpack* backpack = Backpack::Existing();
        Show(backpack ? &backpack->equippedPets : nullptr);
    }
    void HandleEquippedPetsChanged(const PetList& pets) { Show(&pets); }

  private:
    void Show(const PetList* pets) {
        if (auto* t = multiplierText.Get()) t->SetText("x" + MultiplierDigits(SumPetField(pets, Field)));
    }
};

// "2/3": the equipped count against the collection's limit.
template <class Backpack>
class PetEquippedNumberOf : public engine::Component {
  public:
    engine::AssetRef<EventSystems::EventSO> onPetEquipChanged;
    engine::Ref<engine::ui::Text> numberText;

    void OnCreate() override {
        if (onPetEquipChanged) onPetEquipChanged->Subscribe(this, &PetEquippedNumberOf::Refresh);
    }
    void OnDestroy() override {
        if (onPetEquipChanged) onPetEquipChanged->Unsubscribe(this, &PetEquippedNumberOf::Refresh);
    }
    void Refresh(const PetList& snaps) {
        engine::LogInfo("PetEquipNumber Refresh with snaps: " + std::to_string(snaps.size()));
        Backpack* backpack = Backpack::Existing();
        const int max = backpack ? backpack->maxEquippedPets : 3;
        if (auto* t = numberText.Get()) t->SetText(fmt::format("{}/{}", snaps.size(), max));
    }
};

// ---- the video claim -----------------------------------------------------------------------

template <class Backpack, PetSaveWriter Save>
class AdClaimPetOf : public engine::Component, public UI::IUIInit {
  public:
    JumpPetEnum petToClaim = JumpPetEnum::Heaven;
    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::Entity> unClaimedUI;
    engine::Ref<engine::Entity> claimedUI;
    engine::Ref<engine::Entity> redpoint;

    void InitUI() override {
        if (engine::ui::Button* b = button.Get(); b && !listener_) {
            engine::Ref<AdClaimPetOf> self(this);
            listener_ = b->onClick.AddListener([self] {
                if (auto* s = self.Get()) s->ClaimPet();
            });
        }
        Listen();
    }
    // The collection may be created after the UI root: listened for here too.
    void OnStart() override { Listen(); }
    void OnDestroy() override {
        if (engine::ui::Button* b = button.Get(); b && listener_) b->onClick.RemoveListener(listener_);
        listener_ = 0;
        if (channel_) channel_->Unsubscribe(this, &AdClaimPetOf::OnPetChanged);
        channel_.reset();
    }

    // Asks for the video; the pet comes only in its reward.
    void ClaimPet() {
        AdManager* ads = AdManager::Instance();
        if (!ads) return;
        engine::Ref<AdClaimPetOf> self(this);
        ads->ShowVideo([self] {
            if (auto* s = self.Get()) s->Claim();
        });
    }
    // The reward: the pet joins (equipped while there is room) and the save is written;
    // a pet already owned is not added again.
    void Claim() {
        Backpack* backpack = Backpack::Instance();
        if (!backpack || backpack->ContainsPet(petToClaim)) return;
        backpack->AddPetToEquipped(petToClaim);
        Save(ClassName().c_str());
    }
    void OnPetChanged() {
        Backpack* backpack = Backpack::Existing();
        Claimed(backpack && backpack->ContainsPet(petToClaim));
    }
    void Claimed(bool isClaimed) {
        if (engine::Entity* e = claimedUI.Get()) e->SetActive(isClaimed);
        if (engine::Entity* e = unClaimedUI.Get()) e->SetActive(!isClaimed);
        if (engine::Entity* e = redpoint.Get()) e->SetActive(!isClaimed);
        if (engine::ui::Button* b = button.Get()) b->SetInteractable(!isClaimed);
    }

  private:
    void Listen() {
        if (Backpack* backpack = Backpack::Existing(); backpack && backpack->onPetChanged && !channel_) {
            channel_ = backpack->onPetChanged;
            channel_->Subscribe(this, &AdClaimPetOf::OnPetChanged);
        }
        OnPetChanged();
    }
    int listener_ = 0;
    engine::AssetRef<EventSystems::EventSO> channel_;
};

// ---- scene registration --------------------------------------------------------------------

// A PetBackpackBase: the collection's fields and its wired calls.
template <class T>
engine::TypeBuilder<T>& PetBackpackFields(engine::TypeBuilder<T>& type) {
    return Slides::PetCollectionFields(type).Method("ContainsPet", &T::ContainsPet);
}

// A CapsulePanelOf (or any JumpCapsuleToyPanel without the Jump coin fields).
template <class T>
engine::TypeBuilder<T>& FamilyCapsulePanelFields(engine::TypeBuilder<T>& type) {
    return Slides::CapsulePanelFields(type).Method("Hatch_Save", &T::Hatch_Save);
}

// A PetHolderOf.
template <class T>
engine::TypeBuilder<T>& PetHolderFields(engine::TypeBuilder<T>& type) {
    return Slides::PetAnchorFields(type)
        .Field("speedAttribute", &T::speedAttribute)
        .Method("EnsurePetPoints", &T::EnsurePetPoints);
}

// An AdClaimPetOf.
template <class T>
engine::TypeBuilder<T>& AdClaimPetFields(engine::TypeBuilder<T>& type) {
    return type.Field("petToClaim", &T::petToClaim)
        .Field("button", &T::button)
        .Field("unClaimedUI", &T::unClaimedUI)
        .Field("claimedUI", &T::claimedUI)
        .Field("redpoint", &T::redpoint)
        .Method("ClaimPet", &T::ClaimPet)
        .Method("Claim", &T::Claim)
        .Method("OnPetChanged", &T::OnPetChanged)
        .Method("Claimed", &T::Claimed);
}

}  // namespace Jumps
