// Money and speed potions: countdown in online seconds, buffs, widgets, saves.

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "online_fixture.h"
#include "registered_names.h"

using namespace Slides;
using slidetest::OnlineFixture;

// Puts both potions on one entity, each with its own channel and its own attribute, so that any
// influence of one on the other shows up in the checks.
class OnlinePotionsTest : public OnlineFixture {
  protected:
    SlideAttributes* attrs = nullptr;
    MoneyPotion* moneyPotion = nullptr;
    SpeedPotion* speedPotion = nullptr;
    engine::Entity* potions = nullptr;
    std::shared_ptr<EventSystems::EventSO> speedChannel = Channel();
    std::shared_ptr<EventSystems::EventSO> moneyChannel = Channel();

    // The clock first, then the player's attributes, then the potions.
    void MakePotions() {
        // The potions count down in the clock's online seconds, and they take their buff
        // components from the player; both therefore exist before the potions do.
        MakeClock();
        engine::Entity* player =
            Make("Player", [&](engine::Entity& e) { attrs = slidetest::AddAttributes(e); });
        potions = Make("Potions", [&](engine::Entity& e) {
            moneyPotion = e.AddComponent<MoneyPotion>();
            moneyPotion->moneyMultiplier = player->GetComponent<MoneyMultiplier>();
            moneyPotion->onPotionRemainingChanged = moneyChannel;
            speedPotion = e.AddComponent<SpeedPotion>();
            speedPotion->addSpeed = player->GetComponent<AddSpeed>();
            speedPotion->onPotionRemainingChanged = speedChannel;
        });
    }
    // Reads the folded attribute and not a field of the potion, so a buff that was never attached,
    // or never removed, is noticed.
    float Speed() const { return attrs->GetAttributeValue(SlideAttribute::AddSpeed); }
    float Multiplier() const { return attrs->GetAttributeValue(SlideAttribute::MoneyMultiplier); }
};

TEST_F(OnlinePotionsTest, TwoVideosGiveTwentyMinutesThatRunDownWithOnlineTime) {
    MakePotions();
    PotionUI* widget = nullptr;
    engine::Entity* marker = nullptr;
    Make("Widget", [&](engine::Entity& e) {
        widget = e.AddComponent<PotionUI>();
        // The widget and the marker below know only the channel, not the potion: what they show
        // has to come from published values.
        widget->onPotionRemainingChanged = speedChannel;
        widget->remainingTimeText = e.AddComponent<engine::ui::Text>();
        widget->canvasGroup = e.AddComponent<engine::ui::CanvasGroup>();
    });
    Make("Marker", [&](engine::Entity& e) {
        auto* on = e.AddComponent<PotionOnOther>();
        on->onPotionRemainingChanged = speedChannel;
        marker = world->CreateEntity("Coin", &e);
        on->onCoin = marker;
    });
    MorePotionSlot* offer = nullptr;
    Make("Offer", [&](engine::Entity& e) {
        offer = e.AddComponent<MorePotionSlot>();
        offer->speedPotion = speedPotion;
    });
    // A frame of zero length runs the start steps without letting any online time pass.
    Frame(0.0f);
    offer->GetSpeedPotion();
    // A second potion adds to the first instead of restarting it: 600 + 600 = 1200 seconds.
    offer->GetSpeedPotion();
    EXPECT_EQ(speedPotion->GetRemainingSeconds(), 1200);
    EXPECT_FLOAT_EQ(Speed(), 10.0f) << "the boost starts at the next counted online second";
    Play(30);
    EXPECT_EQ(speedPotion->GetRemainingSeconds(), 1170);
    // 1170 seconds are 19 full minutes and 30 seconds.
    EXPECT_EQ(widget->remainingTimeText->text, "19:30");
    EXPECT_EQ(widget->canvasGroup->alpha, 1.0f);
    EXPECT_TRUE(marker->ActiveSelf());
    // The potion raises the base speed of 10 by a fifth.
    EXPECT_FLOAT_EQ(Speed(), 12.0f);
    EXPECT_FLOAT_EQ(Multiplier(), 1.0f) << "the potions are independent";

    // One frame that moves the clock past the end: 0 at once, never below.
    Jump(1169);
    EXPECT_EQ(speedPotion->potionRemainTime, 1);
    // Only 1 second is left when 3 pass, so an unchecked subtraction would give -2.
    Jump(3);
    EXPECT_EQ(speedPotion->potionRemainTime, 0);
    EXPECT_EQ(widget->remainingTimeText->text, "00:00");
    // The widget hides through its canvas group and its entity isn't switched off. Clearing
    // interactable and blocksRaycasts as well keeps the invisible widget from catching input.
    EXPECT_EQ(widget->canvasGroup->alpha, 0.0f);
    EXPECT_FALSE(widget->canvasGroup->interactable);
    EXPECT_FALSE(widget->canvasGroup->blocksRaycasts);
    EXPECT_FALSE(marker->ActiveSelf());
    EXPECT_FLOAT_EQ(Speed(), 10.0f);
}

TEST_F(OnlinePotionsTest, ClockJumpsTakeTheirSecondsAtOnce) {
    MakePotions();
    std::vector<std::int64_t> published;
    // The listener writes into a local vector by reference, so the vector has to outlive every
    // event raised on this channel in the test.
    moneyChannel->Subscribe<std::int64_t>(events::ListenerId::Keyed(this, &published),
                                          [&](std::int64_t s) { published.push_back(s); });
    Frame(0.0f);
    moneyPotion->GetPotion(10);
    // Taking a potion publishes the new remaining time immediately, without waiting for a frame.
    EXPECT_EQ(published, (std::vector<std::int64_t>{10}));
    // Three seconds in one frame are taken in a single step from 10 to 7 and published once, not
    // as 9, 8, 7.
    Jump(3);
    EXPECT_EQ(moneyPotion->potionRemainTime, 7);
    EXPECT_FLOAT_EQ(Multiplier(), 1.5f);
    // Four quarter seconds add up to one counted second, so four frames raise only one event.
    Frame(0.25f);
    Frame(0.25f);
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_EQ(published, (std::vector<std::int64_t>{10, 7, 6})) << "raised once per counted second";
    Play(7);
    Play(2);
    EXPECT_EQ(published.back(), 0) << "raised at 0 as well";
    // Three values so far plus one for each of the 9 seconds played. Six of those count down from
    // 5 to 0 and the other three repeat 0, so publishing goes on after the potion has run out.
    EXPECT_EQ(published.size(), 12u);
    EXPECT_FLOAT_EQ(Multiplier(), 1.0f);

    engine::LogCapture log;
    // The remaining time is 0 here; accepting the negative amount would push it below zero.
    moneyPotion->GetPotion(-100);
    EXPECT_EQ(moneyPotion->potionRemainTime, 0);
    EXPECT_TRUE(log.Contains("MoneyPotion: a potion of -100 s was refused"));
}

TEST_F(OnlinePotionsTest, MoneyVideoClosesItsPanelAndShowsTheReward) {
    MakePotions();
    engine::Entity* root = nullptr;
    DisplayAnimation* display = nullptr;
    // The helper fills root and display, which are null until this call.
    auto* offer = MoneyPotionOffer<CliamMoneyPotion>(moneyPotion, root, display);
    Frame(0.0f);
    offer->GetMonePotion();
    EXPECT_EQ(moneyPotion->GetRemainingSeconds(), 600);
    EXPECT_EQ(display->text->text, "获得金币药水\n+50%");
    // The reward display must receive the offer's own icon along with the text.
    EXPECT_EQ(display->currentIcon, offer->potionIcon);
    // The panel isn't expected to be gone right after the claim; 0.2 s gives its closing time to
    // finish.
    RunFor(0.2f);
    EXPECT_FALSE(root->ActiveSelf());
    // The buff follows at the first counted second, so the multiplier is read only after one has
    // passed.
    Play(1);
    EXPECT_FLOAT_EQ(Multiplier(), 1.5f);
}

TEST_F(OnlinePotionsTest, RestartKeepsTheRemainingTimeWhateverTheLoadOrder) {
    MakePotions();
    Manager({clockObject, potions});
    Frame(0.0f);
    // A clock far larger than either potion makes a wrong starting point visible: counting from 0
    // would use up both potions at once.
    clock->onlineTime = 5000;
    // This frame lets the potions take note of the new clock before they are filled; otherwise the
    // jump to 5000 could be charged to them.
    Frame(0.0f);
    speedPotion->GetPotion(600);
    moneyPotion->GetPotion(300);
    Play(100);
    EXPECT_EQ(speedPotion->potionRemainTime, 500);
    WriteSlideSave("test");
    ASSERT_TRUE(Stored());
    // 100 played seconds are taken from both potions: 600 becomes 500 and 300 becomes 200.
    EXPECT_EQ((*Stored())["speedPotionRemain"], 500);
    EXPECT_EQ((*Stored())["moneyPotionRemain"], 200);

    // The potions load before the clock: the countdown still starts from the saved clock.
    NewWorld();
    MakePotions();
    // The reverse of the first session's order. When the potions load, the clock has not yet
    // received its saved value, so they can't take it as their starting point at that moment.
    Manager({potions, clockObject});
    Frame(0.0f);
    EXPECT_EQ(speedPotion->potionRemainTime, 500);
    EXPECT_FLOAT_EQ(Speed(), 10.0f) << "the buff follows at the first counted second";
    Play(1);
    // Exactly one second is gone. Charging the whole saved clock, which is above 5000, would have
    // left 0.
    EXPECT_EQ(speedPotion->potionRemainTime, 499);
    EXPECT_EQ(moneyPotion->potionRemainTime, 199);
    EXPECT_FLOAT_EQ(Speed(), 12.0f);
    EXPECT_FLOAT_EQ(Multiplier(), 1.5f);
}

TEST_F(OnlinePotionsTest, ClaimedPotionSlotGrantsTimeAndShowsTheVideoOfferAfterAReload) {
    MakePotions();
    MakePanel({{0, 0, true}});
    // The offer sits below the slot and starts hidden, so that only the slot's own logic can bring
    // it up.
    engine::Entity* offerObject = world->CreateEntity("More", slots[0]->GetEntity());
    offerObject->AddComponent<MorePotionSlot>();
    offerObject->SetActive(false);
    Manager({clockObject, potions, panelObject});
    Frame(0.0f);
    slots[0]->button->Press();
    EXPECT_EQ(speedPotion->potionRemainTime, 600);
    // One press must store both the claim and the granted time. If only one were written, a
    // restart could lose the reward or hand it out again.
    EXPECT_EQ((*Stored())["onlineRewardClaimed"], engine::Json::array({0}));
    EXPECT_EQ((*Stored())["speedPotionRemain"], 600);

    NewWorld();
    MakePotions();
    MakePanel({{0, 0, true}});
    // The earlier pointer belongs to the world that was replaced, so the offer is built again,
    // hidden as before.
    offerObject = world->CreateEntity("More", slots[0]->GetEntity());
    offerObject->AddComponent<MorePotionSlot>();
    offerObject->SetActive(false);
    Manager({clockObject, potions, panelObject});
    Frame(0.0f);
    // Nothing was pressed in this world: the claimed state comes from the save alone and is enough
    // to show the offer.
    EXPECT_TRUE(offerObject->ActiveSelf());
    EXPECT_EQ(Label(0), "已领取");
}

// The potions and offers register the names the scene files and saves use (the
// shared registration in shell/online takes each game's own field names).
TEST(SlidePotionFields, ScenesAndSavesKeepTheirNames) {
    using testing_names::RegisteredNames;
    using V = std::vector<std::string>;
    // The lists are compared with their order and exact spelling. Scene files and saves look
    // fields up by these names, so renaming one in the code alone would cut it off from existing
    // data.
    EXPECT_EQ(RegisteredNames("Slides.MoneyPotion"),
              (V{"potionRemainTime", "onPotionRemainingChanged", "moneyMultiplier", "_lastOnlineTime",
                 "onlineTimeManager", "GetPotion()", "PublishRemaining()", "RefreshPotionBuff()"}));
    // Differs from the money potion only in the name of its buff component; the shared
    // registration has to keep the two apart.
    EXPECT_EQ(RegisteredNames("Slides.SpeedPotion"),
              (V{"potionRemainTime", "onPotionRemainingChanged", "addSpeed", "_lastOnlineTime", "onlineTimeManager",
                 "GetPotion()", "PublishRemaining()", "RefreshPotionBuff()"}));
    EXPECT_EQ(RegisteredNames("Slides.MorePotionSlot"),
              (V{"button", "speedPotion", "potionIcon", "displayAnimation", "onGetPotion", "AD()", "GetSpeedPotion()"}));
    // The class and method spellings count as data here, since scenes refer to them literally;
    // tidying them up would break those references.
    EXPECT_EQ(RegisteredNames("Slides.CliamMoneyPotion"),
              (V{"moneyPotion", "claimTime", "panelAppear", "panel", "button", "potionIcon", "displayAnimation", "AD()",
                 "GetMonePotion()"}));
}
