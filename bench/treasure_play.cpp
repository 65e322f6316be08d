// One minute of Treasure play at 60 fps, headless: 3,600 fixed frames of the
// real "Treasure" scene with every exhibit slot of the museum showing a
// treasure (their income paid every 3 s, each payment floating the prices)
// and a scripted player that first walks along the museum's exhibits with a
// washed treasure in its hand (in and out of the slots' triggers, the labels
// turning to the camera), then between the three tool shops, buying a level
// when it can, then searches the field with the detector, digging every crack
// it finds (the dug treasure is put away so that searching goes on). Reports
// the mean and the 99th percentile of one frame's game logic plus physics (no
// drawing) as counters, in milliseconds, and the exhibits' income.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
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
#include "character/regions/regions.h"
#include "games/treasure/hand.h"
#include "games/treasure/inventory.h"
#include "games/treasure/search.h"
#include "games/treasure/money.h"
#include "games/treasure/museum.h"
#include "games/treasure/tools.h"

namespace {

namespace fs = std::filesystem;
constexpr int kFrames = 3600;

// Plays the minute: the museum, the shops, then the search field.
class Bot {
  public:
    explicit Bot(engine::World& w) : w_(w) {
        player_ = w.FindWithTag("Player");
        rig_ = w.FindObjectOfType<engine::FreeLookCamera>();
        inventory_ = player_ ? player_->GetComponent<Treasures::Inventory>() : nullptr;
        button_ = w.FindObjectOfType<Treasures::PurchaseButton>(true);
        if (!Ready()) return;
        money_ = Treasures::TreasureMoneyManager::Instance();
        money_->AddMoney_NoSave(50000);
        // Every exhibit slot on show, the locked areas open.
        for (auto* r : w.FindObjectsOfType<Treasures::UnlockExhibitRegion>()) r->SetUnlocked(true);
        const Treasures::TreasureType kinds[] = {Treasures::TreasureType::Dragon, Treasures::TreasureType::Cat,
                                                 Treasures::TreasureType::Crab, Treasures::TreasureType::Anchor};
        int k = 0;
        for (auto* slot : w.FindObjectsOfType<Treasures::ExhibitSlot>(true))
            slot->SetExhibitingTreasure(kinds[k++ % 4]);
        inventory_->AddItem(Treasures::TreasureType::Dragon, true);
        hand_ = w.FindObjectOfType<Treasures::HandItemSlot>();
        dig_ = w.FindObjectOfType<Treasures::DigUI>(true);
    }
    bool Ready() const { return player_ && rig_ && inventory_ && button_; }

    void Frame(int i) {
        const glm::vec3 p = player_->GetTransform().Position();
        rig_->xAxisValue = 0.0f;
        if (i < kMuseum) {
            // Along the front row of exhibits and back, through each slot's trigger.
            if (i == 0) Teleport({22, 0.05f, -1.4f});
            const int leg = (i / 150) % 2;
            input_.SetAxis("Vertical", 0.0f);
            input_.SetAxis("Horizontal", leg == 0 ? 1.0f : -1.0f);
        } else if (i < kMuseum + (kFrames - kMuseum) / 2) {
            if (i == kMuseum) Teleport({0, 0.05f, 0});
            // Back and forth across the shop row: in and out of the three regions.
            const int leg = (i / 240) % 4;
            input_.SetAxis("Vertical", p.z < 8.0f ? 1.0f : 0.0f);
            input_.SetAxis("Horizontal", leg < 2 ? 1.0f : -1.0f);
            if (i % 60 == 0 && button_->GetEntity()->ActiveSelf()) {
                button_->OnPurchaseButtonClicked();
                ++purchases;
            }
        } else {
            if (i == kMuseum + (kFrames - kMuseum) / 2) {
                // Empty hands, into the search field.
                inventory_->SetItems(&none_);
                if (hand_) hand_->UnequipAndDestroyTreasure();
                Teleport({-8, 0.05f, -24});
            }
            Search(i, p);
        }
        before_ = money_->money.Value();
    }
    // Only the exhibits add money in a frame (purchases take it).
    void CountIncome() {
        if (money_->money.Value() > before_) income += money_->money.Value() - before_;
    }

    int purchases = 0;
    int digs = 0;
    std::int64_t income = 0;

  private:
    static constexpr int kMuseum = kFrames / 3;

    void Teleport(glm::vec3 to) {
        if (auto* t = player_->GetComponent<Characters::CharacterTelesport>()) t->Telesport(to);
    }
    // Across the field and back until a crack comes up, then to the crack;
    // standing on it, tapping. A crack that can't be dug out (the bar drains)
    // is left alone.
    void Search(int i, glm::vec3 p) {
        const bool onCrack = dig_ && dig_->GetEntity()->ActiveSelf();
        Treasures::Crack* target = nullptr;
        for (Treasures::Crack* c : w_.FindObjectsOfType<Treasures::Crack>())
            if (std::find(givenUp_.begin(), givenUp_.end(), c->GetEntity()->RuntimeId()) == givenUp_.end())
                target = c;
        glm::vec3 to = target ? target->GetEntity()->GetTransform().Position() - p : glm::vec3(0.0f);
        to.y = 0.0f;
        if (onCrack) {
            input_.SetAxis("Vertical", 0.0f);
            input_.SetAxis("Horizontal", 0.0f);
            if (i % 20 == 0) dig_->OnButtonClick();
            if (++tapping_ > 600 && target) givenUp_.push_back(target->GetEntity()->RuntimeId());
        } else if (target && glm::length(to) > 0.2f) {
            to = glm::normalize(to);
            input_.SetAxis("Vertical", to.z);
            input_.SetAxis("Horizontal", to.x);
        } else {
            if (target) givenUp_.push_back(target->GetEntity()->RuntimeId());
            tapping_ = 0;
            const int leg = (i / 150) % 2;
            input_.SetAxis("Vertical", 0.0f);
            input_.SetAxis("Horizontal", leg == 0 ? 1.0f : -1.0f);
        }
        if (inventory_->Count() > 0) {
            ++digs;
            tapping_ = 0;
            inventory_->SetItems(&none_);
            if (hand_) hand_->UnequipAndDestroyTreasure();
        }
    }

    engine::World& w_;
    engine::ScriptedInput input_;
    engine::Entity* player_ = nullptr;
    engine::FreeLookCamera* rig_ = nullptr;
    Treasures::Inventory* inventory_ = nullptr;
    Treasures::PurchaseButton* button_ = nullptr;
    Treasures::TreasureMoneyManager* money_ = nullptr;
    Treasures::HandItemSlot* hand_ = nullptr;
    Treasures::DigUI* dig_ = nullptr;
    const std::vector<Treasures::TreasureInventoryData> none_;
    std::vector<std::uint64_t> givenUp_;
    int tapping_ = 0;
    std::int64_t before_ = 0;
};

void TreasurePlayMinute(benchmark::State& state) {
    int purchases = 0;
    int digs = 0;
    std::int64_t income = 0;
    benchplay::Minute<Bot> minute;
    minute.scene = "Treasure";
    minute.missing = "the Treasure scene lacks its player or shop";
    minute.frames = kFrames;
    minute.afterStep = [](Bot& bot, int) { bot.CountIncome(); };
    minute.tally = [&](Bot& bot) {
        purchases += bot.purchases;
        digs += bot.digs;
        income += bot.income;
    };
    benchplay::PlayMinutes(state, minute);
    const double runs = benchplay::Runs(state);
    state.counters["purchases_per_minute"] = static_cast<double>(purchases) / runs;
    state.counters["digs_per_minute"] = static_cast<double>(digs) / runs;
    state.counters["income_per_minute"] = static_cast<double>(income) / runs;
}

BENCHMARK(TreasurePlayMinute)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
