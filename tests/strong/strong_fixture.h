#pragma once
// A strength test world: a private data folder per test, an empty scene and
// the scene's managers (attribute, rebirths, strength, fitness, save manager)
// made in code.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "bridge/ad_manager.h"
#include "core/events/event_bus.h"
#include "core/save/save_system.h"
#include "engine/entity.h"
#include "engine/input.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/world.h"
#include "games/strong/strong_levels.h"
#include "games/strong/strong_save.h"
#include "games/strong/strong_value.h"

namespace strongtest {

namespace fs = std::filesystem;

class StrongFixture : public ::testing::Test {
  protected:
    fs::path root;
    std::unique_ptr<engine::World> world;

    engine::Entity* managers = nullptr;
    Strongs::StrongAttribute* attribute = nullptr;
    Strongs::StrongValue* strength = nullptr;
    Strongs::StrongRespawn* respawn = nullptr;
    Strongs::FitnessManager* fitness = nullptr;

    void SetUp() override {
        engine::Input::ClearAll();
        EventSystems::EventBus::Clear();
        std::string tmpl = (fs::path(testing::TempDir()) / "strong-XXXXXX").string();
        root = mkdtemp(tmpl.data());
        engine::SetDataDirOverride(root / "data");
        engine::Preferences::SetDefaultPath(root / "data" / "prefs.sqlite");
        LoadSaveSystem::SaveSystem::SetSharedCopyAllowed(false);
        AdManager::TestMode = true;
        world = std::make_unique<engine::World>();
        world->CreateEmptyScene("Strong");
    }
    void TearDown() override {
        world.reset();
        engine::Input::ClearAll();
        EventSystems::EventBus::Clear();
        AdManager::ResetStatics();
        AdManager::TestMode = false;
        engine::Preferences::SetDefaultPath({});
        LoadSaveSystem::SaveSystem::SetSharedCopyAllowed(std::nullopt);
        engine::SetDataDirOverride({});
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // An object whose components are created when `setup` has set their fields.
    engine::Entity* Make(const std::string& name, const std::function<void(engine::Entity&)>& setup = {},
                         engine::Entity* parent = nullptr) {
        engine::Entity* e = world->CreateEntity(name, parent);
        e->SetActive(false);
        if (setup) setup(*e);
        e->SetActive(true);
        return e;
    }

    // The managers of the strength scene; with `saveManager` also the save
    // manager over them (it loads at the first frame).
    void Managers(bool saveManager = false, std::int64_t maxValueBase = 15) {
        managers = Make("StrongManagers", [&](engine::Entity& e) {
            attribute = e.AddComponent<Strongs::StrongAttribute>();
            respawn = e.AddComponent<Strongs::StrongRespawn>();
            respawn->speedAttribute = attribute;
            strength = e.AddComponent<Strongs::StrongValue>();
            strength->maxValueBase = maxValueBase;
            strength->strongRespawn = respawn;
            respawn->speedValue = strength;
            fitness = e.AddComponent<Strongs::FitnessManager>();
            fitness->strongAttribute = attribute;
            if (saveManager) {
                auto* m = e.AddComponent<Strongs::StrongSaveManager>();
                m->saveList.emplace_back(&e);
            }
        });
    }

    // Strength at the top of `level`.
    void SetLevelTop(int level) { strength->AddSpeedValue(strength->GetMaxLevelValue(level) - strength->allStrongValue); }

    static std::optional<engine::Json> Stored() {
        LoadSaveSystem::SaveSystem::Flush();
        return LoadSaveSystem::SaveSystem::ReadStored(Strongs::kStrongSaveName);
    }

    void Frame(float dt = 1.0f / 60) { world->Step(dt); }
    void RunFor(float seconds) { world->RunFor(seconds); }
};

}  // namespace strongtest
