#pragma once
// A run test world: a private data folder per test, an empty scene, the
// scene's managers (speed attribute, points, rebirths, run-speed map, save
// manager) made in code, and on request the character rig from its template
// standing on a floor.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "bridge/ad_manager.h"
#include "core/save/save_manager.h"
#include "engine/entity.h"
#include "engine/input.h"
#include "engine/physics/physics.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/world.h"
#include "games/run/run_save.h"
#include "games/run/speed_hud.h"
#include "games/run/speed_points.h"

namespace runtest {

namespace fs = std::filesystem;

class RunFixture : public ::testing::Test {
  protected:
    fs::path root;
    std::unique_ptr<engine::World> world;
    engine::ScriptedInput input;

    engine::Entity* managers = nullptr;
    Runs::SpeedAttribute* attribute = nullptr;
    Runs::SpeedValue* points = nullptr;
    Runs::RespawnSystem* respawn = nullptr;

    void SetUp() override {
        engine::Input::ClearAll();
        std::string tmpl = (fs::path(testing::TempDir()) / "run-XXXXXX").string();
        root = mkdtemp(tmpl.data());
        engine::SetDataDirOverride(root / "data");
        engine::Preferences::SetDefaultPath(root / "data" / "prefs.sqlite");
        LoadSaveSystem::SaveSystem::SetSharedCopyAllowed(false);
        AdManager::TestMode = true;
        world = std::make_unique<engine::World>();
        world->CreateEmptyScene("Run");
    }
    void TearDown() override {
        world.reset();
        engine::Input::ClearAll();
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

    // The managers of the run scene; with `saveManager` also the save manager
    // over them (it loads at the first frame).
    void Managers(bool saveManager = false, int maxValueBase = 100) {
        managers = Make("RunManagers", [&](engine::Entity& e) {
            attribute = e.AddComponent<Runs::SpeedAttribute>();
            points = e.AddComponent<Runs::SpeedValue>();
            points->maxValueBase = maxValueBase;
            respawn = e.AddComponent<Runs::RespawnSystem>();
            respawn->speedAttribute = attribute;
            respawn->speedValue = points;
            e.AddComponent<Runs::SpeedDataMap>();
            if (saveManager) {
                auto* m = e.AddComponent<Runs::RunSaveManager>();
                m->saveList.emplace_back(&e);
            }
        });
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

    // The character rig from its template; its player object.
    engine::Entity* Rig() {
        engine::Entity* rig = world->Instantiate(engine::TemplateRef{"templates/character.json"});
        return rig ? rig->FindChild("Player") : nullptr;
    }

    static std::optional<engine::Json> Stored() { return LoadSaveSystem::SaveSystem::ReadStored(Runs::kRunSaveName); }

    void Frame(float dt = 1.0f / 60) { world->Step(dt); }
    void RunFor(float seconds) { world->RunFor(seconds); }
    template <class F>
    bool RunUntil(float seconds, F done) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            Frame();
            if (done()) return true;
        }
        return false;
    }
};

}  // namespace runtest
