#pragma once
// The Jump game's on-screen displays: the jump-value bar, the gain prompts,
// the coin prompt that flies to the coin counter, the item counter, the height
// readout, the health bar and hurt flash, the multiplier readout, the red point
// on the evolution button and the pause panel's open and close. None of them
// changes game state.
//
// Texts use one fixed culture: the bar's percentage is the invariant "P0"
// form, a whole number followed by " %" ("150(75 %)").

#include <cstdint>
#include <string>

#include "core/events/event_so.h"
#include "engine/asset.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "games/jump/animals.h"
#include "games/jump/course.h"
#include "games/jump/jump_types.h"
#include "games/jump/multiplier.h"
#include "shell/items/inventory.h"
#include "shell/items/item_so.h"
#include "ui/appear/appear_many.h"
#include "ui/init/ui_init.h"
#include "ui/widgets/panel_manager.h"
#include "ui/widgets/small_widgets.h"

class JumpValue;

namespace engine {
class CharacterController;
}

namespace Jumps {

// The invariant-culture "P0" text of a ratio: 0.75 -> "75 %".
std::string PercentP0(double ratio);
// "0.0": one decimal, halves away from zero: 2 -> "2.0", 1.25 -> "1.3".
std::string OneDecimal(float value);
// The height readout's whole number: the fraction cut off, never negative.
int HeightNumber(float height);

class JumpValueBar : public engine::Component {
  public:
    engine::Ref<engine::ui::Image> barFill;
    engine::Ref<engine::ui::Text> valueText;
    engine::Ref<::JumpValue> jumpValue;
    engine::Ref<AnimalEvolution> evolution;
    engine::Ref<AnimalFactory> animalFactory;  // taken at creation
    float maxValue = 200.0f;
    bool type1 = true;  // value and percentage; else value / maximum
    AnimalType animalType = AnimalType::None;

    void OnCreate() override;
    void OnDestroy() override;

    void UpdateBar(float value);
    void UpdateBar(AnimalType type);

  private:
    void Show(float value, float max);
    engine::Ref<::JumpValue> subscribedValue_;
    engine::Ref<AnimalEvolution> subscribedEvolution_;
};

// One of the grouped gain prompts.
class JumpValuePrompt : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<engine::ui::Text> text;
    engine::Ref<UI::Animation::IAnimation> anime;  // on its own object, taken at UI start-up

    void InitUI() override;
    void ShowPrompt(float newValue);

    static constexpr float kShownSeconds = 1.0f;  // without an animation

  private:
    engine::Routine ClearLater(float seconds);
    engine::RoutineHandle clear_;
};

// The arc prompt: the gain figure rises and falls back, shown at every raise.
class JumpValuePrompt1 : public engine::Component {
  public:
    engine::Ref<engine::ui::RectTransform> rectTransform;
    engine::Ref<engine::ui::Text> text;
    engine::Ref<::JumpValue> jumpValue;
    glm::vec2 originPos{0.0f};
    float initialVelocity = 300.0f;
    float gravity = 800.0f;
    float lifeTime = 1.2f;

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void ShowPrompt(float newValue);

  private:
    engine::Routine Fly();
    engine::RoutineHandle playRoutine;
    engine::Ref<::JumpValue> subscribed_;
    bool originTaken_ = false;
};

// "+n" flying from its place to the coin counter at every payment.
class OneCoinPrompt : public engine::Component {
  public:
    engine::Ref<engine::ui::RectTransform> target;
    engine::Ref<engine::ui::RectTransform> prompt;
    engine::Ref<engine::ui::Text> promptText;
    glm::vec2 promptOriginalPos{0.0f};
    float moveDuration = 0.8f;
    engine::AssetRef<EventSystems::EventSO> onCoinCollected;  // int payload

    void OnCreate() override;
    void OnDestroy() override;
    void ShowPrompt(int coinCount);

  private:
    engine::Routine Flight(glm::vec2 start, glm::vec2 end);
    engine::RoutineHandle flight_;
    engine::AssetRef<EventSystems::EventSO> subscribed_;
};

// Marks an object; no behaviour.
class CoinPrompt : public engine::Component {};

class HurtPrompt : public engine::Component {
  public:
    engine::Ref<Health> health;
    engine::Ref<engine::ui::Image> hurtMask;
    float fadeDuration = 0.6f;

    void OnCreate() override;
    void OnDestroy() override;
    void OnHurt(float currentHealth, float amount);

  private:
    engine::Routine Fade();
    engine::RoutineHandle fade_;
    engine::Ref<Health> subscribed_;
};

class HealthBar : public engine::Component {
  public:
    engine::Ref<engine::ui::Image> barfill;
    engine::Ref<Health> health;

    void OnStart() override;
    void OnDestroy() override;
    void UpdateHealthBar(float currentHealth, float amount);

  private:
    engine::Ref<Health> subscribed_;
};

class ItemCountUI : public engine::Component {
  public:
    engine::AssetRef<Items::ItemSO> itemSO;
    engine::Ref<Items::Inventory> inventory;
    engine::Ref<engine::ui::Text> text;

    void OnCreate() override;
    void OnDestroy() override;
    void UpdateCount(std::int64_t id, int qty);

  private:
    engine::Ref<Items::Inventory> subscribed_;
};

class JumpHightUI : public engine::Component {
  public:
    engine::Ref<engine::CharacterController> player;
    engine::Ref<engine::Entity> groundPoint;
    engine::Ref<engine::ui::Text> text;

    void OnFixedUpdate() override;
};

class AttributeDisplay : public engine::Component {
  public:
    engine::Ref<JumpMoneyMultiplier> jumpMoneyMultiplier;
    engine::Ref<::JumpValue> jumpValue;
    engine::Ref<engine::ui::Text> moneyMultiplierText;
    engine::Ref<engine::ui::Text> jumpValueText;
    float updateInterval = 0.3f;

    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void UpdateValues();

  private:
    engine::Routine UpdateLoop();
    engine::Routine UpdateNextFrame();
    engine::RoutineHandle updateRoutine;
};

class EvoluteRedPointTrigger : public engine::Component {
  public:
    engine::Ref<EvolutionPanel> evolutionPanel;
    engine::Ref<::JumpValue> jumpValue;
    engine::Ref<Items::Inventory> inventory;
    engine::AssetRef<Items::ItemSO> coinSO;
    engine::Ref<engine::ui::Image> redPoint;
    float checkInterval = 0.3f;

    void OnEnable() override;
    void OnDisable() override;
    void CheckRedPointStatus();
    bool isMoneyEnough() const;

  private:
    engine::Routine CheckLoop();
    engine::RoutineHandle checkRoutine;
};

class JumpPauseOpenClose : public UI::PanelFrame::PanelOpenClose {
  public:
    engine::Ref<UI::AppearMany> appearMany;  // on its own object, taken at UI start-up

    void InitUI() override;
    void OpenPanel() override;
    void ClosePanel() override;

  private:
    engine::Routine CloseLater(float seconds);
    engine::RoutineHandle close_;
};

}  // namespace Jumps
