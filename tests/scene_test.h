#pragma once
// The fixture base of the whole-scene tests: a world test (private data folder,
// cleared input and events) whose rewarded videos reward at once in developer
// builds and whose world starts without a scene, and the usual ways to drive a
// scene headless (frames until something holds, taps through the UI's hit
// test, button presses, texts and visibility by name, the log's warnings, the
// way from the menu into a game and back). A game's fixture derives
// from it, finds its scene's parts and resets its own statics in TearDown before
// calling this one. `PlayerSceneTest` adds the character: its parts, placing
// it and walking with the stick.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "character/actions/action_model.h"
#include "core/events/event_bus.h"
#include "engine/entity.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics/free_look_camera.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/world_text.h"
#include "engine/world.h"
#include "world_test.h"

namespace gametest {

inline constexpr float kFrame = 1.0f / 60.0f;

// The menu's city look-up has no address to ask in tests: the bridge says so once.
inline constexpr std::string_view kOfflineMenuLine = "AdManager: city look-up failed";

class SceneTest : public WorldTest {
  protected:
    // Scenes are loaded by name into the world, so it starts without one.
    SceneTest() : WorldTest("") {}

    bool InstantVideos() const override { return true; }

    std::string SceneName() const { return world->ActiveScene() ? world->ActiveScene()->Name() : ""; }
    bool InScene(std::string_view name) const { return SceneName() == name; }

    bool Shown(const engine::Entity* e) const { return e && e->ActiveInHierarchy(); }
    bool Shown(std::string_view name) const { return Shown(world->Find(name)); }

    // The text of a UI text or a world text on the entity, "<none>" without one.
    static std::string TextOf(const engine::Entity* e) {
        if (!e) return "<none>";
        if (auto* t = e->GetComponent<engine::ui::Text>()) return t->text;
        if (auto* t = e->GetComponent<engine::ui::WorldText>()) return t->text;
        return "<none>";
    }
    std::string Text(std::string_view name) const { return TextOf(world->Find(name, true)); }

    // A tap in the middle of the named UI element, through the UI's hit test,
    // then one frame.
    void Tap(std::string_view name) {
        engine::Entity* e = world->Find(name);
        ASSERT_NE(e, nullptr) << name;
        Tap(e);
    }
    void Tap(engine::Entity* e) {
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(e->ActiveInHierarchy()) << e->Name() << " is hidden";
        auto* rt = e->GetComponent<engine::ui::RectTransform>();
        ASSERT_NE(rt, nullptr) << e->Name();
        auto c = rt->ScreenCorners();
        const glm::vec2 centre = (c[0] + c[2]) * 0.5f;
        auto& ui = engine::ui::UiSystem::For(*world);
        ui.PointerDown(centre);
        ui.PointerUp(centre);
        world->Step(kFrame);
    }
    // Presses the named button directly (no hit test: it may lie under a window), then one frame.
    void Press(std::string_view name) {
        engine::Entity* e = world->Find(name);
        ASSERT_NE(e, nullptr) << name << (world->Find(name, true) ? " is hidden" : " is missing");
        auto* b = e->GetComponent<engine::ui::Button>();
        ASSERT_NE(b, nullptr) << name;
        b->Press();
        world->Step(kFrame);
    }
    // A tap through the UI's hit test, then a second frame for what it opens.
    void TapOpen(std::string_view name) {
        ASSERT_NO_FATAL_FAILURE(Tap(name));
        world->Step(kFrame);
    }

    // Every warning or error line the log caught fails the test, but those
    // that start with `allowed` (when given).
    static void ExpectNoWarnings(const engine::LogCapture& log, std::string_view allowed = {}) {
        for (const auto& e : log.Entries())
            if (e.level >= engine::LogLevel::Warning && (allowed.empty() || e.message.rfind(allowed, 0) != 0))
                ADD_FAILURE() << e.message;
    }

    // From the first scene of the build list through the menu into the game
    // behind the menu's `button`, with a second for each scene to settle.
    void EnterFromMenu(std::string_view button, std::string_view scene) {
        ASSERT_TRUE(world->LoadScene(0));
        ASSERT_TRUE(RunUntil(3.0f, [&] { return InScene("Menu"); }));
        world->RunFor(1.0f);
        ASSERT_NO_FATAL_FAILURE(TapOpen(button));
        ASSERT_TRUE(RunUntil(3.0f, [&] { return InScene(scene); }));
        world->RunFor(1.0f);
    }
    // Back to the menu through the pause panel, and into the game behind the
    // menu's `button` again, with a second for each scene to settle.
    void BackThroughTheMenu(std::string_view button, std::string_view scene) {
        ASSERT_NO_FATAL_FAILURE(TapOpen("PauseButton"));
        world->RunFor(0.6f);
        ASSERT_NO_FATAL_FAILURE(TapOpen("QuitToMenuButton"));
        ASSERT_TRUE(RunUntil(4.0f, [&] { return InScene("Menu"); }));
        world->RunFor(1.0f);
        ASSERT_NO_FATAL_FAILURE(TapOpen(button));
        ASSERT_TRUE(RunUntil(4.0f, [&] { return InScene(scene); }));
        world->RunFor(1.0f);
    }
    // Loads the scene by name, as the scene manager does, and runs its first frame.
    void LoadByName(std::string_view scene) {
        ASSERT_TRUE(world->LoadScene(scene));
        world->Step(kFrame);
        ASSERT_TRUE(InScene(scene));
    }

    engine::ScriptedInput input;
};

// A scene with the character in it: the player (tagged "Player"), its state
// machine and the camera rig, placing the player and walking with the stick.
// A game's fixture calls FindPlayer() when it finds its scene's parts.
class PlayerSceneTest : public SceneTest {
  protected:
    // Finds the player, its state machine and the camera rig, and turns the rig
    // to face +Z (the stick is camera-relative).
    void FindPlayer() {
        player = world->FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        machine = player->GetComponent<Characters::CStateMachine>();
        rig = world->FindObjectOfType<engine::FreeLookCamera>();
        ASSERT_TRUE(machine && rig);
        rig->xAxisValue = 0.0f;
    }

    Characters::ActionName State() const { return machine->CurrentAction(); }
    glm::vec3 Pos() const { return player->GetTransform().Position(); }

    // Puts the player down at `feet` and lets it settle.
    void PlaceAt(glm::vec3 feet) {
        player->GetTransform().SetPosition(feet);
        world->RunFor(0.4f);
    }
    // Walks with the stick until `done` or the time is up; whether `done` held.
    template <class F>
    bool Walk(float h, float v, float seconds, F done) {
        input.SetAxis("Horizontal", h);
        input.SetAxis("Vertical", v);
        const bool ok = RunUntil(seconds, done);
        input.SetAxis("Horizontal", 0.0f);
        input.SetAxis("Vertical", 0.0f);
        return ok;
    }

    // The first pet a holder of type `Holder` shows on the player keeps up with
    // a walk from `from` along (h, v). Call it under ASSERT_NO_FATAL_FAILURE.
    template <class Holder>
    void ExpectFirstPetKeepsUp(glm::vec3 from, float h, float v, float seconds) {
        auto* holder = player->GetComponentInChildren<Holder>();
        ASSERT_NE(holder, nullptr);
        ASSERT_FALSE(holder->petPoints.empty());
        engine::Entity* model = holder->petPoints.at(0).Get()->currentSpawned.Get();
        ASSERT_NE(model, nullptr) << "the first point shows the pet";
        PlaceAt(from);
        Walk(h, v, seconds, [] { return false; });
        world->RunFor(0.5f);
        EXPECT_LT(glm::distance(model->GetTransform().Position(), Pos()), 3.0f) << "it kept up";
    }

    engine::Entity* player = nullptr;
    Characters::CStateMachine* machine = nullptr;
    engine::FreeLookCamera* rig = nullptr;
};

}  // namespace gametest
