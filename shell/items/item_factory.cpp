/*
 * Builds an id map from the scene's asset list at creation and answers look-ups from that map
 * alone, so later edits to itemSOList don't reach them.
 */
#include "shell/items/item_factory.h"

#include "engine/log.h"
#include "engine/types.h"

namespace Items {

void ItemFactory::OnCreate() {
    SingletonMono::OnCreate();
    for (const auto& so : itemSOList) {
        if (!so) continue;
        itemDataDict.emplace(so->id, so);  // keeps the first asset of an id
    }
}

ItemSO* ItemFactory::GetItemSO(std::int64_t id) const {
    ItemSO* so = nullptr;
    if (!TryGetItemSO(id, so)) engine::LogWarningF("ItemSO with ID {} not found in factory.", id);
    return so;
}

bool ItemFactory::TryGetItemSO(std::int64_t id, ItemSO*& itemSO) const {
    auto it = itemDataDict.find(id);
    // Assigned on a miss too, so a pointer the caller held before doesn't survive a failed
    // look-up.
    itemSO = it != itemDataDict.end() ? it->second.get() : nullptr;
    return itemSO != nullptr;
}

}  // namespace Items

ENGINE_TYPE(Items::ItemFactory, "Items.ItemFactory") {
    type.Base<engine::Component>().Field("itemSOList", &Items::ItemFactory::itemSOList);
}
