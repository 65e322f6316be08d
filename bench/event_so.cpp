// Cost of raising a channel asset with 10 component listeners: the payload-free
// channel (backwards, with a liveness test per listener) and a typed one.
#include "core/events/event_so.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/world.h"

namespace {

using EventSystems::EventSO;

// Raises one channel with and without an int while component listeners in a live world count the
// calls. The fixture subscribes every component twice, once per signature, so both benchmarks run
// against the same set of subscriptions. The counters are summed after the loop, which keeps their
// results in use.
struct Counter : engine::Component {
    long total = 0;
    void Ping() { ++total; }
    void Add(int v) { total += v; }
};

struct Fixture {
    explicit Fixture(int listeners) {
        world.CreateEmptyScene("Bench");
        for (int i = 0; i < listeners; ++i) {
            auto* c = world.CreateEntity("Listener")->AddComponent<Counter>();
            counters.push_back(c);
            channel->Subscribe(c, &Counter::Ping);
            channel->Subscribe(c, &Counter::Add);
        }
    }
    long Total() const {
        long t = 0;
        for (auto* c : counters) t += c->total;
        return t;
    }
    // Declared first so that it is destroyed last: the channel and the pointer list go before the
    // components they refer to.
    engine::World world;
    std::shared_ptr<EventSO> channel = std::make_shared<EventSO>();
    std::vector<Counter*> counters;
};

void BM_ChannelRaisePayloadFree(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) f.channel->Invoke();
    benchmark::DoNotOptimize(f.Total());
    // Counts listener calls, not raises: 1000 raises to 10 listeners report 10,000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ChannelRaisePayloadFree)->Arg(10);

void BM_ChannelRaiseTyped(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) f.channel->Invoke(1);
    benchmark::DoNotOptimize(f.Total());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ChannelRaiseTyped)->Arg(10);

}  // namespace
