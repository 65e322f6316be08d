/*
 * Keeps item stacks in one ordered list and reports changes through events. Adding needs the stack
 * limit from ItemFactory, while removing, swapping and restoring work on the list alone. Adding,
 * removing and swapping finish their edits before raising the event, so listeners see the final
 * stacks. A restore clears the list, filters the stacks through Append and then announces them in
 * RaiseRestored.
 */
#include "shell/items/inventory.h"

#include <algorithm>
#include <limits>

#include "engine/log.h"
#include "engine/types.h"
#include "shell/items/item_factory.h"

namespace Items {

void Inventory::AddItem(std::int64_t id, int quantity) {
    ItemFactory* factory = ItemFactory::Instance();
    ItemSO* so = factory ? factory->GetItemSO(id) : nullptr;
    if (!so) {
        engine::LogWarningF("Cannot add item with ID {}: ItemSO not found.", id);
        return;
    }
    if (quantity <= 0) return;

    const int limit = so->maxStack;
    // Limits of 1, 0 and below all land here: adding 3 units appends three stacks of 1.
    if (limit < 2) {
        for (int i = 0; i < quantity; ++i) items.push_back({id, 1});
    } else {
        // With a limit of 99 and stacks of 90 and 50, adding 70 puts 9 in the first and 49 in the
        // second, and the last 12 start a new stack.
        int remaining = quantity;
        for (auto& stack : items) {
            if (remaining <= 0) break;
            if (stack.id != id || stack.quantity >= limit) continue;
            // A stack restored from a save may hold a negative amount; the room is at most the limit.
            std::int64_t room = static_cast<std::int64_t>(limit) - std::max(stack.quantity, 0);
            // The result never exceeds remaining, which is an int, so the narrowing cast loses
            // nothing.
            int take = static_cast<int>(std::min<std::int64_t>(room, remaining));
            stack.quantity = std::max(stack.quantity, 0) + take;
            remaining -= take;
        }
        while (remaining > 0) {
            int take = std::min(remaining, limit);
            items.push_back({id, take});
            remaining -= take;
        }
    }
    // One event carries the whole quantity, however many stacks it was spread over.
    OnItemAdded(id, quantity);
}

void Inventory::RemoveItem(std::int64_t id, int quantity) {
    if (quantity <= 0) return;
    int remaining = quantity;
    // The test comes before the decrement, so the unsigned index stops at 0 without wrapping.
    // Going backwards, an erase shifts only stacks already visited. Removing 30 from stacks of 99
    // and 20 erases the second and leaves 89 in the first.
    for (std::size_t i = items.size(); i-- > 0 && remaining > 0;) {
        InventoryItem& stack = items[i];
        if (stack.id != id) continue;
        // Strictly less, so a stack that is used up exactly is erased below instead of staying at
        // 0.
        if (remaining < stack.quantity) {
            stack.quantity -= remaining;
            remaining = 0;
            break;
        }
        // A negative stack counts as 0; subtracting it would raise the amount still to remove.
        remaining -= std::max(stack.quantity, 0);
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Asking for 10 with 4 held raises the event with 4 and warns about 6; with none held there is
    // only the warning.
    int removed = quantity - remaining;
    if (removed > 0) OnItemRemoved(id, removed);
    if (remaining > 0)
        engine::LogWarningF("RemoveItem: not enough items with ID {} to remove. Short by {}.", id, remaining);
}

std::int64_t Inventory::GetTotalQuantity(std::int64_t id) const {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    std::int64_t total = 0;
    for (const auto& stack : items) {
        if (stack.id != id) continue;
        // Tested before adding because signed overflow is undefined. Negative amounts skip the
        // test, since subtracting one from kMax would itself overflow.
        if (stack.quantity > 0 && total > kMax - stack.quantity) return kMax;
        total += stack.quantity;
    }
    return total;
}

// Looks only for a stack of the id, whatever it holds; the overload with a quantity compares the
// total.
bool Inventory::HasItem(std::int64_t id) const {
    return std::any_of(items.begin(), items.end(), [id](const InventoryItem& s) { return s.id == id; });
}

bool Inventory::SwapItemsById(std::int64_t idA, std::int64_t idB) {
    if (idA == idB) return false;
    auto find = [this](std::int64_t id) {
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].id == id) return static_cast<int>(i);
        return -1;
    };
    int a = find(idA);
    int b = find(idB);
    if (a < 0 || b < 0) {
        engine::LogWarningF("SwapItemsById: could not find both ids (idA={} idxA={}, idB={} idxB={}).", idA,
                            a, idB, b);
        return false;
    }
    // Other stacks of the two ids stay put: swapping A and B in A, A, B gives B, A, A and reports
    // positions 0 and 2.
    std::swap(items[static_cast<std::size_t>(a)], items[static_cast<std::size_t>(b)]);
    OnItemSwapped(a, b);
    return true;
}

void Inventory::Append(const InventoryItem& item) {
    if (item.quantity <= 0) {
        // An empty stack can't come from AddItem; it is a damaged save and would skew totals.
        engine::LogWarningF("Inventory: dropped a restored stack of item {} holding {}.", item.id,
                            item.quantity);
        return;
    }
    items.push_back(item);
}

void Inventory::RaiseRestored() {
    // Listeners may change the list; raise for the stacks as restored.
    auto restored = items;
    for (const auto& stack : restored) OnItemAdded(stack.id, stack.quantity);
}

void Inventory::SetItems(const std::vector<InventoryItem>* newItems) {
    items.clear();
    if (!newItems) return;
    for (const auto& item : *newItems) Append(item);
    RaiseRestored();
}

void Inventory::SetItems(const std::vector<std::optional<InventoryItem>>& newItems) {
    items.clear();
    for (const auto& item : newItems)
        if (item) Append(*item);
    RaiseRestored();
}

}  // namespace Items

ENGINE_TYPE(Items::Inventory::InventoryItem, "Items.Inventory.InventoryItem") {
    type.Field("id", &Items::Inventory::InventoryItem::id)
        .Field("quantity", &Items::Inventory::InventoryItem::quantity);
}

ENGINE_TYPE(Items::Inventory, "Items.Inventory") {
    type.Base<engine::Component>()
        .Field("items", &Items::Inventory::items)
        .Method("AddItem", &Items::Inventory::AddItem)
        .Method("RemoveItem", &Items::Inventory::RemoveItem);
}
