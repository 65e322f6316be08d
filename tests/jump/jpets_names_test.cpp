// The scene names of the pet classes of every game with pets (Slide, Jump and
// the two built on the Jump pets: Run, Strength). The games register their
// shared fields and wired methods through common helpers, and scene files
// and wired calls find them by these names only; a name a scene file of one
// game doesn't happen to use would otherwise go missing unnoticed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/types.h"

namespace jpetstest {
namespace {

// Looks up the pet classes of four games in the engine's type registry by name and checks that the
// listed fields and methods can be found on them. A table row groups the types that play one role
// and the names that all of them must have; ExpectNames walks one row. The first table holds the
// names shared across games, the second those that only some classes have. No object is created
// and no method called, so a pass proves the names exist, not that they work.
struct NamedRole {
    // Used only in the failure trace; it is not looked up anywhere.
    const char* role;
    // Each type here must have each name in the row's two lists. A name that one of the types
    // lacks therefore belongs in a separate row with fewer types.
    std::vector<const char*> types;
    std::vector<const char*> fields;
    std::vector<const char*> methods;
};

// An unknown type ends the check of its row at once, because the fatal assertion returns from this
// function. That is also why the function must return void. The caller goes on with its next row.
void ExpectNames(const NamedRole& r) {
    for (const char* typeName : r.types) {
        // Names the role and type in any failure below, such as "slot Runs.RunPetBackpackSlot";
        // the messages themselves give just the missing name.
        SCOPED_TRACE(std::string(r.role) + " " + typeName);
        const engine::TypeInfo* type = engine::TypeRegistry::Get().Find(typeName);
        ASSERT_NE(type, nullptr) << "not registered";
        // These checks are non-fatal, so one run reports all the missing names of a type. An empty
        // list is allowed and checks nothing beyond the type's existence.
        for (const char* f : r.fields) EXPECT_NE(type->FindField(f), nullptr) << "field " << f;
        for (const char* m : r.methods) EXPECT_NE(type->FindMethod(m), nullptr) << "method " << m;
    }
}

TEST(PetNames, EveryGameRegistersTheSharedFieldsAndCallsOfItsPetClasses) {
    // Names are looked up exactly as spelled here, so a renamed registration needs the same change
    // in its row. Not every role has four types: "machine odds" and "egg" cover Slide and Jump,
    // and "reveal" leaves out Strength.
    const std::vector<NamedRole> roles = {
        {"collection",
         {"Slides.PetBackpackManager", "Jumps.JumpPetBackpack", "Runs.RunPetBackpack", "Strongs.StrongPetBackpack"},
         {"maxEquippedPets", "petList", "equippedPets", "onPetChanged"},
         {"AddPetToEquipped", "AddPet", "RemovePet"}},
        {"slot",
         {"Slides.PetBackpackSlot", "Jumps.JumpPetBackpackSlot", "Runs.RunPetBackpackSlot",
          "Strongs.StrongPetBackpackSlot"},
         {"background", "normalColor", "equippedColor", "petName", "petIcon", "multiplierText", "checkImage",
          "petSO", "selectedAudioName"},
         {"Refresh"}},
        {"panel", {"Slides.PetPenel", "Jumps.JumpPetPanel", "Runs.RunPetPanel", "Strongs.StrongPetPanel"},
         {"contentRoot", "slotTemplate", "onPetChanged", "equippedPet"},
         {"RefreshSlotState"}},
        {"equip marks",
         {"Slides.EquippedPet", "Jumps.JumpEquippedPet", "Runs.RunEquippedPet", "Strongs.StrongEquippedPet"},
         {"petPanel", "onEquippedPetsChanged"},
         {"RefreshSlotState"}},
        {"multiplier label",
         {"Slides.MultiplierPanel", "Jumps.JumpMultiplierNumber", "Runs.RunMultiplierNumber",
          "Strongs.StrongMultiplierNumber"},
         {"multiplierText", "onEquippedPetsChanged"},
         {"UpdateMultiplierText"}},
        {"count label",
         {"Slides.PetEquipNumber", "Jumps.JumpPetEquippedNumber", "Runs.RunPetEquippedNumber",
          "Strongs.StrongPetEquippedNumber"},
         {"onPetEquipChanged", "numberText"},
         {}},
        {"machine",
         {"Slides.CapsuleToyPanel", "Jumps.JumpCapsuleToyPanel", "Runs.RunCapsuleToyPanel",
          "Strongs.StrongCapsuleToyPanel"},
         {"index", "slotRoot", "panel", "unlockStates", "hatch", "price", "otherAwardPet", "textPrompt"},
         {"Refresh", "AddInUnlocStates"}},
        {"draw records",
         {"Slides.CapsuleToySL", "Jumps.JumpCapsuleToySL", "Runs.RunCapsuleToySL", "Strongs.StrongCapsuleSL"},
         {"capsules"},
         {}},
        {"machine odds", {"Slides.ShopPetSlot", "Jumps.JumpShopPetSlot"},
         {"petSO", "propbility", "state", "icon", "propbilityText", "nameText"},
         {"Refresh"}},
        {"egg", {"Slides.HatchAnime", "Jumps.JumpHatchAnime"},
         {"egg", "colors", "blink", "endHatch", "particle", "endParticle"},
         {"Play"}},
        {"reveal", {"Slides.DisplayPet", "Jumps.JumpDisplayPet", "Runs.RunDisplayPet"},
         {"onPanelClicked", "panelMask", "petIcon", "petName", "panel", "hatchAnime", "particle"},
         {"OnAnimeEndHandler"}},
        {"player's pets", {"Slides.PetOnPlayer", "Jumps.JumpPetOnPlayer", "Runs.RunPetOnPlayer",
                           "Strongs.StrongPetOnPlayer"},
         {"petPoints", "onEquippedPetsChanged"},
         {}},
    };
    for (const NamedRole& r : roles) ExpectNames(r);

    // What only some of them have.
    const std::vector<NamedRole> own = {
        {"owned test", {"Jumps.JumpPetBackpack", "Runs.RunPetBackpack", "Strongs.StrongPetBackpack"}, {},
         {"ContainsPet"}},
        {"paid draw", {"Jumps.JumpCapsuleToyPanel", "Runs.RunCapsuleToyPanel", "Strongs.StrongCapsuleToyPanel"},
         {},
         {"Hatch_Save"}},
        {"coin draw", {"Jumps.JumpCapsuleToyPanel"}, {"inventory", "coinData"}, {}},
        {"slide draw", {"Slides.CapsuleToyPanel"}, {}, {"Hatch"}},
        {"slide slot", {"Slides.PetBackpackSlot"}, {}, {"Click"}},
        {"slide panel", {"Slides.PetPenel"}, {}, {"Refresh"}},
        {"slide reveal", {"Slides.DisplayPet"}, {}, {"Close"}},
        {"jump panel", {"Jumps.JumpPetPanel"}, {"backpackSlots"}, {}},
        {"jump equip marks", {"Jumps.JumpEquippedPet"}, {},
         {"AddEquippedPet", "RemoveEquippedPet", "GetEquippedMultiplierSum"}},
        {"slide equip marks", {"Slides.EquippedPet"}, {},
         {"NotifyEquippedPetsChanged", "AddEquippedPet", "RemoveEquippedPet"}},
        {"coin bonus holder", {"Slides.PetOnPlayer", "Jumps.JumpPetOnPlayer"}, {"moneyMultiplier"}, {}},
        {"attribute holder", {"Runs.RunPetOnPlayer", "Strongs.StrongPetOnPlayer"}, {"speedAttribute"},
         {"EnsurePetPoints"}},
        {"video claim", {"Runs.AdClaimPet", "Strongs.StrongAdClaimPet"},
         {"petToClaim", "button", "unClaimedUI", "claimedUI", "redpoint"},
         {"ClaimPet", "Claim", "OnPetChanged", "Claimed"}},
    };
    // These rows add to the first table: Jumps.JumpCapsuleToyPanel is checked as "machine" above,
    // then for Hatch_Save, then for its coin fields. That a name is absent from the other games'
    // types is not tested.
    for (const NamedRole& r : own) ExpectNames(r);
}

}  // namespace
}  // namespace jpetstest
