#pragma once
// A Treasure test world (a world test with instant rewarded videos, an empty
// "Treasure" scene), a fixed random source reset after each test, and helpers that build the game's
// objects with their fields set before their creation step runs.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/save/save_manager.h"
#include "engine/entity.h"
#include "engine/world.h"
#include "games/treasure/catalogue.h"
#include "games/treasure/money.h"
#include "games/treasure/treasure_random.h"
#include "games/treasure/treasure_save.h"
#include "world_test.h"

namespace treasuretest {

namespace fs = std::filesystem;
using namespace Treasures;

class TreasureFixture : public gametest::WorldTest {
  protected:
    TreasureFixture() : WorldTest("Treasure") {}

    bool InstantVideos() const override { return true; }

    void TearDown() override {
        TreasureRandom::SetSources({}, {});
        WorldTest::TearDown();
    }

    // An inactive treasure template of the kind, with `stones` crust pieces.
    Treasure* Template(TreasureType kind, float luck, float weight = 1.0f, const std::string& name = "宝物",
                       int stones = 0) {
        auto so = std::make_shared<TreasureSO>();
        so->treasureType = kind;
        so->luck = luck;
        so->weight = weight;
        so->displayName = name;
        so->stoneHealth = 7.0f;
        engine::Entity* e = world->CreateEntity(std::string("T_") + NameOf(kind));
        e->SetActive(false);
        auto* t = e->AddComponent<Treasure>();
        t->treasureSO = so;
        engine::Entity* hand = world->CreateEntity("HandPoint", e);
        t->handPoint.Reset(hand);
        if (stones > 0) {
            engine::Entity* crust = world->CreateEntity("Stones", e);
            t->stoneParent.Reset(crust->AddComponent<TreasureStoneParent>());
            for (int i = 0; i < stones; ++i) world->CreateEntity("Stone", crust)->AddComponent<TreasureStone>();
        }
        return t;
    }

    TreasureFactory* Factory(const std::vector<Treasure*>& list) {
        TreasureFactory* f = nullptr;
        Make("Factory", [&](engine::Entity& e) {
            f = e.AddComponent<TreasureFactory>();
            for (Treasure* t : list) f->treasureList.emplace_back(t);
        });
        return f;
    }

    LuckySortToWeight* Weights(std::vector<float> list, float minWeight = 0.1f) {
        LuckySortToWeight* w = nullptr;
        Make("Weights", [&](engine::Entity& e) {
            w = e.AddComponent<LuckySortToWeight>();
            w->weightList = std::move(list);
            w->minWeight = minWeight;
        });
        return w;
    }

    // A save manager over the given objects (it loads at the first frame).
    TreasureSaveManager* Manager(std::vector<engine::Entity*> saveList) {
        TreasureSaveManager* m = nullptr;
        Make("SaveManager", [&](engine::Entity& e) {
            m = e.AddComponent<TreasureSaveManager>();
            for (engine::Entity* s : saveList) m->saveList.emplace_back(s);
        });
        return m;
    }

    static std::optional<engine::Json> Stored() {
        return LoadSaveSystem::SaveSystem::ReadStored(kTreasureSaveName);
    }
    static void Store(const std::string& json) {
        LoadSaveSystem::SaveSystem::WriteStored(kTreasureSaveName, json);
    }

    void Frame(float dt = 1.0f / 60) { world->Step(dt); }
};

}  // namespace treasuretest
