// The Jump game's online clock, reward slots, red point and pass-time label.

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/types.h"
#include "games/jump/capsules.h"
#include "games/jump/pets.h"
#include "online_fixture.h"

using namespace Jumps;
using jonlinetest::JumpOnlineFixture;
using jonlinetest::SlotSpec;

using onlinetest::CountingLook;

// Runs the Jump game's online rewards in small test worlds and checks the labels, grants and
// stored record that come out. A test builds the basics, adds the panel, potion or pet objects it
// needs, moves the online time on and presses slot buttons. Tests that look at the save hand their
// objects to Manager before the first frame, and read the result through Stored(). Slots are known
// to the save by their index, so a rebuilt panel needs the same slots in the same order to find
// its claims again.
class JumpOnlineRewardsTest : public JumpOnlineFixture {};

TEST_F(JumpOnlineRewardsTest, ClockCountsAndSavesItsOwnOnlineTime) {
    std::vector<float> tenths(599, 0.1f);  // 59.9 s
    // Only whole seconds count: 599 steps of 0.1 s make 59.9 s and read 59, and the 600th step
    // must read 60. 0.1f has no exact binary form, so a clock that let rounding errors pile up
    // could reach the minute a step early or late.
    JumpOnLineManager m;
    for (float dt : tenths) m.Advance(dt);
    EXPECT_EQ(m.onlineTime, 59);
    m.Advance(0.1f);
    EXPECT_EQ(m.onlineTime, 60);

    MakeBasics();
    Manager({clockObject});
    Frame(0.0f);
    Play(20);
    ASSERT_TRUE(Stored());
    EXPECT_EQ((*Stored())["onlineTime"], 20);
    EXPECT_FALSE(LoadSaveSystem::SaveSystem::ReadStored("SlideSceneSave"))
        << "the Slide game's count is separate";
    // Capturing starts after the 20 played seconds, so the message comes from Spend1Minute alone:
    // 20 + 60 = 80. No frame runs between that call and the next look at the save, so the method
    // has to store the new time itself.
    engine::LogCapture log;
    clock->Spend1Minute();
    EXPECT_TRUE(log.Contains("[Test] Added 60 seconds. Current Online Time: 80 seconds."));
    EXPECT_EQ((*Stored())["onlineTime"], 80);
}

TEST_F(JumpOnlineRewardsTest, TextsRedPointAndTooEarlyPrompt) {
    MakeBasics();
    UI::JumpTextPrompt* prompt = Prompt();
    // The three times cover the label's forms: 300 s is "05:00", 3725 s is 1 h, 2 min and 5 s and
    // so "1:02:05", and 2 s is "00:02". Hours appear only when there are some.
    MakePanel({{300, 10}, {3725, 10}, {2, 10}});
    auto channel = std::make_shared<EventSystems::EventSO>();
    std::vector<bool> raised;
    channel->Subscribe<bool>(events::ListenerId::Keyed(this, &raised),
                             [&](bool on) { raised.push_back(on); });
    Make("RedPoint", [&](engine::Entity& e) {
        auto* t = e.AddComponent<JumpRedPointTrigger>();
        t->redPointEvent = channel;
        t->onlinePanel = panel;
    });
    Frame(0.0f);
    EXPECT_EQ(Label(0), "05:00");
    EXPECT_EQ(Label(1), "1:02:05");
    EXPECT_EQ(Label(2), "00:02");
    // The trigger must have raised its event by now, even though the value is false, because
    // back() on an empty vector is undefined.
    EXPECT_FALSE(raised.back());
    Play(1);
    EXPECT_EQ(Label(0), "04:59");
    // One second of the needed 300 has passed, so the press must end in the prompt for too little
    // online time and pay nothing.
    slots[0]->button->Press();
    EXPECT_EQ(prompt->text->text, "在线时间不足");
    EXPECT_EQ(Coins(*inventory), 0);
    // The second second makes the 2 s slot claimable: its label changes from a countdown to the
    // claim text, and the red point goes on.
    Play(1);
    EXPECT_EQ(Label(2), "领取");
    EXPECT_TRUE(raised.back());
    slots[2]->button->Press();
    // The claimed text and the red point are read half a second later, which leaves room for a
    // refresh that doesn't run every frame. The other two slots are still counting down, so
    // nothing is left to claim and the red point goes off.
    RunFor(0.5f);
    EXPECT_EQ(Label(2), "已领取");
    EXPECT_FALSE(raised.back());
}

TEST_F(JumpOnlineRewardsTest, CoinSlotPaysItemsSavesTheClaimAndSurvivesARestart) {
    MakeBasics();
    auto* sl = player->AddComponent<InventorySL>();
    sl->inventory = inventory;
    // Both slots need 0 s and can be claimed at once. The second pays no coins and is left alone,
    // to show after the restart that only the pressed slot comes back as claimed.
    MakePanel({{0, 500}, {0, 0}});
    Manager({clockObject, player, panelObject});
    Frame(0.0f);
    EXPECT_EQ(slots[0]->rewardText->text, "x500");
    bool claimedDuringReward = false;
    slots[0]->onReward.AddListener([&] { claimedDuringReward = slots[0]->IsClaimed(); });
    slots[0]->button->Press();
    EXPECT_TRUE(claimedDuringReward) << "the slot is marked before the reward runs";
    EXPECT_EQ(Coins(*inventory), 500);
    EXPECT_EQ((*Stored())["onlineRewardClaimed"], engine::Json::array({0}));
    EXPECT_EQ(StoredQuantity(jonlinetest::kCoinId), 500);
    // Calling GetReward directly goes past the button, so the check for an earlier claim has to
    // sit in the method and not just in the button's state.
    slots[0]->GetReward();
    EXPECT_EQ(Coins(*inventory), 500) << "a claimed slot grants nothing again";

    // The new world stands for a restart: the stored record stays, while the objects and the
    // pointers to them are made again. The 500 coins at the end must come from that record, as a
    // second payment would give 1000.
    NewWorld();
    MakeBasics();
    sl = player->AddComponent<InventorySL>();
    sl->inventory = inventory;
    MakePanel({{0, 500}, {0, 0}});
    Manager({clockObject, player, panelObject});
    Frame(0.0f);
    EXPECT_EQ(Label(0), "已领取");
    EXPECT_EQ(Label(1), "领取");
    slots[0]->button->Press();
    EXPECT_EQ(Coins(*inventory), 500);
}

TEST_F(JumpOnlineRewardsTest, CoinAndPotionSlotGrantsBoth) {
    MakeBasics();
    JumpValuePotion* potion = nullptr;
    engine::Entity* potions =
        Make("Potions", [&](engine::Entity& e) { potion = e.AddComponent<JumpValuePotion>(); });
    auto* sl = player->AddComponent<InventorySL>();
    sl->inventory = inventory;
    // The third value turns the slot into a potion slot as well, so one claim makes two grants:
    // 200 coins and 600 s of jump potion. The reward event therefore comes twice, yet index 0 is
    // saved as claimed once.
    MakePanel({{0, 200, true}});
    DisplayAnimation* display = nullptr;
    Make("Display", [&](engine::Entity& e) {
        display = e.AddComponent<DisplayAnimation>();
        display->text = e.AddComponent<engine::ui::Text>();
    });
    slots[0]->displayAnimation = display;
    Manager({clockObject, player, potions, panelObject});
    Frame(0.0f);
    int rewards = 0;
    slots[0]->onReward.AddListener([&] { ++rewards; });
    slots[0]->button->Press();
    EXPECT_EQ(Coins(*inventory), 200);
    EXPECT_EQ(potion->potionRemainTime, 600);
    EXPECT_EQ(display->text->text, "获得跳跃力药水\n跳跃力翻倍咯！");
    EXPECT_EQ(rewards, 2) << "one reward event per grant";
    EXPECT_EQ(StoredQuantity(jonlinetest::kCoinId), 200);
    EXPECT_EQ((*Stored())["jumpPotionRemain"], 600);
    EXPECT_EQ((*Stored())["onlineRewardClaimed"], engine::Json::array({0}));
}

TEST_F(JumpOnlineRewardsTest, SlotsBuiltFromTheRewardListAndTemplate) {
    MakeBasics();
    auto list = std::make_shared<JumpOnlineRewardList>();
    // An entry holds seconds, coins, pet and potion in that order. The potion flag comes fourth
    // here, while it is third in the slot specs given to MakePanel.
    list->rewards = {{60, 100}, {180, 0, JumpPetEnum::None, true}, {300, 500}};
    MakePanel({}, list);
    ASSERT_EQ(slots.size(), 3u);
    Frame(0.0f);
    EXPECT_EQ(slots[2]->index, 2);
    EXPECT_EQ(slots[2]->rewardText->text, "x500");
    EXPECT_EQ(Label(1), "03:00");
    // Sixty seconds are just enough for the first entry, so its 100 coins also show that a slot
    // opens at its exact time.
    Jump(60);
    slots[0]->button->Press();
    EXPECT_EQ(Coins(*inventory), 100) << "the panel gave its inventory to the built slots";
}

TEST_F(JumpOnlineRewardsTest, PassTimeRecordsOnceAfterTheLoad) {
    MakeBasics();
    JumpPassTime* pass = nullptr;
    engine::Entity* label = PassTimeLabel(pass);
    // Before the load the label can't tell a first run from one whose pass time is already stored,
    // so it has to wait and not record the current time.
    EXPECT_TRUE(pass->WaitingForLoad());
    JumpSaveData stored;
    stored.onlineTime = 1234;
    stored.passTime = 3;  // below 10: not yet recorded
    // The record is written before Manager and the first frame, so the load finds it. Its pass
    // time of 3 gives way to the loaded online time: 1234 s = 20 min 34 s.
    LoadSaveSystem::SaveSystem::WriteStored(kJumpSaveName,
                                            LoadSaveSystem::SaveSystem::ToText(engine::ToRecord(stored)));
    Manager({clockObject, label});
    Frame(0.0f);
    EXPECT_EQ(pass->passTime, 1234);
    EXPECT_EQ(pass->text->text, "20:34");
    EXPECT_EQ((*Stored())["passTime"], 1234);
    // Switching the label off and on must not record again: 4000 s would read "1:06:40".
    label->SetActive(false);
    clock->onlineTime = 4000;
    label->SetActive(true);
    Frame(0.0f);
    EXPECT_EQ(pass->text->text, "20:34");
}

TEST_F(JumpOnlineRewardsTest, PetSlotAddsThePetEvenWhenOwnedShowsItAndSaves) {
    auto cat = std::make_shared<JumpPetSO>();
    cat->itemType = JumpPetEnum::Cat;
    cat->itemName = "猫咪";
    Make("PetFactory",
         [&](engine::Entity& e) { e.AddComponent<JumpPetFactory>()->itemDatas.push_back(cat); });
    JumpPetBackpack* backpack = nullptr;
    engine::Entity* backpackObject =
        Make("Backpack", [&](engine::Entity& e) { backpack = e.AddComponent<JumpPetBackpack>(); });
    JumpDisplayPet* reveal = PetReveal<JumpDisplayPet>();
    MakeBasics();
    MakePanel({{0}});
    slots[0]->petReward = JumpPetEnum::Cat;
    auto* look = panelObject->AddComponent<CountingLook>();
    Manager({clockObject, backpackObject, panelObject});
    Frame(0.0f);
    // The cat is given after the first frame, so a loaded pet list can't replace it. The claim
    // then adds a second cat to the list, while the equipped list holds just one.
    backpack->petList = {JumpPetEnum::Cat};
    slots[0]->button->Press();
    EXPECT_EQ(backpack->petList, (PetList{JumpPetEnum::Cat, JumpPetEnum::Cat}));
    EXPECT_EQ(backpack->equippedPets, (PetList{JumpPetEnum::Cat}));
    EXPECT_EQ(reveal->petName->text, "猫咪");
    EXPECT_EQ(look->disappeared, 1) << "the panel, the slot's nearest ancestor with an appearance, leaves";
    // Pets are saved as the numbers of their enum values, here 12 for Cat, so renumbering the enum
    // would change what existing saves mean.
    EXPECT_EQ((*Stored())["petList"], engine::Json::array({12, 12}));
    EXPECT_EQ((*Stored())["onlineRewardClaimed"], engine::Json::array({0}));
}

// A stored online time at or near the top of its range keeps counting without
// overflowing: it stops at the maximum and is saved as such.
TEST_F(JumpOnlineRewardsTest, OnlineTimeAtTheTopOfItsRangeStopsThere) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    for (const char* stored : {"9223372036854775807", "9223372036854775808", "1e308"}) {
        SCOPED_TRACE(stored);
        NewWorld();
        // The record is written as raw text because a signed 64-bit field could not hold the last
        // two values. They are the maximum, one above it, and a floating-point number far outside
        // the range; all three must load as the maximum.
        engine::Preferences::Default().SetString("SaveData_JumpSceneSave",
                                                 std::string(R"({"onlineTime":)") + stored + "}");
        MakeBasics();
        Manager({clockObject});
        Frame(0.0f);
        Play(2);
        EXPECT_EQ(clock->onlineTime, kMax);
        clock->Spend1Minute();
        ASSERT_TRUE(Stored());
        // Reading the value back as a 64-bit integer matters: a double can't represent this
        // maximum exactly.
        EXPECT_EQ((*Stored())["onlineTime"].get<std::int64_t>(), kMax);
    }
}
