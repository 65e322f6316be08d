#pragma once
// A run test world (a world test with instant rewarded videos, an empty
// "Run" scene), the scene's managers (speed attribute, points, rebirths, run-speed map, save
// manager) made in code, and on request the character rig from its template
// standing on a floor.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/save/save_manager.h"
#include "engine/entity.h"
#include "engine/input.h"
#include "engine/physics/physics.h"
#include "engine/world.h"
#include "games/run/run_save.h"
#include "games/run/speed_hud.h"
#include "games/run/speed_points.h"
#include "world_test.h"

namespace runtest {

namespace fs = std::filesystem;

class RunFixture : public gametest::WorldTest {
  protected:
    RunFixture() : WorldTest("Run") {}

    bool InstantVideos() const override { return true; }

    engine::ScriptedInput input;

    engine::Entity* managers = nullptr;
    Runs::SpeedAttribute* attribute = nullptr;
    Runs::SpeedValue* points = nullptr;
    Runs::RespawnSystem* respawn = nullptr;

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

    // The character rig from its template; its player object.
    engine::Entity* Rig() { return RigFrom("templates/character.json"); }

    static std::optional<engine::Json> Stored() { return LoadSaveSystem::SaveSystem::ReadStored(Runs::kRunSaveName); }
};

}  // namespace runtest
