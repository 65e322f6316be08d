#pragma once
// The hand: the point on the character that holds a treasure copy, and the
// carrying action (a walk in the carrying pose) that holding one requests.

#include <glm/glm.hpp>

#include "character/actions/action_model.h"
#include "character/motion/motion.h"
#include "engine/component.h"
#include "engine/object.h"
#include "games/treasure/treasure_types.h"

namespace Characters {
class CharacterInput;
}

namespace Treasures {

class Treasure;
class CarryTreasureAction;

class HandItemSlot : public engine::Component {
  public:
    engine::Ref<Characters::CharacterInput> playerInput;
    engine::Ref<CarryTreasureAction> carryTreasureAction;
    engine::Ref<Treasure> currentTreasure;

    // Holds `treasure` (its hand point on this point) in place of the previous copy.
    void EquipTreasure(Treasure* treasure);
    // A fresh copy of the kind's template (its crust removed when washed).
    void EquipTreasure(TreasureType type, bool isWashed);
    // Forgets the held treasure (its object stays) and ends the carrying.
    Treasure* UnequipTreasure();
    void UnequipAndDestroyTreasure();
};

class CarryTreasureAction : public Characters::ActionState {
  public:
    glm::vec3 currentInput{0.0f};
    engine::Ref<Characters::InputVelocity> inputVelocity;
    engine::Ref<Characters::GroundRayCast> ground;
    float walkSpeed = 3.0f;
    float runSpeed = 5.0f;
    engine::Ref<engine::Entity> playerTransform;
    float trunSharpness = 10.0f;
    bool canRun = true;

    int Priority() const override { return 32; }
    bool Condition() override { return true; }
    void OnEnable() override;
    void OnEnter() override;
    void OnExit() override;
    void OnLogic() override;
};

}  // namespace Treasures
