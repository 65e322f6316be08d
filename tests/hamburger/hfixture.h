/*
 * Gives the cooking tests a repeatable world. Set-up installs a scripted random source that a test
 * fills with the numbers its draws should get; a test then builds either the real scene or an
 * empty one, and each of these replaces the world before it. Foods and models for the empty scene
 * are made in code, while Store and Stored write and read the saved game directly, so a test can
 * prepare a save before a scene starts and inspect it afterwards.
 */
#pragma once
// Cooking game tests: a private data folder per test, rewarded videos that
// reward at once, a scripted random source, and either the real Hamburger
// scene or an empty scene with objects made in code.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "bridge/ad_manager.h"
#include "core/events/event_bus.h"
#include "core/save/save_system.h"
#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/world.h"
#include "games/hamburger/food.h"
#include "games/hamburger/gacha.h"
#include "games/hamburger/plate.h"
#include "games/hamburger/stations.h"
#include "world_test.h"

namespace htest {

namespace fs = std::filesystem;
using namespace Hamburgers;

// Hands out the queued numbers (floats for Range(float), ints for Range(int));
// an empty queue gives the low end.
class ScriptedRandom : public RandomSource {
  public:
    std::deque<float> floats;
    std::deque<int> ints;
    // Each call uses up one queued number. The upper end can be reached: for the range 0 to 3 a
    // queued 3 comes back as 3, and a queued 5 also becomes 3.
    float Range(float min, float max) override {
        if (floats.empty()) return min;
        float v = floats.front();
        floats.pop_front();
        return std::clamp(v, min, max);
    }
    int Range(int min, int maxExclusive) override {
        if (ints.empty()) return min;
        int v = ints.front();
        ints.pop_front();
        // The upper end is excluded, so Range(0, 3) turns a queued 7 into 2. The inner max keeps
        // the bounds in order for an empty range: Range(0, 0) would otherwise clamp between 0 and
        // -1, which std::clamp does not allow.
        return std::clamp(v, min, std::max(min, maxExclusive - 1));
    }
};

class HamburgerFixture : public gametest::WorldTest {
  protected:
    HamburgerFixture() : WorldTest("Test") {}
    bool InstantVideos() const override { return true; }

    // Shared with the game through SetRandomSource, so numbers queued here in the middle of a test
    // reach the next draw.
    std::shared_ptr<ScriptedRandom> random = std::make_shared<ScriptedRandom>();

    void SetUp() override {
        WorldTest::SetUp();
        SetRandomSource(random);
    }
    void TearDown() override {
        // The world goes first, so its objects are destroyed while the scripted source is still
        // installed.
        world.reset();
        SetRandomSource(nullptr);
        WorldTest::TearDown();
    }

    // The real scene, run until its save is loaded.
    void StartScene() {
        // The order matters: the old world goes, then the bus is emptied, and only then is the new
        // scene loaded. Clearing after the load would drop the handlers the new scene had
        // registered.
        world.reset();
        EventSystems::EventBus::Clear();
        world = std::make_unique<engine::World>();
        ASSERT_NE(world->LoadSceneNow("Hamburger"), nullptr);
        world->RunFor(0.2f);
    }
    void EmptyScene() {
        world.reset();
        world = std::make_unique<engine::World>();
        world->CreateEmptyScene("Test");
    }

    static std::shared_ptr<HamburgerItemSO> Food(HamburgerItemType t, std::int64_t price = 100, std::int64_t income = 10,
                                                 Rarity r = Rarity::Common, float cook = 10.0f,
                                                 CookingMethod m = CookingMethod::BreadMaker) {
        auto so = std::make_shared<HamburgerItemSO>();
        so->itemType = t;
        so->displayName = ItemTypeName(t);
        so->itemPrice = price;
        so->addMoneySpeed = income;
        so->itemRarity = r;
        so->cookingTime = cook;
        so->cookingMethod = m;
        return so;
    }

    // A food model with a box collider of `size` (inactive when `active` is false).
    HamburgerItem* Model(std::shared_ptr<HamburgerItemSO> so, glm::vec3 size = {0.9f, 0.2f, 0.8f},
                         engine::Entity* parent = nullptr, bool active = true) {
        HamburgerItem* item = nullptr;
        engine::Entity* e = world->CreateEntity(so ? so->displayName : "Empty", parent);
        // Kept inactive until the collider size and the definition are set, so that activation
        // finds both in place.
        e->SetActive(false);
        auto* box = e->AddComponent<engine::BoxCollider>();
        box->size = size;
        item = e->AddComponent<HamburgerItem>();
        item->itemSO = std::move(so);
        if (active) e->SetActive(true);
        return item;
    }

    template <class T>
    T* Find() const {
        return world->FindObjectOfType<T>(true);
    }
    engine::Entity* Named(const std::string& name) const { return world->Find(name, true); }
    template <class F>
    bool RunUntil(float seconds, F done) {
        // The condition is tested after each step, so at least one frame passes even if it already
        // holds. A limit of 1 s gives 60 steps.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            world->Step(1.0f / 60);
            if (done()) return true;
        }
        return false;
    }
    static std::optional<engine::Json> Stored() { return LoadSaveSystem::SaveSystem::ReadStored(kHamburgerSaveName); }
    static void Store(const engine::Json& j) {
        LoadSaveSystem::SaveSystem::WriteStored(kHamburgerSaveName, LoadSaveSystem::SaveSystem::ToText(j));
    }
};

inline void ExpectNoWarnings(const engine::LogCapture& log) {
    // ADD_FAILURE does not stop the test, so every message at warning level or above is reported.
    for (const auto& e : log.Entries())
        if (e.level >= engine::LogLevel::Warning) ADD_FAILURE() << e.message;
}

}  // namespace htest
