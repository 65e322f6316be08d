#pragma once
// A Slide world with the online clock, one reward panel and its slots, built
// from code; the save manager lists them in the scene's order (clock first).

#include <string>
#include <vector>

#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "games/slide/online.h"
#include "games/slide/potions.h"
#include "slide_fixture.h"

namespace slidetest {

struct SlotSpec {
    std::int64_t required = 0;
    int coin = 0;
    bool potion = false;
};

class OnlineFixture : public SlideFixture {
  protected:
    Slides::OnlineTimeManager* clock = nullptr;
    Slides::OnlinePanel* panel = nullptr;
    Slides::MoneyManager* money = nullptr;
    std::vector<Slides::OnlineSlot*> slots;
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
        for (std::size_t i = 0; i < specs.size(); ++i) {
            engine::Entity* s = world->CreateEntity("Slot" + std::to_string(i), parent);
            auto* slot = s->AddComponent<Slides::OnlineSlot>();
            slot->button = world->CreateEntity("Button", s)->AddComponent<engine::ui::Button>();
            slot->buttonText = world->CreateEntity("Label", s)->AddComponent<engine::ui::Text>();
            slot->rewardText = world->CreateEntity("Reward", s)->AddComponent<engine::ui::Text>();
            slot->requiredOnlineTime = specs[i].required;
            slot->coin = specs[i].coin;
            slot->potion = specs[i].potion;
            slots.push_back(slot);
        }
        panelObject->SetActive(active);
    }

    std::string Label(std::size_t i) const { return slots[i]->buttonText->text; }

    // Counts `seconds` of online time in quarter-second frames (a frame is at most 1/3 s).
    void Play(int seconds) {
        for (int i = 0; i < 4 * seconds; ++i) Frame(0.25f);
    }
    // The online clock jumps by `seconds` at once, then one frame runs.
    void Jump(int seconds) {
        clock->onlineTime += seconds;
        Frame(0.0f);
    }
};

}  // namespace slidetest
