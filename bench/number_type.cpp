// Formatting cost per number: each run formats one million values spread over
// the whole range of the form, and reports the time per call.

#include "core/tools/number_type.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Times five number formatters on random inputs built before the clock starts. Each benchmark
// fills a function-local static through Spread, so repeated calls reuse the same values, then
// passes it to Run, which formats the whole set in each iteration.
constexpr int kCount = 1'000'000;

// Magnitudes spread evenly over the orders of magnitude, half of them negative.
template <class T>
std::vector<T> Spread(double maxExponent) {
    // The fixed seed gives each benchmark a repeatable input sequence.
    std::mt19937_64 rng(12345);
    std::uniform_real_distribution<double> exponent(0.0, maxExponent);
    std::vector<T> values(kCount);
    for (int i = 0; i < kCount; ++i) {
        double v = std::pow(10.0, exponent(rng));
        // Odd indices turn negative. Exponents start at 0, so magnitudes are at least 1 and zero
        // never occurs.
        values[i] = static_cast<T>(i % 2 ? -v : v);
    }
    return values;
}

template <class T, class F>
void Run(benchmark::State& state, const std::vector<T>& values, F format) {
    for (auto _ : state) {
        // DoNotOptimize keeps the compiler from dropping a call whose result is unused.
        for (T v : values) benchmark::DoNotOptimize(format(v));
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    // An inverted rate is seconds divided by calls: 0.05 s for one million calls gives 5e-8, or 50
    // ns.
    state.counters["ns_per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Format(benchmark::State& state) {
    // 10^9.3 is about 1.995 billion, just under the 32-bit int limit of 2,147,483,647, so the cast
    // cannot overflow.
    static const auto values = Spread<int>(9.3);
    Run(state, values, Tools::NumberType::Format);
}
void BM_FormatLong(benchmark::State& state) {
    // 10^18.9 is about 7.9e18, below the int64 limit of about 9.22e18.
    static const auto values = Spread<std::int64_t>(18.9);
    Run(state, values, Tools::NumberType::FormatLong);
}
void BM_FormatFloatEnsureDecimal(benchmark::State& state) {
    static const auto values = Spread<float>(20.0);
    Run(state, values, Tools::NumberType::FormatFloatEnsureDecimal);
}
void BM_FormatFloat2(benchmark::State& state) {
    static const auto values = Spread<float>(3.0);
    Run(state, values, Tools::NumberType::FormatFloat2);
}
void BM_FormatTime(benchmark::State& state) {
    static const auto values = Spread<std::int64_t>(6.0);
    Run(state, values, Tools::NumberType::FormatTime);
}

}  // namespace

BENCHMARK(BM_Format)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatLong)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatFloatEnsureDecimal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatFloat2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatTime)->Unit(benchmark::kMillisecond);
