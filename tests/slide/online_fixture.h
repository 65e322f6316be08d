#pragma once
// A Slide world with the online clock, one reward panel and its slots, built
// from code (the shared online fixture); the save manager lists them in the
// scene's order (clock first).

#include <string>
#include <vector>

#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "games/slide/online.h"
#include "games/slide/potions.h"
#include "online_test.h"
#include "slide_fixture.h"

namespace slidetest {

using onlinetest::SlotSpec;

class OnlineFixture : public onlinetest::OnlineFixture<SlideFixture, Slides::OnlineTimeManager, Slides::OnlineSlot> {
  protected:
    Slides::OnlinePanel* panel = nullptr;
    Slides::MoneyManager* money = nullptr;
    engine::Entity* clockObject = nullptr;
    engine::Entity* panelObject = nullptr;

    void MakeClock() {
        clockObject =
            Make("Online", [&](engine::Entity& e) { clock = e.AddComponent<Slides::OnlineTimeManager>(); });
    }
    void MakeMoney() {
        Make("Money", [&](engine::Entity& e) { money = e.AddComponent<Slides::MoneyManager>(); });
    }

    // The panel and one slot per spec, each slot with a button and two labels.
    void MakePanel(const std::vector<SlotSpec>& specs, bool active = true) {
        slots.clear();
        panelObject = world->CreateEntity("OnlinePanel");
        panelObject->SetActive(false);
        panel = panelObject->AddComponent<Slides::OnlinePanel>();
        engine::Entity* parent = world->CreateEntity("Slots", panelObject);
        panel->slotsParent = parent;
        for (std::size_t i = 0; i < specs.size(); ++i) slots.push_back(AddSlot(parent, i, specs[i]));
        panelObject->SetActive(active);
    }
};

}  // namespace slidetest
