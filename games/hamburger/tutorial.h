#pragma once
// The first-start tutorial: ten steps that lead a new player, with the guide
// arrow and a prompt line, through one draw of white bread, the bread maker,
// one draw of butter, the frying pan and the first money collected. While it
// runs the gacha gives the food the step needs. PlayerArrow points a guide
// arrow at a fixed target.

#include <string>
#include <vector>

#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/graphic.h"
#include "games/hamburger/food.h"
#include "games/hamburger/gacha.h"
#include "games/hamburger/plate.h"
#include "games/hamburger/stations.h"
#include "shell/effects/guide_arrow.h"

namespace engine {
class World;
}

namespace Hamburgers {

// The prompt line of the tutorial. Each step's text shows from ResetPrompt
// until the next text or StopPrompt.
class TutorialPrompt : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> tutorialText;
    std::string promptText;       // kept for the scene data; shows nothing
    float displayDuration = 6.0f;  // kept for the scene data; the text stays until replaced or stopped

    void ResetPrompt(const std::string& newPromptText);
    // Shows the text (and the objects between it and this prompt, such as its backdrop).
    void StartPrompt();
    // Hides the text (and this prompt's own object when the text lies below it).
    void StopPrompt();
    bool IsShowing() const;
};

class Tutorial : public core::MonoSingleton<Tutorial>,
                 public LoadSaveSystem::ISaveable<HSaveData>,
                 public LoadSaveSystem::ILoadable<HSaveData> {
  public:
    bool needTutorial = true;
    int initMoney = 460;
    int step = 0;
    engine::Ref<GuideArrow> guideArrow;
    engine::Ref<GachaSwitch> gachaSwitchPoint;
    engine::Ref<GachaPlace> gachaPlacePoint;
    engine::Ref<HItemSlot> itemSlot;
    engine::Ref<BreadMaker> firstBreadMackerPoint;
    engine::Ref<FryingPan> firstFryingPanPoint;
    engine::Ref<MoneyGetter> moneyGetter;
    engine::Ref<TutorialPrompt> tutorialPrompt;
    HamburgerItemType needTutorialItemType = HamburgerItemType::None;
    // The line of each step (scene data); a missing or empty entry uses StepText.
    std::vector<std::string> stepTexts;

    static constexpr int kLastStep = 9;
    static constexpr float kStartDelay = 1.0f;
    static constexpr float kStopPromptDelay = 3.0f;
    // The text of each step, 0 to 9.
    static const char* StepText(int step);
    // The food every draw must give now: the running tutorial's food, None
    // when the world holds no tutorial or it does not run. Never makes one.
    static HamburgerItemType ForcedItemType(engine::World* world);

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    HSaveData Save(HSaveData data) override;
    void Load(const HSaveData& data) override;

    // Whether the save it loaded was a new game (nothing stored before).
    bool LoadedNewGame() const { return newGame_; }
    // The line shown at step `s`.
    std::string TextOf(int s) const;
    // Runs step `s` (0 to 9) as the step table says.
    void RunStep(int s);
    void FinishTutorial();

  private:
    engine::Routine TutorialRoutine();
    engine::Routine StopPromptLater();
    void InstallDrawHook();
    void Listen(int s, bool on);
    void PointArrowAt(engine::Entity* target, bool first);
    // Step ends, one per event kind.
    void OnGacha();
    void OnItemPickedUp(HamburgerItemType);
    void OnBreadAddFood(HamburgerItem*);
    void OnBreadCookingStart(float);
    void OnPanAddFood(HamburgerItem*);
    void OnPanCookingStart(float);
    void OnAddScore(std::int64_t);
    void Next(int endedStep);

    int listening_ = -1;  // the step whose event is listened to
    bool newGame_ = false;
};

class PlayerArrow : public engine::Component {
  public:
    engine::Ref<engine::Entity> currentTarget;

    void OnStart() override;
};

}  // namespace Hamburgers
