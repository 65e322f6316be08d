#pragma once
// What the one-minute play benchmarks share: a private data folder, the
// frame-time counters, the loop that plays minutes of a scene with a bot, and
// the bot's base (the player, the camera rig and the stick).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <numeric>
#include <vector>

#include "core/save/save_system.h"
#include "engine/input.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/physics/free_look_camera.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/world.h"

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

// The base of a bot: the player (tagged "Player") of the loaded world and
// the scripted input it plays with.
class PlayerBot {
  protected:
    explicit PlayerBot(engine::World& w) : player_(w.FindWithTag("Player")) {}

    engine::ScriptedInput input_;
    engine::Entity* player_ = nullptr;
};

// A bot that walks the character with the stick in the world's frame (the
// stick is camera-relative: it keeps the camera rig facing +Z).
class StickBot : public PlayerBot {
  protected:
    explicit StickBot(engine::World& w) : PlayerBot(w), rig_(w.FindObjectOfType<engine::FreeLookCamera>()) {}

    bool HasPlayer() const { return player_ && rig_; }
    glm::vec3 Feet() const { return player_->GetTransform().Position(); }
    // The stick from `from` toward `target` on the ground, each axis clamped
    // to [-1, 1]; let go within `stopWithin` of it.
    void SteerFrom(glm::vec3 from, glm::vec3 target, float stopWithin = 0.0f) {
        rig_->xAxisValue = 0.0f;
        const glm::vec2 d(target.x - from.x, target.z - from.z);
        const bool walk = glm::length(d) > stopWithin;
        input_.SetAxis("Horizontal", walk ? std::clamp(d.x, -1.0f, 1.0f) : 0.0f);
        input_.SetAxis("Vertical", walk ? std::clamp(d.y, -1.0f, 1.0f) : 0.0f);
    }

    engine::FreeLookCamera* rig_ = nullptr;
};

// One play benchmark: the scene, and what the game adds around the common loop.
// `Bot` is built on the loaded world and offers `bool Ready()` and
// `void Frame(int i)` (its input for frame i, set before the frame; not timed).
template <class Bot>
struct Minute {
    const char* scene = "";
    const char* missing = "";  // the error when the bot isn't ready
    int frames = 3600;         // one minute at 60 fps
    std::function<void()> beforeLoad;             // e.g. a stored game to start from
    std::function<void(engine::World&)> prepare;  // after the first frame, before the bot
    std::function<void(Bot&, int frame)> afterStep;  // after each timed frame (counting)
    std::function<void(Bot&)> tally;              // once the minute is over
};

// Plays one minute per iteration, each a new game in a new world: the bot's
// input, then one timed fixed frame of game logic plus physics (no drawing).
// Reports the frame counters; what the game counts goes through its hooks.
template <class Bot>
void PlayMinutes(benchmark::State& state, const Minute<Bot>& minute) {
    constexpr float kStep = 1.0f / 60.0f;
    engine::SetStderrLevel(engine::LogLevel::Error);
    std::string name = "bench-";
    for (const char* c = minute.scene; *c; ++c) name += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    PlayFolder folder(name);

    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(minute.frames) * 3);
    for (auto _ : state) {
        state.PauseTiming();
        engine::Input::ClearAll();
        if (minute.beforeLoad) minute.beforeLoad();
        auto w = std::make_unique<engine::World>();
        if (!w->LoadScene(minute.scene)) {
            state.SkipWithError((std::string("no ") + minute.scene + " scene").c_str());
            break;
        }
        w->Step(kStep);
        if (minute.prepare) minute.prepare(*w);
        Bot bot(*w);
        if (!bot.Ready()) {
            state.SkipWithError(minute.missing);
            break;
        }
        state.ResumeTiming();
        for (int i = 0; i < minute.frames; ++i) {
            bot.Frame(i);
            const auto t0 = std::chrono::steady_clock::now();
            w->Step(kStep);
            const auto t1 = std::chrono::steady_clock::now();
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            if (minute.afterStep) minute.afterStep(bot, i);
        }
        state.PauseTiming();
        if (minute.tally) minute.tally(bot);
        w.reset();
        engine::Input::ClearAll();
        folder.NewGame();  // every minute starts from a new game
        state.ResumeTiming();
    }
    ReportFrameTimes(state, ms);
    state.SetItemsProcessed(static_cast<std::int64_t>(ms.size()));
}

}  // namespace benchplay
