#pragma once
// What the tests of the online rewards share across games (their classes come
// from the same templates in shell/online): a game's world fixture with its
// online clock and reward slots built from code, counting online time, a
// pass-time label, a pet reveal, a claim offer for the money potion, and an
// appearance that counts its calls.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/entity.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "ui/appear/appearance.h"
#include "ui/widgets/panel_appear.h"
#include "ui/widgets/reward_display.h"

namespace onlinetest {

// What one reward slot pays and when.
struct SlotSpec {
    std::int64_t required = 0;
    int coin = 0;
    bool potion = false;
};

// An appearance that counts its leaves.
class CountingLook : public engine::Component, public ::UI::IAppearance {
  public:
    int disappeared = 0;
    float GetAppearDuration() const override { return 0.0f; }
    void Appear() override {}
    void Disappear() override { ++disappeared; }
};

// `Base` is the game's world fixture, `Clock` its online clock and `Slot` its reward slot.
template <class Base, class Clock, class Slot>
class OnlineFixture : public Base {
  protected:
    Clock* clock = nullptr;
    std::vector<Slot*> slots;

    // A slot named Slot<i> below `parent`, with its button and two labels, paying `spec`.
    Slot* AddSlot(engine::Entity* parent, std::size_t i, const SlotSpec& spec) {
        engine::World& w = *this->world;
        engine::Entity* s = w.CreateEntity("Slot" + std::to_string(i), parent);
        auto* slot = s->template AddComponent<Slot>();
        slot->button = w.CreateEntity("Button", s)->template AddComponent<engine::ui::Button>();
        slot->buttonText = w.CreateEntity("Label", s)->template AddComponent<engine::ui::Text>();
        slot->rewardText = w.CreateEntity("Reward", s)->template AddComponent<engine::ui::Text>();
        slot->requiredOnlineTime = spec.required;
        slot->coin = spec.coin;
        slot->potion = spec.potion;
        return slot;
    }
    std::string Label(std::size_t i) const { return slots[i]->buttonText->text; }

    // Counts `seconds` of online time in quarter-second frames (a frame is at most 1/3 s).
    void Play(int seconds) {
        for (int i = 0; i < 4 * seconds; ++i) this->Frame(0.25f);
    }
    // The online clock jumps by `seconds` at once, then one frame runs.
    void Jump(int seconds) {
        clock->onlineTime += seconds;
        this->Frame(0.0f);
    }

    // The pass-time label (`PassTime` with its text); its object.
    template <class PassTime>
    engine::Entity* PassTimeLabel(PassTime*& pass) {
        return this->Make("PassTime", [&](engine::Entity& e) {
            pass = e.template AddComponent<PassTime>();
            pass->text = e.template AddComponent<engine::ui::Text>();
        });
    }
    // The pet reveal (`Reveal` with its name text).
    template <class Reveal>
    Reveal* PetReveal() {
        Reveal* reveal = nullptr;
        this->Make("Reveal", [&](engine::Entity& e) {
            reveal = e.template AddComponent<Reveal>();
            reveal->petName = e.template AddComponent<engine::ui::Text>();
        });
        return reveal;
    }

    // A claim offer for the money potion (`Offer` over `potion`) in the panel
    // below `root`, with the reward display it shows the grant on.
    template <class Offer, class Potion>
    Offer* MoneyPotionOffer(Potion* potion, engine::Entity*& root, DisplayAnimation*& display) {
        root = this->Make("PanelRoot");
        engine::Entity* offerPanel = this->world->CreateEntity("Offer", root);
        this->Make("Display", [&](engine::Entity& e) {
            display = e.template AddComponent<DisplayAnimation>();
            display->text = e.template AddComponent<engine::ui::Text>();
        });
        Offer* offer = nullptr;
        this->Make("Claim", [&](engine::Entity& e) {
            auto* appear = e.template AddComponent<Panels::PanelAppear>();
            appear->panelRoot = root;
            offer = e.template AddComponent<Offer>();
            offer->moneyPotion = potion;
            offer->panelAppear = appear;
            offer->panel = offerPanel;
            offer->displayAnimation = display;
            offer->potionIcon = std::make_shared<engine::ui::Sprite>();
        });
        return offer;
    }
};

}  // namespace onlinetest
