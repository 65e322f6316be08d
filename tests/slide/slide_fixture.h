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

namespace slidetest {

namespace fs = std::filesystem;

class SlideFixture : public ::testing::Test {
  protected:
    fs::path root;
    std::unique_ptr<engine::World> world;

    void SetUp() override {
        std::string tmpl = (fs::path(testing::TempDir()) / "slide-XXXXXX").string();
        root = mkdtemp(tmpl.data());
        engine::SetDataDirOverride(root / "data");
        engine::Preferences::SetDefaultPath(root / "data" / "prefs.sqlite");
        LoadSaveSystem::SaveSystem::SetSharedCopyAllowed(false);
        NewWorld();
    }
    void TearDown() override {
        world.reset();
        engine::Preferences::SetDefaultPath({});
        LoadSaveSystem::SaveSystem::SetSharedCopyAllowed(std::nullopt);
        engine::SetDataDirOverride({});
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    void NewWorld() {
        world.reset();
        world = std::make_unique<engine::World>();
        world->CreateEmptyScene("Slide");
    }

    // An object whose components are created when `setup` has set their fields.
    engine::Entity* Make(const std::string& name, const std::function<void(engine::Entity&)>& setup = {}) {
        engine::Entity* e = world->CreateEntity(name);
        e->SetActive(false);
        if (setup) setup(*e);
        e->SetActive(true);
        return e;
    }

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
