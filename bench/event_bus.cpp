// Cost of raising a bus event against calling one std::function directly.
#include "core/events/event_bus.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace {

using EventSystems::EventBus;
using EventSystems::EventModule;
using EventSystems::StringId;

// Compares a plain std::function call with raises through a local EventModule and through the
// static EventBus, by id and by name. Listeners are registered before the loop, so only the raise
// or the id lookup is timed. The bus outlives each benchmark, so those that use it clear it first,
// while the module ones start with a fresh local module.
struct Counter {
    long total = 0;
    void Add(int v) { total += v; }
    void Ping() { ++total; }
};

void BM_DirectFunction(benchmark::State& state) {
    Counter counter;
    std::function<void(int)> fn = [&counter](int v) { counter.Add(v); };
    // Hides the function object from the optimiser, which could otherwise inline the lambda and
    // leave no indirect call to measure.
    benchmark::DoNotOptimize(fn);
    for (auto _ : state) fn(1);
    benchmark::DoNotOptimize(counter.total);
}
BENCHMARK(BM_DirectFunction);

void BM_ModuleRaiseById(benchmark::State& state) {
    EventModule module;
    Counter counter;
    // Other events in the table, as in a scene that uses the bus.
    for (int i = 0; i < 32; ++i) module.AddEventListener(1000 + i, &counter, &Counter::Ping);
    module.AddEventListener(7, &counter, &Counter::Add);
    for (auto _ : state) module.EventTrigger(7, 1);
    benchmark::DoNotOptimize(counter.total);
}
BENCHMARK(BM_ModuleRaiseById);

void BM_ModuleRaiseByIdListeners(benchmark::State& state) {
    EventModule module;
    std::vector<Counter> counters(state.range(0));
    // The vector already has its full size when the addresses are taken; growing it afterwards
    // could leave the module with dangling pointers.
    for (Counter& c : counters) module.AddEventListener(7, &c, &Counter::Add);
    for (auto _ : state) module.EventTrigger(7, 1);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ModuleRaiseByIdListeners)->Arg(1)->Arg(8)->Arg(64);

void BM_BusRaiseByIdNoPayload(benchmark::State& state) {
    EventBus::Clear();
    Counter counter;
    const int id = StringId::Instance().GetId("Bench.Ping");
    EventBus::AddEventListener(id, &counter, &Counter::Ping);
    for (auto _ : state) EventBus::EventTrigger(id);
    benchmark::DoNotOptimize(counter.total);
    // The listener points at the local counter, so it has to leave the static bus before this
    // function returns.
    EventBus::Clear();
}
BENCHMARK(BM_BusRaiseByIdNoPayload);

void BM_BusRaiseByName(benchmark::State& state) {
    EventBus::Clear();
    Counter counter;
    EventBus::AddEventListener("Bench.ScoreChanged", &counter, &Counter::Add);
    for (auto _ : state) EventBus::EventTrigger("Bench.ScoreChanged", 1);
    benchmark::DoNotOptimize(counter.total);
    EventBus::Clear();
}
BENCHMARK(BM_BusRaiseByName);

void BM_BusRaiseUnheardName(benchmark::State& state) {
    EventBus::Clear();
    for (auto _ : state) EventBus::EventTrigger("Bench.Nobody", 1);
}
BENCHMARK(BM_BusRaiseUnheardName);

void BM_StringIdKnownName(benchmark::State& state) {
    const std::string name = "Bench.SomeLongerEventName";
    // Looks the name up once before timing, so the loop measures finding a known id and not adding
    // a new one.
    StringId::Instance().GetId(name);
    for (auto _ : state) benchmark::DoNotOptimize(StringId::Instance().GetId(name));
}
BENCHMARK(BM_StringIdKnownName);

}  // namespace
