// A rendered frame of a scene with 500 lit objects and 100 UI elements at
// 1280 x 720, in whatever GL the machine has (Mesa llvmpipe in software where
// there is no GPU; with no display the offscreen video driver is used). Frames
// are timed up to glFinish, so the GPU (or rasteriser threads) work is
// counted. The goal is 60 frames a second or more on 8 cores.
//
// Counters: fps; cpuMsPerFrame, the process's CPU time per frame over all
// threads (the rasteriser's whole work: steadier than the wall time on a
// busy machine); drawCalls, objects (mesh renderers drawn), triangles.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/frame_stats.h"

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/platform/desktop.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/particles.h"
#include "engine/render/post_effect.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace {

// One window per run, closed before the function returns (not at static
// destruction, after SDL has shut down).
bool OpenWindow(engine::Window& window) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.vsync = false;
    o.hidden = true;
    o.resizable = false;
    return window.Open(o);
}

double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

// A HUD of `elements` UI elements: panels in rows along the top and bottom,
// every other one with a label.
void BuildHud(engine::World& world, int elements) {
    engine::Entity* canvas = world.CreateEntity("HUD");
    canvas->AddComponent<engine::ui::Canvas>();
    const int perRow = 10;
    for (int i = 0; i < elements; ++i) {
        const int slot = i / 2, row = slot / perRow, col = slot % perRow;
        engine::Entity* e = world.CreateEntity("Element", canvas);
        auto* rect = e->AddComponent<engine::ui::RectTransform>();
        const bool top = row % 2 == 0;
        rect->anchorMin = rect->anchorMax = {0.5f, top ? 1.0f : 0.0f};
        rect->sizeDelta = {170.0f, 70.0f};
        rect->anchoredPosition = {(static_cast<float>(col) - 4.5f) * 185.0f,
                                  (top ? -60.0f : 60.0f) + (top ? -85.0f : 85.0f) * static_cast<float>(row / 2)};
        if (i % 2 == 0) {
            auto* image = e->AddComponent<engine::ui::Image>();
            image->color = {0.12f, 0.16f, 0.32f, 0.85f};
        } else {
            auto* text = e->AddComponent<engine::ui::Text>();
            text->text = "Coins " + std::to_string(1000 + i * 37);
            text->fontSize = 30.0f;
            text->alignment = engine::ui::TextAnchor::MiddleCenter;
        }
    }
}

void BuildScene(engine::World& world, int objects) {
    world.CreateEmptyScene("Bench");
    auto* cam = world.CreateEntity("Main Camera");
    cam->SetTag("MainCamera");
    cam->GetTransform().SetPosition({0, 14, -26});
    cam->GetTransform().SetEulerAngles({28, 0, 0});
    cam->AddComponent<engine::Camera>();
    cam->AddComponent<engine::Bloom>();
    world.CreateEntity("Sun")->AddComponent<engine::Light>()->GetTransform().SetEulerAngles({50, -30, 0});
    world.CreateEntity("Environment")->AddComponent<engine::Environment>();

    auto* ground = world.CreateEntity("Ground");
    ground->GetTransform().SetLocalScale({4, 1, 4});
    ground->AddComponent<engine::MeshFilter>()->primitive = "Plane";
    ground->AddComponent<engine::MeshRenderer>();

    const char* shapes[] = {"Box", "Sphere", "Capsule", "Cylinder"};
    const int columns = 25;
    for (int i = 0; i < objects; ++i) {
        auto* e = world.CreateEntity("Object");
        int col = i % columns, row = i / columns;
        e->GetTransform().SetPosition({(col - columns / 2) * 1.4f, 0.6f, row * 1.4f - 6.0f});
        e->GetTransform().SetEulerAngles({0, float(i * 17 % 360), 0});
        e->GetTransform().SetLocalScale(glm::vec3(0.8f));
        e->AddComponent<engine::MeshFilter>()->primitive = shapes[i % 4];
        auto* r = e->AddComponent<engine::MeshRenderer>();
        auto m = std::make_shared<engine::Material>();
        m->color = {0.3f + 0.7f * float(i % 7) / 6.0f, 0.3f + 0.7f * float(i % 5) / 4.0f, 0.3f + 0.7f * float(i % 3) / 2.0f,
                    1.0f};
        r->SetMaterial(m);
    }
}

void BM_RenderFrame(benchmark::State& state) {
    engine::Window window;
    if (!OpenWindow(window)) {
        state.SkipWithError("no GL context");
        return;
    }
    const bool bloom = state.range(2) != 0;
    engine::Settings::Override("bloom", bloom ? "true" : "false");
    {
        engine::World world;
        auto* render = world.AddSystem(std::make_unique<engine::RenderSystem>());
        engine::ui::UiSystem& ui = engine::ui::UiSystem::For(world);
        render->AddOverlay([&ui](int width, int height) { ui.Draw(width, height); });
        BuildScene(world, static_cast<int>(state.range(0)));
        BuildHud(world, static_cast<int>(state.range(1)));
        for (int i = 0; i < 3; ++i) world.Step(1.0f / 60.0f);  // uploads and shader builds
        glFinish();
        const double cpuStart = ProcessCpuSeconds();
        for (auto _ : state) {
            world.Step(1.0f / 60.0f);
            glFinish();
            window.Swap();
        }
        state.counters["cpuMsPerFrame"] =
            (ProcessCpuSeconds() - cpuStart) * 1000.0 / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
        state.counters["triangles"] = static_cast<double>(render->Stats().triangles);
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["drawCalls"] = render->Stats().drawCalls;
        state.counters["objects"] = render->Stats().objects;
    }
    engine::Settings::ClearOverrides();
    window.Close();
}

BENCHMARK(BM_RenderFrame)
    ->Args({500, 100, 0})
    ->Args({500, 100, 1})
    ->ArgNames({"objects", "ui", "bloom"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A frame of each real scene at 1280 x 720, the way the game draws it (the
// world setups of the desktop run attach the UI overlay): every scene of the
// build list, then the developer scene with the glow effect, also with the
// glow turned off so the two can be compared. The scene runs 30 frames first
// (loads, uploads, shader builds, opening animations); saves go to a folder
// of the run's own. Same counters as above, and rasterThreads (the software
// rasteriser's threads, 0 where the driver is not llvmpipe or was left to
// choose).
struct SceneCase {
    std::string scene;
    bool bloom = true;
};

void BM_SceneFrame(benchmark::State& state, const SceneCase& c) {
    engine::SetStderrLevel(engine::LogLevel::Error);
    engine::Window window;
    if (!OpenWindow(window)) {
        state.SkipWithError("no GL context");
        return;
    }
    engine::Settings::Override("bloom", c.bloom ? "true" : "false");
    {
        benchplay::PlayFolder folder("bench-render");
        engine::World world;
        auto* render = world.AddSystem(std::make_unique<engine::RenderSystem>());
        engine::RunWorldSetups(world);
        if (!world.LoadScene(c.scene)) {
            state.SkipWithError("no such scene");
        } else {
            for (int i = 0; i < 30; ++i) world.Step(1.0f / 60.0f);
            glFinish();
            const double cpuStart = ProcessCpuSeconds();
            for (auto _ : state) {
                world.Step(1.0f / 60.0f);
                glFinish();
                window.Swap();
            }
            state.counters["cpuMsPerFrame"] = (ProcessCpuSeconds() - cpuStart) * 1000.0 /
                                              static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
            state.counters["fps"] =
                benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
            state.counters["drawCalls"] = render->Stats().drawCalls;
            state.counters["objects"] = render->Stats().objects;
            const char* threads = std::getenv("LP_NUM_THREADS");
            state.counters["rasterThreads"] = threads ? std::atoi(threads) : 0;
        }
    }
    engine::Settings::ClearOverrides();
    window.Close();
}

// The scenes, read from the build list when the program starts.
std::vector<SceneCase> SceneCases() {
    std::vector<SceneCase> cases;
    {
        engine::SetStderrLevel(engine::LogLevel::Error);
        engine::World world;
        for (const std::string& name : world.BuildList()) cases.push_back({name, true});
    }
    cases.push_back({"Showcase", true});
    cases.push_back({"Showcase", false});
    return cases;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    for (const SceneCase& c : SceneCases())
        benchmark::RegisterBenchmark(("BM_SceneFrame/" + c.scene + (c.bloom ? "" : "/bloom:0")).c_str(), BM_SceneFrame, c)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
