// Every text prompt of every scene: shown, it goes away after its time, and it
// is drawn above the panels of its canvas (a prompt given while a panel is open
// is seen).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/events/event_bus.h"
#include "core/save/save_system.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/settings.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/world.h"
#include "games/jump/hud.h"
#include "ui/widgets/panel_appear.h"
#include "ui/widgets/panel_manager.h"
#include "ui/widgets/text_prompt.h"

namespace fs = std::filesystem;

namespace {

// A fixed step of 1/60 s, so the timing does not depend on the speed of the machine.
constexpr float kFrame = 1.0f / 60.0f;

// Gives the test its own temporary data folder and empty input and event state. The worlds are
// made in the test itself, one per scene.
class PromptContent : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX inside the buffer it is given, so the path has to
        // be a writable string.
        std::string tmpl = (fs::path(testing::TempDir()) / "prompt-content-XXXXXX").string();
        root = mkdtemp(tmpl.data());
        engine::SetDataDirOverride(root / "data");
        engine::Preferences::SetDefaultPath(root / "data" / "prefs.sqlite");
        LoadSaveSystem::SaveSystem::SetSharedCopyAllowed(false);
        engine::Input::ClearAll();
        EventSystems::EventBus::Clear();
    }
    void TearDown() override {
        engine::Input::ClearAll();
        EventSystems::EventBus::Clear();
        // Empty values lift the overrides. That happens before the folder is deleted, so the
        // settings no longer point into it.
        engine::Preferences::SetDefaultPath({});
        LoadSaveSystem::SaveSystem::SetSharedCopyAllowed(std::nullopt);
        engine::SetDataDirOverride({});
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    static void Run(engine::World& w, float seconds) {
        // The frame count is cut down to a whole number: 0.5 s are 30 steps, 1.5 s are 90.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) w.Step(kFrame);
    }
    // What a player sees of a text: its object shown and something written.
    static bool Seen(const engine::ui::Text* t) {
        // A prompt may vanish by hiding its object or by emptying its text; both count as not
        // seen, and so does a null text.
        return t && t->GetEntity()->ActiveInHierarchy() && !t->text.empty();
    }
    // Pre-order position of every object below the root canvas of `e`.
    static std::map<const engine::Entity*, int> Order(engine::Entity* e) {
        // The climb goes on to the root, so `top` ends as the outermost canvas. Without a canvas
        // it stays `e`, and the map covers only what lies below that.
        engine::Entity* top = e;
        for (engine::Entity* p = e; p; p = p->Parent())
            if (p->GetComponent<engine::ui::Canvas>()) top = p;
        std::map<const engine::Entity*, int> order;
        int n = 0;
        // A parent is numbered before its children and an earlier sibling before a later one, so a
        // higher number is drawn later, on top. Inactive objects are numbered too.
        top->Visit([&](engine::Entity& x) { order[&x] = n++; }, true);
        return order;
    }

    fs::path root;
};

std::vector<std::string> SceneNames() {
    std::vector<std::string> names;
    // Reads the folder, so a new scene file is tested without a change here. Directory order is
    // unspecified, hence the sort.
    for (const auto& f : fs::directory_iterator(engine::ContentDir() / "scenes"))
        if (f.path().extension() == ".json") names.push_back(f.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(PromptContent, EveryPromptHidesAfterItsTimeAndDrawsAbovePanels) {
    int prompts = 0;
    for (const std::string& scene : SceneNames()) {
        SCOPED_TRACE(scene);
        auto world = std::make_unique<engine::World>();
        ASSERT_NE(world->LoadSceneNow(scene), nullptr);
        Run(*world, 0.5f);

        // The panels of each canvas: PanelOpenClose objects and the panels of PanelAppear roots.
        std::vector<engine::Entity*> panels;
        // Closed panels are inactive, so the search has to include them.
        for (auto* p : world->FindObjectsOfType<UI::PanelFrame::PanelOpenClose>(true)) panels.push_back(p->GetEntity());
        for (auto* a : world->FindObjectsOfType<Panels::PanelAppear>(true))
            if (engine::Entity* r = a->panelRoot.Get())
                for (auto& child : r->Children()) panels.push_back(child.get());

        for (UI::PromptBase* p : world->FindObjectsOfType<UI::PromptBase>(true)) {
            const std::string name = p->GetEntity()->Name();
            engine::ui::Text* t = p->text.Get();
            ASSERT_NE(t, nullptr) << name << " has no text";
            // A prompt with an appearance is judged by that object, otherwise by the object of its
            // text.
            engine::Entity* shown = p->appearance.Get() ? UI::AppearanceObject(p->appearance.Get()) : t->GetEntity();
            ASSERT_NE(shown, nullptr) << name;
            auto order = Order(shown);
            for (engine::Entity* panel : panels) {
                // Panels of another canvas are not in the map, and indexing it would insert them
                // with position 0. A panel that contains the prompt passes, since a parent comes
                // first.
                if (order.count(panel)) {
                    EXPECT_LT(order[panel], order[shown]) << name << " is drawn below the panel " << panel->Name();
                }
            }
            engine::Entity* parent = p->GetEntity()->Parent();
            // The draw order has been checked by now; only the timing is skipped for a prompt
            // whose parent is hidden.
            if (parent && !parent->ActiveInHierarchy()) continue;  // shown only with its part of the scene
            ++prompts;
            p->Show("测试提示", 0.5f);
            world->Step(kFrame);
            EXPECT_TRUE(Seen(t)) << name << " is not shown";
            // The prompt is given 0.5 s, so 90 more frames leave about a second for it to
            // disappear.
            Run(*world, 1.5f);
            EXPECT_FALSE(Seen(t) && shown->ActiveInHierarchy()) << name << " is still shown after its time";
        }

        // These prompts are a separate type and get the timing check only.
        for (Jumps::JumpValuePrompt* g : world->FindObjectsOfType<Jumps::JumpValuePrompt>(true)) {
            if (!g->GetEntity()->ActiveInHierarchy()) continue;
            ++prompts;
            g->ShowPrompt(3.0f);
            world->Step(kFrame);
            EXPECT_TRUE(Seen(g->text.Get())) << g->GetEntity()->Name() << " is not shown";
            Run(*world, 2.5f);
            EXPECT_FALSE(Seen(g->text.Get())) << g->GetEntity()->Name() << " is still shown after its time";
        }
        // The world goes first, then the bus is cleared, so no subscription reaches the next
        // scene.
        world.reset();
        EventSystems::EventBus::Clear();
    }
    // Keeps the test from passing when the searches find nothing to check.
    EXPECT_GE(prompts, 6);  // Slide's and Jump's, at least
}

}  // namespace
