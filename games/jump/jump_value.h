#pragma once
// The player's jump value and the value-to-force table.
//
// Every jump adds the current animal's gain (doubled by the jump potion,
// doubled again by the bought double jump value, times the shoe multiplier),
// capped at the animal's maximum; the force of the jump is then read from
// JumpData's table. JumpValue and JumpValueUIGroup live in the global
// namespace, the table in Jumps.

#include <string>
#include <vector>

#include "character/actions/basic_actions.h"
#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "engine/component.h"
#include "engine/object.h"
#include "games/jump/animals.h"
#include "games/jump/jump_save.h"

namespace Jumps {

class JumpValuePrompt;

class JumpData : public core::SingletonMono<JumpData> {
  public:
    struct JumpDataItem {
        float jumpValue = 0.0f;
        float jumpForce = 0.0f;
        std::string description;  // authoring note
    };

    std::vector<JumpDataItem> jumpDataItems;  // need not be sorted

    // Piecewise linear in the value, flat beyond both ends; 0 for an empty table.
    float GetJumpForce(float jumpValue) const;
    static float GetJumpForce(const std::vector<JumpDataItem>& table, float jumpValue);
};

}  // namespace Jumps

class JumpValue : public engine::Component,
                  public LoadSaveSystem::ISaveable<Jumps::JumpSaveData>,
                  public LoadSaveSystem::ILoadable<Jumps::JumpSaveData> {
  public:
    engine::Ref<Jumps::AnimalEvolution> animalEvolution;
    float AnimalJumpValueAdd = 1.0f;
    float shooseMultiply = 1.0f;
    engine::Ref<Characters::JumpAction> jumpAction;
    float value = 0.0f;
    float maxValue = 200.0f;
    bool needAddValue = true;
    bool isDouble1 = false;  // the jump potion runs
    bool isDouble2 = false;  // the double jump value is bought
    events::Multicast<void(float)> onValueAdd;

    void OnCreate() override;
    void OnDestroy() override;

    void AddValue();
    float GetAddValue() const;
    bool IsMaxValue() const { return value >= maxValue - 0.01f; }
    void Get50PercentJumpValue();
    float GetJumpForce(float v) const;
    void ChangeJumpForce();
    void OnAnimalEvoluted(Jumps::AnimalType type);

    Jumps::JumpSaveData Save(Jumps::JumpSaveData data) override;
    void Load(const Jumps::JumpSaveData& data) override;

  private:
    engine::Ref<Characters::JumpAction> subscribedJump_;
    engine::Ref<Jumps::AnimalEvolution> subscribedEvolution_;
};

// Rotating gain prompts: each gain goes to the next prompt of the list in turn.
class JumpValueUIGroup : public engine::Component {
  public:
    std::vector<engine::Ref<Jumps::JumpValuePrompt>> jumpValuePromptList;
    engine::Ref<engine::Entity> promptRoot;
    engine::Ref<JumpValue> jumpValue;
    int promptIndex = 0;

    // Collects the prompts under promptRoot (inactive ones too) and follows the value.
    void OnCreate() override;
    void OnDestroy() override;
    void ShowPrompt(float newValue);

  private:
    engine::Ref<JumpValue> subscribed_;
};
