#pragma once
// A Jump test world for the jump value, animals and actions: a private data
// folder per test, an empty scene, animals and a force table made in code, and
// the Jump player rig from its template standing on a floor.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/save/save_manager.h"
#include "engine/entity.h"
#include "engine/input.h"
#include "engine/physics/physics.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/world.h"
#include "games/jump/animals.h"
#include "games/jump/jump_save.h"
#include "games/jump/jump_value.h"
#include "world_test.h"

namespace jcoretest {

namespace fs = std::filesystem;

struct Animal {
    Jumps::AnimalType type;
    float addValue = 1.0f;
    float maxJumpValue = 200.0f;
    int jumpCount = 1;
    int evolutionCost = 0;
};

class JumpCoreFixture : public gametest::WorldTest {
  protected:
    JumpCoreFixture() : WorldTest("Jump") {}

    engine::ScriptedInput input;


    static std::shared_ptr<Jumps::AnimalSO> MakeAnimal(const Animal& a) {
        auto so = std::make_shared<Jumps::AnimalSO>();
        so->animalType = a.type;
        so->addValue = a.addValue;
        so->maxJumpValue = a.maxJumpValue;
        so->jumpCount = a.jumpCount;
        so->evolutionCost = a.evolutionCost;
        return so;
    }

    Jumps::AnimalFactory* Factory(const std::vector<Animal>& animals) {
        Jumps::AnimalFactory* f = nullptr;
        Make("AnimalFactory", [&](engine::Entity& e) {
            f = e.AddComponent<Jumps::AnimalFactory>();
            for (const Animal& a : animals) f->animalList.push_back(MakeAnimal(a));
        });
        return f;
    }

    Jumps::JumpData* Table(std::vector<Jumps::JumpData::JumpDataItem> items) {
        Jumps::JumpData* d = nullptr;
        Make("JumpData", [&](engine::Entity& e) {
            d = e.AddComponent<Jumps::JumpData>();
            d->jumpDataItems = std::move(items);
        });
        return d;
    }

    engine::Entity* Floor(glm::vec3 pos = {0, -0.5f, 0}, glm::vec3 size = {60, 1, 60}) {
        engine::Entity* e = world->CreateEntity("Floor");
        e->SetLayer(world->LayerFromName("Ground"));
        e->GetTransform().SetPosition(pos);
        auto* b = e->AddComponent<engine::BoxCollider>();
        b->size = size;
        b->Rebuild();
        return e;
    }

    // The Jump rig (player and camera) from its template; its player object.
    engine::Entity* Rig() {
        engine::Entity* rig = world->Instantiate(engine::TemplateRef{"templates/jump_core_player.json"});
        return rig ? rig->FindChild("Player") : nullptr;
    }

    // A save manager over the given objects, in list order (it loads at the first frame).
    Jumps::JumpSaveManager* Manager(std::vector<engine::Entity*> saveList) {
        Jumps::JumpSaveManager* m = nullptr;
        Make("SaveManager", [&](engine::Entity& e) {
            m = e.AddComponent<Jumps::JumpSaveManager>();
            for (engine::Entity* s : saveList) m->saveList.emplace_back(s);
        });
        return m;
    }

    static std::optional<engine::Json> Stored() { return LoadSaveSystem::SaveSystem::ReadStored(Jumps::kJumpSaveName); }

    void Frame(float dt = 1.0f / 60) { world->Step(dt); }
    void RunFor(float seconds) { world->RunFor(seconds); }
    // Runs frame by frame until `done` holds or the time is up; whether it held.
    template <class F>
    bool RunUntil(float seconds, F done) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            Frame();
            if (done()) return true;
        }
        return false;
    }
};

}  // namespace jcoretest
