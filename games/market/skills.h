#pragma once
// The three skills: search-same lights the free goods of the kind on top of
// the hand for 5 s, search-shelf lights that kind's shelf for 5 s and follows
// the top of the hand, the large cart raises the hand's capacity to level + 6.
// Levels are bought on the upgrade panel; the two searches cool down after a
// use (0.3 s ticks). The skill manager saves and loads the levels; the widgets
// on the skill buttons mask a locked skill and show the cooldown.
//
// Choices made here:
// - Saved levels outside a skill's table (below 0 or above its highest level)
//   are clamped to it, with one warning.
// - The end of a search-same highlight gives each renderer the look of the
//   same renderer of its kind's template (by its path below the goods), as the
//   aim highlight does; without one it gets its remembered look back.
// - The cooldown display shows an empty fill for a cold time of 0.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "engine/asset.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/routine.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "games/market/market_objects.h"
#include "games/market/market_types.h"
#include "ui/init/ui_init.h"
#include "ui/widgets/text_prompt.h"

namespace Markets {

class MarketContainer;

inline constexpr const char* kEmptyHandText = "手上没有物品，无法使用技能";

class MarketSkillSO : public engine::Asset {
  public:
    MarketSkillType marketSkillType = MarketSkillType::SearchSame;
    engine::AssetRef<engine::ui::Sprite> icon;
    std::string skillName;
    std::string skillDescription;
    std::vector<int> levelToColdTime;  // entry L-1: the cooldown at level L
    std::vector<int> levelToCost;      // entry L-1: the price of L -> L+1
    int unlockPrice = 0;               // 0 -> 1

    int MaxLevel() const { return static_cast<int>(levelToCost.size()) + 1; }
};

class MarketSkillBase : public engine::Component {
  public:
    engine::AssetRef<MarketSkillSO> marketSkillSO;
    int level = 0;

    events::Multicast<void()> OnSkillUnlocked;
    events::Multicast<void(const std::string&)> OnFaildToUseSkill;
    events::Multicast<void(float)> OnColdTick;
    events::Multicast<void()> OnColdFinished;
    events::Multicast<void()> OnColdStart;
    events::Multicast<void(int)> OnLevelChanged;

    int Level() const { return level; }
    void SetLevel(int value);
    MarketSkillType SkillType() const;
    int ColdTime() const;
    bool IsCooling() const { return isCooling_; }
    float ColdRemaining() const { return coldRemaining_; }
    bool IsCanUpgrade() const;
    void FaildToUseSkill(const std::string& message) { OnFaildToUseSkill(message); }

    virtual void UseSkill() = 0;
    virtual void ColdStart();

  protected:
    MarketSkillBase() = default;
    // The goods on top of the hand, once the cold time has started; none with
    // an empty hand (the player is told, and nothing cools).
    MarketObj* StartOnHandTop();

  private:
    engine::Routine Cooling();
    engine::RoutineHandle cold_;
    bool isCooling_ = false;
    float coldRemaining_ = 0.0f;
};

// Remembers renderers' looks and gives them highlight copies of a material.
class MaterialSwap {
  public:
    // Every renderer below `root` (inactive ones too) not yet held gets copies of `prompt`.
    void Highlight(engine::Entity* root, const engine::Material& prompt);
    // Puts back the remembered looks of the renderers below `root` (all when null).
    void Restore(engine::Entity* root);
    bool Holds(const engine::Renderer* r) const;
    std::size_t Count() const { return original_.size(); }
    std::vector<std::pair<engine::Ref<engine::Renderer>, std::shared_ptr<engine::Material>>>& Originals() {
        return original_;
    }
    void Forget() {
        original_.clear();
        created_.clear();
    }

  private:
    std::vector<std::pair<engine::Ref<engine::Renderer>, std::shared_ptr<engine::Material>>> original_;
    std::vector<std::pair<engine::Ref<engine::Renderer>, std::shared_ptr<engine::Material>>> created_;
};

class SearchSame : public MarketSkillBase {
  public:
    engine::AssetRef<engine::Material> promptMaterial;
    float promptSeconds = 5.0f;

    void UseSkill() override;
    void OnDestroy() override;
    void PromptSameObjs(const std::vector<MarketObj*>& goods);
    void EndPrompt();
    std::size_t Highlighted() const { return swap_.Count(); }

  private:
    engine::Routine EndLater();
    MaterialSwap swap_;
    engine::RoutineHandle end_;
};

class SearchContainer : public MarketSkillBase {
  public:
    engine::AssetRef<engine::Material> promptMaterial;
    float promptSeconds = 5.0f;

    void UseSkill() override;
    void OnDestroy() override;
    MarketContainer* CurrentContainer() const { return currentContainer_.Get(); }
    void PromptContainer(MarketContainer* shelf);
    void EndPrompt(MarketContainer* shelf);

  private:
    engine::Routine PromptRoutine();
    void HandChanged(MarketObj*);
    void Unhook();
    MaterialSwap swap_;
    engine::Ref<MarketContainer> currentContainer_;
    engine::RoutineHandle prompt_;
    bool hooked_ = false;
};

class LargeCart : public MarketSkillBase {
  public:
    void OnCreate() override;
    void OnDestroy() override;
    void UseSkill() override {}

  private:
    void LevelChanged(int level);
};

class SkillManager : public core::SingletonMono<SkillManager>,
                     public LoadSaveSystem::ISaveable<MarketSaveData>,
                     public LoadSaveSystem::ILoadable<MarketSaveData> {
  public:
    void OnCreate() override;
    const std::vector<engine::Ref<MarketSkillBase>>& Skills() const { return marketSkillList_; }
    MarketSkillBase* Get(MarketSkillType type) const;

    MarketSaveData Save(MarketSaveData data) override;
    void Load(const MarketSaveData& data) override;

    // Waits two frames, then runs `call` (the upgrade panel's delayed selection).
    void RunAfterTwoFrames(std::function<void()> call);

  private:
    engine::Routine TwoFrames(std::function<void()> call);
    std::vector<engine::Ref<MarketSkillBase>> marketSkillList_;
    std::vector<std::pair<MarketSkillType, engine::Ref<MarketSkillBase>>> marketSkillDict_;
};

class SkillButton : public engine::Component {
  public:
    engine::Ref<MarketSkillBase> skill;
    engine::Ref<engine::ui::Button> button;

    void OnCreate() override;
    void OnDestroy() override;

  private:
    int listener_ = -1;
};

class SkillButtonMask : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<engine::ui::Button> button;
    engine::Ref<SkillButton> skillButton;

    void InitUI() override;
    void OnDestroy() override;

  private:
    void Unlocked();
    engine::Ref<MarketSkillBase> skill_;
};

class SkillColdDisplay : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<MarketSkillBase> skill;
    engine::Ref<engine::ui::Image> coldImage;
    engine::Ref<engine::ui::Text> coldText;
    engine::Ref<engine::ui::Button> button;

    void InitUI() override;
    void OnDestroy() override;
    void OnSkillColdTick(float remaining);

  private:
    void ColdStarted();
    void ColdFinished();
};

class SkillFaildMessageController : public engine::Component {
  public:
    engine::Ref<UI::TextPrompt> textPrompt;

    void OnCreate() override;
    void OnDestroy() override;
    void ShowFaildMessage(const std::string& message);

  private:
    std::vector<engine::Ref<SkillButton>> skillButtons_;
    std::vector<engine::Ref<MarketSkillBase>> skills_;
};

}  // namespace Markets
