// One minute of Strong play at 60 fps, headless: 3,600 fixed frames of the
// real "Strong" scene with a scripted player that lifts in the gym for 30 s,
// walks to the first lane, pushes its stone through (clearing it), and walks
// back to lift again. Reports the mean and the 99th percentile of one frame's
// game logic plus physics (no drawing) as counters, in milliseconds, and the
// strength of the minute. Goal: mean <= 0.5 ms, p99 <= 2 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "bench/frame_stats.h"
#include "engine/entity.h"
#include "engine/input.h"
#include "engine/physics/free_look_camera.h"
#include "engine/world.h"
#include "games/strong/strong_levels.h"
#include "games/strong/strong_value.h"

namespace {

constexpr int kFrames = 3600;
constexpr float kFrame = 1.0f / 60.0f;

class Bot : public benchplay::StickBot {
  public:
    explicit Bot(engine::World& w) : StickBot(w) { strength_ = w.FindObjectOfType<Strongs::StrongValue>(); }
    bool Ready() const { return HasPlayer() && strength_; }
    std::int64_t Strength() const { return strength_->allStrongValue; }

    void Frame(int i) {
        const float t = static_cast<float>(i) * kFrame;
        const glm::vec3 p = Feet();
        // A tap on the lift button starts lifting.
        if (i == 10 || i == 58 * 60) input_.Press("Lift");
        if (i == 12 || i == 58 * 60 + 2) input_.Release("Lift");
        glm::vec3 target = p;
        if (t >= 30.0f && t < 45.0f) {
            // Out of the gym into lane 1 (x -14), through its far end.
            target = p.z < 3.0f ? glm::vec3(-14.0f, 0.0f, 4.5f) : glm::vec3(-14.0f, 0.0f, 30.0f);
        } else if (i == 45 * 60) {
            player_->GetTransform().SetPosition({0.0f, 0.05f, -12.0f});
        }
        SteerFrom(p, target, 0.3f);
    }

  private:
    Strongs::StrongValue* strength_ = nullptr;
};

void StrongPlayMinute(benchmark::State& state) {
    std::int64_t strength = 0;
    benchplay::Minute<Bot> minute;
    minute.scene = "Strong";
    minute.missing = "the Strong scene lacks its player, camera or strength";
    minute.frames = kFrames;
    // Enough strength for the first lane.
    minute.prepare = [](engine::World& w) { w.FindObjectOfType<Strongs::StrongValue>()->AddSpeedValue(100); };
    minute.tally = [&](Bot& bot) { strength += bot.Strength(); };
    benchplay::PlayMinutes(state, minute);
    state.counters["strength_per_minute"] = static_cast<double>(strength) / benchplay::Runs(state);
}

BENCHMARK(StrongPlayMinute)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
