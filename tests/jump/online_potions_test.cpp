// The Jump game's money and jump potions: effects, countdown, loads and offers.

#include <gtest/gtest.h>

#include "games/jump/jump_value.h"
#include "online_fixture.h"
#include "registered_names.h"

using namespace Jumps;
using jonlinetest::JumpOnlineFixture;

// Runs the Jump game's two potions against the online clock, from the grant through the countdown
// to the end of the effect, and across a restart. MakePotions builds the clock, the two values
// that the potions act on and then the potions. The money potion is observed through the
// multiplier's value, the jump potion through Gain and the times it publishes. The last test needs
// no world and compares the registered names of the potions and their offers.
class JumpOnlinePotionsTest : public JumpOnlineFixture {
  protected:
    JumpMoneyPotion* moneyPotion = nullptr;
    JumpValuePotion* jumpPotion = nullptr;
    JumpMoneyMultiplier* multiplier = nullptr;
    ::JumpValue* jumpValue = nullptr;
    engine::Entity* potions = nullptr;
    std::shared_ptr<EventSystems::EventSO> jumpChannel;
    // Holds each published time in order, so tests can check how often the potion published as
    // well as the last value.
    std::vector<std::int64_t> published;

    // Reassigns all the pointers, so it can run again after NewWorld, when those into the old
    // world no longer hold.
    void MakePotions() {
        MakeBasics();
        multiplier = Multiplier();
        Make("JumpValue", [&](engine::Entity& e) {
            jumpValue = e.AddComponent<::JumpValue>();
            // A base gain of 1 lets Gain be read directly as the factor: 1 without the potion, 2
            // with it. The maximum of 1000 is far above the few points a test adds.
            jumpValue->AnimalJumpValueAdd = 1.0f;
            jumpValue->maxValue = 1000.0f;
        });
        jumpChannel = std::make_shared<EventSystems::EventSO>();  // a fresh channel per world
        // Subscribed before the potions are made, because the jump potion publishes 0 at creation
        // and the tests expect to see it.
        jumpChannel->Subscribe<std::int64_t>(events::ListenerId::Keyed(this, &published),
                                             [&](std::int64_t s) { published.push_back(s); });
        potions = Make("Potions", [&](engine::Entity& e) {
            moneyPotion = e.AddComponent<JumpMoneyPotion>();
            moneyPotion->moneyMultiplier = multiplier;
            jumpPotion = e.AddComponent<JumpValuePotion>();
            jumpPotion->jumpValue = jumpValue;
            // Only the jump potion gets the channel, so no time of the money potion can appear in
            // the published list.
            jumpPotion->onPotionRemainingChanged = jumpChannel;
        });
    }
    // Returns the difference of one real AddValue call. The value keeps growing from call to call,
    // so tests compare gains and not totals.
    float Gain() {
        const float before = jumpValue->value;
        jumpValue->AddValue();
        return jumpValue->value - before;
    }
};

TEST_F(JumpOnlinePotionsTest, JumpPotionDoublesTheGainAtOnceUntilItsTimeRunsOut) {
    MakePotions();
    Frame(0.0f);
    EXPECT_EQ(published, (std::vector<std::int64_t>{0})) << "0 is published at creation";
    EXPECT_FLOAT_EQ(Gain(), 1.0f);
    JumpMorePotionSlot* offer = nullptr;
    Make("Offer", [&](engine::Entity& e) { offer = e.AddComponent<JumpMorePotionSlot>(); });
    offer->GetJumpValuePotion();  // the potion found in the scene
    EXPECT_EQ(jumpPotion->potionRemainTime, 600);
    EXPECT_FLOAT_EQ(Gain(), 2.0f) << "the effect starts with the grant";
    Play(2);
    EXPECT_EQ(published.back(), 598);
    // The grant was 600 and two seconds have been played, so a jump of 598 lands exactly on 0,
    // where the effect must already be off.
    Jump(598);
    EXPECT_EQ(jumpPotion->potionRemainTime, 0);
    EXPECT_FLOAT_EQ(Gain(), 1.0f);
}

TEST_F(JumpOnlinePotionsTest, MoneyPotionEndingInOneClockJumpStopsTheDoubling) {
    MakePotions();
    engine::Entity* root = nullptr;
    DisplayAnimation* display = nullptr;
    // The helper hands back the offer's panel and its display through the last two arguments,
    // which start as null.
    auto* offer = MoneyPotionOffer<JumpCliamMoneyPotion>(moneyPotion, root, display);
    Frame(0.0f);
    EXPECT_FLOAT_EQ(multiplier->AttributeValue(), 1.0f);
    offer->GetMonePotion();
    EXPECT_EQ(moneyPotion->potionRemainTime, 600);
    EXPECT_FLOAT_EQ(multiplier->AttributeValue(), 2.0f);
    EXPECT_EQ(display->text->text, "获得金币药水\n金币翻倍咯！");
    RunFor(0.2f);
    EXPECT_FALSE(root->ActiveSelf()) << "the offer panel closes";
    // The whole 600 seconds pass in one step, so the end of the potion can't depend on seeing the
    // seconds in between.
    Jump(600);
    EXPECT_EQ(moneyPotion->potionRemainTime, 0);
    EXPECT_FLOAT_EQ(multiplier->AttributeValue(), 1.0f);
}

TEST_F(JumpOnlinePotionsTest, RestartPublishesTheSavedTimeAtTheLoadWhateverTheOrder) {
    MakePotions();
    Manager({clockObject, potions});
    Frame(0.0f);
    // Set after the first frame, since the manager loads at that frame.
    clock->onlineTime = 9000;
    Frame(0.0f);
    jumpPotion->GetPotion(300);
    // Read straight after the grant with no save call in the test, so the grant itself must write
    // the record, the clock's time included.
    EXPECT_EQ((*Stored())["jumpPotionRemain"], 300);
    EXPECT_EQ((*Stored())["onlineTime"], 9000);

    // The potions come before the clock in the save list this time.
    NewWorld();
    // Drops the times published in the first world; the list expected below covers only the
    // second.
    published.clear();
    MakePotions();
    Manager({potions, clockObject});
    Frame(0.0f);
    EXPECT_EQ(published, (std::vector<std::int64_t>{0, 300})) << "creation, then the load";
    EXPECT_FALSE(jumpValue->isDouble1) << "the effect follows at the next counted second";
    Play(1);
    // The saved clock stood at 9000, so one more second takes 1 from 300. Counted from 0, about
    // 9000 seconds would seem to have passed and the potion would have ended at once.
    EXPECT_EQ(jumpPotion->potionRemainTime, 299) << "counted from the saved clock, not from 0";
    EXPECT_TRUE(jumpValue->isDouble1);
}

// The potions and offers register the names the scene files and saves use (the
// shared registration in shell/online takes each game's own field names).
TEST(JumpPotionFields, ScenesAndSavesKeepTheirNames) {
    using testing_names::RegisteredNames;
    using V = std::vector<std::string>;
    // Compares the full list in order, fields first and then methods marked with "()", so an
    // added, removed or reordered registration fails too.
    EXPECT_EQ(RegisteredNames("Jumps.JumpMoneyPotion"),
              (V{"potionRemainTime", "onPotionRemainingChanged", "moneyMultiplier", "_lastOnlineTime",
                 "onlineTimeManager", "GetPotion()", "PublishRemaining()", "RefreshPotionBuff()"}));
    EXPECT_EQ(RegisteredNames("Jumps.JumpValuePotion"),
              (V{"potionRemainTime", "onPotionRemainingChanged", "jumpValue", "_lastOnlineTime", "onlineTimeManager",
                 "GetPotion()", "PublishRemaining()", "RefreshPotionBuff()"}));
    EXPECT_EQ(RegisteredNames("Jumps.JumpMorePotionSlot"),
              (V{"button", "jumpValuePotion", "potionIcon", "displayAnimation", "onGetPotion", "AD()",
                 "GetJumpValuePotion()"}));
    // Unlike the jump offer above, this one registers claimTime, panelAppear and panel.
    EXPECT_EQ(RegisteredNames("Jumps.JumpCliamMoneyPotion"),
              (V{"moneyPotion", "claimTime", "panelAppear", "panel", "button", "potionIcon", "displayAnimation", "AD()",
                 "GetMonePotion()"}));
}
