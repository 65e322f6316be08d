// The reward pop-up (icon fitting, closing, no icon) and the coin flight.

#include <memory>

#include "appear_fixture.h"
#include "engine/audio/audio_source.h"
#include "ui/widgets/reward_display.h"

namespace uitest {
namespace {

class Rewards : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        mask = Elem(nullptr, "Mask", {0, 0}, {1000, 500});
        mask->AddComponent<Image>();
        mask->SetActive(false);
        Entity* icon = Elem(nullptr, "Icon", {0, 0}, {150, 150});
        image = icon->AddComponent<Image>();
        // Starts as true so the tests can see it switched off while an icon is shown and put back
        // on close.
        image->preserveAspect = true;
        fake = icon->AddComponent<FakeAppearance>();
        // Closing lasts this long, so the checks on when the mask goes away are built around 0.3
        // s.
        fake->duration = 0.3f;
        button = icon->AddComponent<Button>();
        icon->SetActive(false);
        label = Elem(nullptr, "Text")->AddComponent<Text>();
        label->text = "left over";
        Entity* de = world->CreateEntity("Display");
        // Inactive until the four fields below are set; activating it earlier would run the
        // creation step without a label to clear or an image whose size it can record.
        de->SetActive(false);
        display = de->AddComponent<DisplayAnimation>();
        display->mask = mask;
        display->image = image;
        display->button = button;
        display->text = label;
        de->SetActive(true);
    }
    static std::shared_ptr<Sprite> Icon(float w, float h) {
        auto s = std::make_shared<Sprite>();
        s->rect = {0, 0, w, h};
        return s;
    }
    glm::vec2 Shown() const { return image->GetEntity()->GetComponent<RectTransform>()->Size(); }

    Entity* mask = nullptr;
    Image* image = nullptr;
    FakeAppearance* fake = nullptr;
    Button* button = nullptr;
    Text* label = nullptr;
    DisplayAnimation* display = nullptr;
};

TEST_F(Rewards, IconsAreFittedIntoTheRecordedFrameAndTheFrameIsRestoredOnClose) {
    EXPECT_EQ(label->text, "");  // cleared at creation
    ExpectNear(display->originalSize, {150, 150});
    struct Case {
        glm::vec2 icon, shown;
    };
    // The icon is scaled by the smaller of the two ratios to the 150 x 150 frame. For 200 x 100
    // that is min(0.75, 1.5) = 0.75, giving 150 x 75; the 64 x 64 icon is enlarged to fill the
    // frame.
    const Case cases[] = {{{200, 100}, {150, 75}}, {{100, 200}, {75, 150}}, {{64, 64}, {150, 150}}};
    for (const auto& c : cases) {
        display->SetIcon(Icon(c.icon.x, c.icon.y));
        display->PlayAnimation();
        EXPECT_TRUE(mask->ActiveSelf());
        EXPECT_TRUE(image->GetEntity()->ActiveSelf());
        EXPECT_FALSE(image->preserveAspect);
        ExpectNear(Shown(), c.shown);
        display->StopAnimation();
        // The size returns at once on stop, before the closing has run, so the next icon is fitted
        // into the recorded frame and not into the last icon's size.
        ExpectNear(Shown(), {150, 150});
        EXPECT_TRUE(image->preserveAspect);
        // Longer than the 0.3 s disappearance, so the mask is gone before the next case starts.
        RunFor(0.4f);
        EXPECT_FALSE(mask->ActiveSelf());
    }
}

TEST_F(Rewards, AClickOnTheButtonClosesAndTheMaskGoesAfterTheAppearance) {
    display->SetIcon(Icon(100, 100));
    label->text = "获得加速药水\n+20%";
    display->PlayAnimation();
    // No listener is added here: the display itself has hooked the button, and the press takes the
    // same way as a stop.
    button->Press();
    EXPECT_EQ(fake->disappears, 1);
    EXPECT_EQ(label->text, "");
    EXPECT_TRUE(mask->ActiveSelf());
    // One frame before the appearance ends the mask must still be up; the two frames after it
    // cross the limit with room for rounding in the summed steps.
    RunFor(0.3f - kFrame);
    EXPECT_TRUE(mask->ActiveSelf());
    Frames(2);
    EXPECT_FALSE(mask->ActiveSelf());
}

TEST_F(Rewards, OpeningAgainWhileClosingKeepsTheMask) {
    display->SetIcon(Icon(100, 100));
    display->PlayAnimation();
    display->StopAnimation();
    // Reopens a third of the way through the closing. The hiding of the mask that is still pending
    // must be dropped, and the 1.0 s run goes well past the moment it would have happened.
    RunFor(0.1f);
    display->PlayAnimation();
    RunFor(1.0f);
    EXPECT_TRUE(mask->ActiveSelf());
    EXPECT_TRUE(image->GetEntity()->ActiveSelf());
}

TEST_F(Rewards, WithoutAnIconItWarnsAndLeavesNoMaskOverTheScreen) {
    // SetIcon isn't called in this test, so the display has nothing to show. A mask left active
    // here would cover the screen with no icon to press for closing it.
    LogCapture log;
    display->PlayAnimation();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "当前图标未设置，无法显示动画"));
    EXPECT_FALSE(mask->ActiveSelf());
    EXPECT_FALSE(image->GetEntity()->ActiveSelf());
}

class Coins : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        Entity* we = Elem(nullptr, "Counter", {300, 200}, {50, 50});
        we->SetActive(false);
        for (int i = 0; i < 3; ++i) {
            // The coins stand at x = -100, -50 and 0, all at y = -100, so a coin put back in
            // another one's place would be noticed.
            Entity* c = Elem(nullptr, "Coin" + std::to_string(i), {-100.0f + 50.0f * i, -100}, {30, 30});
            coins.push_back(c);
        }
        for (int i = 0; i < 2; ++i) {
            auto* s = world->CreateEntity("Ding" + std::to_string(i))->AddComponent<AudioSource>();
            s->clip = "sounds/Ding.wav";
            sounds.push_back(s);
        }
        flight = we->AddComponent<Slides::CoinAnimation>();
        for (Entity* c : coins) flight->coinList.emplace_back(c->GetComponent<RectTransform>());
        for (auto* s : sounds) flight->audioSources.emplace_back(s);
        // Waking the widget once runs its creation step with the lists filled, which hides the
        // coins. It is then switched off again, so PlayAnimation has to show it by itself.
        we->SetActive(true);
        we->SetActive(false);
    }
    std::vector<Entity*> coins;
    std::vector<AudioSource*> sounds;
    Slides::CoinAnimation* flight = nullptr;
};

// The clock adds up to 0.1 + 0.2 + 0.45 + 0.4 = 1.15 s. Half-way, at 0.75 s, the first coin is
// between (-100, -100) and the widget at (300, 200), which is (100, 50); the tolerance of 1 covers
// the frame steps.
TEST_F(Coins, CoinsPauseThenFlyOntoTheWidgetAndEverythingHidesAfterOnePointOneFiveSeconds) {
    EXPECT_FALSE(coins[0]->ActiveSelf());  // hidden at creation
    flight->PlayAnimation();
    EXPECT_TRUE(flight->GetEntity()->ActiveSelf());
    EXPECT_TRUE(coins[1]->ActiveSelf());
    EXPECT_TRUE(sounds[0]->IsPlaying());
    EXPECT_FALSE(sounds[1]->IsPlaying());
    RunFor(0.1f);
    EXPECT_TRUE(sounds[1]->IsPlaying());  // 0.1 s later
    RunFor(0.2f);
    ExpectNear(Anchored(coins[0]), {-100, -100});  // still standing at the start
    RunFor(0.45f);                                 // 0.75 s: half-way through the flight
    ExpectNear(Anchored(coins[0]), {100, 50}, 1.0f);
    RunFor(0.4f - kFrame);
    EXPECT_TRUE(flight->IsFlying());
    Frames(2);
    EXPECT_FALSE(flight->IsFlying());
    EXPECT_FALSE(flight->GetEntity()->ActiveSelf());
    // After the flight the coins are hidden at their starting places, not on the widget, so
    // another play begins from the same layout.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(coins[i]->ActiveSelf());
        ExpectNear(Anchored(coins[i]), {-100.0f + 50.0f * i, -100});
    }
    EXPECT_FALSE(flight->HasStartPositions());
}

TEST_F(Coins, ASecondPlayPutsTheCoinsBackAndStartsOver) {
    flight->PlayAnimation();
    RunFor(0.6f);
    EXPECT_GT(Anchored(coins[0]).x, -100.0f);
    flight->PlayAnimation();
    ExpectNear(Anchored(coins[0]), {-100, -100});
    EXPECT_TRUE(coins[0]->ActiveSelf());
    // Counted from the second play, 1.1 s is still inside the 1.15 s flight and 1.2 s is past it.
    // If the first play's timing had survived, the flight would have ended 0.55 s after the second
    // call.
    RunFor(1.1f);
    EXPECT_TRUE(flight->IsFlying());
    RunFor(0.1f);
    EXPECT_FALSE(flight->GetEntity()->ActiveSelf());
}

TEST_F(Coins, AnEmptyListKeepsTheWidgetAndStopBeforeAFlightOnlyHidesIt) {
    // Without coins no flight starts, so nothing hides the widget when 1.15 s are over; the 2 s
    // run shows that it stays until StopAnimation.
    flight->coinList.clear();
    flight->PlayAnimation();
    RunFor(2.0f);
    EXPECT_TRUE(flight->GetEntity()->ActiveSelf());
    flight->StopAnimation();
    EXPECT_FALSE(flight->GetEntity()->ActiveSelf());
}

}  // namespace
}  // namespace uitest
