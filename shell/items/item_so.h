#pragma once
// Items::ItemSO: the design data of one inventory item (coins, shoes, ...),
// identified by a 64-bit id. Authored as data assets under content/assets/.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/asset.h"
#include "engine/entity.h"
#include "engine/ui/graphic.h"

namespace Items {

class ItemSO : public engine::Asset {
  public:
    // Fields, in declaration order.
    std::int64_t id = 0;
    std::string displayName;
    std::string description;
    engine::AssetRef<engine::ui::Sprite> icon;
    std::vector<std::string> tags;
    int maxStack = 99;  // below 1 counts as 1
    engine::TemplateRef worldTemplate;

    std::int64_t Id() const { return id; }
    const std::string& DisplayName() const { return displayName; }
    const std::string& Description() const { return description; }
    const engine::AssetRef<engine::ui::Sprite>& Icon() const { return icon; }
    std::span<const std::string> Tags() const { return tags; }
    int MaxStack() const { return maxStack; }
    const engine::TemplateRef& WorldTemplate() const { return worldTemplate; }

    // Using an item does nothing by default.
    virtual void Use(engine::Entity* user) { (void)user; }
};

}  // namespace Items
