#pragma once
// The fixture base of tests that build objects in a world: a private data folder
// per test (preferences, saves, no shared copy), cleared input and event channels,
// a world with an empty scene of the given name, and `Make` for objects whose
// components are created once their fields are set, with the usual ways to run
// frames, a floor and a player rig from a template. Statics the engine keeps
// between tests (input, time scale, the ad stand-in, events) are reset after each.
// A game's fixture derives from it and resets its own statics in TearDown before
// calling this one.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "bridge/ad_manager.h"
#include "core/events/event_bus.h"
#include "core/save/save_system.h"
#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/input.h"
#include "engine/physics/physics.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/world.h"

namespace gametest {

class WorldTest : public ::testing::Test {
  protected:
    // `scene`: the name of the empty scene each new world starts with; none when empty.
    explicit WorldTest(std::string scene = "Test") : scene_(std::move(scene)) {}

    void SetUp() override {
        std::string tmpl = (std::filesystem::path(testing::TempDir()) / "world-XXXXXX").string();
        root = mkdtemp(tmpl.data());
        engine::SetDataDirOverride(root / "data");
        engine::Preferences::SetDefaultPath(root / "data" / "prefs.sqlite");
        LoadSaveSystem::SaveSystem::SetSharedCopyAllowed(false);
#if GAME_DEV
        AdManager::TestMode = InstantVideos();
#endif
        engine::Input::ClearAll();
        EventSystems::EventBus::Clear();
        NewWorld();
    }
    void TearDown() override {
        world.reset();
        engine::Input::ClearAll();
        engine::Time().timeScale = 1.0f;
        AdManager::ResetStatics();
#if GAME_DEV
        AdManager::TestMode = false;
#endif
        EventSystems::EventBus::Clear();
        engine::Preferences::SetDefaultPath({});
        LoadSaveSystem::SaveSystem::SetSharedCopyAllowed(std::nullopt);
        engine::SetDataDirOverride({});
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // Rewarded videos reward at once (developer builds) when true.
    virtual bool InstantVideos() const { return false; }

    // A new world (as after leaving the game) with the event channels cleared.
    void NewWorld() {
        world.reset();
        EventSystems::EventBus::Clear();
        world = std::make_unique<engine::World>();
        if (!scene_.empty()) world->CreateEmptyScene(scene_);
    }

    // An object whose components are created once `setup` has set their fields.
    engine::Entity* Make(const std::string& name, const std::function<void(engine::Entity&)>& setup = {},
                         engine::Entity* parent = nullptr) {
        engine::Entity* e = world->CreateEntity(name, parent);
        e->SetActive(false);
        if (setup) setup(*e);
        e->SetActive(true);
        return e;
    }

    void Frame(float dt = 1.0f / 60) { world->Step(dt); }
    void RunFor(float seconds) { world->RunFor(seconds); }
    // Runs frame by frame until `done` holds (true) or the time is up (false).
    template <class F>
    bool RunUntil(float seconds, F done) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            Frame();
            if (done()) return true;
        }
        return false;
    }

    // A box of the "Ground" layer to stand on (by default a wide floor whose top is at y 0).
    engine::Entity* Floor(glm::vec3 pos = {0, -0.5f, 0}, glm::vec3 size = {60, 1, 60}) {
        engine::Entity* e = world->CreateEntity("Floor");
        e->SetLayer(world->LayerFromName("Ground"));
        e->GetTransform().SetPosition(pos);
        auto* b = e->AddComponent<engine::BoxCollider>();
        b->size = size;
        b->Rebuild();
        return e;
    }
    // A player rig (player and camera) made from the template; its player object.
    engine::Entity* RigFrom(const std::string& templ) {
        engine::Entity* rig = world->Instantiate(engine::TemplateRef{templ});
        return rig ? rig->FindChild("Player") : nullptr;
    }

    std::filesystem::path root;
    std::unique_ptr<engine::World> world;

  private:
    std::string scene_;
};

}  // namespace gametest
