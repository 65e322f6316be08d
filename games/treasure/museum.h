#pragma once
// The museum: exhibit slots that show a washed treasure (a fresh floating copy
// owned by the slot), their labels and floating prices, the income every few
// seconds from all exhibits (times the income attribute, doubled by the video
// offer), the total-value sign and the income label, the exhibit, replace and
// sell buttons, and the exhibit areas behind barriers that a video opens.
//
// Only washed treasures go on show or are sold: the buttons test the hand at
// the click as well as when they are shown, since the hand may change in
// between. A replaced exhibit is gone for good.

#include <cstdint>
#include <vector>

#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/world_text.h"
#include "games/treasure/treasure_save.h"
#include "games/treasure/treasure_types.h"
#include "ui/init/ui_init.h"

namespace Generals {
class FloatingText;
}
namespace Runs {
class BillBoardInRagion;
}
namespace UIFrame {
class PopupWindow;
}

namespace Treasures {

class Treasure;
class Inventory;
class HandItemSlot;
class TreasureAttribute;
class ExhibitMoneyManager;

// ceil(sum x value), with the value taken as a decimal of at most 7
// significant digits and the product worked out exactly, held at the ends of
// the 64-bit range. NaN gives 0.
std::int64_t ExhibitIncome(std::int64_t sum, float value);

class ExhibitSlot : public engine::Component {
  public:
    int slotIndex = 0;
    engine::Ref<Treasure> exhibitingTreasure;
    events::Multicast<void(Treasure*)> OnExhibitTreasureChanged;  // nullptr when emptied
    events::Multicast<void(std::int64_t)> OnGetExhibitPrice;

    // 0 when empty; otherwise raises OnGetExhibitPrice with the viewPrice.
    std::int64_t GetExhibitPrice();
    // Shows a fresh washed copy of the kind (None empties the slot); the old
    // exhibit is destroyed. A kind without a template leaves the slot empty
    // and raises nothing. Returns the slot's treasure afterwards.
    Treasure* SetExhibitingTreasure(TreasureType type);
    bool Occupied() const;
    TreasureType ExhibitType() const;
};

// Raises "OnExhibitTriggerEnter"/"OnExhibitTriggerExit" with its slot for the player.
class ExhibitSlotTrigger : public engine::Component {
  public:
    engine::Ref<ExhibitSlot> exhibitSlot;

    void OnCreate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

// The label above an exhibit: "name[weight公斤]" in its rarity's colour and "$price".
class ExhibitMessage : public engine::Component {
  public:
    engine::Ref<engine::ui::WorldText> nameText;
    engine::Ref<engine::ui::WorldText> priceText;

    void ShowMessage(Treasure* treasure);
};

class ExhibitSlotEffect : public engine::Component {
  public:
    engine::Ref<ExhibitSlot> exhibitSlot;
    engine::Ref<Runs::BillBoardInRagion> billBoardInRagion;
    engine::Ref<ExhibitMessage> exhibitMessage;
    engine::Ref<Generals::FloatingText> floatingText;
    engine::Ref<engine::ui::WorldText> displayText;

    void OnCreate() override;
    void OnDestroy() override;
    void OnExhibitTreasureChanged(Treasure* treasure);
    void OnGetExhibitPrice(std::int64_t price);

  private:
    engine::Ref<ExhibitSlot> subscribed_;
};

class ExhibitManager : public engine::Component,
                       public LoadSaveSystem::ISaveable<TreasureSaveData>,
                       public LoadSaveSystem::ILoadable<TreasureSaveData> {
  public:
    engine::Ref<engine::Entity> slotParent;
    std::vector<engine::Ref<ExhibitSlot>> exhibitSlots;

    void OnCreate() override;
    TreasureSaveData Save(TreasureSaveData data) override;
    void Load(const TreasureSaveData& data) override;
};

class ExhibitMoneyManager : public engine::Component {
  public:
    engine::Ref<engine::Entity> moneyParent;
    float updateInterval = 3.0f;
    engine::Ref<TreasureAttribute> treasureAttribute;
    std::vector<engine::Ref<ExhibitSlot>> moneySlots;
    engine::RoutineHandle moneyCoroutine;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    std::int64_t GetTotalExhibitMoneyWithoutDouble();
    std::int64_t GetTotalExhibitMoney();
    void UpdateMoney();

  private:
    engine::Routine Pay();
};

// The museum's sign: "展品总值\n$" and the plain total of the viewPrices.
class ExhibitBrandText : public engine::Component {
  public:
    engine::Ref<engine::Entity> slotParent;
    engine::Ref<engine::ui::WorldText> priceText;
    std::vector<engine::Ref<ExhibitSlot>> slotList;

    void OnCreate() override;
    void OnDestroy() override;
    void Refresh();

  private:
    void OnSlotChanged(Treasure*) { Refresh(); }
};

// The income label: "展品总值:$N" of one payment, and "x2" beside it while doubled.
class TMoneySpeedDisplay : public engine::Component {
  public:
    engine::Ref<engine::Entity> slotParent;
    engine::Ref<ExhibitMoneyManager> exhibitMoneyManager;
    engine::Ref<engine::ui::Text> doubleText;
    std::vector<engine::Ref<ExhibitSlot>> exhibitSlots;
    engine::Ref<engine::ui::Text> text;

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void Refresh();

  private:
    engine::Routine FirstRefresh();
    void OnSlotChanged(Treasure*) { Refresh(); }
    void OnDoubleMoneyChanged(bool on) {
        if (on) Refresh();
    }
    void OnIncomeChanged(float) { Refresh(); }
    void OnTailEquip(TailType) { Refresh(); }
    engine::Ref<engine::Component> double_;
    engine::Ref<engine::Component> attribute_;
    engine::Ref<engine::Component> tails_;
};

class ReplaceWindow : public engine::Component {
  public:
    engine::Ref<UIFrame::PopupWindow> popupWindow;
    engine::Ref<engine::ui::Button> replaceButton;
    engine::Ref<HandItemSlot> handItemSlot;
    engine::Ref<engine::ui::Text> descriptionText;
    engine::Ref<ExhibitSlot> exhibitSlot;

    void OnCreate() override;
    void OnDestroy() override;
    void SetUp(ExhibitSlot* slot);
    void OnReplaceButtonClick();

  private:
    int clickId_ = 0;
};

class ExhibitButton : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<engine::ui::Button> button;
    engine::Ref<HandItemSlot> handItemSlot;
    engine::Ref<ReplaceWindow> replaceWindow;
    engine::Ref<ExhibitSlot> exhibitSlot;

    void InitUI() override;
    void OnDestroy() override;
    void Show(ExhibitSlot* slot);
    void Hide(ExhibitSlot* slot);
    void OnClick();

  private:
    bool registered_ = false;
    int clickId_ = 0;
};

// Puts the washed treasure held by `hand` on `slot`, takes one such entry out
// of the scene's inventory (which empties the hand) and saves. False, with
// nothing changed, when the hand holds no washed treasure.
bool ExhibitFromHand(HandItemSlot* hand, ExhibitSlot* slot, const char* who);

class SellButton : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> sellText;
    engine::Ref<Inventory> inventory;
    engine::Ref<HandItemSlot> handItemSlot;
    engine::Ref<engine::Entity> jumpButton;
    bool jumpButtonActive = false;
    engine::Ref<engine::ui::Button> button;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Text and interactability for what the hand holds now.
    void RefreshState();
    void OnSellButtonClicked();

  private:
    int clickId_ = 0;
};

// The sell spot: shows the sell button while the player stands in it.
class SellRegion : public engine::Component {
  public:
    engine::Ref<engine::Entity> button;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

// The barrier of a locked exhibit area. Its trigger reports every collider
// that enters, so the scene keeps other bodies away from it.
class UnlockExhibitRegion : public engine::Component {
  public:
    int id = 0;
    bool isUnlocked = false;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void SetUnlocked(bool unlocked);
};

class UnlockExhibitManager : public engine::Component,
                             public LoadSaveSystem::ISaveable<TreasureSaveData>,
                             public LoadSaveSystem::ILoadable<TreasureSaveData> {
  public:
    std::vector<engine::Ref<UnlockExhibitRegion>> unlockExhibitRegions;

    TreasureSaveData Save(TreasureSaveData data) override;
    void Load(const TreasureSaveData& data) override;
};

class UnlockExhibitButton : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<engine::ui::Button> button;
    engine::Ref<UnlockExhibitRegion> region;

    void InitUI() override;
    void OnDestroy() override;
    void Show(UnlockExhibitRegion* r);
    void Hide(UnlockExhibitRegion* r);
    void OnClick();

  private:
    bool registered_ = false;
    int clickId_ = 0;
};

}  // namespace Treasures
