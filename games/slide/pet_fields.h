#pragma once
// The scene fields and wired methods that every pet family shares (this
// game's, the Jump game's and the games built on the Jump pets), for their
// ENGINE_TYPE registrations. Each helper takes the builder after Base<...>()
// and returns it, so a class adds what it has of its own:
//
//   ENGINE_TYPE(Slides::PetBackpackSlot, "Slides.PetBackpackSlot") {
//       Slides::PetSlotFields(type.Base<engine::Component>()).Method("Click", &T::Click);
//   }
//
// Only names live here: the classes keep their own members and types.

#include "engine/types.h"

namespace Slides {

// The collection: the equip limit, both lists, the pets-changed channel.
template <class T>
engine::TypeBuilder<T>& PetCollectionFields(engine::TypeBuilder<T>& type) {
    return type.Field("maxEquippedPets", &T::maxEquippedPets)
        .Field("petList", &T::petList)
        .Field("equippedPets", &T::equippedPets)
        .Field("onPetChanged", &T::onPetChanged)
        .Method("AddPetToEquipped", &T::AddPetToEquipped)
        .Method("AddPet", &T::AddPet)
        .Method("RemovePet", &T::RemovePet);
}

// One slot of the pet panel.
template <class T>
engine::TypeBuilder<T>& PetSlotFields(engine::TypeBuilder<T>& type) {
    return type.Field("background", &T::background)
        .Field("normalColor", &T::normalColor)
        .Field("equippedColor", &T::equippedColor)
        .Field("petName", &T::petName)
        .Field("petIcon", &T::petIcon)
        .Field("multiplierText", &T::multiplierText)
        .Field("checkImage", &T::checkImage)
        .Field("petSO", &T::petSO)
        .Field("selectedAudioName", &T::selectedAudioName)
        .Method("Refresh", &T::Refresh);
}

// The pet panel: its slot root and template, the channel it rebuilds on, its equip marks.
template <class T>
engine::TypeBuilder<T>& PetPanelFields(engine::TypeBuilder<T>& type) {
    return type.Field("contentRoot", &T::contentRoot)
        .Field("slotTemplate", &T::slotTemplate)
        .Field("onPetChanged", &T::onPetChanged)
        .Field("equippedPet", &T::equippedPet)
        .Method("RefreshSlotState", &T::RefreshSlotState);
}

// The equip marks of the panel and the equipped-pets channel they raise.
template <class T>
engine::TypeBuilder<T>& EquippedPetFields(engine::TypeBuilder<T>& type) {
    return type.Field("petPanel", &T::petPanel)
        .Field("onEquippedPetsChanged", &T::onEquippedPetsChanged)
        .Method("RefreshSlotState", &T::RefreshSlotState);
}

// The "x..." label of the equipped pets' multiplier.
template <class T>
engine::TypeBuilder<T>& MultiplierLabelFields(engine::TypeBuilder<T>& type) {
    return type.Field("multiplierText", &T::multiplierText)
        .Field("onEquippedPetsChanged", &T::onEquippedPetsChanged)
        .Method("UpdateMultiplierText", &T::UpdateMultiplierText);
}

// The "2/3" label of the equipped count.
template <class T>
engine::TypeBuilder<T>& EquipNumberFields(engine::TypeBuilder<T>& type) {
    return type.Field("onPetEquipChanged", &T::onPetEquipChanged).Field("numberText", &T::numberText);
}

// The player's pet anchor: its follow points and the equipped-pets channel.
template <class T>
engine::TypeBuilder<T>& PetAnchorFields(engine::TypeBuilder<T>& type) {
    return type.Field("petPoints", &T::petPoints).Field("onEquippedPetsChanged", &T::onEquippedPetsChanged);
}

// A capsule machine's panel (its draw method is the class's own).
template <class T>
engine::TypeBuilder<T>& CapsulePanelFields(engine::TypeBuilder<T>& type) {
    return type.Field("index", &T::index)
        .Field("slotRoot", &T::slotRoot)
        .Field("panel", &T::panel)
        .Field("unlockStates", &T::unlockStates)
        .Field("hatch", &T::hatch)
        .Field("price", &T::price)
        .Field("otherAwardPet", &T::otherAwardPet)
        .Field("textPrompt", &T::textPrompt)
        .Method("Refresh", &T::Refresh)
        .Method("AddInUnlocStates", &T::AddInUnlocStates);
}

// The machines' draw records.
template <class T>
engine::TypeBuilder<T>& CapsuleRecordFields(engine::TypeBuilder<T>& type) {
    return type.Field("capsules", &T::capsules);
}

// One pet of a machine's shown odds.
template <class T>
engine::TypeBuilder<T>& ShopPetSlotFields(engine::TypeBuilder<T>& type) {
    return type.Field("petSO", &T::petSO)
        .Field("propbility", &T::propbility)
        .Field("state", &T::state)
        .Field("icon", &T::icon)
        .Field("propbilityText", &T::propbilityText)
        .Field("nameText", &T::nameText)
        .Method("Refresh", &T::Refresh);
}

// The egg animation of a draw.
template <class T>
engine::TypeBuilder<T>& HatchAnimeFields(engine::TypeBuilder<T>& type) {
    return type.Field("egg", &T::egg)
        .Field("colors", &T::colors)
        .Field("blink", &T::blink)
        .Field("endHatch", &T::endHatch)
        .Field("particle", &T::particle)
        .Field("endParticle", &T::endParticle)
        .Method("Play", &T::Play);
}

// The reveal of a drawn or granted pet.
template <class T>
engine::TypeBuilder<T>& PetRevealFields(engine::TypeBuilder<T>& type) {
    return type.Field("onPanelClicked", &T::onPanelClicked)
        .Field("panelMask", &T::panelMask)
        .Field("petIcon", &T::petIcon)
        .Field("petName", &T::petName)
        .Field("panel", &T::panel)
        .Field("hatchAnime", &T::hatchAnime)
        .Field("particle", &T::particle)
        .Method("OnAnimeEndHandler", &T::OnAnimeEndHandler);
}

}  // namespace Slides
