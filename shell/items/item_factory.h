#pragma once
// Items::ItemFactory: the scene's registry of inventory items by id.
//
// Its creation step registers every asset of itemSOList in list order; an
// empty entry is skipped, and of two assets with one id the first wins.
// Reading Instance() in a scene without a factory makes an empty one, whose
// look-ups all miss.

#include <cstdint>
#include <map>
#include <vector>

#include "core/singletons/singleton_mono.h"
#include "shell/items/item_so.h"

namespace Items {

class ItemFactory : public core::SingletonMono<ItemFactory> {
  public:
    // Fields, in declaration order.
    std::vector<engine::AssetRef<ItemSO>> itemSOList;               // scene data
    std::map<std::int64_t, engine::AssetRef<ItemSO>> itemDataDict;  // filled at creation

    void OnCreate() override;

    // The registered asset, or nullptr with the warning "ItemSO with ID {id} not found in factory."
    ItemSO* GetItemSO(std::int64_t id) const;
    // The same look-up without a message.
    bool TryGetItemSO(std::int64_t id, ItemSO*& itemSO) const;
};

}  // namespace Items
