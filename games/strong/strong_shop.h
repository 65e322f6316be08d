#pragma once
// The dumbbell shop: numbered dumbbell stands in the gym (stage 0 is the free
// start). Exactly one stage is in use: its speedIncrease is the base value of
// the strength attribute ("StrongBuff") and its dumbbell is in the player's
// hands. Any stand above the stage in use can be bought for cups; the stages
// in between become Disable without being bought. Stands are coloured by
// their state (green in use, red below, yellow buyable) and carry floating
// labels with gain and price; standing at a buyable stand shows the buy button.
//
//   StrongShopButton    one stand (stage number, price, gain)
//   StrongShopManager   the stage in use, saved as currentShopIndex
//   StrongShopEffect    the stand's colour
//   StrongShopTrigger   the stand's volume: opens and closes the buy button
//   StrongShopUIButton  the HUD's buy button ("解锁需要N奖杯")
//   StrongShopMsg, StrongShopMsgMgr  the floating labels
//
// Choices made here:
// - A press that would buy nothing charges nothing: the stand must be the one
//   the shop registered under its number and lie above the stage in use (so
//   overlapping stands, the stand in use or a saved stage without a stand
//   cost no cups).

#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/world_text.h"
#include "games/run/shop_bases.h"
#include "games/strong/strong_cups.h"
#include "games/strong/strong_save.h"
#include "games/strong/strong_value.h"
#include "ui/init/ui_init.h"

namespace Runs {
class BillBoardInRagion;
}

namespace Strongs {

using Runs::kShopBought;

// The texts of the shop, for the widgets and for tests.
std::string ShopPriceText(int price);               // "解锁需要{N}奖杯"
std::string ShopLabelText(int price, int speedIncrease);  // "+{gain}肌肉\n{price}奖杯"

class StrongShopButton : public Runs::ShopStageBase<StrongShopButton, StrongAttribute, StrongCupManager,
                                                    &ShowStrongPrompt, &WriteStrongSave> {
  public:
    static constexpr const char* kLogName = "StrongShopButton";

    // The buy button's press: charges the price and applies this stage.
    void Press_Save();
};

class StrongShopManager : public Runs::ShopManagerBase<StrongShopManager, StrongSaveData, StrongShopButton> {
  public:
    events::Multicast<void(StrongShopButton*)> onShopButtonIndexChanged;

    void OnCreate() override;
    // Applies the stage of `stand` (never one below the stage in use).
    void OnShopButtonPressed(StrongShopButton* stand);
    // Whether buying `stand` would change the stage: it is the stand
    // registered under its number and lies above the stage in use.
    bool Sells(const StrongShopButton* stand) const;
    StrongShopButton* Stand(int index) const { return StageAt(index); }
};

class StrongShopEffect : public engine::Component {
  public:
    engine::Ref<StrongShopButton> button;
    glm::vec4 usingColor{0.0f, 1.0f, 0.0f, 1.0f};
    glm::vec4 disableColor{1.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 unlockedColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    engine::Ref<engine::Renderer> rr;

    void OnCreate() override;
    void OnDestroy() override;
    void OnButtonEnableChange(StrongShopButton::ShopState state);

  private:
    engine::Ref<StrongShopButton> subscribed_;
    std::shared_ptr<engine::Material> material_;
};

class StrongShopTrigger : public engine::Component {
  public:
    engine::Ref<StrongShopButton> strongShopButton;

    void OnCreate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

class StrongShopUIButton : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<StrongShopButton> strongShopButton;
    engine::Ref<engine::ui::Text> priceText;
    int openCount = 0;
    engine::Ref<engine::ui::Button> button;

    void InitUI() override;
    void OnDestroy() override;
    void OnOpen(StrongShopButton* stand);
    void OnClose();
    void OnClick();

  private:
    bool listening_ = false;
    int clickId_ = 0;
};

class StrongShopMsg : public engine::Component {
  public:
    engine::Ref<engine::ui::WorldText> text;

    void SetUp(int price, int speedIncrease, engine::Entity* root, glm::vec3 offset);
};

class StrongShopMsgMgr : public engine::Component {
  public:
    engine::Ref<engine::Entity> msgPrefab;
    engine::Ref<engine::Entity> strongShopRoot;
    glm::vec3 offset{0.0f, 0.2f, 0.0f};
    float scale = 1.0f;
    engine::Ref<Runs::BillBoardInRagion> billBoardInRagion;

    void OnCreate() override;
};

}  // namespace Strongs
