// One minute of Market play at 60 fps, headless: 3,600 fixed frames of the real
// "Market" scene with a scripted player that walks to loose goods, aims at them
// and picks them, then walks to the shelf of the top goods and places it, over
// and over (a new game whenever every shelf is full). Reports the mean and the
// 99th percentile of one frame's game logic plus physics (no drawing) as
// counters, in milliseconds, and the goods shelved in the minute.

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
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/world.h"
#include "games/market/camera_event.h"
#include "games/market/hand.h"
#include "games/market/market_objects.h"
#include "games/market/robots.h"
#include "games/market/shelves.h"

namespace {

namespace fs = std::filesystem;
constexpr int kFrames = 3600;
constexpr float kFrame = 1.0f / 60.0f;

class Bot : public benchplay::PlayerBot {
  public:
    explicit Bot(engine::World& w) : PlayerBot(w) {
        head_ = w.Find("Head");
        camera_ = w.Find("MainCamera");
        hand_ = w.FindObjectOfType<Markets::HandSlot>();
        registry_ = w.FindObjectOfType<Markets::MarketObjManager>();
        containers_ = w.FindObjectOfType<Markets::ContainerManager>();
        pick_ = w.FindObjectOfType<Markets::PickUpButton>(true);
        place_ = w.FindObjectOfType<Markets::PlaceButton>(true);
        // Every robot bought and at work from the start.
        for (Markets::MarketRobot* r : w.FindObjectsOfType<Markets::MarketRobot>(true)) {
            r->ForceUnlock_Save();
            r->SetState(Markets::MarketRobotState::Moving);
            ++robots;
        }
    }
    int Collected() const { return registry_ ? static_cast<int>(registry_->CollectedItemIds().size()) : 0; }
    int robots = 0;
    bool Done() const { return containers_->IsAllContainerFull(); }
    bool Ready() const { return player_ && head_ && camera_ && hand_ && registry_ && containers_ && pick_ && place_; }

    // Before the frame: every 12 frames one move (stand and aim), the frame after it the click.
    void Frame(int i) {
        input_.SetAxis("Vertical", (i / 90) % 2 ? 0.4f : 0.0f);
        const int phase = i % 12;
        if (phase == 0) Aim();
        if (phase == 3) Click();
    }
    int shelved = 0;

  private:
    void LookFrom(glm::vec3 feet, glm::vec3 target) {
        player_->GetTransform().SetPosition(feet);
        glm::vec3 eye = feet + glm::vec3(0, 1.5f, 0);
        glm::vec3 d = glm::normalize(target - eye);
        player_->GetTransform().SetRotation(glm::angleAxis(std::atan2(d.x, d.z), glm::vec3(0, 1, 0)));
        head_->GetTransform().SetForward(d);
    }
    void Aim() {
        Markets::MarketObj* top = hand_->Peek();
        bool placing = hand_->IsFull() || (top && !FreeGoods());
        if (placing && top) {
            if (auto* shelf = containers_->BySubCategory(top->SubCategory())) {
                const auto& t = shelf->GetTransform();
                glm::vec3 p = t.Position();
                glm::vec3 feet = p - t.Forward() * 2.0f;
                LookFrom({feet.x, 0.02f, feet.z}, {p.x, 0.9f, p.z});
            }
            return;
        }
        if (Markets::MarketObj* g = FreeGoods()) {
            glm::vec3 c = g->col->GetBounds().center;
            LookFrom({c.x, 0.02f, c.z - 1.5f}, c);
        }
    }
    void Click() {
        if (pick_->GetEntity()->ActiveInHierarchy()) pick_->Click();
        if (place_->GetEntity()->ActiveInHierarchy()) {
            place_->Click();
            ++shelved;
        }
    }
    Markets::MarketObj* FreeGoods() {
        Markets::MarketObj* top = hand_->Peek();
        for (auto& r : registry_->MarketObjs())
            if (r->state == Markets::MarketObj::ObjectState::Idle && (!top || r->SubCategory() == top->SubCategory()))
                return r.Get();
        return nullptr;
    }
    engine::Entity* head_ = nullptr;
    engine::Entity* camera_ = nullptr;
    Markets::HandSlot* hand_ = nullptr;
    Markets::MarketObjManager* registry_ = nullptr;
    Markets::ContainerManager* containers_ = nullptr;
    Markets::PickUpButton* pick_ = nullptr;
    Markets::PlaceButton* place_ = nullptr;
};

void MarketPlayMinute(benchmark::State& state) {
    engine::SetStderrLevel(engine::LogLevel::Error);
    benchplay::PlayFolder folder("bench-market");

    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(kFrames) * 3);
    int shelved = 0;
    int collected = 0;
    int robots = 0;
    // A new game in a new world (not timed).
    auto newGame = [&](std::unique_ptr<engine::World>& w, std::unique_ptr<Bot>& bot) {
        if (bot) {
            shelved += bot->shelved;
            collected += bot->Collected();
        }
        bot.reset();
        w.reset();
        engine::Input::ClearAll();
        folder.NewGame();
        w = std::make_unique<engine::World>();
        if (!w->LoadScene("Market")) return false;
        w->Step(kFrame);
        bot = std::make_unique<Bot>(*w);
        robots = bot->robots;
        return bot->Ready() && robots == 3;
    };
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<engine::World> w;
        std::unique_ptr<Bot> bot;
        if (!newGame(w, bot)) {
            state.SkipWithError("the Market scene lacks its player, hand, shelves, buttons or three robots");
            break;
        }
        state.ResumeTiming();
        for (int i = 0; i < kFrames; ++i) {
            bot->Frame(i);
            const auto t0 = std::chrono::steady_clock::now();
            w->Step(kFrame);
            const auto t1 = std::chrono::steady_clock::now();
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            if (bot->Done()) {
                state.PauseTiming();
                w->RunFor(1.0f);  // the pass panel opens and records its time
                if (!newGame(w, bot)) {
                    state.ResumeTiming();
                    break;
                }
                state.ResumeTiming();
            }
        }
        state.PauseTiming();
        shelved += bot ? bot->shelved : 0;
        collected += bot ? bot->Collected() : 0;
        bot.reset();
        w.reset();
        engine::Input::ClearAll();
        folder.NewGame();
        state.ResumeTiming();
    }
    if (!ms.empty()) {
        benchplay::ReportFrameTimes(state, ms);
        const double runs = benchplay::Runs(state);
        state.counters["shelved_per_minute"] = static_cast<double>(shelved) / runs;
        state.counters["robot_shelved_per_minute"] = static_cast<double>(std::max(collected - shelved, 0)) / runs;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(ms.size()));

}

// Goal (Release): frame_mean_ms <= 0.5, frame_p99_ms <= 2.
BENCHMARK(MarketPlayMinute)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
