#pragma once
// The equipped pets beside the player. JumpPetOnPlayer (on the player) owns a
// row of JumpPetPoints; at every raise of the equipped-pets channel point i
// rebuilds its model for the i-th equipped pet (None empties it). Each model
// follows its point with Slides::PetMove. The holder also puts the pets' coin
// bonus (JumpPetBuff) on the coin multiplier.
//
// The Run and Strength games have holders of their own and use JumpPetPoint.

#include <memory>
#include <vector>

#include "core/events/event_so.h"
#include "core/events/multicast.h"
#include "engine/asset.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"
#include "engine/ui/events.h"
#include "games/jump/jump_types.h"
#include "games/jump/pets.h"
#include "games/slide/economy.h"
#include "games/slide/pet_move.h"

namespace Jumps {

// One place where an equipped pet is shown ("Jumps.JumpPetPoint").
class JumpPetPoint : public engine::Component {
  public:
    JumpPetEnum currentPet = JumpPetEnum::None;
    engine::ui::UiEvent<JumpPetEnum> onRefreshed;  // after every refresh (scene-wired)
    float scaleMultiplier = 1.0f;                  // uniform scale of the model
    bool useTrail = false;                         // keep the model's trail renderer
    engine::Ref<engine::Entity> currentSpawned;    // the model now shown

    // Destroys the old model and the point's children and shows the pet's model
    // (nothing for None or a pet without asset or template); raises onRefreshed.
    void RefreshPet(JumpPetEnum petEnum);
    // The model is an object of its own: it goes with its point.
    void OnDestroy() override;
};

// The holder on the player ("Jumps.JumpPetOnPlayer").
class JumpPetOnPlayer : public engine::Component {
  public:
    std::vector<engine::Ref<JumpPetPoint>> petPoints;  // from the direct children when empty
    engine::AssetRef<EventSystems::EventSO> onEquippedPetsChanged;
    engine::Ref<Slides::MoneyMultiplier> moneyMultiplier;  // the coin multiplier
    std::unique_ptr<JumpPetBuff> jumpPetBuff;              // created here

    void OnCreate() override;
    void OnDestroy() override;

    void EnsurePetPoints();
    // Point i shows petEnums[i] (None past the list's end).
    void Refresh(const PetList& petEnums);
};

}  // namespace Jumps
