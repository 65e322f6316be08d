/*
 * Declares the components that carry food and money from the plate to the screen. They are tied
 * together loosely: senders own a Multicast, listeners add themselves in OnCreate, and the
 * displays hold no amounts of their own. MoneyPerSecond, MoneyGetter and GetMoneySet each write
 * their own part of one HSaveData and read it back in Load. Save receives the data by value and
 * returns it with that part filled in, so the calls can be chained.
 */
#pragma once
// The plate where cooked food stacks up, the income register, the money
// pick-up point with its pay tick, the floating income numbers, the income
// and money displays, the gift buttons and the two double buttons.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/world_text.h"
#include "games/hamburger/food.h"
#include "ui/widgets/reward_display.h"

namespace Hamburgers {

// Owns the order of the stack. Foods are added at the end and not removed here, and each one's
// height depends on those before it.
class Plate : public core::SingletonMono<Plate> {
  public:
    // One anchor for each food, at the same index as in objectStack. GetTopTransform depends on
    // this pairing.
    std::vector<engine::Ref<engine::Entity>> nextPoints;
    std::vector<engine::Ref<HamburgerItem>> objectStack;
    // The foods still hidden, oldest first. They are in objectStack as well, so this list only
    // decides what RenderOne shows next.
    std::vector<engine::Ref<HamburgerItem>> objectStackNoRender;
    // Raised after the food is in the stack, for hidden foods too.
    events::Multicast<void(HamburgerItem*)> OnItemAdded;

    // nullptr (one warning) for a kind the factory has no model of.
    HamburgerItem* AddItem(HamburgerItemType itemType);
    HamburgerItem* AddItemNoRender(HamburgerItemType itemType, RarityChange rarityChange);
    void RenderOne();
    engine::Entity* GetTopTransform() const;
    bool TryGetObjectPosition(int index, glm::vec3& position) const;
    void GetRadom();
    // Adds an anchor on each call. Calling it without also pushing the food into objectStack
    // shifts the pairing of the two lists.
    engine::Entity* CreateNextPoint(HamburgerItem* newObj);
    static int GetSignal(glm::vec3 from, glm::vec3 to, glm::vec3 axis);

  private:
    HamburgerItem* Make(HamburgerItemType itemType);
};

class MoneyPerSecond : public core::SingletonMono<MoneyPerSecond>,
                       public LoadSaveSystem::ISaveable<HSaveData>,
                       public LoadSaveSystem::ILoadable<HSaveData> {
  public:
    // The sum of moneyPerSecondDataList without any doubling, written by RefreshMoneyPerSecond.
    // Change the list and call that method instead of setting this.
    std::int64_t moneyPerSecond = 0;
    // One entry for each recorded food, in adding order. This is what the save keeps; the plate is
    // rebuilt from it.
    std::vector<MoneyPerSecondData> moneyPerSecondDataList;
    events::Multicast<void(std::int64_t)> OnMoneyPerSecondChanged;
    // False until the first Load ends; added food is not recorded before that.
    bool isLoaded = false;

    void OnCreate() override;
    void OnDestroy() override;
    void OnItemAdded(HamburgerItem* item);
    void RefreshMoneyPerSecond();
    HSaveData Save(HSaveData data) override;
    void Load(const HSaveData& data) override;
};

class MoneyGetter : public engine::Component,
                    public LoadSaveSystem::ISaveable<HSaveData>,
                    public LoadSaveSystem::ILoadable<HSaveData> {
  public:
    // Earned but not yet collected. Doubling is already included, because it is applied on each
    // tick.
    std::int64_t accumulatedMoney = 0;
    // Ticks since the last periodic save, from 0 up to maxAccumulateTime - 1 between ticks. It is
    // not saved itself.
    int accumulateTime = 0;
    int maxAccumulateTime = 20;
    events::Multicast<void(std::int64_t)> OnMoneyChanged;
    engine::Ref<Slides::CoinAnimation> coinAnimation;

    std::int64_t moneyPerSecond() const;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    HSaveData Save(HSaveData data) override;
    void Load(const HSaveData& data) override;

  private:
    engine::Routine Accumulate();
    engine::RoutineHandle routine_;
};

class PlateRing : public engine::Component {
  public:
    // Horizontal distance from this entity's position at which the numbers and the income text are
    // placed.
    float radius = 0.5f;
    glm::vec3 RaycastCylinderAtHeight(float y, glm::vec3 dir) const;
};

class FoodNumber : public engine::Component {
  public:
    float duration = 1.0f;
    // Length of the whole flight, whatever the length of the direction passed to ShowNumber.
    float moveDistance = 0.2f;
    engine::Ref<engine::ui::WorldText> label;

    void ShowNumber(int number, glm::vec3 position, glm::vec3 direction);

  private:
    engine::Routine Show(glm::vec3 start, glm::vec3 end);
    // Set while a number is in flight, empty otherwise.
    engine::RoutineHandle routine_;
};

class PlateNumberAnime : public engine::Component {
  public:
    engine::Ref<Plate> plate;
    engine::Ref<PlateRing> plateRing;
    engine::Ref<FoodNumber> foodNumberPrefab;  // an inactive scene object copied into the pool
    // Upper limit of numbers in one pass; foods beyond it get none and a warning is logged.
    int poolSize = 50;
    engine::Ref<engine::Entity> player;
    engine::Ref<engine::Entity> cameraPoint;
    std::vector<engine::Ref<FoodNumber>> foodNumberPool;
    float showInterval = 5.0f;
    // Seconds between two numbers of one pass, while showInterval separates the starts of two
    // passes.
    float numberInterval = 0.2f;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::Routine ShowLoop();
    engine::Routine ShowPass();
    engine::RoutineHandle loop_;
};

class MPSInScene : public engine::Component {
  public:
    engine::Ref<PlateRing> plateRing;
    engine::Ref<engine::Entity> cameraPoint;
    engine::Ref<Plate> plate;
    glm::vec3 originalPosition{0.0f};
    engine::Ref<engine::ui::WorldText> text;

    void OnCreate() override;
    void OnDestroy() override;
    void OnFixedUpdate() override;
    void OnMoneyPerSecondChanged(std::int64_t value);
    void OnDoubleMoneyChanged(bool value);
};

// "${0}/s" or "${0}/s x2" of the undoubled income.
std::string IncomeText(std::int64_t perSecond, bool doubled);

class MoneyGetterText : public engine::Component {
  public:
    engine::Ref<engine::ui::WorldText> text;
    engine::Ref<MoneyGetter> moneyGetter;

    void OnCreate() override;
    void OnDestroy() override;
    void UpdateText(std::int64_t money);
};

class MoneyDisplay : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> text;

    void OnCreate() override;
    void OnDestroy() override;
    void UpdateMoneyDisplay(std::int64_t money);
};

class MoneyPerSecondDisplay : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> text;

    void OnCreate() override;
    void OnDestroy() override;
    void OnMoneyPerSecondChanged(std::int64_t value);
    void OnDoubleMoneyChanged(bool value);
};

class GetMoneyButton : public engine::Component {
  public:
    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::ui::Text> moneyText;
    // The default gift; it is a registered field, so each button can have its own amount.
    std::int64_t moneyAmount = 1800;
    // Passes the button itself, so GetMoneySet can find its index in the list.
    events::Multicast<void(GetMoneyButton*)> OnGetMoney;

    void OnCreate() override;
    void OnClickGetMoney();
    void GetMoney();
};

class GetMoneySet : public engine::Component,
                    public LoadSaveSystem::ISaveable<HSaveData>,
                    public LoadSaveSystem::ILoadable<HSaveData> {
  public:
    std::vector<engine::Ref<GetMoneyButton>> getMoneyButtons;
    // The highest index shown: buttons 0 up to this one are active. At 0 only the first is
    // offered.
    int currentActiveIndex = 0;
    engine::Ref<Slides::CoinAnimation> coinAnimation;

    void OnCreate() override;
    void OnDestroy() override;
    void OnGetMoney(GetMoneyButton* button);
    void Refresh();
    HSaveData Save(HSaveData data) override;
    void Load(const HSaveData& data) override;
};

// Turns clicks into requests to DoubleManager and locks each button when the manager reports its
// doubling as on. It keeps no state of its own about either doubling.
class DoubleButton : public engine::Component {
  public:
    engine::Ref<engine::ui::Button> doubleMoneyButton;
    engine::Ref<engine::ui::Image> doubleMoneyVideoImage;
    engine::Ref<engine::ui::Button> doubleSpeedButton;
    engine::Ref<engine::ui::Image> doubleSpeedVideoImage;

    void OnCreate() override;
    void OnDestroy() override;
    void OnDoubleMoneyButtonClick();
    void OnDoubleSpeedButtonClick();
    void OnDoubleMoneyChanged(bool value);
    void OnDoubleSpeedChanged(bool value);
};

}  // namespace Hamburgers
