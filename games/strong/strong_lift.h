#pragma once
// Lifting and the player's body models.
//
// The lift control (touch button "Lift", key E) toggles a request for the lift
// action; pushing the stick beyond half way or jumping withdraws it. While the
// lift action runs it repeats the lift animation every `loopTime` seconds and
// pays one gain `addDelayTime` seconds into each repetition. The body model
// follows the strength level in six bands of ten levels; the dumbbell in the
// hands is the one of the dumbbell stage in use.
//
// Choices made here:
// - A lift step that ends the action (a cancel) stops there: nothing of that
//   step adds a gain after the action has been left.
// - A window that takes the player's input leaves a running lift alone (it is
//   a toggle, not a held key).

#include <cstdint>
#include <map>
#include <vector>

#include "character/actions/action_model.h"
#include "character/input/character_input.h"
#include "core/events/multicast.h"
#include "core/singletons/singleton_mono.h"
#include "engine/anim/animator.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"
#include "games/strong/strong_value.h"

namespace Strongs {

class StrongLift;

class LiftInput : public engine::Component, public Characters::IInput {
  public:
    bool isLift = false;
    engine::Ref<Characters::CharacterInput> characterInput;
    engine::Ref<StrongLift> strongLift;

    void InputFromKeyboard() override;
    void InputFromPhone() override;
    void Lift();
    void CancelLift();

  private:
    void CancelOnMove();
};

class StrongLift : public Characters::ActionState {
  public:
    int priority = 64;
    engine::Ref<AddStrength> addStrength;
    bool needExit = false;
    events::Multicast<void()> onLiftEnter;
    events::Multicast<void()> onLiftExit;
    float timer = 0.0f;
    float addDelayTime = 0.3f;
    float loopTime = 0.8f;
    bool addValueInThisLoop = false;

    StrongLift() { actionStateName = Characters::ActionName::Lift; }
    int Priority() const override { return priority; }
    bool Condition() override { return true; }
    void OnEnter() override;
    void OnExit() override;
    void OnLogic() override;
};

class StrongPlayerModel : public engine::Component {
  public:
    int respawnTimes = 1;  // the level band 1..6 this model stands for
    engine::Ref<engine::Entity> dumbbellIdleSlot;
    engine::Ref<engine::Entity> dumbbellLiftSlot;
    engine::Ref<engine::Entity> stonePoint;
    engine::AssetRef<engine::AnimatorController> animatorController;
    engine::AssetRef<engine::AnimatorAvatar> avatar;

    void SetDumbbellSlot(int dumbbellIndex);
};

class StrongShopButton;
class StrongShopManager;

class PlayerModelController : public engine::Component {
  public:
    std::vector<engine::Ref<StrongPlayerModel>> playerModels;
    engine::Ref<StrongLift> strongLift;
    engine::Ref<Characters::CStateMachine> cStateMachine;
    engine::Ref<StrongValue> strongValue;
    engine::Ref<engine::Animator> animator;

    // The band of a level: clamp((level - 1) / 10 + 1, 1, 6).
    static int BandOf(int level);

    StrongPlayerModel* CurrentPlayerModel() const;
    bool NeedChangeModel(int& respawnTimes) const;
    void ChangeModel();
    // Puts copies of the dumbbell of stage `shopIndex` into every model's slots.
    // Every model takes copies of the dumbbell of the stand's stage.
    void ChangeDumbbell(StrongShopButton* button);
    void LiftState();
    void IdleState();

    void OnCreate() override;
    void OnDestroy() override;

  private:
    bool subscribed_ = false;
    engine::Ref<StrongShopManager> shop_;
};

}  // namespace Strongs

// One dumbbell template: the stage it belongs to.
class Dumbbell : public engine::Component {
  public:
    int index = 0;
};

// The dumbbell templates (its active children), by stage.
class DumbbellFactory : public core::SingletonMono<DumbbellFactory> {
  public:
    std::vector<engine::Ref<Dumbbell>> dumbbells;
    std::map<int, engine::Ref<Dumbbell>> dumbbellDict;

    void OnCreate() override;
    // A new active copy of the template of `index` in the scene root, or nullptr.
    engine::Entity* GetDumbbellByIndex(int index);
};
