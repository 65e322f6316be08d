#pragma once
// Tools and their shop: each tool (shovel, detector, spray bottle) has levels,
// one design asset per level (TreasureToolSO) with its model and attribute
// values; a shop region in the scene sells the next level for money.
//
// Levels of one tool are authored contiguous from 0. A level is charged only
// when the tool really reaches it: a gap in the levels, or more prices than
// levels, shows "已满级" instead of taking money for nothing.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/attributes/attribute_modifier.h"
#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "engine/asset.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/world_text.h"
#include "games/treasure/treasure_save.h"
#include "games/treasure/treasure_types.h"
#include "ui/init/ui_init.h"

namespace Treasures {

using ToolAttribute = Attributes::ConstantAttribute<AttributeName>;

class TreasureToolSO : public engine::Asset {
  public:
    int level = 0;
    ToolType toolType = ToolType::None;
    engine::TemplateRef toolModel;
    std::vector<ToolAttribute> attributes;
};

class ToolFactory : public core::SingletonMono<ToolFactory> {
  public:
    std::vector<engine::AssetRef<TreasureToolSO>> toolList;
    std::map<ToolType, std::map<int, engine::AssetRef<TreasureToolSO>>> toolDictionary;

    void OnCreate() override;
    void BuildDictionary();
    // Exactly that level; else the highest below it; else the lowest of the
    // type; nullptr when the type has no asset.
    TreasureToolSO* GetTool(ToolType type, int level) const;
    engine::AssetRef<TreasureToolSO> GetToolRef(ToolType type, int level) const;
};

class TreasureTool : public engine::Component {
  public:
    engine::AssetRef<TreasureToolSO> currentTool;
    std::vector<engine::Ref<engine::Entity>> slots;
    std::map<AttributeName, float> attributeValues;

    ToolType toolType() const { return currentTool ? currentTool->toolType : ToolType::None; }
    int level() const { return currentTool ? currentTool->level : 0; }

    void OnCreate() override;
    void Equip(engine::AssetRef<TreasureToolSO> tool);
    void EquipTool(int level);
    void RefreshCurrentAttributes();
    float GetAttributeValue(AttributeName name) const;
};

class TreasureToolManager : public core::SingletonMono<TreasureToolManager>,
                            public LoadSaveSystem::ISaveable<TreasureSaveData>,
                            public LoadSaveSystem::ILoadable<TreasureSaveData> {
  public:
    std::vector<engine::Ref<TreasureTool>> toolList;
    std::map<ToolType, engine::Ref<TreasureTool>> toolDictionary;

    void OnCreate() override;
    TreasureTool* GetTool(ToolType type) const;
    // The attribute `name` of the scene's tool of `type`; 0 without the manager or the tool.
    static float ToolValue(ToolType type, AttributeName name);

    TreasureSaveData Save(TreasureSaveData data) override;
    void Load(const TreasureSaveData& data) override;
};

// One floating price label of a shop region.
class ShopMessage : public engine::Component {
  public:
    engine::Ref<engine::ui::WorldText> priceText;
    engine::Ref<engine::Entity> checkedSprite;  // the owned mark

    void SetPrice(std::int64_t price);
    void SetChecked(bool isChecked);
};

class ShopRegion : public engine::Component {
  public:
    engine::Ref<TreasureTool> treasureTool;
    std::vector<std::int64_t> prices;  // prices[i]: level i; prices[0] is the owned start
    std::vector<engine::Ref<ShopMessage>> shopMessages;
    int level = 0;

    void OnCreate() override;
    void OnStart() override;
    // The price of the next level; -1 when there is none (no price, or no
    // asset of exactly that level).
    std::int64_t GetNeedPrice() const;
    // Equips the next level; true when the tool's level really rose.
    bool UpgradeTool();
    void Refresh();

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

  private:
    engine::Routine RefreshNextFrame();
};

// Kept for scene data: a list of the tools; no behaviour.
class ShopSystem : public engine::Component {
  public:
    std::vector<engine::Ref<TreasureTool>> toolList;
};

// Shows itself with the price while the player stands in a shop region.
class PurchaseButton : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<engine::ui::Text> descriptionText;
    engine::Ref<ShopRegion> currentRegion;
    engine::Ref<engine::ui::Button> button;

    void InitUI() override;
    void OnDestroy() override;
    void Show(ShopRegion* region);
    void Hide(ShopRegion* region);
    void OnPurchaseButtonClicked();

  private:
    bool registered_ = false;
    int clickId_ = 0;
};

// Shows `text` on the scene's active text prompt for `seconds` (nothing
// without one).
void ShowTreasurePrompt(const engine::Component& from, const std::string& text, float seconds);
// Plays a named sound of the scene's audio manager.
void PlayTreasureSound(const std::string& name);

}  // namespace Treasures
