// One minute of Hamburger play at 60 fps, headless: 3,600 fixed frames of the
// real "Hamburger" scene from a stored game with a 20-food stack, every
// station bought and money to spend, and a scripted player that walks the
// kitchen round: lever, window (buys what comes), a free station of the
// food's method (puts it in and starts it; the cooked food flies onto the
// plate), the money pick-up. Reports the mean and the 99th percentile of one
// frame's game logic plus physics (no drawing) as counters, in milliseconds,
// and the foods cooked in the minute.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/frame_stats.h"
#include "core/save/save_system.h"
#include "engine/entity.h"
#include "engine/input.h"
#include "engine/world.h"
#include "games/hamburger/food.h"
#include "games/hamburger/gacha.h"
#include "games/hamburger/plate.h"
#include "games/hamburger/stations.h"

namespace {

using namespace Hamburgers;
constexpr int kFrames = 3600;
constexpr float kFrame = 1.0f / 60.0f;

engine::Json StoredGame() {
    engine::Json list = engine::Json::array();
    for (int i = 0; i < 20; ++i) list.push_back({{"moneyPerSecond", 10 + i}, {"hamburgerItemType", 1 + i % 10}});
    // Every station bought: the round uses all six.
    engine::Json unlocks = {{{"progressName", "BreadMaker"}, {"level", 2}},
                            {{"progressName", "FryingPan"}, {"level", 2}},
                            {{"progressName", "Decoration"}, {"level", 3}}};
    return {{"needTutorial", false},
            {"money", 50000000},
            {"maxFactoryIndex", 9},
            {"moneyPerSecondDataList", list},
            {"unlockValueSaveDatas", unlocks}};
}

// The player's round, one step every 40 frames (a round of 4.7 s); the sticks
// wiggle in between.
class Bot {
  public:
    explicit Bot(engine::World& w) : w_(w) {
        player_ = w.FindWithTag("Player");
        plate_ = w.FindObjectOfType<Plate>(true);
        platedAtStart_ = plate_ ? plate_->objectStack.size() : 0;
        lever_ = w.FindObjectOfType<GachaSwitch>(true);
        display_ = w.FindObjectOfType<GachaDisplay>(true);
        hand_ = w.FindObjectOfType<HItemSlot>(true);
        for (auto* b : w.FindObjectsOfType<BreadMaker>(true)) stations_.push_back(b);
        for (auto* p : w.FindObjectsOfType<FryingPan>(true)) stations_.push_back(p);
    }
    bool Ready() const { return player_ && lever_ && display_ && hand_ && !stations_.empty(); }
    // Foods that reached the plate since the bot began.
    double Cooked() const {
        return plate_ ? static_cast<double>(plate_->objectStack.size() - platedAtStart_) : 0.0;
    }

    void Frame(int i) {
        input_.SetAxis("Horizontal", 0.3f * std::sin(static_cast<float>(i) * 0.05f));
        input_.SetAxis("Vertical", 0.3f * std::cos(static_cast<float>(i) * 0.05f));
        if (i % 40 != 0) return;
        // The flicker takes 1.6 s: the window is visited 2 s after the pull.
        switch ((i / 40) % 7) {
            case 0: Place({-3.6f, 0.05f, 2.1f}); break;
            case 1:
                if (!lever_->IsWorking()) lever_->Gacha();
                Place({-6, 0.05f, 0.8f});
                break;
            case 4:
                if (display_->currentItem.Get() && !hand_->CurrentItem()) display_->PurchaseCurrentItem();
                break;
            case 5: Cook(); break;
            case 6: Place({0, 0.05f, -1.6f}); break;
            default: break;
        }
    }

  private:
    Plate* plate_ = nullptr;
    std::size_t platedAtStart_ = 0;
    void Place(glm::vec3 p) { player_->GetTransform().SetPosition(p); }
    void Cook() {
        HamburgerItem* held = hand_->CurrentItem();
        if (!held || !held->itemSO) return;
        for (CookStation* s : stations_) {
            if (s->CurrentItem() || !s->GetEntity()->ActiveInHierarchy()) continue;
            const bool bread = dynamic_cast<BreadMaker*>(s) != nullptr;
            if (bread != (held->itemSO->cookingMethod == CookingMethod::BreadMaker)) continue;
            Place(s->GetTransform().Position() + (bread ? glm::vec3(-2, 0.05f, 0) : glm::vec3(0, 0.05f, -2)));
            s->AddFood(held);
            hand_->DropItem();
            s->StartCooking_Save();
            return;
        }
        hand_->DropItem();
    }

    engine::World& w_;
    engine::ScriptedInput input_;
    engine::Entity* player_ = nullptr;
    GachaSwitch* lever_ = nullptr;
    GachaDisplay* display_ = nullptr;
    HItemSlot* hand_ = nullptr;
    std::vector<CookStation*> stations_;
};

void HamburgerPlayMinute(benchmark::State& state) {
    double cooked = 0;
    benchplay::Minute<Bot> minute;
    minute.scene = "Hamburger";
    minute.missing = "the Hamburger scene lacks its player, machine, hand or stations";
    minute.frames = kFrames;
    minute.beforeLoad = [] {
        LoadSaveSystem::SaveSystem::WriteStored(kHamburgerSaveName, LoadSaveSystem::SaveSystem::ToText(StoredGame()));
    };
    minute.prepare = [](engine::World& w) { w.Step(kFrame); };
    minute.tally = [&](Bot& bot) { cooked += bot.Cooked(); };
    benchplay::PlayMinutes(state, minute);
    state.counters["foods_cooked_per_minute"] = cooked / benchplay::Runs(state);
}

BENCHMARK(HamburgerPlayMinute)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
