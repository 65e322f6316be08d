#pragma once
// The speed shop: a row of numbered stage pads (0, 1, 2 ... without gaps;
// stage 0 is the free start). Exactly one stage is in use; buying the next
// one for trophies replaces the base value of the speed attribute with that
// stage's speedIncrease. Pads are coloured by their state and carry floating
// labels (world texts) with their gain and price.
//
// Choices made here:
// - A stage is sold only when both it and its predecessor are registered pads
//   of the shop: otherwise nothing would change, so the press is refused and
//   nothing is charged.

#include <map>
#include <string>

#include <glm/glm.hpp>

#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"
#include "engine/render/renderer.h"
#include "engine/ui/world_text.h"
#include "games/run/cups.h"
#include "games/run/run_save.h"
#include "games/run/shop_bases.h"
#include "games/run/speed_hud.h"
#include "games/run/speed_points.h"

namespace Runs {

inline constexpr const char* kShopNeedPrevious = "请先解锁上一个阶段";

class ShopButton
    : public ShopStageBase<ShopButton, SpeedAttribute, CupManager, &ShowRunPrompt, &WriteRunSave> {
  public:
    static constexpr const char* kLogName = "ShopButton";

    // Scene call (the pad's touch region): buys this stage.
    void Press_Save();
};

class SpeedShopManager : public ShopManagerBase<SpeedShopManager, RunSaveData, ShopButton> {
  public:
    void OnCreate() override;
    // Applies stage `stage` (never one below the stage in use).
    void OnShopButtonPressed(ShopButton* stage);
    // Whether a pad is registered under `index` (destroyed or not), and which.
    bool Registered(int index) const { return shopButtons.count(index) != 0; }
    ShopButton* Pad(int index) const { return StageAt(index); }
};

class ChangeShopButtonColor : public engine::Component {
  public:
    glm::vec4 disableColor{0.0f, 1.0f, 0.0f, 1.0f};
    glm::vec4 enableColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    engine::Ref<engine::Renderer> buttonRenderer;
    std::shared_ptr<engine::Material> material;
    engine::Ref<ShopButton> shopButton;

    void OnCreate() override;
    void OnDestroy() override;
    void SetEnable(ShopButton::ShopState state);
};

class SpeedShopPromptUI : public engine::Component {
  public:
    int shopIndex = 0;
    engine::Ref<engine::ui::WorldText> shooseText;  // "+{0}/步"
    engine::Ref<engine::ui::WorldText> cupText;     // "需要{0}个奖杯"

    void SetUp(ShopButton* stage);
};

class SpeedShopUIManager : public engine::Component {
  public:
    engine::Ref<engine::Entity> speedShopUIParent;
    engine::Ref<engine::Entity> shopButtonParent;
    std::map<int, engine::Ref<ShopButton>> shopButtons;
    std::map<int, engine::Ref<SpeedShopPromptUI>> promptUIs;
    glm::vec3 offset{0.0f, 1.0f, 0.0f};

    void OnCreate() override;
    void SetUp(ShopButton* stage, SpeedShopPromptUI* label);
};

// The label texts, for the labels and for tests.
std::string ShopGainText(int speedIncrease);
std::string ShopPriceText(int price);

}  // namespace Runs
