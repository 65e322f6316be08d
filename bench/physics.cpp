// Physics step plus character update: one character among 200 static
// colliders, and twenty characters.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/entity.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/world.h"

namespace {

// Measures a fixed 0.02 s world step while scripted input drives character rigs across a flat
// floor. Run lays the floor and boxes first, then adds the characters, sets the input and takes
// one untimed step before the measured loop. The two benchmarks differ only in their box and
// character counts.
void Scenery(engine::World& w, int boxes) {
    engine::Entity* floor = w.CreateEntity("Floor");
    floor->SetLayer(w.LayerFromName("Ground"));
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    auto* b = floor->AddComponent<engine::BoxCollider>();
    b->size = {200, 1, 200};
    b->Rebuild();
    for (int i = 0; i < boxes; ++i) {
        engine::Entity* e = w.CreateEntity("Box" + std::to_string(i));
        e->SetLayer(w.LayerFromName("Ground"));
        // Twenty boxes to a row, 6 units apart: box 25 lands at x = 5 * 6 - 60 = -30, z = 1 * 6 -
        // 30 = -24. Height 0.5 rests a unit cube on the floor's top at y = 0.
        e->GetTransform().SetPosition({static_cast<float>(i % 20) * 6 - 60, 0.5f, static_cast<float>(i / 20) * 6 - 30});
        auto* c = e->AddComponent<engine::BoxCollider>();
        c->size = {1, 1, 1};
        c->Rebuild();
    }
}

void AddCharacters(engine::World& w, int count) {
    for (int i = 0; i < count; ++i) {
        engine::Entity* rig = w.Instantiate(engine::TemplateRef{"templates/character.json"});
        // Characters start 3 units apart in a line at z = -40, 10 units short of the first box
        // row.
        rig->FindChild("Player")->GetTransform().SetPosition({static_cast<float>(i) * 3 - 30, 0.05f, -40});
    }
}

// One frame of 1/50 s: one physics step with the rig's probes and sources, then its frame update.
void Run(benchmark::State& state, int boxes, int characters) {
    engine::SetStderrLevel(engine::LogLevel::Error);
    engine::World w;
    w.CreateEmptyScene("Bench");
    Scenery(w, boxes);
    AddCharacters(w, characters);
    engine::ScriptedInput input;
    input.SetAxis("Vertical", 1.0f);
    input.SetAxis("Horizontal", 0.3f);
    w.Step(0.02f);
    int frames = 0;
    for (auto _ : state) {
        w.Step(0.02f);
        if (++frames % 400 == 0) {  // walk back and forth, staying on the floor
            // Frame 400 switches to -1 and frame 800 back to 1, so each leg lasts 400 * 0.02 = 8
            // simulated seconds. The sideways input stays at 0.3.
            input.SetAxis("Vertical", frames % 800 == 0 ? 1.0f : -1.0f);
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_OneCharacter200Statics(benchmark::State& state) { Run(state, 200, 1); }
void BM_TwentyCharacters(benchmark::State& state) { Run(state, 0, 20); }

BENCHMARK(BM_OneCharacter200Statics)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TwentyCharacters)->Unit(benchmark::kMicrosecond);

}  // namespace
