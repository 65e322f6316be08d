// One minute of Jump play at 60 fps, headless: 3,600 fixed frames of the real
// "Jump" scene with a scripted player that runs a circle under the coin cubes
// of the first stage and jumps about every 0.7 s. Reports the mean and the 99th
// percentile of one frame's game logic plus physics (no drawing) as counters,
// in milliseconds, and the jumps and coins of the minute.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "bench/frame_stats.h"
#include "bench/idle_copies.h"
#include "bench/jump_bot.h"
#include "engine/entity.h"
#include "engine/input.h"
#include "engine/physics/free_look_camera.h"
#include "engine/world.h"
#include "games/jump/jump_actions.h"
#include "shell/items/inventory.h"

namespace {

constexpr int kFrames = 3600;
constexpr float kFrame = 1.0f / 60.0f;

// The circle bot, counting its jumps.
class Bot : public benchplay::JumpCircleBot {
  public:
    explicit Bot(engine::World& w) : JumpCircleBot(w) {
        if (player_) jump_ = player_->GetComponentInChildren<Jumps::AnimalJump>();
        if (jump_) jump_->OnJump.Add(events::ListenerId::Keyed(this, &jumps), [this] { ++jumps; });
    }
    bool Ready() const { return JumpCircleBot::Ready() && jump_; }
    Jumps::AnimalJump* Jump() const { return jump_; }
    Items::Inventory* Inventory() const { return player_->GetComponent<Items::Inventory>(); }
    int jumps = 0;

  private:
    Jumps::AnimalJump* jump_ = nullptr;
};

void PlayMinute(benchmark::State& state, int copies) {
    std::size_t idle = 0;
    int jumps = 0;
    std::int64_t coins = 0;
    benchplay::Minute<Bot> minute;
    minute.scene = "Jump";
    minute.missing = "the Jump scene lacks its player, camera or jump";
    minute.frames = kFrames;
    minute.prepare = [&](engine::World& w) {
        idle = bench::AddIdleCopies(w, {"Staircase", "Landing0", "Landing1"}, copies);
        w.Step(kFrame);
    };
    minute.tally = [&](Bot& bot) {
        jumps += bot.jumps;
        coins += bot.Inventory()->GetTotalQuantity(1);
    };
    benchplay::PlayMinutes(state, minute);
    const double runs = benchplay::Runs(state);
    if (copies > 1) state.counters["idle_objects"] = static_cast<double>(idle);
    state.counters["jumps_per_minute"] = static_cast<double>(jumps) / runs;
    state.counters["coins_per_minute"] = static_cast<double>(coins) / runs;
}

void JumpPlayMinute(benchmark::State& state) { PlayMinute(state, 1); }
BENCHMARK(JumpPlayMinute)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same minute with the still course copied: 1x, 4x and 16x its objects.
// The frame should grow by well under 0.1 us per idle object.
void JumpPlayMinuteIdleCopies(benchmark::State& state) { PlayMinute(state, static_cast<int>(state.range(0))); }
BENCHMARK(JumpPlayMinuteIdleCopies)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
