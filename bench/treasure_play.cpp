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
constexpr float kFrame = 1.0f / 60.0f;

void TreasurePlayMinute(benchmark::State& state) {
    engine::SetStderrLevel(engine::LogLevel::Error);
    benchplay::PlayFolder folder("bench-treasure");

    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(kFrames) * 3);
    int purchases = 0;
    int digs = 0;
    std::int64_t income = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Input::ClearAll();
        auto w = std::make_unique<engine::World>();
        if (!w->LoadScene("Treasure")) {
            state.SkipWithError("no Treasure scene");
            break;
        }
        w->Step(kFrame);
        engine::Entity* player = w->FindWithTag("Player");
        auto* rig = w->FindObjectOfType<engine::FreeLookCamera>();
        auto* inventory = player ? player->GetComponent<Treasures::Inventory>() : nullptr;
        auto* button = w->FindObjectOfType<Treasures::PurchaseButton>(true);
        if (!player || !rig || !inventory || !button) {
            state.SkipWithError("the Treasure scene lacks its player or shop");
            break;
        }
        auto* money = Treasures::TreasureMoneyManager::Instance();
        money->AddMoney_NoSave(50000);
        // Every exhibit slot on show, the locked areas open.
        for (auto* r : w->FindObjectsOfType<Treasures::UnlockExhibitRegion>()) r->SetUnlocked(true);
        const Treasures::TreasureType kinds[] = {Treasures::TreasureType::Dragon, Treasures::TreasureType::Cat,
                                                 Treasures::TreasureType::Crab, Treasures::TreasureType::Anchor};
        int k = 0;
        for (auto* slot : w->FindObjectsOfType<Treasures::ExhibitSlot>(true))
            slot->SetExhibitingTreasure(kinds[k++ % 4]);
        inventory->AddItem(Treasures::TreasureType::Dragon, true);
        engine::ScriptedInput input;
        state.ResumeTiming();
        auto* hand = w->FindObjectOfType<Treasures::HandItemSlot>();
        auto* dig = w->FindObjectOfType<Treasures::DigUI>(true);
        const std::vector<Treasures::TreasureInventoryData> none;
        std::vector<std::uint64_t> given_up;
        int tapping = 0;
        constexpr int kMuseum = kFrames / 3;
        for (int i = 0; i < kFrames; ++i) {
            const glm::vec3 p = player->GetTransform().Position();
            rig->xAxisValue = 0.0f;
            if (i < kMuseum) {
                // Along the front row of exhibits and back, through each slot's trigger.
                if (i == 0)
                    if (auto* t = player->GetComponent<Characters::CharacterTelesport>()) t->Telesport({22, 0.05f, -1.4f});
                const int leg = (i / 150) % 2;
                input.SetAxis("Vertical", 0.0f);
                input.SetAxis("Horizontal", leg == 0 ? 1.0f : -1.0f);
            } else if (i < kMuseum + (kFrames - kMuseum) / 2) {
                if (i == kMuseum)
                    if (auto* t = player->GetComponent<Characters::CharacterTelesport>()) t->Telesport({0, 0.05f, 0});
                // Back and forth across the shop row: in and out of the three regions.
                const int leg = (i / 240) % 4;
                input.SetAxis("Vertical", p.z < 8.0f ? 1.0f : 0.0f);
                input.SetAxis("Horizontal", leg < 2 ? 1.0f : -1.0f);
                if (i % 60 == 0 && button->GetEntity()->ActiveSelf()) {
                    button->OnPurchaseButtonClicked();
                    ++purchases;
                }
            } else {
                if (i == kMuseum + (kFrames - kMuseum) / 2) {
                    // Empty hands, into the search field.
                    inventory->SetItems(&none);
                    if (hand) hand->UnequipAndDestroyTreasure();
                    if (auto* t = player->GetComponent<Characters::CharacterTelesport>()) t->Telesport({-8, 0.05f, -24});
                }
                // Across the field and back until a crack comes up, then to the
                // crack; standing on it, tapping. A crack that can't be dug out
                // (the bar drains) is left alone.
                const bool onCrack = dig && dig->GetEntity()->ActiveSelf();
                Treasures::Crack* target = nullptr;
                for (Treasures::Crack* c : w->FindObjectsOfType<Treasures::Crack>())
                    if (std::find(given_up.begin(), given_up.end(), c->GetEntity()->RuntimeId()) == given_up.end())
                        target = c;
                glm::vec3 to = target ? target->GetEntity()->GetTransform().Position() - p : glm::vec3(0.0f);
                to.y = 0.0f;
                if (onCrack) {
                    input.SetAxis("Vertical", 0.0f);
                    input.SetAxis("Horizontal", 0.0f);
                    if (i % 20 == 0) dig->OnButtonClick();
                    if (++tapping > 600 && target) given_up.push_back(target->GetEntity()->RuntimeId());
                } else if (target && glm::length(to) > 0.2f) {
                    to = glm::normalize(to);
                    input.SetAxis("Vertical", to.z);
                    input.SetAxis("Horizontal", to.x);
                } else {
                    if (target) given_up.push_back(target->GetEntity()->RuntimeId());
                    tapping = 0;
                    const int leg = (i / 150) % 2;
                    input.SetAxis("Vertical", 0.0f);
                    input.SetAxis("Horizontal", leg == 0 ? 1.0f : -1.0f);
                }
                if (inventory->Count() > 0) {
                    ++digs;
                    tapping = 0;
                    inventory->SetItems(&none);
                    if (hand) hand->UnequipAndDestroyTreasure();
                }
            }
            const std::int64_t before = money->money.Value();
            const auto t0 = std::chrono::steady_clock::now();
            w->Step(kFrame);
            const auto t1 = std::chrono::steady_clock::now();
            // Only the exhibits add money here (purchases take it).
            if (money->money.Value() > before) income += money->money.Value() - before;
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        state.PauseTiming();
        w.reset();
        engine::Input::ClearAll();
        state.ResumeTiming();
    }
    if (!ms.empty()) {
        benchplay::ReportFrameTimes(state, ms);
        state.counters["purchases_per_minute"] =
            static_cast<double>(purchases) / benchplay::Runs(state);
        state.counters["digs_per_minute"] = static_cast<double>(digs) / benchplay::Runs(state);
        state.counters["income_per_minute"] = static_cast<double>(income) / benchplay::Runs(state);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(ms.size()));

}

BENCHMARK(TreasurePlayMinute)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
