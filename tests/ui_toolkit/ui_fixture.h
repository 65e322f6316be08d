/*
 * Gives each test a fresh world with a 1000 x 500 screen and a canvas at scale 1, so one canvas
 * unit is one pixel and the centre is (500, 250). Helpers put elements into that world, then send
 * pointer events or step it frame by frame. Input state and screen size live outside the world, so
 * they are reset around each test.
 */
#pragma once
// A world with one empty scene and a canvas of a known size and scale.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace uitest {

using namespace engine;
using namespace engine::ui;

// Runs a check inside the frame (input edges are only seen there).
class Probe : public Component {
public:
    std::function<void()> onUpdate;
    void OnUpdate() override {
        // The component exists before InFrame gives it a function, and calling an empty
        // std::function throws.
        if (onUpdate) onUpdate();
    }
};

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Input::ClearAll();
        SetScreenSize({1000, 500});
        world = std::make_unique<World>();
        world->CreateEmptyScene("Test");
        canvas = MakeCanvas("Canvas", 1.0f);
        ui = &UiSystem::For(*world);
    }
    void TearDown() override {
        world.reset();
        Input::ClearAll();
        SetScreenSize({1280, 720});
    }

    Canvas* MakeCanvas(const char* name, float scale, int sortOrder = 0) {
        Entity* e = world->CreateEntity(name);
        auto* c = e->AddComponent<Canvas>();
        c->scaleWithScreenSize = false;
        c->scaleFactor = scale;
        c->sortOrder = sortOrder;
        return c;
    }

    // An element with a rectangle; anchors default to the parent's centre.
    Entity* Elem(Entity* parent, const char* name, glm::vec2 pos, glm::vec2 size, glm::vec2 anchorMin = {0.5f, 0.5f},
                 glm::vec2 anchorMax = {0.5f, 0.5f}, glm::vec2 pivot = {0.5f, 0.5f}) {
        Entity* e = world->CreateEntity(name, parent);
        auto* rt = e->AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->sizeDelta = size;
        // The offset of the pivot from the anchor. With the default anchors and pivot, {0, 0}
        // centres the element in its parent.
        rt->anchoredPosition = pos;
        return e;
    }
    Entity* ImageElem(Entity* parent, const char* name, glm::vec2 pos, glm::vec2 size) {
        Entity* e = Elem(parent, name, pos, size);
        e->AddComponent<Image>();
        return e;
    }

    void Frame() { world->Step(1.0f / 60.0f); }
    // Runs one frame and returns what `read` saw during it.
    template <class F>
    auto InFrame(F read) {
        // Value-initialised, so a probe that never ran gives false for a bool check and the test
        // fails instead of reading garbage.
        decltype(read()) seen{};
        auto* p = world->CreateEntity("Probe")->AddComponent<Probe>();
        // The function refers to locals of this call, so the probe must not run after the return;
        // that is why it is destroyed below.
        p->onUpdate = [&] { seen = read(); };
        Frame();
        world->Destroy(p->GetEntity());
        return seen;
    }
    void Click(glm::vec2 p) {
        // Goes straight to the UI system without an SDL event. Press and release both arrive
        // before the frame is stepped.
        ui->PointerDown(p);
        ui->PointerUp(p);
        Frame();
    }

    // Owns all entities and components; `canvas` and `ui` point to things that belong to it and
    // must not be used after its reset.
    std::unique_ptr<World> world;
    Canvas* canvas = nullptr;
    UiSystem* ui = nullptr;
};

inline void ExpectVec(glm::vec2 a, glm::vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

}  // namespace uitest
