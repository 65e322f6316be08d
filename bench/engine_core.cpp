// Headless frame cost of the engine core: a scene of 1,000 objects with three
// components each, and one routine wait/resume round.

#include <benchmark/benchmark.h>

#include "engine/log.h"
#include "engine/world.h"

namespace {

// Times whole world steps, first over many small components and then over suspended coroutines.
// The components do a little work in the update, late update and fixed update hooks, so the first
// benchmark covers all three kinds of call. Each benchmark builds its own world before its loop,
// and only the Step calls inside the loop are timed.
struct Spin : engine::Component {
    float angle = 0.0f;
    void OnUpdate() override {
        angle += engine::Time().deltaTime * 90.0f;
        GetTransform().SetLocalEulerAngles({0.0f, angle, 0.0f});
    }
};
struct Counter : engine::Component {
    long frames = 0;
    void OnUpdate() override { ++frames; }
    void OnLateUpdate() override { frames += 0; }
};
struct Physicsy : engine::Component {
    glm::vec3 velocity{0.0f, 1.0f, 0.0f};
    void OnFixedUpdate() override {
        GetTransform().SetLocalPosition(GetTransform().LocalPosition() + velocity * engine::Time().deltaTime);
    }
};

void BM_HeadlessFrame1000Objects(benchmark::State& state) {
    engine::SetStderrLevel(engine::LogLevel::Error);
    engine::World world;
    for (int i = 0; i < 1000; ++i) {
        engine::Entity* e = world.CreateEntity("Object" + std::to_string(i));
        e->AddComponent<Spin>();
        e->AddComponent<Counter>();
        e->AddComponent<Physicsy>();
    }
    // One step runs before timing starts, which keeps first-frame work out of the measured loop.
    world.Step(1.0f / 60.0f);
    for (auto _ : state) world.Step(1.0f / 60.0f);
    // Items are components stepped: 1000 objects with 3 components each give 3000 per frame, so 10
    // iterations report 30,000.
    state.SetItemsProcessed(state.iterations() * 3000);
}
BENCHMARK(BM_HeadlessFrame1000Objects);

struct Waiter : engine::Component {
    long resumed = 0;
    engine::Routine Loop() {
        for (;;) {
            co_await engine::NextFrame();
            ++resumed;
        }
    }
};

void BM_RoutineWaitResume(benchmark::State& state) {
    engine::SetStderrLevel(engine::LogLevel::Error);
    engine::World world;
    const int routines = static_cast<int>(state.range(0));
    auto* w = world.CreateEntity("Waiter")->AddComponent<Waiter>();
    // The routines all belong to one component, and none of them finishes by itself, so the number
    // waiting stays the same from step to step.
    for (int i = 0; i < routines; ++i) w->StartRoutine(w->Loop());
    for (auto _ : state) world.Step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * routines);
}
BENCHMARK(BM_RoutineWaitResume)->Arg(1)->Arg(1000);

}  // namespace
