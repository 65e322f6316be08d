#pragma once
// Items::Inventory: stacks of items by 64-bit id, in list order.
//
// AddItem tops up the existing stacks of the id from the first on, then
// appends new stacks; a stack never holds more than the item's maxStack (1
// when maxStack is below 1, and then every unit is a stack of its own, so
// items counted in large amounts, like coins, need a large maxStack).
// RemoveItem takes from the last stack backwards and deletes emptied stacks.
// Totals are summed in 64 bits (saturating), so many full stacks can't wrap.
// GetItems / SetItems are the saved form: SetItems takes the stacks as they
// are (except empty or negative ones from a damaged save, which are dropped
// with a warning) and raises OnItemAdded once per stack so displays refresh.
//
// Events run synchronously after the change, listeners in the order added.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/events/multicast.h"
#include "engine/component.h"

namespace Items {

class Inventory : public engine::Component {
  public:
    // One stack; also the saved form.
    struct InventoryItem {
        std::int64_t id = 0;
        int quantity = 0;
        bool operator==(const InventoryItem&) const = default;
    };

    // Fields, in declaration order.
    std::vector<InventoryItem> items;
    events::Multicast<void(std::int64_t, int)> OnItemAdded;    // id, quantity
    events::Multicast<void(std::int64_t, int)> OnItemRemoved;  // id, quantity removed
    events::Multicast<void(int, int)> OnItemSwapped;           // positions of idA's and idB's stack

    // Needs the item registered in the scene's ItemFactory (else two warnings, nothing added).
    void AddItem(std::int64_t id, int quantity);
    // Removes what there is; a shortfall is removed partly and warned about.
    void RemoveItem(std::int64_t id, int quantity);
    std::int64_t GetTotalQuantity(std::int64_t id) const;
    bool HasItem(std::int64_t id, std::int64_t quantity) const { return GetTotalQuantity(id) >= quantity; }
    bool HasItem(std::int64_t id) const;
    // Exchanges the first stacks of the two ids; false when they are equal or one is missing.
    bool SwapItemsById(std::int64_t idA, std::int64_t idB);

    // Copies of every stack, in order.
    std::vector<InventoryItem> GetItems() const { return items; }
    // Replaces every stack (the restore path). nullptr empties the inventory without events;
    // absent entries of the optional form are skipped.
    void SetItems(const std::vector<InventoryItem>* newItems);
    void SetItems(const std::vector<InventoryItem>& newItems) { SetItems(&newItems); }
    void SetItems(const std::vector<std::optional<InventoryItem>>& newItems);

  private:
    void Append(const InventoryItem& item);
    void RaiseRestored();
};

}  // namespace Items
