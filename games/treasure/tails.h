#pragma once
// Tails: worn by the player, they multiply the exhibit income. Each tail type
// is bought once with money, can be equipped when owned, and only the equipped
// tail is shown and counts (TreasureTailBuff in the Tail group of
// TreasureAttribute: income x tailValue).

#include <memory>
#include <vector>

#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "games/treasure/money.h"
#include "games/treasure/treasure_save.h"
#include "games/treasure/treasure_types.h"
#include "ui/init/ui_init.h"

namespace UI {
class TextPrompt;
}

namespace Treasures {

class TreasureTail : public engine::Component {
  public:
    TailType tailType = TailType::None;
    float tailValue = 0.5f;  // the income factor; every tail sets its own in the scene
};

class TreasureTailBuff : public IncomeModifier {
  public:
    TreasureTailBuff() {
        multiplierType = MultiplierType::Tail;
        additivePercents = 0.0f;
    }
    void OnBuffChanged(float newValue) { additivePercents = newValue; }
};

class TreasureTailManager : public core::SingletonMono<TreasureTailManager>,
                            public LoadSaveSystem::ISaveable<TreasureSaveData>,
                            public LoadSaveSystem::ILoadable<TreasureSaveData> {
  public:
    std::vector<TailType> unLockTails;  // owned, in the order bought
    TailType currentTailType = TailType::None;
    events::Multicast<void(TailType)> onTailEquip;
    events::Multicast<void()> onRefreshUnlock;

    bool Owns(TailType type) const;
    // Equips an owned tail (nothing for one not owned); does not save.
    void EquipTail(TailType type);
    // Owns, equips and saves.
    void UnlockTail_Save(TailType type);

    TreasureSaveData Save(TreasureSaveData data) override;
    void Load(const TreasureSaveData& data) override;
};

// Above the tail models on the player: shows the equipped one and sets the buff.
class TreasureTails : public engine::Component {
  public:
    std::vector<engine::Ref<TreasureTail>> tails;
    engine::Ref<TreasureAttribute> speedAttribute;
    std::shared_ptr<TreasureTailBuff> tailBuff;

    void OnCreate() override;
    void OnDestroy() override;
    void OnTailChange(TailType type);

  private:
    engine::Ref<TreasureTailManager> subscribed_;
};

// One tail card of the tail panel.
class TTailSet : public engine::Component, public UI::IUIInit {
  public:
    enum class PortalType : int { Lock = 0, CanPurchase = 1, UnLock = 2 };

    TailType tailType = TailType::None;
    int price = 15;
    engine::Ref<engine::ui::Button> purchaseButton;
    engine::Ref<engine::ui::Button> equipButton;
    engine::Ref<engine::ui::Text> priceText;

    void InitUI() override;
    void OnDestroy() override;
    void Refresh();
    void SetPortalType(PortalType state);

  private:
    engine::Ref<TreasureTailManager> subscribed_;
};

class TEquipTailButton : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<engine::ui::Text> text;
    engine::Ref<engine::ui::Button> button;
    engine::Ref<TTailSet> tailSet;
    TailType tailType = TailType::None;

    void InitUI() override;
    void OnDestroy() override;
    void OnTailChange(TailType type);
    void EquipTail_Save();

  private:
    engine::Ref<TreasureTailManager> subscribed_;
    int clickId_ = 0;
};

class TPurchaseTailButton : public engine::Component {
  public:
    engine::Ref<engine::ui::Button> button;
    engine::Ref<TTailSet> tailSet;
    engine::Ref<engine::ui::Text> nameText;
    engine::Ref<UI::TextPrompt> jumpTextPrompt;

    void OnCreate() override;
    void OnPurchaseButtonClick();

  private:
    int clickId_ = 0;
};

}  // namespace Treasures
