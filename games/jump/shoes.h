#pragma once
// Shoes: inventory items bought in shop order for coins. The equipped shoe
// multiplies the jump value gained per jump and is worn by every animal model.
//
// Owning a shoe is having at least one of its item; the shop's locks are rebuilt
// from the inventory at load and at every addition: every owned shoe is open,
// the one after the highest owned (the first when none is owned) is on sale,
// the rest are locked. The equipped shoe is saved as its item id.
//
// The equip channel (onShooseEquipped) is a typed channel of const ShooseSO*;
// nullptr takes the shoe off.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/events/event_so.h"
#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "engine/asset.h"
#include "engine/audio/audio_source.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "games/jump/animals.h"
#include "games/jump/jump_save.h"
#include "games/jump/jump_types.h"
#include "shell/items/inventory.h"
#include "shell/items/item_factory.h"
#include "shell/items/item_so.h"
#include "ui/grid/grid_panel.h"
#include "ui/init/ui_init.h"
#include "ui/widgets/text_prompt.h"

class JumpValue;

namespace Jumps {

class ShooseSO : public Items::ItemSO {
  public:
    ShooseType shooseType = ShooseType::None;
    int price = 0;            // coins
    float multiplier = 0.0f;  // factor on the jump value gained per jump
};

// Where a shoe model goes on an animal model.
class JumpShoose : public engine::Component {};

class EquipShoose : public engine::Component,
                    public LoadSaveSystem::ISaveable<JumpSaveData>,
                    public LoadSaveSystem::ILoadable<JumpSaveData> {
  public:
    engine::AssetRef<ShooseSO> currentShoose;
    engine::Ref<::JumpValue> jumpValue;
    events::Multicast<void(const ShooseSO*)> onShooseEquipped;  // nullptr: no shoe

    // nullptr takes the shoe off (multiplier 1).
    void Equip(engine::AssetRef<ShooseSO> shoose);
    void Equip_Save(engine::AssetRef<ShooseSO> shoose);

    JumpSaveData Save(JumpSaveData data) override;
    void Load(const JumpSaveData& data) override;
};

class ShooseModel : public engine::Component {
  public:
    struct ShoosePoint {
        AnimalType animalType = AnimalType::None;
        std::vector<engine::Ref<JumpShoose>> shoosePoints;
    };

    engine::Ref<PlayerModle> playerModel;
    engine::AssetRef<EventSystems::EventSO> onShooseEquipped;  // const ShooseSO*
    engine::Ref<EquipShoose> equipShoose;
    std::map<AnimalType, ShoosePoint> shooseDict;

    void OnCreate() override;
    void OnDestroy() override;
    void UpdateShoose(const ShooseSO* shoose);

  private:
    engine::AssetRef<EventSystems::EventSO> subscribedChannel_;
    engine::Ref<EquipShoose> subscribedEquip_;
};

class ShooseSlot : public UI::GridPanel::SlotBase<ShooseSO> {
  public:
    engine::Ref<engine::ui::Image> iconImage;
    engine::Ref<engine::ui::Image> lockMask;
    engine::Ref<engine::ui::Image> selectedMask;
    engine::Ref<engine::ui::Text> bottomPriceText;
    std::string selectAudioName = "OpenPanel";
    bool IsLocked = false;
    bool hasItem = false;  // owned

    void Refresh() override;
    void OnToggleValueChanged(bool isOn) override;
    void SetLocked(bool locked);
};

class ShoosePanel : public UI::GridPanel::GridPanel<ShooseSO>, public LoadSaveSystem::ILoadable<JumpSaveData> {
  public:
    engine::Ref<Items::ItemFactory> itemFactory;
    engine::Ref<Items::Inventory> inventory;

    void InitUI() override;
    void OnDestroy() override;
    void RefreshUI() override;
    void Load(const JumpSaveData& data) override;
    void RefreshUnlock(const std::vector<Items::Inventory::InventoryItem>* inventoryItems);

    ShooseSlot* SlotAt(std::size_t position) const;

  private:
    void OnItemAdded(std::int64_t id, int quantity);
    engine::Ref<Items::Inventory> subscribed_;
};

class ShooseDisplay : public UI::GridPanel::DisplayBase<ShooseSO> {
  public:
    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::ui::Text> price;
    engine::Ref<engine::ui::Text> mutiplier;

    void Refresh(UI::GridPanel::ISlot<ShooseSO>* slot) override;
};

class ShooseDisplayButton : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<engine::ui::Button> purchaseButton;
    engine::Ref<engine::ui::Button> equipButton;
    engine::Ref<ShooseDisplay> display;
    engine::Ref<Items::Inventory> inventory;
    engine::AssetRef<Items::ItemSO> coinData;
    engine::Ref<EquipShoose> equipShoose;
    engine::Ref<UI::JumpTextPrompt> jumpTextPrompt;
    engine::Ref<engine::ui::Text> toggleText;  // not written
    engine::Ref<engine::AudioSource> buyAudioSource;
    engine::Ref<engine::AudioSource> noMoneyAudioSource;
    engine::Ref<engine::AudioSource> equipAudioSource;
    engine::Ref<engine::AudioSource> unequipAudioSource;
    engine::AssetRef<EventSystems::EventSO> onShooseEquipped;  // const ShooseSO*
    bool needEquip = true;

    void InitUI() override;
    void OnDestroy() override;
    void OnDisplayDataChanged(UI::GridPanel::ISlot<ShooseSO>* slot);
    void RefreshEquipButton();
    void OnPurchase();
    void Equip();
    void OnEquip();

  private:
    void OnEquipped(const ShooseSO*) { RefreshEquipButton(); }
    bool bound_ = false;
    engine::Ref<EquipShoose> subscribedEquip_;
    engine::Ref<ShooseDisplay> subscribedDisplay_;
};

}  // namespace Jumps
