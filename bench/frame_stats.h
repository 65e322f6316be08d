#pragma once
// What the one-minute play benchmarks share: a private data folder and the
// frame-time counters.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <numeric>
#include <vector>

#include "core/save/save_system.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"

namespace benchplay {

// A temporary data folder (preferences, saves, no shared copy) for the run;
// NewGame() empties it so the next minute starts from a new game.
class PlayFolder {
  public:
    explicit PlayFolder(const std::string& name) {
        std::string tmpl = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
        root_ = mkdtemp(tmpl.data());
        engine::SetDataDirOverride(root_ / "data");
        engine::Preferences::SetDefaultPath(root_ / "data" / "prefs.sqlite");
        LoadSaveSystem::SaveSystem::SetSharedCopyAllowed(false);
    }
    ~PlayFolder() {
        LoadSaveSystem::SaveSystem::Flush();
        engine::Preferences::SetDefaultPath({});
        LoadSaveSystem::SaveSystem::SetSharedCopyAllowed(std::nullopt);
        engine::SetDataDirOverride({});
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    PlayFolder(const PlayFolder&) = delete;
    PlayFolder& operator=(const PlayFolder&) = delete;

    // Forgets every save: the files and the open preferences store, so the next
    // scene load starts a new game.
    void NewGame() {
        LoadSaveSystem::SaveSystem::Flush();
        engine::Preferences::SetDefaultPath({});
        std::error_code ec;
        std::filesystem::remove_all(root_ / "data", ec);
        engine::Preferences::SetDefaultPath(root_ / "data" / "prefs.sqlite");
    }

  private:
    std::filesystem::path root_;
};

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
