/*
 * Checks that the HUD's readouts follow the game state: text formats, value and health bars, gain
 * prompts, the evolution red point, the hurt sound and the pause panel. Each test puts the source
 * component on one entity and the display on another, links them through fields, then changes the
 * source and reads the text, fill, colour or active flag. Displays driven by events are checked
 * right after the change, while those that refresh or animate over time are checked after a wait.
 * Where a display shows a state and not an amount, a changed field appears only after the next
 * event, so tests invoke onValueAdd themselves.
 */
#include <gtest/gtest.h>

#include "core/events/event_so.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/audio/audio_source.h"
#include "games/jump/hud.h"
#include "ui/init/ui_init.h"
#include "games/jump/jump_value.h"
#include "jcourse_fixture.h"

using namespace Jumps;
using jcoursetest::JumpCourseFixture;
using jcoursetest::kCoinId;

namespace {

TEST(HudTexts, PercentOneDecimalAndHeightUseOneFixedForm) {
    // The inputs 0.125 and 1.25 are exact in binary, so they are true halves: 12.5 becomes 13 and
    // 1.25 becomes 1.3, where rounding to even would give 12 and 1.2.
    EXPECT_EQ(PercentP0(0.75), "75 %");
    EXPECT_EQ(PercentP0(0.0), "0 %");
    EXPECT_EQ(PercentP0(1.5), "150 %");
    EXPECT_EQ(PercentP0(0.125), "13 %");  // halves away from zero
    EXPECT_EQ(PercentP0(-0.004), "0 %");  // never "-0 %"
    EXPECT_EQ(OneDecimal(2.0f), "2.0");
    EXPECT_EQ(OneDecimal(1.5f), "1.5");
    EXPECT_EQ(OneDecimal(1.25f), "1.3");
    EXPECT_EQ(OneDecimal(12.0f), "12.0");
    struct Row {
        float height;
        int shown;
    };
    // Heights are cut down to whole numbers and never go below 0: 2.95 shows 2, and -0.5 shows 0
    // where a plain floor would give -1.
    for (Row r : {Row{2.95f, 2}, Row{-0.5f, 0}, Row{-3.0f, 0}, Row{0.99f, 0}, Row{10.0f, 10}, Row{-0.95f, 0}})
        EXPECT_EQ(HeightNumber(r.height), r.shown) << r.height;
}

class HudTest : public JumpCourseFixture {
  protected:
    engine::Entity* canvas = nullptr;

    void SetUp() override {
        JumpCourseFixture::SetUp();
        canvas = Make("Canvas", [](engine::Entity& e) {
            e.AddComponent<engine::ui::Canvas>();
            e.AddComponent<engine::ui::RectTransform>();
        });
    }
    // Creates a child of the canvas at the given anchored position. It needs the canvas from
    // SetUp.
    engine::ui::RectTransform* Element(const std::string& name, glm::vec2 pos) {
        engine::Entity* e = world->CreateEntity(name, canvas);
        auto* rt = e->AddComponent<engine::ui::RectTransform>();
        rt->anchoredPosition = pos;
        return rt;
    }
};

TEST_F(HudTest, TheBarShowsTheValueOutOfTheMaximum) {
    ::JumpValue* value = nullptr;
    JumpValueBar* bar = nullptr;
    engine::ui::Image* fill = nullptr;
    engine::ui::Text* text = nullptr;
    Make("Player", [&](engine::Entity& e) { value = e.AddComponent<::JumpValue>(); });
    // The values are set before the bar exists and no event follows, so the first checks show that
    // the bar fills itself in when it is created: 150 / 200 = 0.75.
    value->value = 150.0f;
    value->maxValue = 200.0f;
    Make("Bar", [&](engine::Entity& e) {
        fill = e.AddComponent<engine::ui::Image>();
        text = world->CreateEntity("Text", &e)->AddComponent<engine::ui::Text>();
        bar = e.AddComponent<JumpValueBar>();
        bar->barFill = fill;
        bar->valueText = text;
        bar->jumpValue = value;
    });
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.75f);
    EXPECT_EQ(text->text, "150(75 %)");
    // Changing the format flag does not redraw anything; the event on the next line does. Its
    // argument of 1 isn't added, as the bar reads 150 from the component.
    bar->type1 = false;
    value->onValueAdd.Invoke(1.0f);
    EXPECT_EQ(text->text, "150/200");
    value->value = 300.0f;  // a save from a larger animal
    value->onValueAdd.Invoke(0.0f);
    // 300 / 200 would be 1.5, so the fill has to be clamped to 1.
    EXPECT_FLOAT_EQ(fill->fillAmount, 1.0f);
}

TEST_F(HudTest, TheCoinFigureFliesToTheCounterAndRestartsWithTheNewerOne) {
    auto channel = std::make_shared<EventSystems::EventSO>();
    engine::ui::RectTransform* counter = Element("Counter", {300, 200});
    engine::ui::RectTransform* prompt = Element("Prompt", {0, 0});
    auto* text = prompt->GetEntity()->AddComponent<engine::ui::Text>();
    // The figure starts hidden, so the check after the 0-coin event shows that this event did not
    // activate it.
    prompt->GetEntity()->SetActive(false);
    Make("CoinPrompt", [&](engine::Entity& e) {
        auto* p = e.AddComponent<OneCoinPrompt>();
        p->target = counter;
        p->prompt = prompt;
        p->promptText = text;
        p->onCoinCollected = channel;
    });
    channel->Invoke(0);
    EXPECT_FALSE(prompt->GetEntity()->ActiveSelf()) << "nothing for 0 coins";
    channel->Invoke(3);
    EXPECT_TRUE(prompt->GetEntity()->ActiveSelf());
    // Partway through the flight the figure must have moved visibly towards x = 300, or the
    // restart checked below would prove nothing.
    RunFor(0.4f);
    EXPECT_GT(prompt->anchoredPosition.x, 100.0f);
    channel->Invoke(7);  // a second payment starts over from the start
    EXPECT_EQ(text->text, "+7");
    EXPECT_FLOAT_EQ(prompt->anchoredPosition.x, 0.0f);
    // This wait is long enough for a whole flight counted from the second payment, after which the
    // figure rests on the counter and is hidden.
    RunFor(0.9f);
    EXPECT_FALSE(prompt->GetEntity()->ActiveSelf());
    EXPECT_NEAR(prompt->anchoredPosition.x, 300.0f, 1e-3f);
    EXPECT_NEAR(prompt->anchoredPosition.y, 200.0f, 1e-3f);
}

TEST_F(HudTest, TheArcPromptShowsEveryRaiseAndFallsBackToItsOrigin) {
    ::JumpValue* value = nullptr;
    Make("Player", [&](engine::Entity& e) { value = e.AddComponent<::JumpValue>(); });
    engine::ui::RectTransform* figure = Element("Figure", {10, 20});
    auto* text = figure->GetEntity()->AddComponent<engine::ui::Text>();
    Make("Arc", [&](engine::Entity& e) {
        auto* p = e.AddComponent<JumpValuePrompt1>();
        p->rectTransform = figure;
        p->text = text;
        p->jumpValue = value;
    });
    Frame();
    value->onValueAdd.Invoke(0.0f);  // after a load
    // A raise of 0 is shown here, unlike in the coin prompt, which ignores 0.
    EXPECT_EQ(text->text, "+0");
    float top = 0.0f;
    for (int i = 0; i < 30; ++i) {
        Frame();
        // The height is measured from the figure's own start at y = 20, so top is the peak of the
        // arc alone.
        top = std::max(top, figure->anchoredPosition.y - 20.0f);
    }
    EXPECT_NEAR(top, 56.25f, 1.0f);
    RunFor(1.0f);
    EXPECT_FALSE(figure->GetEntity()->ActiveSelf());
    // After the arc the figure is hidden and back at its start, so the next raise begins from the
    // same place and does not drift.
    EXPECT_FLOAT_EQ(figure->anchoredPosition.y, 20.0f);
}

TEST_F(HudTest, TheRedPointShowsAtFullValueWithExactlyTheCost) {
    // The last number in each row acts as the coin cost: for the Cricket it is 50, which is why 49
    // and then 50 coins are tried below.
    Factory({{AnimalType::Cricket, 1.0f, 200.0f, 1, 50}, {AnimalType::Frog, 2.0f, 400.0f, 1, 500}});
    Items();
    Items::Inventory* inventory = nullptr;
    ::JumpValue* value = nullptr;
    Make("Player", [&](engine::Entity& e) {
        inventory = e.AddComponent<Items::Inventory>();
        value = e.AddComponent<::JumpValue>();
    });
    EvolutionPanel* panel = nullptr;
    Make("Panel", [&](engine::Entity& e) { panel = e.AddComponent<EvolutionPanel>(); });
    panel->currentAnimalType = AnimalType::Cricket;
    engine::ui::Image* point = nullptr;
    EvoluteRedPointTrigger* trigger = nullptr;
    Make("Evolve", [&](engine::Entity& e) {
        point = world->CreateEntity("RedPoint", &e)->AddComponent<engine::ui::Image>();
        trigger = e.AddComponent<EvoluteRedPointTrigger>();
        trigger->evolutionPanel = panel;
        trigger->jumpValue = value;
        trigger->inventory = inventory;
        trigger->coinSO = coin;
        trigger->redPoint = point;
    });
    value->maxValue = 200.0f;
    value->value = 200.0f;
    inventory->AddItem(kCoinId, 49);
    // The red point is given 0.4 s to catch up after each change, as it is not expected to react
    // within the same call.
    RunFor(0.4f);
    EXPECT_FALSE(point->Enabled());
    inventory->AddItem(kCoinId, 1);
    RunFor(0.4f);
    EXPECT_TRUE(point->Enabled());
    // The 50 coins are still there, so the missing value alone must switch the point off: both
    // conditions have to hold at once.
    value->value = 150.0f;
    RunFor(0.4f);
    EXPECT_FALSE(point->Enabled());
    // The last animal has nothing to evolve into.
    panel->currentAnimalType = AnimalType::Frog;
    value->value = 400.0f;
    value->maxValue = 400.0f;
    // Value is full and 1050 coins exceed the Frog's 500, so the lack of a next animal is the one
    // thing left that keeps the point off.
    inventory->AddItem(kCoinId, 1000);
    RunFor(0.4f);
    EXPECT_FALSE(point->Enabled());
}

TEST_F(HudTest, HealthBarAndHurtFlashFollowTheHealth) {
    Health* health = nullptr;
    Make("Player", [&](engine::Entity& e) { health = e.AddComponent<Health>(); });
    engine::ui::Image* fill = nullptr;
    engine::ui::Image* mask = nullptr;
    Make("HealthUI", [&](engine::Entity& e) {
        fill = e.AddComponent<engine::ui::Image>();
        mask = world->CreateEntity("Mask", &e)->AddComponent<engine::ui::Image>();
        // The mask starts fully transparent, so any opacity seen later comes from a hit.
        mask->color.a = 0.0f;
        auto* bar = e.AddComponent<HealthBar>();
        bar->barfill = fill;
        bar->health = health;
        auto* hurt = e.AddComponent<HurtPrompt>();
        hurt->health = health;
        hurt->hurtMask = mask;
    });
    Frame();
    EXPECT_FLOAT_EQ(fill->fillAmount, 1.0f);
    // The bar and the mask are checked without a frame in between, so both react inside
    // ChangeHealth: 75 of 100 left gives 0.75.
    health->ChangeHealth(-25.0f);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.75f);
    EXPECT_FLOAT_EQ(mask->color.a, 1.0f);
    // The flash fades evenly from 1. Half is left after 0.3 s, and nothing after 0.7 s in all.
    RunFor(0.3f);
    EXPECT_NEAR(mask->color.a, 0.5f, 0.06f);
    RunFor(0.4f);
    EXPECT_FLOAT_EQ(mask->color.a, 0.0f);
    health->ChangeHealth(10.0f);  // healing flashes nothing
    EXPECT_FLOAT_EQ(mask->color.a, 0.0f);
}

TEST_F(HudTest, AfterAnEvolutionTheBarIsEmptyOutOfTheNewMaximum) {
    Factory({{AnimalType::Cricket, 1.0f, 200.0f, 1, 50}, {AnimalType::Frog, 2.0f, 400.0f, 1, 500}});
    ::JumpValue* value = nullptr;
    AnimalEvolution* evolution = nullptr;
    Make("Player", [&](engine::Entity& e) {
        // The evolution component is added first, because the jump value is given a pointer to it.
        evolution = e.AddComponent<AnimalEvolution>();
        value = e.AddComponent<::JumpValue>();
        value->animalEvolution = evolution;
    });
    JumpValueBar* bar = nullptr;
    engine::ui::Image* fill = nullptr;
    engine::ui::Text* text = nullptr;
    Make("Bar", [&](engine::Entity& e) {
        fill = e.AddComponent<engine::ui::Image>();
        text = e.AddComponent<engine::ui::Text>();
        bar = e.AddComponent<JumpValueBar>();
        bar->barFill = fill;
        bar->valueText = text;
        bar->jumpValue = value;
        bar->evolution = evolution;
        bar->type1 = false;
    });
    Frame();
    value->value = 200.0f;
    // The value was written directly, so the event is needed to make the bar show 200/200 before
    // the evolution.
    value->onValueAdd.Invoke(1.0f);
    EXPECT_EQ(text->text, "200/200");
    // No frame or onValueAdd call follows, so this one call has to empty the value, raise the
    // maximum to the Frog's 400 and update the bar.
    evolution->SetAnimalStage(AnimalType::Frog);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.0f);
    EXPECT_EQ(text->text, "0/400");
    EXPECT_EQ(bar->animalType, AnimalType::Frog);
}

TEST_F(HudTest, CounterAndMultiplierReadoutsFollowTheirSources) {
    Items();
    Items::Inventory* inventory = nullptr;
    ::JumpValue* value = nullptr;
    Make("Player", [&](engine::Entity& e) {
        inventory = e.AddComponent<Items::Inventory>();
        value = e.AddComponent<::JumpValue>();
    });
    JumpMoneyMultiplier* multiplier = Multiplier(1.0f);
    engine::ui::Text* count = nullptr;
    engine::ui::Text* coinMult = nullptr;
    engine::ui::Text* jumpMult = nullptr;
    Make("HUD", [&](engine::Entity& e) {
        count = world->CreateEntity("Count", &e)->AddComponent<engine::ui::Text>();
        // A text that no count could produce, so the first check can tell that the readout has not
        // written anything yet.
        count->text = "scene";
        coinMult = world->CreateEntity("CoinMult", &e)->AddComponent<engine::ui::Text>();
        jumpMult = world->CreateEntity("JumpMult", &e)->AddComponent<engine::ui::Text>();
        auto* c = e.AddComponent<ItemCountUI>();
        c->itemSO = coin;
        c->inventory = inventory;
        c->text = count;
        auto* d = e.AddComponent<AttributeDisplay>();
        d->jumpMoneyMultiplier = multiplier;
        d->jumpValue = value;
        d->moneyMultiplierText = coinMult;
        d->jumpValueText = jumpMult;
    });
    EXPECT_EQ(count->text, "scene") << "until the first inventory event";
    // From the thousands on the count is shortened, so 1500 becomes 1.5K, while the 500 left after
    // the removal is written in full.
    inventory->AddItem(kCoinId, 1500);
    EXPECT_EQ(count->text, "1.5K");
    inventory->RemoveItem(kCoinId, 1000);
    EXPECT_EQ(count->text, "500");
    // Index 1 doubles the base of 1.0 to x2. For the jump value the doubling and the 1.5 are
    // multiplied, 2 × 1.5 = 3.
    multiplier->SetDoubleIndex(1);
    value->isDouble2 = true;
    value->shooseMultiply = 1.5f;
    // The two multiplier texts refresh after a delay and not on an event, hence the wait; the coin
    // count above needed none.
    RunFor(0.35f);
    EXPECT_EQ(coinMult->text, "x2");
    EXPECT_EQ(jumpMult->text, "x3");
}

TEST_F(HudTest, HurtSoundPlaysUnderDamageAndStopsASecondAfterTheLastHit) {
    Health* health = nullptr;
    engine::AudioSource* sound = nullptr;
    Make("Player", [&](engine::Entity& e) {
        health = e.AddComponent<Health>();
        sound = e.AddComponent<engine::AudioSource>();
        sound->SetClip("sounds/Ding.wav");
        // A looping clip never ends by itself, so when the sound stops, HurtAudio must have
        // stopped it.
        sound->loop = true;
        auto* hurt = e.AddComponent<HurtAudio>();
        hurt->health = health;
        hurt->hurtAudioSource = sound;
    });
    Frame();
    health->ChangeHealth(-1.0f);
    EXPECT_TRUE(sound->IsPlaying());
    RunFor(0.7f);
    health->ChangeHealth(-1.0f);  // the timer starts over
    // Now 1.4 s have passed since the first hit but 0.7 s since the second, so the sound must
    // still play. The next wait makes 1.1 s after the second hit.
    RunFor(0.7f);
    EXPECT_TRUE(sound->IsPlaying());
    RunFor(0.4f);
    EXPECT_FALSE(sound->IsPlaying());
    // Two hits left 98 health, so this takes it below 0, and the sound that has just stopped must
    // not start again.
    health->ChangeHealth(-200.0f);  // a fatal hit plays nothing
    EXPECT_FALSE(sound->IsPlaying());
}

TEST_F(HudTest, ThePausePanelHidesAfterItsAppearancesUnlessOpenedAgain) {
    engine::Entity* panel = nullptr;
    JumpPauseOpenClose* pause = nullptr;
    Make("Root", [&](engine::Entity& root) {
        panel = world->CreateEntity("Pause", &root);
        panel->AddComponent<engine::ui::RectTransform>();
        panel->AddComponent<UI::AppearMany>();
        pause = panel->AddComponent<JumpPauseOpenClose>();
        root.AddComponent<UI::InitChildUI>();
    });
    // The test never assigns appearMany; the panel has to find the AppearMany on its own entity
    // during setup.
    ASSERT_NE(pause->appearMany.Get(), nullptr);
    pause->ClosePanel();
    EXPECT_TRUE(panel->ActiveSelf()) << "it waits for its appearances";
    // Opening must cancel the hide that is still pending. Otherwise the panel would vanish during
    // the 0.3 s that follow.
    pause->OpenPanel();  // opened again before the close is done
    RunFor(0.3f);
    EXPECT_TRUE(panel->ActiveSelf());
    pause->ClosePanel();
    // Nothing below the panel has an appearance to play, so a close that is not interrupted is
    // done within 0.1 s.
    RunFor(0.1f);
    EXPECT_FALSE(panel->ActiveSelf());
}

class CountingAnimation : public engine::Component, public UI::Animation::IAnimation {
  public:
    int played = 0;
    void PlayAnimation() override { ++played; }
    void StopAnimation() override {}
};

TEST_F(HudTest, AGroupedGainPromptShowsThePlusFigureAndPlaysItsAnimation) {
    JumpValuePrompt* prompt = nullptr;
    CountingAnimation* anim = nullptr;
    engine::ui::Text* text = nullptr;
    Make("Prompt", [&](engine::Entity& e) {
        anim = e.AddComponent<CountingAnimation>();
        text = e.AddComponent<engine::ui::Text>();
        prompt = e.AddComponent<JumpValuePrompt>();
        prompt->text = text;
        // Added after the animation and the prompt are in place. The test does not link the two
        // itself, so a count of 1 below means the prompt found the animation.
        e.AddComponent<UI::InitChildUI>();
    });
    prompt->ShowPrompt(1.5f);
    EXPECT_EQ(text->text, "+1.5");
    EXPECT_EQ(anim->played, 1);
    prompt->ShowPrompt(12.0f);
    // A whole number drops its decimal here, whereas OneDecimal would write 12.0.
    EXPECT_EQ(text->text, "+12");
}

}  // namespace
