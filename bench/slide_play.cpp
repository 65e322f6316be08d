// One minute of Slide play at 60 fps, headless: 3,600 fixed frames of the real
// "Slide" scene with a scripted player that walks into the start zone, climbs
// until tired, ends the climb, slides into the water and walks back again.
// Reports the mean and the 99th percentile of one frame's game logic plus
// physics (no drawing) as counters, in milliseconds.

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
#include "character/actions/action_model.h"
#include "core/save/save_system.h"
#include "engine/entity.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics/free_look_camera.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/world.h"
#include "games/slide/climb.h"

namespace {

namespace fs = std::filesystem;
constexpr int kFrames = 3600;
constexpr float kFrame = 1.0f / 60.0f;

// The player's side of the minute: steer with the stick, end the climb when tired.
class Bot {
  public:
    explicit Bot(engine::World& w) {
        player_ = w.FindWithTag("Player");
        machine_ = player_->GetComponent<Characters::CStateMachine>();
        climb_ = w.FindObjectOfType<Slides::ClimbSlide>();
        end_ = w.FindObjectOfType<StartSlideButton>(true);  // the climbing HUD is hidden now
        rig_ = w.FindObjectOfType<engine::FreeLookCamera>();
    }
    bool Ready() const { return player_ && machine_ && climb_ && end_ && rig_; }

    void Frame() {
        const glm::vec3 p = player_->GetTransform().Position();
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
    engine::ScriptedInput input_;
    engine::Entity* player_ = nullptr;
    Characters::CStateMachine* machine_ = nullptr;
    Slides::ClimbSlide* climb_ = nullptr;
    StartSlideButton* end_ = nullptr;
    engine::FreeLookCamera* rig_ = nullptr;
};

void PlayMinute(benchmark::State& state, int copies) {
    engine::SetStderrLevel(engine::LogLevel::Error);
    benchplay::PlayFolder folder("bench-slide");

    std::vector<double> ms;
    std::size_t idle = 0;
    ms.reserve(static_cast<std::size_t>(kFrames) * 2);
    int climbs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Input::ClearAll();
        auto w = std::make_unique<engine::World>();
        if (!w->LoadScene("Slide")) {
            state.SkipWithError("no Slide scene");
            break;
        }
        w->Step(kFrame);
        idle = bench::AddIdleCopies(*w, {"Trees", "EndPlatform"}, copies);
        w->Step(kFrame);
        Bot bot(*w);
        if (!bot.Ready()) {
            state.SkipWithError("the Slide scene lacks its player or climb");
            break;
        }
        auto* climb = w->FindObjectOfType<Slides::ClimbSlide>();
        bool was = false;
        state.ResumeTiming();
        for (int i = 0; i < kFrames; ++i) {
            bot.Frame();
            const auto t0 = std::chrono::steady_clock::now();
            w->Step(kFrame);
            const auto t1 = std::chrono::steady_clock::now();
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            if (climb->isClimbing && !was) ++climbs;
            was = climb->isClimbing;
        }
        state.PauseTiming();
        w.reset();
        engine::Input::ClearAll();
        state.ResumeTiming();
    }
    if (!ms.empty()) {
        benchplay::ReportFrameTimes(state, ms);
        if (copies > 1) state.counters["idle_objects"] = static_cast<double>(idle);
        state.counters["climbs_per_minute"] =
            static_cast<double>(climbs) / benchplay::Runs(state);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(ms.size()));

}

void SlidePlayMinute(benchmark::State& state) { PlayMinute(state, 1); }
BENCHMARK(SlidePlayMinute)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same minute with the still course copied: 1x, 4x and 16x its objects.
// The frame should grow by well under 0.1 us per idle object.
void SlidePlayMinuteIdleCopies(benchmark::State& state) { PlayMinute(state, static_cast<int>(state.range(0))); }
BENCHMARK(SlidePlayMinuteIdleCopies)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
