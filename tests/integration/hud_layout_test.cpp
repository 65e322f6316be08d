// The Slide HUD while climbing with both potions running and three pets
// following, at desktop and phone sizes (and upright): no two shown HUD
// elements overlap, on any of the scene's canvases, the climbing camera keeps
// the character's head out of every HUD element and the pets off the energy
// bar. The Jump HUD at the same sizes.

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
#include "scene_test.h"
#include "games/slide/climb.h"
#include "games/slide/pets.h"
#include "games/slide/potions.h"

namespace fs = std::filesystem;

namespace {

using gametest::kFrame;

struct Box {
    std::string name;
    glm::vec2 min, max;
    bool Overlaps(const Box& o) const {
        return min.x < o.max.x - 0.5f && o.min.x < max.x - 0.5f && min.y < o.max.y - 0.5f && o.min.y < max.y - 0.5f;
    }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class HudLayout : public gametest::SceneTest, public ::testing::WithParamInterface<glm::ivec2> {
  protected:
    // Rewarded videos as a player meets them.
    bool InstantVideos() const override { return false; }

    void SetUp() override {
        engine::ui::SetScreenSize(GetParam());
        SceneTest::SetUp();
    }
    void TearDown() override {
        world.reset();
        engine::ui::SetScreenSize({1280, 720});
        SceneTest::TearDown();
    }

    // The shown HUD elements: each root canvas's children (and the children of
    // plain groups), those with a visible graphic, full-screen layers left out.
    std::vector<Box> HudBoxes() {
        auto& ui = engine::ui::UiSystem::For(*world);
        ui.Layout();
        const glm::vec2 screen(GetParam());
        std::vector<Box> out;
        auto alphaOf = [&](engine::Entity* e) {
            for (const auto& n : ui.Nodes())
                if (n.entity == e) return n.alpha * (n.graphic ? n.graphic->color.a : 0.0f);
            return 0.0f;
        };
        std::function<void(engine::Entity*, int)> visit = [&](engine::Entity* e, int depth) {
            for (auto& child : e->Children()) {
                engine::Entity* c = child.get();
                if (!c->ActiveInHierarchy() || !c->GetComponent<engine::ui::RectTransform>()) continue;
                if (!c->GetComponent<engine::ui::Graphic>()) {
                    if (depth < 2) visit(c, depth + 1);
                    continue;
                }
                if (alphaOf(c) < 0.05f) continue;
                if (auto* t = c->GetComponent<engine::ui::Text>(); t && t->text.empty()) continue;
                auto k = c->GetComponent<engine::ui::RectTransform>()->ScreenCorners();
                Box b{e->Name() + "/" + c->Name(), k[0], k[0]};
                for (auto& p : k) {
                    b.min = glm::min(b.min, p);
                    b.max = glm::max(b.max, p);
                }
                const glm::vec2 size = b.max - b.min;
                if (size.x * size.y > 0.3f * screen.x * screen.y) continue;  // a look area or a mask
                out.push_back(b);
            }
        };
        for (auto* canvas : world->FindObjectsOfType<engine::ui::Canvas>())
            if (canvas->IsRootCanvas() && !canvas->aboveModals) visit(canvas->GetEntity(), 0);
        return out;
    }

};

TEST_P(HudLayout, NothingOverlapsWhileClimbingWithBothPotions) {
    // Three pets follow the climber.
    engine::Preferences::Default().SetString("SaveData_SlideSceneSave",
                                             R"({"petList":[1,2,7],"equippedPets":[1,2,7]})");
    ASSERT_TRUE(world->LoadScene("Slide"));
    world->Step(kFrame);
    engine::Entity* player = world->FindWithTag("Player");
    auto* climb = world->FindObjectOfType<Slides::ClimbSlide>();
    auto* rig = world->FindObjectOfType<engine::FreeLookCamera>();
    ASSERT_TRUE(player && climb && rig);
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
    RunUntil(3.0f, [] { return false; });
    ASSERT_TRUE(climb->isClimbing);

    const std::vector<Box> boxes = HudBoxes();
    ASSERT_GE(boxes.size(), 8u);
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].Overlaps(boxes[j])) << boxes[i].name << " overlaps " << boxes[j].name;

    engine::Camera* cam = engine::Camera::Main();
    ASSERT_NE(cam, nullptr);
    const glm::vec3 head = cam->WorldToScreenPoint(player->GetTransform().Position() + glm::vec3(0, 1.7f, 0));
    ASSERT_GT(head.z, 0.0f);
    for (const Box& b : boxes) EXPECT_FALSE(b.Contains(glm::vec2(head))) << "the head lies in " << b.name;

    // The following pets stay clear of the energy bar: their models' centres and
    // the points half a unit around them.
    const Box* bar = nullptr;
    for (const Box& b : boxes)
        if (b.name.find("EnergyBar") != std::string::npos) bar = &b;
    ASSERT_NE(bar, nullptr);
    int pets = 0;
    for (auto* point : world->FindObjectsOfType<Slides::PetPoint>()) {
        engine::Entity* model = point->currentSpawned.Get();
        if (!model) continue;
        ++pets;
        const glm::vec3 c = model->GetTransform().Position() + glm::vec3(0, 0.4f, 0);
        for (const glm::vec3& d : {glm::vec3(0), glm::vec3(0.5f, 0, 0), glm::vec3(-0.5f, 0, 0), glm::vec3(0, 0.5f, 0),
                                   glm::vec3(0, -0.4f, 0)}) {
            const glm::vec3 sp = cam->WorldToScreenPoint(c + d);
            if (sp.z <= 0.0f) continue;
            EXPECT_FALSE(bar->Contains(glm::vec2(sp))) << model->Name() << " covers the energy bar";
        }
    }
    EXPECT_EQ(pets, 3);
}

// The Jump course's HUD after a few seconds of play: no two shown elements overlap.
TEST_P(HudLayout, JumpHudElementsDoNotOverlap) {
    ASSERT_TRUE(world->LoadScene("Jump"));
    world->Step(kFrame);
    input.SetAxis("Vertical", 1.0f);
    RunUntil(2.0f, [] { return false; });
    input.SetAxis("Vertical", 0.0f);
    RunUntil(1.0f, [] { return false; });
    const std::vector<Box> boxes = HudBoxes();
    ASSERT_GE(boxes.size(), 6u);
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].Overlaps(boxes[j])) << boxes[i].name << " overlaps " << boxes[j].name;
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudLayout,
                         ::testing::Values(glm::ivec2{1280, 720}, glm::ivec2{1920, 1080}, glm::ivec2{2340, 1080},
                                           glm::ivec2{1080, 2340}),
                         [](const auto& info) {
                             return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

}  // namespace
