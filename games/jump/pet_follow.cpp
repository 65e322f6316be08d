#include "games/jump/pet_follow.h"

#include "engine/types.h"

namespace Jumps {

void JumpPetPoint::RefreshPet(JumpPetEnum petEnum) { currentPet = petEnum; }

void JumpPetOnPlayer::OnCreate() {}
void JumpPetOnPlayer::OnDestroy() {}
void JumpPetOnPlayer::EnsurePetPoints() {}
void JumpPetOnPlayer::Refresh(const PetList&) {}

}  // namespace Jumps
