#pragma once
// A strength test world (a world test with instant rewarded videos, an empty
// "Strong" scene) and the scene's managers (attribute, rebirths, strength, fitness, save manager)
// made in code.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/save/save_system.h"
#include "engine/entity.h"
#include "engine/world.h"
#include "games/strong/strong_levels.h"
#include "games/strong/strong_save.h"
#include "games/strong/strong_value.h"
#include "world_test.h"

namespace strongtest {

namespace fs = std::filesystem;

class StrongFixture : public gametest::WorldTest {
  protected:
    StrongFixture() : WorldTest("Strong") {}

    bool InstantVideos() const override { return true; }

    engine::Entity* managers = nullptr;
    Strongs::StrongAttribute* attribute = nullptr;
    Strongs::StrongValue* strength = nullptr;
    Strongs::StrongRespawn* respawn = nullptr;
    Strongs::FitnessManager* fitness = nullptr;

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
