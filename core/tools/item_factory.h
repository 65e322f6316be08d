#pragma once
// Item registries: one scene component per kind of item, holding the scene's
// item data assets in design order and finding one by its item type or its
// position.
//
//   enum class PetEnum { Cat, Dog };
//   class PetSO : public Tools::ItemSO<PetEnum> { ... };
//   class PetFactory : public Tools::ItemFactory<PetSO> {};
//   auto pet = Tools::ItemFactory<PetSO>::Instance()->GetItemSOFromType(int(PetEnum::Dog));
//
// Each ItemFactory<T> is a SingletonMono of its own (a PetFactory in the scene
// is found as ItemFactory<PetSO>::Instance()); reading the instance in a scene
// without one makes an empty persistent registry whose look-ups all miss.
// Look-ups never throw: a miss logs "ItemFactory: ..." and returns nullptr.
//
// Registering a derived asset or registry for scene data puts the base fields
// first (declaration order):
//   ENGINE_TYPE(PetSO, "Slides.PetSO") { Tools::ItemSOFields(type.Base<engine::Asset>()).Field(...); }
//   ENGINE_TYPE(PetFactory, "Slides.PetFactory") { Tools::ItemFactoryFields(type.Base<engine::Component>());
//   }

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/singletons/singleton_mono.h"
#include "engine/asset.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/ui/graphic.h"

namespace Tools {

class IGetItemType {
  public:
    virtual ~IGetItemType() = default;
    // The item's type as an integer.
    virtual int GetItemType() const = 0;
};

// An item's design data. TEnum is the enumeration of this kind's item types.
template <class TEnum>
class ItemSO : public engine::Asset, public IGetItemType {
  public:
    static_assert(std::is_enum_v<TEnum>);

    // Fields, in declaration order.
    std::string itemName;
    engine::AssetRef<engine::ui::Sprite> icon;
    TEnum itemType{};
    engine::TemplateRef itemTemplate;  // the object shown for the item

    int GetItemType() const override { return static_cast<int>(itemType); }
};

template <class T>
class ItemFactory : public core::SingletonMono<ItemFactory<T>> {
  public:
    static_assert(std::is_base_of_v<IGetItemType, T>);

    // Fields, in declaration order.
    std::vector<engine::AssetRef<T>> itemDatas;  // the items in design order (scene data)
    std::map<int, engine::AssetRef<T>> itemDic;  // by item type, filled at creation

    void OnCreate() override {
        core::SingletonMono<ItemFactory<T>>::OnCreate();
        itemDic.clear();
        for (std::size_t i = 0; i < itemDatas.size(); ++i) {
            const engine::AssetRef<T>& item = itemDatas[i];
            if (!item) {
                // A missing asset in the scene's list must not cost the rest of the registry.
                engine::LogErrorF("ItemFactory: itemDatas[{}] is empty, skipped", i);
                continue;
            }
            itemDic[item->GetItemType()] = item;  // a later entry of the same type wins
        }
    }

    // The entry at that position of itemDatas, or nullptr (logged).
    engine::AssetRef<T> GetItemSO(int index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= itemDatas.size()) {
            engine::LogErrorF("ItemFactory: GetItemSO: index {} is out of range", index);
            return nullptr;
        }
        return itemDatas[static_cast<std::size_t>(index)];
    }

    // The entry of that item type, or nullptr (logged).
    engine::AssetRef<T> GetItemSOFromType(int type) const {
        auto it = itemDic.find(type);
        if (it == itemDic.end()) {
            engine::LogErrorF("ItemFactory: GetItemSOFromType: type {} is not found", type);
            return nullptr;
        }
        return it->second;
    }
};

// The fields of ItemSO, for the registration of a derived asset type.
template <class T>
engine::TypeBuilder<T>& ItemSOFields(engine::TypeBuilder<T>& type) {
    return type.Field("itemName", &T::itemName)
        .Field("icon", &T::icon)
        .Field("itemType", &T::itemType)
        .Field("itemTemplate", &T::itemTemplate);
}

// The scene field of ItemFactory (itemDic is built, not set).
template <class T>
engine::TypeBuilder<T>& ItemFactoryFields(engine::TypeBuilder<T>& type) {
    return type.Field("itemDatas", &T::itemDatas);
}

}  // namespace Tools
