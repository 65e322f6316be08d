#pragma once
// The fixture base of the whole-scene tests: a world test (private data folder,
// cleared input and events) whose rewarded videos reward at once in developer
// builds and whose world starts without a scene, and the usual ways to drive a
// scene headless (frames until something holds, taps through the UI's hit
// test, button presses, texts and visibility by name). A game's fixture derives
// from it, finds its scene's parts and resets its own statics in TearDown before
// calling this one.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/events/event_bus.h"
#include "engine/entity.h"
#include "engine/input.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/world_text.h"
#include "engine/world.h"
#include "world_test.h"

namespace gametest {

inline constexpr float kFrame = 1.0f / 60.0f;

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

    // Frames until `done` holds (true) or the time is up (false).
    template <class F>
    bool RunUntil(float seconds, F done) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            world->Step(kFrame);
            if (done()) return true;
        }
        return false;
    }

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

    engine::ScriptedInput input;
};

}  // namespace gametest
