/*
 * Builds the pets world in separate parts, so a test can take the whole set or only what it needs.
 * Factory, Audio, Backpack and Panel each create one part and, except for the asset map, keep
 * plain pointers to it; Scene runs them in that order, adds the save manager and steps one frame.
 * A derived fixture may call the parts itself and add its own objects before that first frame. The
 * collection and the panel are joined by one shared event, while changes to the equipped list go
 * out on a second one that is recorded in `raised`. The other helpers set the collection, tap
 * slots, or read back the panel and the stored save.
 */
#pragma once
// A Jump pets test world: a private data folder per test, an empty scene, pet
// assets and their registry made in code, the pet collection, the pet panel
// with its equip logic and a slot template, a "Gain" sound, and the save
// manager over the collection (loaded at the first frame).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/events/event_so.h"
#include "core/save/save_manager.h"
#include "core/tools/audio_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/entity.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/ui/graphic.h"
#include "engine/world.h"
#include "games/jump/jump_save.h"
#include "games/jump/pets.h"
#include "world_test.h"

namespace jpetstest {

namespace fs = std::filesystem;
using Jumps::JumpPetEnum;
using P = Jumps::JumpPetEnum;

// A short description that MakePet turns into an asset; the defaults let a test give only the
// type.
struct Pet {
    JumpPetEnum type;
    float multiplier = 1.0f;
    int sellingPrice = 0;
    std::string name = "宠物";
    std::string modelTemplate = "";
};

class JumpPetsFixture : public gametest::WorldTest {
  protected:
    JumpPetsFixture() : WorldTest("Jump") {}

    // The backpack and the panel get this same object; with two separate events they would not
    // hear of each other.
    std::shared_ptr<EventSystems::EventSO> petChanged;
    std::shared_ptr<EventSystems::EventSO> equippedChanged;
    // Holds the same assets as the registry, so pointers can be compared. Looking up a type that
    // Factory wasn't given with operator[] inserts a null.
    std::map<JumpPetEnum, std::shared_ptr<Jumps::JumpPetSO>> pets;
    Jumps::JumpPetBackpack* backpack = nullptr;
    Jumps::JumpPetPanel* panel = nullptr;
    Jumps::JumpEquippedPet* equip = nullptr;
    Tools::AudioManager* audio = nullptr;
    Jumps::JumpSaveManager* manager = nullptr;
    std::vector<Jumps::PetList> raised;  // every raise of the equipped list

    void SetUp() override {
        WorldTest::SetUp();
        // Both events must exist before Backpack and Panel run, since those copy the pointers.
        petChanged = std::make_shared<EventSystems::EventSO>();
        equippedChanged = std::make_shared<EventSystems::EventSO>();
        // Stays subscribed for the whole test, so a listener count on this event starts at 1, not
        // 0.
        equippedChanged->Subscribe<Jumps::PetList>(events::ListenerId::Keyed(this, &raised),
                                                   [this](const Jumps::PetList& l) { raised.push_back(l); });
    }

    static std::shared_ptr<Jumps::JumpPetSO> MakePet(const Pet& p) {
        auto so = std::make_shared<Jumps::JumpPetSO>();
        so->itemType = p.type;
        so->itemName = p.name;
        so->multiplier = p.multiplier;
        so->sellingPrice = p.sellingPrice;
        so->itemTemplate.path = p.modelTemplate;
        return so;
    }

    // The registry of the given pets.
    void Factory(const std::vector<Pet>& list) {
        Make("PetFactory", [&](engine::Entity& e) {
            auto* f = e.AddComponent<Jumps::JumpPetFactory>();
            for (const Pet& p : list) {
                auto so = MakePet(p);
                // If a type is listed twice, the map keeps the later asset while the registry gets
                // both.
                pets[p.type] = so;
                f->itemDatas.push_back(so);
            }
        });
    }

    void Audio() {
        engine::Entity* am = world->CreateEntity("AudioManager");
        world->CreateEntity("Gain", am)->AddComponent<engine::AudioSource>()->clip = "sounds/Gain.wav";
        // Added last, when the sound source is already among its children.
        audio = am->AddComponent<Tools::AudioManager>();
    }

    void Backpack() {
        Make("PetBackpack", [&](engine::Entity& e) {
            backpack = e.AddComponent<Jumps::JumpPetBackpack>();
            backpack->onPetChanged = petChanged;
        });
    }

    // The panel with a slot template (an inactive object with its texts and images).
    void Panel() {
        engine::Entity* holder = world->CreateEntity("SlotTemplate");
        // The holder is switched off, not the slot, so the slot's own active flag stays on and a
        // copy placed under an active parent is visible.
        holder->SetActive(false);
        engine::Entity* slotObject = world->CreateEntity("Slot", holder);
        auto* slot = slotObject->AddComponent<Jumps::JumpPetBackpackSlot>();
        slot->background = slotObject->AddComponent<engine::ui::Image>();
        slot->petName = world->CreateEntity("Name", slotObject)->AddComponent<engine::ui::Text>();
        slot->petIcon = world->CreateEntity("Icon", slotObject)->AddComponent<engine::ui::Image>();
        slot->multiplierText =
            world->CreateEntity("Multiplier", slotObject)->AddComponent<engine::ui::Text>();
        // A whole object rather than an image, because the mark is shown by switching it on and
        // off; LooksEquipped reads that flag.
        slot->checkImage = world->CreateEntity("Check", slotObject);
        engine::Entity* content = world->CreateEntity("Content");
        Make("PetPanel", [&](engine::Entity& e) {
            panel = e.AddComponent<Jumps::JumpPetPanel>();
            panel->contentRoot = content;
            panel->slotTemplate = slot;
            panel->onPetChanged = petChanged;
            equip = e.AddComponent<Jumps::JumpEquippedPet>();
            equip->onEquippedPetsChanged = equippedChanged;
        });
    }

    // Everything above plus the save manager over the collection; runs its first load.
    void Scene(const std::vector<Pet>& list) {
        Factory(list);
        Audio();
        Backpack();
        Panel();
        Make("SaveManager", [&](engine::Entity& e) {
            manager = e.AddComponent<Jumps::JumpSaveManager>();
            // Needs the pointer that Backpack set, so the manager can't be built before the
            // collection.
            manager->saveList.emplace_back(backpack->GetEntity());
        });
        // Data that a test wants loaded has to be stored before Scene is called, because the first
        // load happens in this frame.
        Frame();
    }

    // Sets the collection as a load would.
    void Own(const Jumps::PetList& owned, const Jumps::PetList& equipped) {
        Jumps::JumpSaveData d;
        d.petList = owned;
        d.equippedPets = equipped;
        backpack->Load(d);
    }

    // Follows the panel's order. A reference whose slot has been destroyed gives a null, which
    // ShownOrder reports as None.
    std::vector<Jumps::JumpPetBackpackSlot*> Slots() const {
        std::vector<Jumps::JumpPetBackpackSlot*> out;
        for (auto& r : panel->backpackSlots) out.push_back(r.Get());
        return out;
    }
    std::vector<JumpPetEnum> ShownOrder() const {
        std::vector<JumpPetEnum> out;
        for (auto* s : Slots()) out.push_back(s ? s->ShownPet() : JumpPetEnum::None);
        return out;
    }
    // Returns the same kind of pointers as Slots, so a marked slot can be found among the shown
    // ones by comparing addresses.
    std::vector<Jumps::JumpPetBackpackSlot*> Marked() const {
        std::vector<Jumps::JumpPetBackpackSlot*> out;
        for (auto& r : equip->EquippedSlots()) out.push_back(r.Get());
        return out;
    }
    // Needs both signs, the colour and the check mark. A false result therefore means at least one
    // is missing, not that both are.
    static bool LooksEquipped(const Jumps::JumpPetBackpackSlot* s) {
        return s->background.Get()->color == s->equippedColor && s->checkImage.Get()->ActiveSelf();
    }
    // Releases a press on the slot, as the UI does.
    static void Tap(Jumps::JumpPetBackpackSlot* s) {
        engine::ui::PointerEventData e;
        s->OnPointerDown(e);
        s->OnPointerUp(e);
    }

    // Reads what was written under the save's name, not the manager's state, and is empty as long
    // as nothing has been saved.
    static std::optional<engine::Json> Stored() {
        return LoadSaveSystem::SaveSystem::ReadStored(Jumps::kJumpSaveName);
    }
    // No save, a missing key and a stored empty list all give an empty result; check Stored first
    // where the difference matters.
    static std::vector<int> StoredList(const char* key) {
        auto s = Stored();
        std::vector<int> out;
        if (s && s->contains(key))
            for (auto& v : (*s)[key]) out.push_back(v.get<int>());
        return out;
    }

    void Frame(float dt = 1.0f / 60) { world->Step(dt); }
    void RunFor(float seconds) { world->RunFor(seconds); }
};

// The save holds pets as numbers, so this makes an expected list comparable with StoredList, order
// included. It is inline because several test sources include this header, and a plain definition
// would clash at link time.
inline std::vector<int> Ints(const Jumps::PetList& l) {
    std::vector<int> out;
    for (auto p : l) out.push_back(static_cast<int>(p));
    return out;
}

}  // namespace jpetstest
