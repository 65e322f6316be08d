// One minute of Jump play at 60 fps, headless: 3,600 fixed frames of the real
// "Jump" scene with a scripted player that runs a circle under the coin cubes
// of the first stage and jumps about every 0.7 s. Reports the mean and the 99th
// percentile of one frame's game logic plus physics (no drawing) as counters,
// in milliseconds, and the jumps and coins of the minute.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "bench/frame_stats.h"
#include "bench/idle_copies.h"
#include "core/save/save_system.h"
#include "engine/entity.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics/free_look_camera.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/world.h"
#include "games/jump/jump_actions.h"
#include "shell/items/inventory.h"

namespace {

namespace fs = std::filesystem;
constexpr int kFrames = 3600;
constexpr float kFrame = 1.0f / 60.0f;

// The player's side of the minute: steer toward a point running round a circle, tap jump.
class Bot {
  public:
    explicit Bot(engine::World& w) {
        player_ = w.FindWithTag("Player");
        rig_ = w.FindObjectOfType<engine::FreeLookCamera>();
        if (player_) jump_ = player_->GetComponentInChildren<Jumps::AnimalJump>();
    }
    bool Ready() const { return player_ && rig_ && jump_; }
    Jumps::AnimalJump* Jump() const { return jump_; }
    Items::Inventory* Inventory() const { return player_->GetComponent<Items::Inventory>(); }

    void Frame(int i) {
        const float t = static_cast<float>(i) * kFrame;
        const glm::vec3 p = player_->GetTransform().Position();
        const glm::vec3 target(2.5f * std::sin(t * 0.8f), 0.0f, 5.0f + 2.5f * std::cos(t * 0.8f));
        rig_->xAxisValue = 0.0f;  // steer in the world's frame
        input_.SetAxis("Horizontal", std::clamp(target.x - p.x, -1.0f, 1.0f));
        input_.SetAxis("Vertical", std::clamp(target.z - p.z, -1.0f, 1.0f));
        if (i % 42 == 0)
            input_.Press("Jump");
        else
            input_.Release("Jump");
    }

  private:
    engine::ScriptedInput input_;
    engine::Entity* player_ = nullptr;
    engine::FreeLookCamera* rig_ = nullptr;
    Jumps::AnimalJump* jump_ = nullptr;
};

void PlayMinute(benchmark::State& state, int copies) {
    engine::SetStderrLevel(engine::LogLevel::Error);
    benchplay::PlayFolder folder("bench-jump");

    std::vector<double> ms;
    std::size_t idle = 0;
    ms.reserve(static_cast<std::size_t>(kFrames) * 3);
    int jumps = 0;
    std::int64_t coins = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Input::ClearAll();
        auto w = std::make_unique<engine::World>();
        if (!w->LoadScene("Jump")) {
            state.SkipWithError("no Jump scene");
            break;
        }
        w->Step(kFrame);
        idle = bench::AddIdleCopies(*w, {"Staircase", "Landing0", "Landing1"}, copies);
        w->Step(kFrame);
        Bot bot(*w);
        if (!bot.Ready()) {
            state.SkipWithError("the Jump scene lacks its player, camera or jump");
            break;
        }
        bot.Jump()->OnJump.Add(events::ListenerId::Keyed(&jumps, &jumps), [&jumps] { ++jumps; });
        state.ResumeTiming();
        for (int i = 0; i < kFrames; ++i) {
            bot.Frame(i);
            const auto t0 = std::chrono::steady_clock::now();
            w->Step(kFrame);
            const auto t1 = std::chrono::steady_clock::now();
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        state.PauseTiming();
        coins += bot.Inventory()->GetTotalQuantity(1);
        w.reset();
        engine::Input::ClearAll();
        // Every minute starts from a new game.
        folder.NewGame();
        state.ResumeTiming();
    }
    if (!ms.empty()) {
        benchplay::ReportFrameTimes(state, ms);
        const double runs = benchplay::Runs(state);
        if (copies > 1) state.counters["idle_objects"] = static_cast<double>(idle);
        state.counters["jumps_per_minute"] = static_cast<double>(jumps) / runs;
        state.counters["coins_per_minute"] = static_cast<double>(coins) / runs;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(ms.size()));

}

void JumpPlayMinute(benchmark::State& state) { PlayMinute(state, 1); }
BENCHMARK(JumpPlayMinute)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same minute with the still course copied: 1x, 4x and 16x its objects.
// The frame should grow by well under 0.1 us per idle object.
void JumpPlayMinuteIdleCopies(benchmark::State& state) { PlayMinute(state, static_cast<int>(state.range(0))); }
BENCHMARK(JumpPlayMinuteIdleCopies)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
