// The Slide HUD while climbing with both potions running, at desktop and
// phone sizes (and upright): no two shown HUD elements overlap, on any of the
// scene's canvases, and the climbing camera keeps the character's head out of
// every HUD element.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/events/event_bus.h"
#include "core/save/save_system.h"
#include "engine/input.h"
#include "engine/physics/free_look_camera.h"
#include "engine/render/camera.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"
#include "games/slide/climb.h"
#include "games/slide/potions.h"

namespace fs = std::filesystem;

namespace {

// One simulated frame. RunUntil turns seconds into steps with a factor of 60, so the two must
// agree: 3 seconds are 180 steps.
constexpr float kFrame = 1.0f / 60.0f;

struct Box {
    std::string name;
    glm::vec2 min, max;
    // Boxes overlap only if their ranges cross on both axes by more than half a pixel, so
    // neighbours that merely touch pass. With x ranges 0 to 100 and 99.6 to 200 the test 99.6 <
    // 99.5 fails and there is no overlap; a second box starting at 99.4 would count, provided y
    // crosses too.
    bool Overlaps(const Box& o) const {
        return min.x < o.max.x - 0.5f && o.min.x < max.x - 0.5f && min.y < o.max.y - 0.5f && o.min.y < max.y - 0.5f;
    }
    // The edges belong to the box and there is no half-pixel slack here, so a point exactly on the
    // border counts as inside.
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// Each parameter is a screen size in pixels, and every test gets its own world and its own
// temporary data folder. The settings changed in SetUp are global, so TearDown has to put each of
// them back for the tests that follow.
class SlideHudLayout : public ::testing::TestWithParam<glm::ivec2> {
  protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the six X characters, so the template has to be a
        // writable string and not a literal.
        std::string tmpl = (fs::path(testing::TempDir()) / "slide-hud-XXXXXX").string();
        root = mkdtemp(tmpl.data());
        // Storage is redirected before the world exists, so whatever the scene loads or saves
        // stays in the temporary folder.
        engine::SetDataDirOverride(root / "data");
        engine::Preferences::SetDefaultPath(root / "data" / "prefs.sqlite");
        LoadSaveSystem::SaveSystem::SetSharedCopyAllowed(false);
        engine::Input::ClearAll();
        EventSystems::EventBus::Clear();
        engine::ui::SetScreenSize(GetParam());
        world = std::make_unique<engine::World>();
    }
    void TearDown() override {
        // The world goes first, while the data folder and the preferences path still point into
        // the temporary folder; anything it stores or reads while being destroyed then stays
        // there.
        world.reset();
        engine::ui::SetScreenSize({1280, 720});
        engine::Input::ClearAll();
        EventSystems::EventBus::Clear();
        engine::Preferences::SetDefaultPath({});
        LoadSaveSystem::SaveSystem::SetSharedCopyAllowed(std::nullopt);
        engine::SetDataDirOverride({});
        // With an error code remove_all reports a failure instead of throwing, so a leftover
        // folder can't fail the test.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    template <class F>
    bool RunUntil(float seconds, F done) {
        // The condition is checked after each step, so one that already holds still costs one
        // frame. The product is cut to whole frames, and false means the time ran out.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            world->Step(kFrame);
            if (done()) return true;
        }
        return false;
    }

    // The shown HUD elements: each root canvas's children (and the children of
    // plain groups), those with a visible graphic, full-screen layers left out.
    std::vector<Box> HudBoxes() {
        auto& ui = engine::ui::UiSystem::For(*world);
        // Positions and alphas are read below, so the layout is brought up to date first.
        ui.Layout();
        const glm::vec2 screen(GetParam());
        std::vector<Box> out;
        // What the player sees is the node's alpha times the alpha of the graphic's own colour:
        // 0.5 and 0.5 give 0.25. An entity without a node or without a graphic yields 0 and is
        // dropped as invisible.
        auto alphaOf = [&](engine::Entity* e) {
            for (const auto& n : ui.Nodes())
                if (n.entity == e) return n.alpha * (n.graphic ? n.graphic->color.a : 0.0f);
            return 0.0f;
        };
        // A std::function, because the lambda calls itself.
        std::function<void(engine::Entity*, int)> visit = [&](engine::Entity* e, int depth) {
            for (auto& child : e->Children()) {
                engine::Entity* c = child.get();
                if (!c->ActiveInHierarchy() || !c->GetComponent<engine::ui::RectTransform>()) continue;
                // A group without a graphic is replaced by its children, at most two groups deep.
                // An element with a graphic is not entered, so a button's own label is never
                // compared with the button around it.
                if (!c->GetComponent<engine::ui::Graphic>()) {
                    if (depth < 2) visit(c, depth + 1);
                    continue;
                }
                if (alphaOf(c) < 0.05f) continue;
                if (auto* t = c->GetComponent<engine::ui::Text>(); t && t->text.empty()) continue;
                auto k = c->GetComponent<engine::ui::RectTransform>()->ScreenCorners();
                // Both ends start at the first corner and grow over all four, which gives the
                // right bounds in whatever order the corners come, also for a rotated element.
                Box b{e->Name() + "/" + c->Name(), k[0], k[0]};
                for (auto& p : k) {
                    b.min = glm::min(b.min, p);
                    b.max = glm::max(b.max, p);
                }
                const glm::vec2 size = b.max - b.min;
                // The limit is 30 percent of the screen area, at 1280 x 720 that is 276480 square
                // pixels. Such a layer lies under the other elements by design and would overlap
                // nearly all of them.
                if (size.x * size.y > 0.3f * screen.x * screen.y) continue;  // a look area or a mask
                out.push_back(b);
            }
        };
        for (auto* canvas : world->FindObjectsOfType<engine::ui::Canvas>())
            if (canvas->IsRootCanvas() && !canvas->aboveModals) visit(canvas->GetEntity(), 0);
        return out;
    }

    fs::path root;
    std::unique_ptr<engine::World> world;
    engine::ScriptedInput input;
};

TEST_P(SlideHudLayout, NothingOverlapsWhileClimbingWithBothPotions) {
    ASSERT_TRUE(world->LoadScene("Slide"));
    world->Step(kFrame);
    engine::Entity* player = world->FindWithTag("Player");
    auto* climb = world->FindObjectOfType<Slides::ClimbSlide>();
    auto* rig = world->FindObjectOfType<engine::FreeLookCamera>();
    ASSERT_TRUE(player && climb && rig);
    // A span of 600 outlasts the walk and the climb below, so both potions are still running when
    // the boxes are collected.
    world->FindObjectOfType<Slides::SpeedPotion>()->GetPotion(600);
    world->FindObjectOfType<Slides::MoneyPotion>()->GetPotion(600);

    // Into the start zone (as the scene test walks), then climb for three seconds.
    rig->xAxisValue = 0.0f;
    auto x = [&] { return player->GetTransform().Position().x; };
    if (x() > 0.3f) {
        input.SetAxis("Horizontal", -1.0f);
        ASSERT_TRUE(RunUntil(6.0f, [&] { return x() <= 0.3f; }));
        input.SetAxis("Horizontal", 0.0f);
    }
    input.SetAxis("Vertical", 1.0f);
    ASSERT_TRUE(RunUntil(8.0f, [&] { return climb->isClimbing; }));
    input.SetAxis("Vertical", 0.0f);
    // The condition never holds, so this plays the full 180 frames and its result carries no
    // meaning. The assert after it makes sure the measured HUD is the climbing one.
    RunUntil(3.0f, [] { return false; });
    ASSERT_TRUE(climb->isClimbing);

    const std::vector<Box> boxes = HudBoxes();
    // An empty or short list would pass the pair check without testing much, so a minimum count is
    // demanded first.
    ASSERT_GE(boxes.size(), 8u);
    // Starting j at i + 1 checks each pair once and never a box against itself.
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].Overlaps(boxes[j])) << boxes[i].name << " overlaps " << boxes[j].name;

    engine::Camera* cam = engine::Camera::Main();
    ASSERT_NE(cam, nullptr);
    // The head is taken as 1.7 above the player's position. Its depth is asserted before x and y
    // are used, because a point behind the camera has no useful place on the screen.
    const glm::vec3 head = cam->WorldToScreenPoint(player->GetTransform().Position() + glm::vec3(0, 1.7f, 0));
    ASSERT_GT(head.z, 0.0f);
    for (const Box& b : boxes) EXPECT_FALSE(b.Contains(glm::vec2(head))) << "the head lies in " << b.name;
}

INSTANTIATE_TEST_SUITE_P(Sizes, SlideHudLayout,
                         ::testing::Values(glm::ivec2{1280, 720}, glm::ivec2{1920, 1080}, glm::ivec2{2340, 1080},
                                           glm::ivec2{1080, 2340}),
                         [](const auto& info) {
                             // The result becomes part of the test name, such as 1280x720.
                             // GoogleTest accepts only letters, digits and underscores there, so x
                             // serves as the separator.
                             return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

}  // namespace
