#pragma once
// A Slide test world: a private data folder and preferences store per test, an
// empty scene, and helpers that add components with their fields set before
// their creation step runs.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/events/event_so.h"
#include "core/save/save_manager.h"
#include "engine/entity.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/world.h"
#include "games/slide/economy.h"
#include "games/slide/slide_save.h"
#include "world_test.h"

namespace slidetest {

namespace fs = std::filesystem;

class SlideFixture : public gametest::WorldTest {
  protected:
    SlideFixture() : WorldTest("Slide") {}

    static std::shared_ptr<EventSystems::EventSO> Channel() {
        return std::make_shared<EventSystems::EventSO>();
    }

    // A save manager over the given objects (it loads at the first frame).
    Slides::SlideSaveManager* Manager(std::vector<engine::Entity*> saveList) {
        Slides::SlideSaveManager* m = nullptr;
        Make("SaveManager", [&](engine::Entity& e) {
            m = e.AddComponent<Slides::SlideSaveManager>();
            for (engine::Entity* s : saveList) m->saveList.emplace_back(s);
        });
        return m;
    }

    // The stored save as JSON (nothing when none was written).
    static std::optional<engine::Json> Stored() {
        return LoadSaveSystem::SaveSystem::ReadStored(Slides::kSlideSaveName);
    }

    void Frame(float dt = 1.0f / 60) { world->Step(dt); }
    void RunFor(float seconds) { world->RunFor(seconds); }
};

// A player object with the two attributes and their registry.
inline Slides::SlideAttributes* AddAttributes(engine::Entity& e) {
    e.AddComponent<Slides::AddSpeed>();
    e.AddComponent<Slides::MoneyMultiplier>();
    return e.AddComponent<Slides::SlideAttributes>();
}

}  // namespace slidetest
