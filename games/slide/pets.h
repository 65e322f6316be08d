#pragma once
// The Slide game's pet collection: the owned pets listed on a pet panel sorted by
// multiplier, up to `maxEquippedPets` equipped by tapping their slots, the
// equipped list broadcast on a channel, the equipped pets shown beside the player
// on pet points, and the buff that turns them into a bonus on the money
// multiplier (1 + the sum of the equipped pets' multipliers).
//
// The chain at scene start: the save manager loads PetBackpackManager, whose
// `onPetChanged` makes PetPenel rebuild and sort its slots and EquippedPet mark
// the equipped ones and raise the equipped list on `onEquippedPetsChanged`;
// PetOnPlayer then refreshes its points and PetBuff takes the sum. So the panel
// must be created (subscribed) before the save loads.
//
// The slots implement UI::GridPanel1::IRefresh (ui/grid/refresh.h); the models
// beside the player follow their points with Slides::PetMove (pet_move.h).

#include <glm/glm.hpp>
#include <memory>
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
#include "engine/object.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "games/slide/economy.h"
#include "games/slide/pet_fields.h"
#include "games/slide/pet_move.h"
#include "games/slide/slide_save.h"
#include "games/slide/slide_types.h"
#include "ui/grid/refresh.h"

namespace Slides {

enum class Rarity : int { Normal = 0, Rare = 1, SuperRare = 2, Legendary = 3, Epic = 4 };

class PetSO : public Tools::ItemSO<PetEnum> {
  public:
    engine::AssetRef<engine::ui::Sprite> blackMask;  // the silhouette at a capsule machine
    Rarity rarity = Rarity::Normal;                  // authored, read by no code
    float multiplier = 0.0f;                         // bonus on the money multiplier
    int sellingPrice = 0;                            // money paid back for a duplicate draw
};

class PetFactory : public Tools::ItemFactory<PetSO> {};

// The registry's asset of a pet, or nullptr (None and unknown types; a miss is logged).
engine::AssetRef<PetSO> FindPet(PetEnum pet);

// The sum of the multipliers of the listed pets; None and pets the registry
// doesn't know add nothing.
float SumPetMultipliers(const std::vector<PetEnum>& pets);

class PetBackpackManager : public core::SingletonMono<PetBackpackManager>,
                           public LoadSaveSystem::ISaveable<SlideSaveData>,
                           public LoadSaveSystem::ILoadable<SlideSaveData> {
  public:
    int maxEquippedPets = 3;
    std::vector<PetEnum> petList;       // owned, in the order obtained (a pet may stand twice)
    std::vector<PetEnum> equippedPets;  // equipped, in the order equipped
    engine::AssetRef<EventSystems::EventSO> onPetChanged;  // payload-free

    // The scene's collection when there is one; never creates one.
    static PetBackpackManager* Existing();

    bool ContainsPet(PetEnum pet) const;
    // A won pet: equipped when fewer than maxEquippedPets are, always owned.
    // Checks no ownership and writes no save: the callers do both.
    void AddPetToEquipped(PetEnum pet);
    void AddPet(PetEnum pet);
    // Removes the first occurrence from both lists.
    void RemovePet(PetEnum pet);

    SlideSaveData Save(SlideSaveData data) override;
    void Load(const SlideSaveData& data) override;

  private:
    void RaiseChanged();
};

class PetBackpackSlot : public PetSlotParts<PetSO, PetBackpackSlot> {
  public:
    void SetPet(engine::AssetRef<PetSO> pet);
    // State 1: equipped (tinted, check mark shown); anything else: normal.
    void Refresh(int state) override;
    void OnPointerDown(engine::ui::PointerEventData& e) override;
    // The release of a press on the slot: onClick, then the sound "Gain".
    void OnPointerUp(engine::ui::PointerEventData& e) override;
    // The same as a release, from code.
    void Click();
};

class EquippedPet;

class PetPenel : public engine::Component {
  public:
    engine::Ref<engine::Entity> contentRoot;
    engine::TemplateRef slotTemplate;  // an object tree carrying a PetBackpackSlot
    engine::AssetRef<EventSystems::EventSO> onPetChanged;
    std::vector<engine::Ref<PetBackpackSlot>> backpackSlots;
    engine::Ref<EquippedPet> equippedPet;

    const std::vector<engine::Ref<PetBackpackSlot>>& BackpackSlots() const { return backpackSlots; }
    std::vector<engine::Ref<PetBackpackSlot>> equippedSlots() const;

    void OnCreate() override;
    void OnDestroy() override;

    // RefreshSlot, Sort, RefreshSlotState: the handler of onPetChanged.
    void Refresh();
    // One slot per owned pet, in collection order.
    void RefreshSlot();
    // Slots by the shown pet's multiplier, highest first, on screen too.
    void Sort();
    void RefreshSlotState();

  private:
    engine::AssetRef<EventSystems::EventSO> subscribed_;
};

class EquippedPet : public engine::Component {
  public:
    engine::Ref<PetPenel> petPanel;
    engine::AssetRef<EventSystems::EventSO> onEquippedPetsChanged;  // typed: std::vector<PetEnum>

    const std::vector<engine::Ref<PetBackpackSlot>>& EquippedSlots() const { return equippedSlots_; }
    // The collection's limit; 3 without a collection (reading never creates one).
    int MaxEquipped() const;

    void OnCreate() override;
    void OnDestroy() override;

    // Rebuilds the equip marks and raises the equipped list.
    void RefreshSlotState();
    // Equips or unequips the slot's pet; true when something changed (then saved).
    bool ToggleEquipSlot(PetBackpackSlot* slot);
    void NotifyEquippedPetsChanged();
    bool AddEquippedPet(PetEnum pet);
    bool RemoveEquippedPet(PetEnum pet);
    float GetEquippedMultiplierSum() const;

    void UpdateSlotEvents(const std::vector<engine::Ref<PetBackpackSlot>>& backpackSlots);
    static PetBackpackSlot* FindPreferredSlot(
        const std::vector<engine::Ref<PetBackpackSlot>>& previousEquippedSlots,
        const std::vector<engine::Ref<PetBackpackSlot>>& backpackSlots,
        const std::vector<PetBackpackSlot*>& assigned, PetEnum petType);

  private:
    void HandleSlotClick(PetBackpackSlot* slot);
    std::vector<engine::Ref<PetBackpackSlot>> equippedSlots_;
};

// The equipped pets' bonus on the money multiplier: v + the sum of their
// multipliers (0 with none equipped, and before the first raise).
class PetBuff : public Characters::IBuff<SlideAttribute> {
  public:
    explicit PetBuff(engine::AssetRef<EventSystems::EventSO> onEquippedPetsChanged);
    ~PetBuff() override;
    PetBuff(const PetBuff&) = delete;
    PetBuff& operator=(const PetBuff&) = delete;

    engine::AssetRef<EventSystems::EventSO> onEquippedPetsChanged;
    float Multiplier = 0.0f;

    void OnEquippedPetsChanged(const std::vector<PetEnum>& list);
    static float SumFromList(const std::vector<PetEnum>& petEnums) { return SumPetMultipliers(petEnums); }
    SlideAttribute BuffType() const override { return SlideAttribute::MoneyMultiplier; }
    float BuffEffect(float value) override { return value + Multiplier; }
    int Priority() const override { return 0; }
    void UnSubscribe();
};

// Label: "x" + the plain sum of the equipped multipliers ("0.##").
class MultiplierPanel : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> multiplierText;  // the first text on or below when unset
    engine::AssetRef<EventSystems::EventSO> onEquippedPetsChanged;

    void OnCreate() override;
    void OnDestroy() override;
    void UpdateMultiplierText();
    void HandleEquippedPetsChanged(const std::vector<PetEnum>& petEnums);
    static float SumFromList(const std::vector<PetEnum>& petEnums) { return SumPetMultipliers(petEnums); }

  private:
    void Show(float sum);
    engine::AssetRef<EventSystems::EventSO> subscribed_;
};

// Label: equipped count against the limit ("2/3").
class PetEquipNumber : public engine::Component {
  public:
    engine::AssetRef<EventSystems::EventSO> onPetEquipChanged;
    engine::Ref<engine::ui::Text> numberText;

    void OnCreate() override;
    void OnDestroy() override;
    void Refresh(const std::vector<PetEnum>& snaps);

  private:
    engine::AssetRef<EventSystems::EventSO> subscribed_;
};

class PetPoint;

// On the player: the pet points and the pet buff on the money multiplier.
class PetOnPlayer : public engine::Component {
  public:
    std::vector<engine::Ref<PetPoint>> petPoints;  // from the direct children when empty
    engine::AssetRef<EventSystems::EventSO> onEquippedPetsChanged;
    engine::Ref<MoneyMultiplier> moneyMultiplier;
    std::unique_ptr<PetBuff> petBuff;

    void OnCreate() override;
    void OnDestroy() override;
    void EnsurePetPoints();
    void Refresh(const std::vector<PetEnum>& petEnums);

  private:
    engine::Ref<MoneyMultiplier> buffedOn_;
    engine::AssetRef<EventSystems::EventSO> subscribed_;
};

// One place beside the player where an equipped pet's model is shown.
class PetPoint : public engine::Component {
  public:
    PetEnum currentPet = PetEnum::None;
    engine::ui::UiEvent<PetEnum> onRefreshed;
    engine::Ref<engine::Entity> currentSpawned;

    // Replaces the shown model by the pet's (rebuilt on every call); scale 1,
    // trails kept; the model follows the point through PetMove.
    void RefreshPet(PetEnum petEnum);
};

}  // namespace Slides
