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
#include "engine/entity.h"
#include "engine/input.h"
#include "engine/physics/free_look_camera.h"
#include "engine/world.h"
#include "games/jump/jump_actions.h"
#include "shell/items/inventory.h"

namespace {

constexpr int kFrames = 3600;
constexpr float kFrame = 1.0f / 60.0f;

// The player's side of the minute: steer toward a point running round a circle, tap jump.
class Bot {
  public:
    explicit Bot(engine::World& w) {
        player_ = w.FindWithTag("Player");
        rig_ = w.FindObjectOfType<engine::FreeLookCamera>();
        if (player_) jump_ = player_->GetComponentInChildren<Jumps::AnimalJump>();
        if (jump_) jump_->OnJump.Add(events::ListenerId::Keyed(this, &jumps), [this] { ++jumps; });
    }
    bool Ready() const { return player_ && rig_ && jump_; }
    Jumps::AnimalJump* Jump() const { return jump_; }
    Items::Inventory* Inventory() const { return player_->GetComponent<Items::Inventory>(); }
    int jumps = 0;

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
