// One minute of Run play at 60 fps, headless: 3,600 fixed frames of the real
// "Run" scene with a scripted player that runs laps on the track for 25 s
// (gaining points as it moves), wades through the first sinking lane (given
// the points for it and struggling) for 15 s, then steps onto the second
// treadmill for 15 s and walks off again, with three pets following it. Reports the mean and the 99th
// percentile of one frame's game logic plus physics (no drawing) as counters,
// in milliseconds, the points of the minute, the lanes crossed and the pets
// that followed.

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
#include "core/save/save_system.h"
#include "engine/entity.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics/free_look_camera.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/world.h"
#include "games/run/pets.h"
#include "games/run/sinking.h"
#include "games/run/speed_points.h"
#include "games/run/treadmill.h"

namespace {

namespace fs = std::filesystem;
constexpr int kFrames = 3600;
constexpr float kFrame = 1.0f / 60.0f;

class Bot : public benchplay::StickBot {
  public:
    explicit Bot(engine::World& w) : StickBot(w) {
        points_ = w.FindObjectOfType<Runs::SpeedValue>();
        if (engine::Entity* t = w.Find("Treadmill2")) mill_ = t->GetComponent<Runs::Treadmill>();
        lanes_ = w.FindObjectOfType<Runs::LevelManager>();
        if (player_) struggle_ = player_->GetComponent<Runs::PlayerStruggle>();
    }
    bool Ready() const { return HasPlayer() && points_ && mill_ && lanes_ && struggle_; }
    int Points() const { return points_->allSpeedValue; }
    int LanesCrossed() const { return std::max(0, lanes_->MaxLevelIndex() - 1); }

    // Three pets equipped (the panel's equip marks raise them to the follow points).
    static void TakePets() {
        auto* backpack = Runs::RunPetBackpack::Existing();
        if (!backpack) return;
        for (Jumps::JumpPetEnum p : {Jumps::JumpPetEnum::Boke, Jumps::JumpPetEnum::Duck, Jumps::JumpPetEnum::Cat})
            if (!backpack->ContainsPet(p)) backpack->AddPetToEquipped(p);
    }
    // The follow points that show a model.
    int PetsFollowing() const {
        auto* holder = player_->GetComponentInChildren<Runs::RunPetOnPlayer>();
        int n = 0;
        if (holder)
            for (const auto& p : holder->petPoints)
                if (p.Get() && p.Get()->currentSpawned.Get()) ++n;
        return n;
    }

    void Frame(int i) {
        const float t = static_cast<float>(i) * kFrame;
        const glm::vec3 p = Feet();
        glm::vec3 target(0.0f);
        if (t < 25.0f) {
            target = glm::vec3(3.0f * std::sin(t * 0.6f), 0.0f, 18.0f + 10.0f * std::cos(t * 0.6f));
        } else if (t < 40.0f) {
            if (i == 25 * 60) {  // the points of a few minutes more, and the auto-struggle
                player_->GetTransform().SetPosition({0.0f, 0.05f, 29.0f});
                points_->AddSpeedValue(std::max(0, 300 - points_->allSpeedValue));
                struggle_->isAutoStruggling = true;
            }
            target = glm::vec3(0.0f, 0.0f, 45.5f);  // through lane 1, stopping before lane 2
        } else if (t < 55.0f) {
            if (i == 40 * 60) player_->GetTransform().SetPosition({-5.5f, 0.05f, 10.0f});
            target = glm::vec3(-9.0f, 0.0f, 10.0f);  // onto the treadmill
        } else {
            if (mill_->Running()) mill_->Exit();
            target = glm::vec3(0.0f, 0.0f, 10.0f);
        }
        SteerFrom(p, target);
    }

  private:
    Runs::SpeedValue* points_ = nullptr;
    Runs::Treadmill* mill_ = nullptr;
    Runs::LevelManager* lanes_ = nullptr;
    Runs::PlayerStruggle* struggle_ = nullptr;
};

void RunPlayMinute(benchmark::State& state) {
    std::int64_t points = 0;
    std::int64_t crossed = 0;
    std::int64_t following = 0;
    benchplay::Minute<Bot> minute;
    minute.scene = "Run";
    minute.missing = "the Run scene lacks its player, camera, points, treadmill or lanes";
    minute.frames = kFrames;
    minute.prepare = [](engine::World& w) {
        w.Step(kFrame);  // the save has loaded
        Bot::TakePets();
    };
    minute.tally = [&](Bot& bot) {
        points += bot.Points();
        crossed += bot.LanesCrossed();
        following += bot.PetsFollowing();
    };
    benchplay::PlayMinutes(state, minute);
    const double runs = benchplay::Runs(state);
    state.counters["points_per_minute"] = static_cast<double>(points) / runs;
    state.counters["lanes_crossed"] = static_cast<double>(crossed) / runs;
    state.counters["pets_following"] = static_cast<double>(following) / runs;
}

BENCHMARK(RunPlayMinute)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
