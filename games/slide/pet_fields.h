#pragma once
// The scene fields that every pet family shares (this game's, the Jump game's
// and the games built on the Jump pets).
//
// PetSlotParts<SO, Self> and PetRevealParts<Derived, Hatch> declare the
// members of a pet panel slot and of the reveal over the family's own pet data
// SO and egg animation Hatch; the behaviour stays in each family's class.
//
// The helpers below register the shared fields and wired methods in an
// ENGINE_TYPE: each takes the builder after Base<...>() and returns it, so a
// class adds what it has of its own:
//
//   ENGINE_TYPE(Slides::PetBackpackSlot, "Slides.PetBackpackSlot") {
//       Slides::PetSlotFields(type.Base<engine::Component>()).Method("Click", &T::Click);
//   }

#include <glm/glm.hpp>
#include <string>

#include "core/events/event_so.h"
#include "core/events/multicast.h"
#include "core/singletons/singleton_mono.h"
#include "engine/asset.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"
#include "engine/types.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "ui/appear/appearance.h"
#include "ui/grid/refresh.h"

namespace engine {
class ParticleSystem;
}

namespace Slides {

// One slot of a pet panel: shows one owned pet, tinted and checked while equipped.
template <class SO, class Self>
class PetSlotParts : public engine::Component,
                     public UI::GridPanel1::IRefresh,
                     public engine::ui::IPointerDown,
                     public engine::ui::IPointerUp {
  public:
    engine::Ref<engine::ui::Image> background;
    glm::vec4 normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 equippedColor{0.0f, 1.0f, 0.0f, 1.0f};
    engine::Ref<engine::ui::Text> petName;
    engine::Ref<engine::ui::Image> petIcon;
    engine::Ref<engine::ui::Text> multiplierText;
    engine::Ref<engine::Entity> checkImage;  // may be absent
    engine::AssetRef<SO> petSO;
    std::string selectedAudioName;  // not read: the slot always plays "Gain"
    events::Multicast<void(Self*)> onClick;
};

// The scene's one reveal of a drawn or granted pet.
template <class Derived, class Hatch>
class PetRevealParts : public core::SingletonMono<Derived> {
  public:
    engine::AssetRef<EventSystems::EventSO> onPanelClicked;  // typed channel of PointerEventData
    engine::Ref<engine::ui::Image> panelMask;
    engine::Ref<engine::ui::Image> petIcon;
    engine::Ref<engine::ui::Text> petName;
    engine::Ref<engine::Entity> panel;  // the reveal panel, carries an IAppearance
    engine::Ref<Hatch> hatchAnime;
    engine::Ref<engine::ParticleSystem> particle;  // its object is shown with the pet
    engine::Ref<UI::IAppearance> appear;           // of `panel`
    engine::Ref<UI::IAppearance> panelAppear;      // of the panel that asked for the reveal
    glm::vec4 originMaskColor{0.0f, 0.0f, 0.0f, 0.0f};
    bool isClosing = false;
    bool needOpenShopPanel = false;

  protected:
    PetRevealParts() = default;
};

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
