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
#include "jump_world.h"

namespace jcoretest {

namespace fs = std::filesystem;

struct Animal {
    Jumps::AnimalType type;
    float addValue = 1.0f;
    float maxJumpValue = 200.0f;
    int jumpCount = 1;
    int evolutionCost = 0;
};

class JumpCoreFixture : public jumptest::JumpWorld {
  protected:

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

    // The Jump rig (player and camera) from its template; its player object.
    engine::Entity* Rig() { return RigFrom("templates/jump_core_player.json"); }
};

}  // namespace jcoretest
