#include "games/jump/capsules.h"

#include "engine/types.h"

namespace Jumps {

float PetRandom::Value01() { return 0.0f; }
int PetRandom::Range(int lo, int) { return lo; }
void PetRandom::SetValue01(std::function<float()>) {}
void PetRandom::SetRange(std::function<int(int, int)>) {}

void JumpShopPetSlot::Refresh(int) {}

void JumpCapsuleToySL::OnCreate() {}
JumpSaveData JumpCapsuleToySL::Save(JumpSaveData data) { return data; }
void JumpCapsuleToySL::Load(const JumpSaveData&) {}

void JumpCapsuleToyPanel::OnCreate() {}
void JumpCapsuleToyPanel::OnDestroy() {}
void JumpCapsuleToyPanel::Hatch_Save() {}
engine::AssetRef<JumpPetSO> JumpCapsuleToyPanel::DrawPet() { return nullptr; }
void JumpCapsuleToyPanel::Refresh() {}
void JumpCapsuleToyPanel::AddInUnlocStates(JumpPetEnum) {}
engine::AssetRef<JumpPetSO> JumpCapsuleToyPanel::PetForRoll(float) const { return nullptr; }
engine::Routine JumpCapsuleToyPanel::ShowTextPrompt(engine::AssetRef<JumpPetSO>, float) { co_return; }
void JumpCapsuleToyPanel::WriteSave() {}

void JumpHatchAnime::OnCreate() {}
void JumpHatchAnime::Play() {}
bool JumpHatchAnime::IsPlaying() const { return false; }
engine::Routine JumpHatchAnime::Anime() { co_return; }

void JumpDisplayPet::OnCreate() { SingletonMono::OnCreate(); }
void JumpDisplayPet::OnDestroy() {}
void JumpDisplayPet::Show(engine::AssetRef<JumpPetSO>, UI::IAppearance*, bool) {}
void JumpDisplayPet::OnAnimeEndHandler() {}
bool JumpDisplayPet::IsRevealing() const { return false; }
engine::Routine JumpDisplayPet::RestoreMaskAlpha(float) { co_return; }
void JumpDisplayPet::Close(const engine::ui::PointerEventData&) {}

}  // namespace Jumps
