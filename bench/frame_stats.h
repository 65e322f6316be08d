#pragma once
// Frame-time counters shared by the one-minute play benchmarks.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

namespace benchplay {

// Sets frame_mean_ms, frame_p99_ms and frame_max_ms from the frame times in
// milliseconds; nothing when there are none.
inline void ReportFrameTimes(benchmark::State& state, const std::vector<double>& ms) {
    if (ms.empty()) return;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t k = std::min(sorted.size() - 1, static_cast<std::size_t>(sorted.size() * 0.99));
    state.counters["frame_mean_ms"] = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
    state.counters["frame_p99_ms"] = sorted[k];
    state.counters["frame_max_ms"] = sorted.back();
}

// The number of runs (iterations) to divide per-run totals by, at least 1.
inline double Runs(const benchmark::State& state) {
    return static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
}

}  // namespace benchplay
