// Reading an attribute folds all its modifiers anew: the cost of one read with
// 20 modifiers in 4 groups, and of one add/remove pair (each raises the event
// with a fresh fold).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/attributes/attribute_value.h"

namespace {

enum class Kind { Speed };
enum class Stage { Base = 0, Pet = 1, Respawn = 2, Tail = 3 };

using Modifier = Attributes::AttributeModifier<Kind, Stage>;

class Speed : public Attributes::AttributeValue<Kind, Stage> {
  public:
    Kind attributeName() const override { return Kind::Speed; }
};

std::shared_ptr<Speed> MakeSpeed() {
    auto speed = std::make_shared<Speed>();
    for (int i = 0; i < 20; ++i) {
        speed->AddBuff(std::make_shared<Modifier>("m", Kind::Speed, static_cast<Stage>(i % 4), 1.0f + i,
                                                  0.01f * i, 0.5f * i));
    }
    return speed;
}

void BM_AttributeValue20Modifiers4Groups(benchmark::State& state) {
    auto speed = MakeSpeed();
    for (auto _ : state) benchmark::DoNotOptimize(speed->Value());
}

void BM_AttributeAddRemove(benchmark::State& state) {
    auto speed = MakeSpeed();
    float last = 0.0f;
    speed->onValueChanged.Add(events::ListenerId::Keyed(&last, nullptr), [&](float v) { last = v; });
    auto extra = std::make_shared<Modifier>("extra", Kind::Speed, Stage::Pet, 2.0f, 0.1f, 1.0f);
    for (auto _ : state) {
        speed->AddBuff(extra);
        speed->RemoveBuff(extra);
        benchmark::DoNotOptimize(last);
    }
}

}  // namespace

BENCHMARK(BM_AttributeValue20Modifiers4Groups);
BENCHMARK(BM_AttributeAddRemove);
