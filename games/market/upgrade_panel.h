#pragma once
// The upgrade panel (skills and robots on the left, the chosen entry's icon,
// name, level, description, cooldown line and one buy button on the right),
// its red point, the two rewarded-video buttons (100 score; one free level of
// the entry on display) and the intro (camera flight, mask fade, greeting).
//
// Choices made here:
// - The free robot level or unlock from a video writes the save inside the
//   video's reward, as the free skill level does.

#include <string>
#include <vector>

#include "core/events/multicast.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "games/market/robots.h"
#include "games/market/skills.h"
#include "ui/init/ui_init.h"
#include "ui/widgets/panel_appear.h"
#include "ui/widgets/text_prompt.h"

namespace Markets {

class SkillDisplay;
class RobotDisplay;
class UpgradeButton;
class RobotPanelButton;

inline constexpr int kLevelMaxPrice = 1000000000;

// "冷却时间 10s -> 8s" for a skill at its level.
std::string SkillColdLine(const MarketSkillBase& skill);
// "冷却时间 5s -> 4s" for a robot at its level.
std::string RobotColdLine(const MarketRobot& robot);
// The large cart's capacity line at `level`.
std::string LargeCartLine(int level);

class UpgradeSelectButton : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<MarketSkillBase> marketSkill;
    engine::Ref<SkillDisplay> skillDisplay;
    bool updateOnEnable = false;
    std::string _coldTimeText;
    engine::Ref<engine::ui::Button> button;

    void InitUI() override;
    void OnEnable() override;
    void OnDestroy() override;
    virtual void OnClickSelectButton();
    const std::string& coldTimeText() const { return _coldTimeText; }
    void SetColdTimeText(const std::string& t) { _coldTimeText = t; }

  private:
    void DelayedSelect();
    int listener_ = -1;
    bool initialised_ = false;
};

class SelectButtonWithColdText : public UpgradeSelectButton {
  public:
    engine::Ref<UpgradeButton> upgradeButton;

    void OnClickSelectButton() override;
};

class LargeCartColdText : public engine::Component, public UI::IUIInit {
  public:
    // Wired in InitUI, which also reaches panels never shown (never created,
    // so never destroyed): the listeners go with the component.
    ~LargeCartColdText() override;
    engine::Ref<MarketSkillBase> marketSkill;
    engine::Ref<UpgradeSelectButton> upgradeSelectButton;
    engine::Ref<SkillDisplay> skillDisplay;

    void InitUI() override;
    void OnDestroy() override;
    void UpdateColdTimeText(int level);

  private:
    bool wired_ = false;
};

class UpgradeRobotButton : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<MarketRobot> marketRobot;
    engine::Ref<RobotDisplay> robotDisplay;
    engine::Ref<engine::ui::Button> button;

    void InitUI() override;
    void OnDestroy() override;
    void Click();

  private:
    int listener_ = -1;
};

class SkillDisplay : public engine::Component, public UI::IUIInit {
  public:
    // Wired in InitUI, which also reaches panels never shown (never created,
    // so never destroyed): the listeners go with the component.
    ~SkillDisplay() override;
    engine::Ref<engine::ui::Image> image;
    engine::Ref<engine::ui::Text> nameText;
    engine::Ref<engine::ui::Text> levelText;
    engine::Ref<engine::ui::Text> descriptionText;
    engine::Ref<engine::ui::Text> coldTimeText;
    engine::Ref<UpgradeButton> upgradeButton;
    engine::Ref<RobotPanelButton> robotPanelButton;

    void InitUI() override;
    void OnDestroy() override;
    void UpdateUI(MarketSkillBase* skill, const std::string& coldTimeText);
    void UpdateColdTimeText(const std::string& text);

  private:
    bool wired_ = false;
};

class RobotDisplay : public engine::Component, public UI::IUIInit {
  public:
    // Wired in InitUI, which also reaches panels never shown (never created,
    // so never destroyed): the listeners go with the component.
    ~RobotDisplay() override;
    engine::Ref<engine::ui::Image> image;
    engine::Ref<engine::ui::Text> nameText;
    engine::Ref<engine::ui::Text> levelText;
    engine::Ref<engine::ui::Text> descriptionText;
    engine::Ref<engine::ui::Text> coldTimeText;
    engine::AssetRef<engine::ui::Sprite> icon;
    engine::Ref<UpgradeButton> upgradeButton;
    engine::Ref<RobotPanelButton> robotButton;

    void InitUI() override;
    void OnDestroy() override;
    void UpdateUI(MarketRobot* robot);

  private:
    bool wired_ = false;
};

class UpgradeButton : public engine::Component, public UI::IUIInit {
  public:
    // Wired in InitUI, which also reaches panels never shown (never created,
    // so never destroyed): the listeners go with the component.
    ~UpgradeButton() override;
    engine::Ref<engine::ui::Text> buttonText;
    engine::Ref<engine::ui::Button> upgradeButton;
    engine::Ref<MarketSkillBase> marketSkill;
    std::string coldTimeTextInput;
    int currentPrice = 0;
    events::Multicast<void(MarketSkillBase*, const std::string&)> OnUpgradeButtonClick;

    void InitUI() override;
    void OnDestroy() override;
    void UpdateButton(MarketSkillBase* skill);
    void OnButtonClick();
    bool isLevelMax() const;
    void ForceOpen(engine::ui::Button* unused = nullptr);

  private:
    void UpdateColdTimeText(std::string text) { coldTimeTextInput = std::move(text); }
    int listener_ = -1;
    bool busListening_ = false;
};

class RobotPanelButton : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<engine::ui::Text> buttonText;
    engine::Ref<engine::ui::Button> upgradeButton;
    engine::Ref<MarketRobot> currentRobot;
    int currentPrice = 0;
    events::Multicast<void(MarketRobot*)> OnUpgradeButtonClick;

    void InitUI() override;
    void OnDestroy() override;
    void UpdateButton(MarketRobot* robot);
    void OnButtonClick();
    bool isLevelMax() const;
    void ForceOpen();

  private:
    int listener_ = -1;
};

class LockText : public engine::Component, public UI::IUIInit {
  public:
    // Wired in InitUI, which also reaches panels never shown (never created,
    // so never destroyed): the listeners go with the component.
    ~LockText() override;
    engine::Ref<MarketSkillBase> marketSkill;
    engine::Ref<engine::ui::Text> text;

    void InitUI() override;
    void OnDestroy() override;
    void UpdateLockText(int level);

  private:
    bool wired_ = false;
};

class RobotLockText : public engine::Component, public UI::IUIInit {
  public:
    // Wired in InitUI, which also reaches panels never shown (never created,
    // so never destroyed): the listeners go with the component.
    ~RobotLockText() override;
    engine::Ref<MarketRobot> robot;
    engine::Ref<engine::ui::Text> text;

    void InitUI() override;
    void OnEnable() override;
    void OnDestroy() override;
    void UpdateLockText(MarketRobot* robot);

  private:
    engine::Routine WriteNextFrame();
    bool wired_ = false;
};

class UpgradeRedPoint : public engine::Component, public UI::IUIInit {
  public:
    std::vector<engine::Ref<UpgradeSelectButton>> upgradeSelectButtons;
    std::vector<engine::Ref<UpgradeRobotButton>> upgradeRobotButtons;
    float checkInterval = 0.3f;
    engine::Ref<engine::Component> corountineHost;

    void InitUI() override;
    void OnDestroy() override;
    bool NeedShowRedPoint() const;

  private:
    engine::Routine CheckLoop();
    engine::RoutineHandle loop_;
    engine::Ref<engine::Component> runningOn_;
};

class ADScoreButton : public engine::Component {
  public:
    int scoreAmount = 100;
    engine::Ref<engine::Entity> panel;
    engine::Ref<Panels::PanelAppear> panelAppear;
    engine::Ref<UI::TextPrompt> textPrompt;
    engine::Ref<engine::ui::Button> button;

    void OnCreate() override;
    void OnDestroy() override;
    void Click();
    void Reward();

  private:
    int listener_ = -1;
};

class ForceClaimButton : public engine::Component {
  public:
    engine::Ref<UpgradeButton> upgradeButton;
    engine::Ref<RobotPanelButton> robotPanelButton;
    engine::Ref<engine::ui::Button> button;

    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;
    void Click();

  private:
    int listener_ = -1;
};

class UpgradePanel : public engine::Component {};

class StartCamera : public engine::Component {
  public:
    float duration = 2.5f;
    engine::Ref<engine::Entity> hidenObject;
    engine::Ref<engine::Entity> target;
    events::Multicast<void()> OnComplete;

    void OnCreate() override;
    bool Flying() const { return flying_; }

  private:
    engine::Routine Fly();
    bool flying_ = false;
};

class StartMask : public engine::Component, public UI::IUIInit {
  public:
    ~StartMask() override;
    engine::Ref<StartCamera> startCamera;
    float duration = 0.5f;
    engine::Ref<engine::Entity> hidenObject;
    engine::Ref<engine::ui::Image> maskImage;
    events::Multicast<void()> OnMaskComplete;

    void InitUI() override;
    void OnDestroy() override;
    void OnRotationComplete();

  private:
    engine::Routine Fade();
    bool wired_ = false;
};

inline constexpr const char* kGreetingText = "把超市整理干净吧";

class StartText : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<StartMask> startMask;
    engine::Ref<UI::TextPrompt> textPrompt;
    bool startOnAwake = true;

    void OnCreate() override;
    void InitUI() override;
    void OnDestroy() override;

  private:
    void Greet();
    engine::Routine GreetLater();
    bool wired_ = false;
};

}  // namespace Markets
