// The desktop native-ad stand-in over the game's panels, in Slide and Jump at
// phone and desktop sizes: it covers no control of any open panel, a click on
// its close button closes only the ad, and a click on the panel's close button
// closes only the panel.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge/ad_manager.h"
#include "core/events/event_bus.h"
#include "core/save/save_system.h"
#include "engine/host/desktop_host.h"
#include "engine/host/desktop_host_view.h"
#include "engine/host/host.h"
#include "engine/input.h"
#include "engine/settings.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"
#include "ui/widgets/panel_appear.h"
#include "ui/widgets/panel_manager.h"

namespace fs = std::filesystem;

namespace {

// The fixture builds a world with a real DesktopHost installed as the global host and a
// DesktopHostView attached, once for each scene and screen size. The test gathers panels from two
// kinds of panel switch, opens them one at a time, shows the native ad through the host and
// compares screen boxes. It then taps the close buttons through the UI system. Whether the ad is
// up is asked of the host, where it lies is read from the view, and both are read only after the
// world has been stepped.
constexpr float kFrame = 1.0f / 60.0f;

struct Box {
    glm::vec2 min, max;
    // Boxes must intersect by more than half a unit on both axes to count, so edges that merely
    // touch or differ by rounding pass. With max.x at 100, a neighbour starting at 99.5 does not
    // overlap, while one starting at 99 does.
    bool Overlaps(const Box& o) const {
        return min.x < o.max.x - 0.5f && o.min.x < max.x - 0.5f && min.y < o.max.y - 0.5f && o.min.y < max.y - 0.5f;
    }
};
// Takes the extremes over the corners, so their order doesn't matter and a rotated rectangle gets
// its enclosing box. Both ends start from a real corner, which saves a sentinel value.
Box ScreenBox(engine::Entity* e) {
    auto c = e->GetComponent<engine::ui::RectTransform>()->ScreenCorners();
    Box b{c[0], c[0]};
    for (auto& p : c) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

struct Case {
    const char* scene;
    glm::ivec2 screen;
};

class AdStandIn : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so it needs a writable string rather than a literal.
        // The fresh folder keeps saves and preferences of one case out of the next.
        std::string tmpl = (fs::path(testing::TempDir()) / "ad-stand-in-XXXXXX").string();
        root = mkdtemp(tmpl.data());
        engine::SetDataDirOverride(root / "data");
        engine::Preferences::SetDefaultPath(root / "data" / "prefs.sqlite");
        LoadSaveSystem::SaveSystem::SetSharedCopyAllowed(false);
        engine::Settings::Override("cityLookupUrl", "");
        engine::Settings::Override("desktopNativeSeconds", "1000");
        engine::Input::ClearAll();
        EventSystems::EventBus::Clear();
        AdManager::ResetStatics();
        host = std::make_shared<engine::DesktopHost>();
        engine::SetHost(host);
        engine::ui::SetScreenSize(GetParam().screen);
        world = std::make_unique<engine::World>();
        view = &engine::DesktopHostView::Attach(*world);
    }
    void TearDown() override {
        // The world goes first, so its objects are destroyed while the host and data paths they
        // ran with are still set. `view` must not be used after this.
        world.reset();
        engine::SetHost(nullptr);
        AdManager::ResetStatics();
        engine::ui::SetScreenSize({1280, 720});
        engine::Input::ClearAll();
        EventSystems::EventBus::Clear();
        engine::Settings::ClearOverrides();
        engine::Preferences::SetDefaultPath({});
        LoadSaveSystem::SaveSystem::SetSharedCopyAllowed(std::nullopt);
        engine::SetDataDirOverride({});
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void Run(float seconds) {
        // Whole frames only: 0.6 seconds gives 36 steps, and a fraction of a frame is dropped.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) world->Step(kFrame);
    }
    // Clicks at a screen position instead of calling the button, so whatever the UI system finds
    // at that point gets the click. Press and release each get their own step.
    void Tap(engine::Entity* e) {
        const Box b = ScreenBox(e);
        const glm::vec2 centre = (b.min + b.max) * 0.5f;
        auto& ui = engine::ui::UiSystem::For(*world);
        ui.PointerDown(centre);
        world->Step(kFrame);
        ui.PointerUp(centre);
        world->Step(kFrame);
    }
    // A failed ASSERT here returns from this helper only; the calling test carries on.
    void ShowNative() {
        host->Call("ChaPing", "");
        world->Step(kFrame);
        world->Step(kFrame);
        ASSERT_TRUE(view->NativePanel()->ActiveInHierarchy());
    }

    fs::path root;
    std::shared_ptr<engine::DesktopHost> host;
    std::unique_ptr<engine::World> world;
    engine::DesktopHostView* view = nullptr;
};

// Every panel the scene's panel switches know, with a way to open and close it.
struct Panel {
    // The closures hold raw pointers to the scene's components and entities, so a Panel is usable
    // only while that scene stays loaded.
    engine::Entity* entity;
    std::function<void()> open, close;
};

TEST_P(AdStandIn, CoversNoPanelControlAndAClickClosesOnlyWhatItLandsOn) {
    const Case& c = GetParam();
    ASSERT_TRUE(world->LoadScene(c.scene));
    Run(1.0f);
    std::vector<Panel> panels;
    for (auto* a : world->FindObjectsOfType<Panels::PanelAppear>(true))
        if (engine::Entity* r = a->panelRoot.Get())
            for (auto& child : r->Children()) {
                engine::Entity* p = child.get();
                panels.push_back({p, [a, p] { a->OpenPanel(p); }, [a, p] { a->ClosePanel(p); }});
            }
    for (auto* m : world->FindObjectsOfType<UI::PanelFrame::PanelManager>(true))
        for (auto& [e, ref] : m->panelOpenCloses) {
            // The map hands out its keys as const pointers, while opening and closing need a
            // mutable entity.
            engine::Entity* p = const_cast<engine::Entity*>(e);
            panels.push_back({p, [m, p] { m->OpenPanel(p); }, [m, p] { m->ClosePanel(p); }});
        }
    // Without a minimum, a scene in which no panels were found would pass with nothing checked.
    // The button count at the end guards the same way against panels that were all skipped.
    ASSERT_GE(panels.size(), 3u);

    int checkedButtons = 0;
    for (Panel& panel : panels) {
        SCOPED_TRACE(panel.entity->Name());
        panel.open();
        Run(0.6f);
        if (!panel.entity->ActiveInHierarchy()) continue;  // a panel with nothing to show now
        ShowNative();
        const Box ad = ScreenBox(view->NativePanel());
        engine::Entity* close = nullptr;
        for (auto* b : panel.entity->GetComponentsInChildren<engine::ui::Button>()) {
            ++checkedButtons;
            EXPECT_FALSE(ad.Overlaps(ScreenBox(b->GetEntity()))) << "the ad covers " << b->GetEntity()->Name();
            // Keeps the first button whose name contains "Close". Panels without one leave this
            // null and skip the second half of the check.
            if (!close && b->GetEntity()->Name().find("Close") != std::string::npos) close = b->GetEntity();
        }
        // The ad's close button: only the ad goes.
        Tap(engine::DesktopHostView::CloseButton(view->NativePanel()));
        EXPECT_FALSE(host->NativeVisible());
        EXPECT_TRUE(panel.entity->ActiveInHierarchy()) << "closing the ad closed the panel";
        // The tap above took the ad away, so it is shown again before the panel's own button is
        // tried.
        if (close) {
            // The panel's close button: only the panel goes.
            ShowNative();
            Tap(close);
            Run(0.6f);
            EXPECT_TRUE(host->NativeVisible()) << "closing the panel closed the ad";
            // The ad is meant to outlive the panel here, so it is removed by hand to let the next
            // panel start without one.
            host->CloseNative();
        }
        // Also runs after the close button has done its work, because panels without such a button
        // still have to be shut before the next one opens.
        panel.close();
        Run(0.6f);
    }
    EXPECT_GE(checkedButtons, 6);
}

INSTANTIATE_TEST_SUITE_P(Scenes, AdStandIn,
                         ::testing::Values(Case{"Slide", {1280, 720}}, Case{"Slide", {2340, 1080}},
                                           Case{"Jump", {1280, 720}}, Case{"Jump", {2340, 1080}},
                                           Case{"Jump", {1080, 2340}}),
                         [](const auto& info) {
                             // Test names must be unique and may hold only letters, digits and
                             // underscores, so the size is part of the name: "Jump_1080x2340".
                             return std::string(info.param.scene) + "_" + std::to_string(info.param.screen.x) + "x" +
                                    std::to_string(info.param.screen.y);
                         });

}  // namespace
