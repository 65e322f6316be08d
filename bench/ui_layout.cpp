// UI layout and hit testing of 1,000 elements: 10 panels of 99 images each
// (anchored, some rotated and scaled) under one canvas.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace {

using namespace engine;
using namespace engine::ui;

struct Scene {
    std::unique_ptr<World> world;
    UiSystem* ui = nullptr;

    Scene() {
        SetScreenSize({1920, 1080});
        world = std::make_unique<World>();
        world->CreateEmptyScene("Bench");
        Entity* root = world->CreateEntity("Canvas");
        root->AddComponent<Canvas>();
        ui = &UiSystem::For(*world);
        for (int p = 0; p < 10; ++p) {
            Entity* panel = world->CreateEntity("Panel", root);
            auto* prt = panel->AddComponent<RectTransform>();
            prt->anchorMin = {p * 0.1f, 0.0f};
            prt->anchorMax = {p * 0.1f + 0.1f, 1.0f};
            prt->sizeDelta = {-4, -4};
            panel->AddComponent<Image>();
            for (int i = 0; i < 99; ++i) {
                Entity* e = world->CreateEntity("Item", panel);
                auto* rt = e->AddComponent<RectTransform>();
                rt->anchorMin = rt->anchorMax = {0.5f, 1.0f - (i + 0.5f) / 99.0f};
                rt->sizeDelta = {150, 9};
                if (i % 7 == 0) e->GetTransform().SetLocalEulerAngles({0, 0, 15});
                if (i % 5 == 0) e->GetTransform().SetLocalScale({0.9f, 0.9f, 1});
                e->AddComponent<Image>();
                if (i % 3 == 0) e->AddComponent<Button>();
            }
        }
    }
};

void BM_UiLayout1000(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        s.ui->Layout();
        benchmark::DoNotOptimize(s.ui->Nodes().data());
    }
    state.counters["elements"] = static_cast<double>(s.ui->Nodes().size());
}
BENCHMARK(BM_UiLayout1000);

void BM_UiHitTest1000(benchmark::State& state) {
    Scene s;
    float x = 0.0f;
    for (auto _ : state) {
        x = x > 1900.0f ? 3.0f : x + 37.0f;
        benchmark::DoNotOptimize(s.ui->Raycast({x, 540.0f}));
    }
}
BENCHMARK(BM_UiHitTest1000);

void BM_UiFrameWithClick1000(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        s.ui->PointerDown({100, 540});
        s.ui->PointerUp({100, 540});
        s.world->Step(1.0f / 60.0f);
    }
}
BENCHMARK(BM_UiFrameWithClick1000);

}  // namespace
