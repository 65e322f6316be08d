/*
 * Gives the splash tests a fresh world for each test and the means to drive it as a player would.
 * SetUp puts the global state (ad statics, settings, preferences, host) in place before it creates
 * the world, and TearDown takes it apart with the world going first. Tests then call StartSplash,
 * look up the dialog through Panel and Button, and step frames by hand. Results are read from the
 * stored consent, the active scene's name and the calls counted by the host.
 */
#pragma once
// The real splash scene, headless, with a scripted host and an in-memory
// preferences store.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bridge/ad_manager.h"
#include "bridge/health.h"
#include "bridge/privacy_panel.h"
#include "engine/host/host.h"
#include "engine/host/scripted_host.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/storage/preferences.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

class SplashTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AdManager::ResetStatics();
        engine::Settings::ClearOverrides();
        engine::Settings::Override("cityLookupUrl", "");
        engine::Settings::Override("holidayLookupUrl", "");
        engine::Preferences::SetDefaultPath(":memory:");
        host = std::make_shared<engine::ScriptedHost>();
        engine::SetHost(host);
        world = std::make_unique<engine::World>();
    }
    void TearDown() override {
        // The world goes while its host and settings are still in place, so whatever its
        // destruction runs can still reach them.
        world.reset();
        engine::SetHost(nullptr);
        engine::Settings::ClearOverrides();
        engine::Preferences::SetDefaultPath({});
        AdManager::ResetStatics();
    }

    // -1 stands for "never stored" and so differs from a stored 0, though not from a stored -1.
    static int YinSi() { return engine::Preferences::Default().GetInt("YinSi", -1); }
    std::string SceneName() const { return world->ActiveScene() ? world->ActiveScene()->Name() : ""; }

    // Loads the splash and runs its first frame.
    void StartSplash() {
        // A failed assertion leaves only this helper; the calling test carries on.
        ASSERT_TRUE(world->LoadScene(0));
        world->Step(kFrame);
        ASSERT_EQ(SceneName(), "Splash");
    }
    // The second argument includes inactive entities, so the dialog is found after it has been
    // hidden too.
    engine::Entity* Panel() const { return world->Find("PrivacyPanel", true); }
    engine::Entity* Button(const char* name) const {
        engine::Entity* p = Panel();
        return p ? p->FindChild(std::string("Window/") + name) : nullptr;
    }
    // A press and release at the centre of `e` on screen, as a player's tap.
    void Tap(engine::Entity* e) {
        ASSERT_NE(e, nullptr);
        auto* rt = e->GetComponent<engine::ui::RectTransform>();
        ASSERT_NE(rt, nullptr);
        auto c = rt->ScreenCorners();
        // Corners 0 and 2 lie diagonally opposite, so their mean is the centre: (10, 20) and (30,
        // 60) give (20, 40).
        const glm::vec2 centre = (c[0] + c[2]) * 0.5f;
        auto& ui = engine::ui::UiSystem::For(*world);
        // Press and release each get their own frame, so a tap advances the world by two frames.
        ui.PointerDown(centre);
        world->Step(kFrame);
        ui.PointerUp(centre);
        world->Step(kFrame);
    }

    static constexpr float kFrame = 1.0f / 60.0f;
    std::shared_ptr<engine::ScriptedHost> host;
    std::unique_ptr<engine::World> world;
};
