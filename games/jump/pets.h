#pragma once
// The Jump game's pet collection: the pet data, the scene's collection (saved
// as petList / equippedPets), the pet panel with one slot per owned pet sorted
// by multiplier, the equip logic (at most MaxEquipped pets, broadcast on the
// equipped-pets channel), the coin-multiplier buff of the equipped pets and
// two labels.
//
// These classes are also the base of the Run and Strength games' pets: they
// override the virtual operations marked below (reading their own collection,
// showing their own multiplier field) and call the protected ones as they are.
//
// Refresh chain: JumpPetBackpack raises onPetChanged (load, a won pet) ->
// JumpPetPanel::Refresh (RefreshSlot, Sort, RefreshSlotState) ->
// JumpEquippedPet::RefreshSlotState marks the equipped slots ->
// NotifyEquippedPetsChanged raises the list of equipped pets on
// onEquippedPetsChanged (typed channel of std::vector<JumpPetEnum>) -> the
// pets beside the player, the buff and the labels. The panel must be created
// before the save loads.
//
// Invariant of the equip logic: after RefreshSlotState, EquippedSlots()[i] is
// the slot showing equippedPets[i] and no slot is listed twice.

#include <algorithm>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "character/attributes/buff_attribute.h"
#include "core/events/event_so.h"
#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "core/tools/item_factory.h"
#include "engine/asset.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "engine/world.h"
#include "games/jump/jump_save.h"
#include "games/jump/jump_types.h"
#include "games/slide/pet_fields.h"
#include "games/slide/slide_types.h"
#include "ui/grid/refresh.h"

namespace Jumps {

// The payload of the equipped-pets channel.
using PetList = std::vector<JumpPetEnum>;

// One pet's design data ("Jumps.JumpPetSO"). Base fields: itemName, icon,
// itemType, itemTemplate (the model placed beside the player).
class JumpPetSO : public Tools::ItemSO<JumpPetEnum> {
  public:
    engine::AssetRef<engine::ui::Sprite> blackMask;  // silhouette at a capsule machine
    float multiplier = 0.0f;                         // coin bonus in this game
    float runMultiplier = 0.0f;                      // read by the Run game
    float strongMultiplier = 0.0f;                   // read by the Strength game
    int sellingPrice = 0;                            // coins paid back for a duplicate draw
};

// The scene's registry of pet assets: ItemFactory<JumpPetSO>::Instance().
class JumpPetFactory : public Tools::ItemFactory<JumpPetSO> {};

// The registry's asset for a pet, or nullptr (None, unknown type, no registry).
engine::AssetRef<JumpPetSO> FindPetSO(JumpPetEnum pet);
// The sum of the multipliers of the entries other than None that the registry knows.
float SumPetMultipliers(const PetList* pets);
// The same sum over another multiplier field (the Run and Strength games' shares).
float SumPetField(const PetList* pets, float JumpPetSO::*field);

// A pet collection: the owned and equipped pets, saved in Data's petList and
// equippedPets, raising the payload-free onPetChanged after every change and
// after loading. The Jump collection and the other games' collections derive
// from it (each game keeps its own, with its own limit and save).
template <class Derived, class Data>
class PetBackpackBase : public core::SingletonMono<Derived>,
                        public LoadSaveSystem::ISaveable<Data>,
                        public LoadSaveSystem::ILoadable<Data> {
  public:
    int maxEquippedPets = 3;
    PetList petList;                                       // owned, in the order obtained
    PetList equippedPets;                                  // equipped, in the order equipped
    engine::AssetRef<EventSystems::EventSO> onPetChanged;  // payload-free

    // The live collection of the loaded scenes, never creating one.
    static Derived* Existing() {
        engine::World* world = engine::World::Current();
        return world ? world->FindObjectOfType<Derived>(false) : nullptr;
    }

    Data Save(Data data) override {
        data.petList = petList;
        data.equippedPets = equippedPets;
        return data;
    }
    void Load(const Data& data) override {
        petList = data.petList;
        equippedPets = data.equippedPets;
        RaiseChanged();
    }

    bool ContainsPet(JumpPetEnum pet) const {
        return std::find(petList.begin(), petList.end(), pet) != petList.end();
    }
    // A won pet: equipped while there is room, always owned; raises onPetChanged.
    // Checks no ownership and writes no save (the callers do both).
    void AddPetToEquipped(JumpPetEnum pet) {
        if (static_cast<int>(equippedPets.size()) < maxEquippedPets) equippedPets.push_back(pet);
        petList.push_back(pet);
        RaiseChanged();
    }
    void AddPet(JumpPetEnum pet) {
        petList.push_back(pet);
        RaiseChanged();
    }
    // Removes the first occurrence from both lists.
    void RemovePet(JumpPetEnum pet) {
        if (auto it = std::find(petList.begin(), petList.end(), pet); it != petList.end()) petList.erase(it);
        if (auto it = std::find(equippedPets.begin(), equippedPets.end(), pet); it != equippedPets.end())
            equippedPets.erase(it);
        RaiseChanged();
    }

  protected:
    void RaiseChanged() {
        if (onPetChanged) onPetChanged->Invoke();
    }
};

// The scene's pet collection ("Jumps.JumpPetBackpack").
class JumpPetBackpack : public PetBackpackBase<JumpPetBackpack, JumpSaveData> {};

// One slot of the pet panel ("Jumps.JumpPetBackpackSlot").
class JumpPetBackpackSlot : public Slides::PetSlotParts<JumpPetSO, JumpPetBackpackSlot> {
  public:
    // Shows the pet again; state 1 = equipped (green, check mark), else normal.
    void Refresh(int state) override;
    void OnPointerDown(engine::ui::PointerEventData& e) override;
    // Raises onClick with the slot, then plays "Gain".
    void OnPointerUp(engine::ui::PointerEventData& e) override;
    // Shows the pet (or clears the slot); the other games show their own multiplier.
    virtual void SetPet(engine::AssetRef<JumpPetSO> pet);

    // The shown pet's type, None without one.
    JumpPetEnum ShownPet() const { return petSO ? petSO->itemType : JumpPetEnum::None; }

  protected:
    // SetPet's steps with the multiplier field the slot shows ("x" + its plain float text).
    void ShowPet(engine::AssetRef<JumpPetSO> pet, float JumpPetSO::*shown);
};

class JumpEquippedPet;

// The pet panel ("Jumps.JumpPetPanel"): one slot per owned pet.
class JumpPetPanel : public engine::Component {
  public:
    engine::Ref<engine::Entity> contentRoot;
    engine::Ref<JumpPetBackpackSlot> slotTemplate;  // copied under contentRoot
    engine::AssetRef<EventSystems::EventSO> onPetChanged;
    std::vector<engine::Ref<JumpPetBackpackSlot>> backpackSlots;
    engine::Ref<JumpEquippedPet> equippedPet;

    void OnCreate() override;
    void OnDestroy() override;

    std::vector<engine::Ref<JumpPetBackpackSlot>>& BackpackSlots() { return backpackSlots; }
    // The equip component's EquippedSlots, or an empty list without one.
    std::vector<engine::Ref<JumpPetBackpackSlot>> equippedSlots() const;

    // Takes the equip component of its own object when not set, and runs its RefreshSlotState.
    void RefreshSlotState();

  protected:
    // Matches the slots to the collection's petList (overridden by the other games).
    virtual void RefreshSlot();
    // RefreshSlot's steps for a list of owned pets: slots added from the template or
    // removed from the end until there is one per pet, and slot i shows owned[i].
    void MatchSlotsTo(const PetList& owned);

  private:
    // The onPetChanged handler: RefreshSlot, Sort, RefreshSlotState.
    void Refresh();
    // Orders backpackSlots (and contentRoot's children) by JumpPetSO::multiplier, highest first.
    void Sort();
};

// The equip logic, on the panel's object ("Jumps.JumpEquippedPet").
class JumpEquippedPet : public engine::Component {
  public:
    using SlotList = std::vector<engine::Ref<JumpPetBackpackSlot>>;

    engine::Ref<JumpPetPanel> petPanel;
    engine::AssetRef<EventSystems::EventSO> onEquippedPetsChanged;  // typed channel of PetList

    void OnCreate() override;
    void OnDestroy() override;

    const SlotList& EquippedSlots() const { return equippedSlots_; }
    // maxEquippedPets of the Jump collection, 3 without one (never creates one).
    int MaxEquipped() const;

    // Rebuilds the equip marks from the collection's equippedPets and raises the list.
    virtual void RefreshSlotState();
    // Equips or unequips the slot; writes the save and returns true when something changed.
    virtual bool ToggleEquipSlot(JumpPetBackpackSlot* slot);

    bool AddEquippedPet(JumpPetEnum pet);
    bool RemoveEquippedPet(JumpPetEnum pet);
    float GetEquippedMultiplierSum() const;

  protected:
    // Raises a fresh copy of the equipped list on onEquippedPetsChanged.
    virtual void NotifyEquippedPetsChanged();
    // Gives every slot this component's click handler exactly once.
    void UpdateSlotEvents(const SlotList& backpackSlots);
    // The first previous slot, still listed and unassigned, that shows petType; else nullptr.
    JumpPetBackpackSlot* FindPreferredSlot(const SlotList& previousEquippedSlots,
                                           const SlotList& backpackSlots,
                                           const std::vector<const JumpPetBackpackSlot*>& assigned,
                                           JumpPetEnum petType) const;
    // Writes the Jump save (logged on failure).
    void WriteSave();

    // RefreshSlotState's steps for a collection's equipped list (copied first):
    // the marks are rebuilt, each pet keeping the slot it had, then the virtual
    // NotifyEquippedPetsChanged runs.
    void RebuildSlotState(PetList equipped);
    // ToggleEquipSlot's change of `equipped` (limit `limit`): true when the slot
    // was equipped or unequipped. An unequip removes the very entry the slot
    // shows, even when the slots and the list are out of step.
    bool ToggleIn(JumpPetBackpackSlot* slot, PetList& equipped, int limit);
    // Raises a copy of the list (empty for nullptr) on onEquippedPetsChanged.
    void Broadcast(const PetList* equipped);

    SlotList& MutableEquippedSlots() { return equippedSlots_; }

  private:
    void HandleSlotClick(JumpPetBackpackSlot* slot);
    SlotList equippedSlots_;
    // equippedIndex_[i]: the position in equippedPets of the pet EquippedSlots()[i] shows.
    std::vector<std::size_t> equippedIndex_;
};

// The equipped pets' coin bonus: a buff on the coin multiplier. Multiplier is
// the sum of the equipped multipliers; the bonus is Multiplier x value, never
// less than x1.
class JumpPetBuff : public Characters::IBuff<Slides::SlideAttribute> {
  public:
    explicit JumpPetBuff(engine::AssetRef<EventSystems::EventSO> onEquippedPetsChanged);
    ~JumpPetBuff() override;
    JumpPetBuff(const JumpPetBuff&) = delete;
    JumpPetBuff& operator=(const JumpPetBuff&) = delete;

    engine::AssetRef<EventSystems::EventSO> onEquippedPetsChanged;
    float Multiplier = 0.0f;

    Slides::SlideAttribute BuffType() const override { return Slides::SlideAttribute::MoneyMultiplier; }
    float BuffEffect(float value) override;
    int Priority() const override { return 0; }

    void OnEquippedPetsChanged(const PetList& list);
    static float SumFromList(const PetList* petEnums) { return SumPetMultipliers(petEnums); }
    void UnSubscribe();
};

// Label: "x" + the plain sum of the equipped multipliers ("Jumps.JumpMultiplierNumber").
class JumpMultiplierNumber : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> multiplierText;  // the first text on or below when not set
    engine::AssetRef<EventSystems::EventSO> onEquippedPetsChanged;

    void OnCreate() override;
    void OnDestroy() override;
    void UpdateMultiplierText();
    void HandleEquippedPetsChanged(const PetList& petEnums);
    static float SumFromList(const PetList* petEnums) { return SumPetMultipliers(petEnums); }

  private:
    void Show(const PetList* pets);
};

// Label: equipped count against the limit, "2/3" ("Jumps.JumpPetEquippedNumber").
class JumpPetEquippedNumber : public engine::Component {
  public:
    engine::AssetRef<EventSystems::EventSO> onPetEquipChanged;
    engine::Ref<engine::ui::Text> numberText;

    void OnCreate() override;
    void OnDestroy() override;
    void Refresh(const PetList& snaps);
};

// The text of a multiplier: "0.##" in the fixed culture (1.5 -> "1.5", 2 -> "2").
std::string MultiplierDigits(float value);

}  // namespace Jumps
