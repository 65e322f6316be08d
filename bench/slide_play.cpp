// One minute of Slide play at 60 fps, headless: 3,600 fixed frames of the real
// "Slide" scene with a scripted player that walks into the start zone, climbs
// until tired, ends the climb, slides into the water and walks back again.
// Reports the mean and the 99th percentile of one frame's game logic plus
// physics (no drawing) as counters, in milliseconds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "bench/frame_stats.h"
#include "bench/idle_copies.h"
#include "character/actions/action_model.h"
#include "engine/entity.h"
#include "engine/input.h"
#include "engine/physics/free_look_camera.h"
#include "engine/world.h"
#include "games/slide/climb.h"

namespace {

constexpr int kFrames = 3600;
constexpr float kFrame = 1.0f / 60.0f;

// The player's side of the minute: steer with the stick, end the climb when tired.
class Bot : public benchplay::StickBot {
  public:
    explicit Bot(engine::World& w) : StickBot(w) {
        machine_ = player_ ? player_->GetComponent<Characters::CStateMachine>() : nullptr;
        climb_ = w.FindObjectOfType<Slides::ClimbSlide>();
        end_ = w.FindObjectOfType<StartSlideButton>(true);  // the climbing HUD is hidden now
    }
    bool Ready() const { return HasPlayer() && machine_ && climb_ && end_; }

    // Counts the climbs begun.
    void AfterStep() {
        if (climb_->isClimbing && !was_) ++climbs;
        was_ = climb_->isClimbing;
    }
    int climbs = 0;

    void Frame(int) {
        const glm::vec3 p = Feet();
        if (climb_->isClimbing) {
            input_.SetAxis("Horizontal", 0.0f);
            input_.SetAxis("Vertical", 0.0f);
            if (climb_->isTired) end_->EndClimb();
            return;
        }
        if (machine_->CurrentAction() != Characters::ActionName::Loco) return;
        rig_->xAxisValue = 0.0f;  // walk in the track's frame
        // Back in line with the start zone, then forward into it.
        input_.SetAxis("Horizontal", std::clamp(-p.x, -1.0f, 1.0f));
        input_.SetAxis("Vertical", std::abs(p.x) < 0.5f ? 1.0f : 0.0f);
    }

  private:
    Characters::CStateMachine* machine_ = nullptr;
    Slides::ClimbSlide* climb_ = nullptr;
    StartSlideButton* end_ = nullptr;
    bool was_ = false;
};

void PlayMinute(benchmark::State& state, int copies) {
    std::size_t idle = 0;
    int climbs = 0;
    benchplay::Minute<Bot> minute;
    minute.scene = "Slide";
    minute.missing = "the Slide scene lacks its player or climb";
    minute.frames = kFrames;
    minute.prepare = [&](engine::World& w) {
        idle = bench::AddIdleCopies(w, {"Trees", "EndPlatform"}, copies);
        w.Step(kFrame);
    };
    minute.afterStep = [](Bot& bot, int) { bot.AfterStep(); };
    minute.tally = [&](Bot& bot) { climbs += bot.climbs; };
    benchplay::PlayMinutes(state, minute);
    if (copies > 1) state.counters["idle_objects"] = static_cast<double>(idle);
    state.counters["climbs_per_minute"] = static_cast<double>(climbs) / benchplay::Runs(state);
}

void SlidePlayMinute(benchmark::State& state) { PlayMinute(state, 1); }
BENCHMARK(SlidePlayMinute)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same minute with the still course copied: 1x, 4x and 16x its objects.
// The frame should grow by well under 0.1 us per idle object.
void SlidePlayMinuteIdleCopies(benchmark::State& state) { PlayMinute(state, static_cast<int>(state.range(0))); }
BENCHMARK(SlidePlayMinuteIdleCopies)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
