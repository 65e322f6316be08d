#pragma once
// The treasure inventory: numbered places (2 at the start, more opened by
// watching a video), shown as a row of toggle slots. Selecting a slot puts a
// fresh copy of its treasure into the hand (EquipController, HandItemSlot).
//
// Entry order: a new entry takes the place of the most recently removed one
// when there is one, else it goes to the end; removal by kind walks this order.

#include <map>
#include <optional>
#include <vector>

#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "games/treasure/treasure_save.h"
#include "games/treasure/treasure_types.h"

namespace Treasures {

class HandItemSlot;

class Inventory : public engine::Component {
  public:
    std::map<int, TreasureInventoryData> itemDict;  // place -> record
    int Capacity = 2;
    events::Multicast<void(int)> OnItemAdded;
    events::Multicast<void(int)> OnItemRemoved;
    events::Multicast<void()> OnInventoryChanged;

    int Count() const { return static_cast<int>(itemDict.size()); }
    bool IsFull() const { return Count() >= Capacity; }

    bool AddItem(TreasureInventoryData& item);
    bool AddItem(TreasureType type, bool isWashed);
    bool RemoveItem(TreasureType type, bool isWashed);
    bool RemoveItem(const TreasureInventoryData* data);
    std::vector<TreasureInventoryData> GetItems() const;
    std::optional<TreasureInventoryData> GetItemAtIndex(int place) const;
    void SetItems(const std::vector<TreasureInventoryData>* list);
    int GetFirstFreeIndex() const;
    // Raises the capacity to at least `capacity` (nothing lowers it).
    void RaiseCapacity(int capacity);
    // The places in entry order.
    std::vector<int> EntryOrder() const;

  private:
    void Insert(const TreasureInventoryData& record);
    void Erase(int place);
    std::vector<std::optional<int>> order_;  // entry order; empty entries are free
    std::vector<std::size_t> freeEntries_;   // most recently freed last
};

class InventorySL : public engine::Component,
                    public LoadSaveSystem::ISaveable<TreasureSaveData>,
                    public LoadSaveSystem::ILoadable<TreasureSaveData> {
  public:
    engine::Ref<Inventory> inventory;

    TreasureSaveData Save(TreasureSaveData data) override;
    void Load(const TreasureSaveData& data) override;
};

// The cover of one locked place, with a button that opens it for a video.
class InventoryMask : public engine::Component,
                      public LoadSaveSystem::ISaveable<TreasureSaveData>,
                      public LoadSaveSystem::ILoadable<TreasureSaveData> {
  public:
    int id = 0;  // opening it raises the capacity to at least id + 3
    engine::Ref<engine::ui::Button> button;
    engine::Ref<Inventory> inventory;

    void OnCreate() override;
    void OnDestroy() override;
    void ADOnlock();

    TreasureSaveData Save(TreasureSaveData data) override;
    void Load(const TreasureSaveData& data) override;

  private:
    void Open();
    int clickId_ = 0;
};

class Slot : public engine::Component {
  public:
    int slotIndex = 0;
    engine::Ref<engine::ui::Image> hasItemImage;
    engine::Ref<engine::ui::Text> nameText;
    engine::Ref<engine::ui::Text> weightText;
    std::optional<TreasureInventoryData> currentTreasureData;
    events::Multicast<void(std::optional<TreasureInventoryData>)> OnSlotToggleChanged;
    engine::Ref<engine::ui::Toggle> toggle;

    void OnCreate() override;
    void OnDestroy() override;
    void UpdateSlot(const std::optional<TreasureInventoryData>& data);
    void SetCurrentTreasureData(const std::optional<TreasureInventoryData>& data);

  private:
    int toggleListener_ = 0;
};

class InventoryUI : public engine::Component {
  public:
    engine::Ref<Inventory> inventory;
    std::vector<engine::Ref<Slot>> slots;
    int lastRefreshedSlotIndex = -1;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void RefreshAll();

  private:
    void OnItemChanged(int place);
    engine::Ref<Inventory> subscribed_;
};

class EquipController : public core::SingletonMono<EquipController> {
  public:
    std::vector<engine::Ref<Slot>> slots;
    std::vector<engine::Ref<engine::ui::Toggle>> toggles;
    std::optional<TreasureInventoryData> CurrentTreasureData;
    engine::Ref<HandItemSlot> handSlot;

    void OnCreate() override;
    void OnDestroy() override;
    void HandleSlotToggleChanged(std::optional<TreasureInventoryData> data);
};

}  // namespace Treasures
