/*
 * Gives each bridge test a fresh world, a recording host and reset process-wide state. SetUp puts
 * the statics, settings, preferences and host in place before it creates the world and asks for
 * the bridge, so that the bridge starts from known values. Tests then call the bridge or send host
 * messages, step the world and read the host's call counts. Derived fixtures call this SetUp first
 * and this TearDown last.
 */
#pragma once
// A world with the bridge, a scripted host, an in-memory preferences store and
// clean settings, for the bridge tests.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "bridge/ad_manager.h"
#include "engine/host/host.h"
#include "engine/host/scripted_host.h"
#include "engine/http/http.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/storage/preferences.h"
#include "engine/world.h"

class BridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AdManager::ResetStatics();
        engine::Settings::ClearOverrides();
        engine::Settings::Override("cityLookupUrl", "");
        engine::Settings::Override("holidayLookupUrl", "");
        engine::Preferences::SetDefaultPath(":memory:");
        engine::SetPlainHttpToLoopbackAllowed(false);
        host = std::make_shared<engine::ScriptedHost>();
        engine::SetHost(host);
        world = std::make_unique<engine::World>();
        world->CreateEmptyScene("Test");
        bridge = AdManager::Instance();
        // A fatal failure in SetUp makes gtest skip the test body, so tests can use the bridge
        // without checking it.
        ASSERT_NE(bridge, nullptr);
    }
    void TearDown() override {
        // The world goes first, while the host, settings and statics that its components may use
        // are still in place.
        world.reset();
        engine::SetHost(nullptr);
        engine::Settings::ClearOverrides();
        engine::SetPlainHttpToLoopbackAllowed(false);
        engine::Preferences::SetDefaultPath({});
        AdManager::ResetStatics();
    }

    void Consent() { engine::Preferences::Default().SetInt("YinSi", 1); }

    // Frames of 1/60 s until `done` holds or `realSeconds` of wall time pass.
    bool RunUntil(const std::function<bool()>& done, double realSeconds = 5.0) {
        // The condition is tested before the first step, so no frame runs if it already holds.
        // World time outpaces wall time: with at least 1 ms per turn, 5 s allows at most about
        // 5000 steps, or 83 s of world time.
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            world->Step(1.0f / 60.0f);
            // Yields real time to work on other threads, which stepping the world alone would not
            // advance.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::shared_ptr<engine::ScriptedHost> host;
    std::unique_ptr<engine::World> world;
    AdManager* bridge = nullptr;
};
