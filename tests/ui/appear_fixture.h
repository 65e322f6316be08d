#pragma once
// A world with one empty scene and a 1000 x 500 canvas at scale 1, run at
// 60 frames a second, and a fake appearance that records its calls.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"
#include "ui/appear/appearance.h"

namespace uitest {

using namespace engine;
using namespace engine::ui;

constexpr float kFrame = 1.0f / 60.0f;

// Appear activates, Disappear deactivates at once; every call is counted.
class FakeAppearance : public Component, public UI::IAppearance {
  public:
    float duration = 0.35f;
    int appears = 0;
    int disappears = 0;
    float GetAppearDuration() const override { return duration; }
    void Appear() override {
        ++appears;
        GetEntity()->SetActive(true);
    }
    void Disappear() override {
        ++disappears;
        GetEntity()->SetActive(false);
    }
};

class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetScreenSize({1000, 500});
        world = std::make_unique<World>();
        world->CreateEmptyScene("Test");
        Entity* ce = world->CreateEntity("Canvas");
        canvas = ce->AddComponent<Canvas>();
        canvas->scaleWithScreenSize = false;
        canvas->scaleFactor = 1.0f;
        UiSystem::For(*world);
    }
    void TearDown() override {
        world.reset();
        SetScreenSize({1280, 720});
    }

    Entity* Elem(Entity* parent, const std::string& name, glm::vec2 pos = {0, 0},
                 glm::vec2 size = {100, 100}) {
        Entity* e = world->CreateEntity(name, parent ? parent : canvas->GetEntity());
        auto* rt = e->AddComponent<RectTransform>();
        rt->sizeDelta = size;
        rt->anchoredPosition = pos;
        return e;
    }
    static glm::vec2 Anchored(Entity* e) { return e->GetComponent<RectTransform>()->anchoredPosition; }

    void Frames(int n) { world->Run(n, kFrame); }
    // Runs whole frames until `seconds` of frame time have passed.
    void RunFor(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }

    std::unique_ptr<World> world;
    Canvas* canvas = nullptr;
};

inline void ExpectNear(glm::vec2 a, glm::vec2 b, float eps = 0.01f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

}  // namespace uitest
