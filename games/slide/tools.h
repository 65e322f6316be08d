#pragma once
// Tools: the Slide game's upgrades. Each tool adds a fixed amount to AddSpeed
// while equipped, shows on the player's back and colours the slide trail. Tools
// are bought in the factory's list order; any owned tool can be equipped, one at
// a time.
//
// Load order: the equipment's buff (start step) and the shop's slots (start
// step) must exist before the save loads. Put the save manager after them in
// the scene, or let PlayerUnlock's load reach them later: Equipment::Arm before
// its start step remembers the tool and applies it when the buff is made.

#include <glm/glm.hpp>
#include <map>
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
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "games/slide/economy.h"
#include "games/slide/slide_types.h"

namespace engine {
class TrailRenderer;
}

namespace Slides {

class ShopItemSO : public Tools::ItemSO<ShopItemType> {
  public:
    engine::AssetRef<engine::ui::Sprite> blackMask;  // the tool's locked look
    int price = 0;
    int addSpeed = 0;
    glm::vec4 trailColor{1.0f};
};

class ShopItemFactory : public Tools::ItemFactory<ShopItemSO> {};

// The equipped tool's strength on AddSpeed.
class ShopItemBuff : public Characters::IBuff<SlideAttribute> {
  public:
    float buffValue = 0.0f;
    SlideAttribute BuffType() const override { return SlideAttribute::AddSpeed; }
    float BuffEffect(float value) override { return value + buffValue; }
    int Priority() const override { return 1; }
};

class PlayerUnlock : public core::SingletonMono<PlayerUnlock>,
                     public LoadSaveSystem::ISaveable<SlideSaveData>,
                     public LoadSaveSystem::ILoadable<SlideSaveData> {
  public:
    int currentArmIndex = -1;
    engine::AssetRef<EventSystems::EventSO> onArm;  // typed channel of const ShopItemSO*
    events::Multicast<void()> onLoad;
    std::vector<ShopItemType> playerItems;  // owned tools, each once, in enumeration order

    bool Owns(ShopItemType type) const;
    // Adds the tool to the owned set (nothing when already owned).
    void AddItem(ShopItemType type);

    SlideSaveData Save(SlideSaveData data) override;
    void Load(const SlideSaveData& data) override;
};

class Equipment : public engine::Component {
  public:
    struct BackSlotInfo {
        ShopItemType itemType = ShopItemType::None;
        engine::Ref<engine::Entity> backObj;    // carried on the back
        engine::Ref<engine::Entity> slideTool;  // under the character while sliding
    };

    std::vector<BackSlotInfo> backSlotInfos;
    std::map<ShopItemType, BackSlotInfo> backSlotInfoDic;
    engine::Ref<AddSpeed> addSpeed;
    ShopItemBuff shopItemBuff;
    engine::AssetRef<EventSystems::EventSO> onArm;
    engine::Ref<engine::Entity> backSlot;

    const BackSlotInfo* currentArm() const { return hasArm_ ? &current_ : nullptr; }
    ShopItemType CurrentType() const { return hasArm_ ? current_.itemType : ShopItemType::None; }

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    void Arm(const ShopItemSO* item);
    bool HasArm() const { return hasArm_; }
    void StartSlide();
    void EndSlide();

  private:
    BackSlotInfo current_;
    bool hasArm_ = false;
    bool buffAdded_ = false;
    engine::AssetRef<EventSystems::EventSO> subscribed_;
};

class ShopSlot : public engine::Component {
  public:
    int index = 0;
    engine::AssetRef<ShopItemSO> item;
    engine::Ref<engine::ui::Image> iconImage;
    engine::Ref<engine::ui::Image> blackMask;
    engine::Ref<engine::ui::Image> selectedMask;
    engine::Ref<engine::ui::Image> check;
    engine::Ref<engine::ui::Text> nameText;
    events::Multicast<void(ShopSlot*)> onClick;
    engine::Ref<engine::ui::Button> button;
    ShopItemState state = ShopItemState::Locked;

    void OnCreate() override;
    void Init(int slotIndex);
    void SetItem(engine::AssetRef<ShopItemSO> tool);
    void SetState(ShopItemState newState);
    void OnSelected(ShopSlot* selected);
    bool Selected() const;
    // A click on the slot (also from code).
    void Click();
};

class ToolShopButtons;

class ToolShopDisplay : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> nameText;
    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::ui::Text> addSpeedNum;
    engine::Ref<engine::ui::Text> priceText;
    engine::Ref<ToolShopButtons> buttons;
    engine::Ref<ShopSlot> slot;

    void OnStart() override;
    void OnEnable() override;
    void OnDestroy() override;
    void SetDisplay(ShopSlot* shown);

  private:
    bool started_ = false;
    engine::Ref<ToolShopButtons> listened_;
};

class ToolShopButtons : public engine::Component {
  public:
    engine::Ref<engine::ui::Button> buy;
    engine::Ref<engine::ui::Button> arm;
    engine::Ref<engine::ui::Button> armed;
    engine::Ref<MoneyManager> moneyManager;
    engine::Ref<ShopSlot> currentSlot;
    engine::AssetRef<ShopItemSO> currentItem;
    events::Multicast<void(ShopSlot*)> needRefreshShop;
    engine::AssetRef<EventSystems::EventSO> onArm;

    void OnStart() override;
    void SetButtons(ShopSlot* slot);
    void Buy();
    void Arm();
};

class ToolShop : public engine::Component {
  public:
    engine::TemplateRef slotTemplate;
    engine::Ref<engine::Entity> slotRoot;
    engine::Ref<ToolShopDisplay> display;
    std::vector<engine::Ref<ShopSlot>> slotList;
    engine::Ref<PlayerUnlock> unlock;

    const std::vector<engine::AssetRef<ShopItemSO>>& shopItemDatas() const;

    void OnStart() override;
    void OnDestroy() override;
    void SelectSlot(ShopSlot* slot);
    void RefreshShop();

  private:
    engine::Ref<PlayerUnlock> listenedUnlock_;
    engine::Ref<ToolShopButtons> listenedButtons_;
};

class SlideTrail : public engine::Component {
  public:
    engine::AssetRef<EventSystems::EventSO> startClimb;
    engine::AssetRef<EventSystems::EventSO> slideComplete;
    engine::Ref<engine::Entity> particleParent;
    engine::Ref<engine::TrailRenderer> trailRenderer;
    glm::vec4 color{1.0f};
    engine::Ref<Equipment> equipment;

    void OnCreate() override;
    void OnDestroy() override;
    void SetColor();
    void OnStartClimb();
    void OnSlideComplete();
};

}  // namespace Slides
