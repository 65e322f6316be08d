#include "games/jump/pets.h"

#include "engine/types.h"

namespace Jumps {

engine::AssetRef<JumpPetSO> FindPetSO(JumpPetEnum) { return nullptr; }
float SumPetMultipliers(const PetList*) { return 0.0f; }
std::string MultiplierDigits(float) { return "0"; }

JumpPetBackpack* JumpPetBackpack::Existing() { return nullptr; }
JumpSaveData JumpPetBackpack::Save(JumpSaveData data) { return data; }
void JumpPetBackpack::Load(const JumpSaveData&) {}
bool JumpPetBackpack::ContainsPet(JumpPetEnum) const { return false; }
void JumpPetBackpack::AddPetToEquipped(JumpPetEnum) {}
void JumpPetBackpack::AddPet(JumpPetEnum) {}
void JumpPetBackpack::RemovePet(JumpPetEnum) {}
void JumpPetBackpack::RaiseChanged() {}

void JumpPetBackpackSlot::Refresh(int) {}
void JumpPetBackpackSlot::OnPointerDown(engine::ui::PointerEventData&) {}
void JumpPetBackpackSlot::OnPointerUp(engine::ui::PointerEventData&) {}
void JumpPetBackpackSlot::SetPet(engine::AssetRef<JumpPetSO>) {}

void JumpPetPanel::OnCreate() {}
void JumpPetPanel::OnDestroy() {}
std::vector<engine::Ref<JumpPetBackpackSlot>> JumpPetPanel::equippedSlots() const { return {}; }
void JumpPetPanel::RefreshSlotState() {}
void JumpPetPanel::RefreshSlot() {}
void JumpPetPanel::Refresh() {}
void JumpPetPanel::Sort() {}

void JumpEquippedPet::OnCreate() {}
void JumpEquippedPet::OnDestroy() {}
int JumpEquippedPet::MaxEquipped() const { return 3; }
void JumpEquippedPet::RefreshSlotState() {}
bool JumpEquippedPet::ToggleEquipSlot(JumpPetBackpackSlot*) { return false; }
bool JumpEquippedPet::AddEquippedPet(JumpPetEnum) { return false; }
bool JumpEquippedPet::RemoveEquippedPet(JumpPetEnum) { return false; }
float JumpEquippedPet::GetEquippedMultiplierSum() const { return 0.0f; }
void JumpEquippedPet::NotifyEquippedPetsChanged() {}
void JumpEquippedPet::UpdateSlotEvents(const SlotList&) {}
JumpPetBackpackSlot* JumpEquippedPet::FindPreferredSlot(const SlotList&, const SlotList&,
                                                        const std::vector<const JumpPetBackpackSlot*>&,
                                                        JumpPetEnum) const {
    return nullptr;
}
void JumpEquippedPet::WriteSave() {}
void JumpEquippedPet::HandleSlotClick(JumpPetBackpackSlot*) {}

JumpPetBuff::JumpPetBuff(engine::AssetRef<EventSystems::EventSO> channel)
    : onEquippedPetsChanged(std::move(channel)) {}
JumpPetBuff::~JumpPetBuff() = default;
float JumpPetBuff::BuffEffect(float value) { return value; }
void JumpPetBuff::OnEquippedPetsChanged(const PetList&) {}
void JumpPetBuff::UnSubscribe() {}

void JumpMultiplierNumber::OnCreate() {}
void JumpMultiplierNumber::OnDestroy() {}
void JumpMultiplierNumber::UpdateMultiplierText() {}
void JumpMultiplierNumber::HandleEquippedPetsChanged(const PetList&) {}
void JumpMultiplierNumber::Show(const PetList*) {}

void JumpPetEquippedNumber::OnCreate() {}
void JumpPetEquippedNumber::OnDestroy() {}
void JumpPetEquippedNumber::Refresh(const PetList&) {}

}  // namespace Jumps
