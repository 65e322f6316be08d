// Online time, reward slots, the red point and the pass-time label of the Slide game.

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/types.h"
#include "games/slide/capsules.h"
#include "games/slide/pets.h"
#include "online_fixture.h"
#include "ui/appear/appearances.h"
#include "ui/widgets/text_prompt.h"

using namespace Slides;
using slidetest::OnlineFixture;
using slidetest::SlotSpec;

using onlinetest::CountingLook;

class OnlineRewardsTest : public OnlineFixture {};

// A bare manager is fed frame lengths with no world around it. Whole seconds go to onlineTime and
// the rest waits in _accumulator, so 2.3 s gives 2 with 0.3 carried. Losing the rest would make
// the clock run slow on short frames.
TEST_F(OnlineRewardsTest, ClockCountsWholeSecondsOfGameTime) {
    struct Case {
        std::vector<float> frames;
        std::int64_t expected;
        float fraction;
    };
    // 0.1 has no exact binary form, so 599 and 600 frames test the minute from both sides. A sum
    // that fell just short at 600 would leave 59 with a rest near 1, and both checks would fail.
    std::vector<float> tenths59(599, 0.1f);  // 59.9 s
    std::vector<float> tenths60(600, 0.1f);
    const Case cases[] = {
        {tenths59, 59, 0.9f},
        {tenths60, 60, 0.0f},
        {{2.3f}, 2, 0.3f},  // a long frame adds its whole seconds, keeps the rest
        {{0.5f, 0.25f, 0.25f}, 1, 0.0f},
        {{0.0f, -1.0f, 0.99f}, 0, 0.99f},  // nothing counted for no time
    };
    for (const Case& c : cases) {
        OnlineTimeManager m;
        for (float dt : c.frames) m.Advance(dt);
        EXPECT_EQ(m.onlineTime, c.expected) << c.frames.size() << " frames";
        EXPECT_NEAR(m._accumulator, c.fraction, 1e-3f) << c.frames.size() << " frames";
    }

    // In a scene it follows the game clock: nothing while the time scale is 0.
    MakeClock();
    Play(3);
    engine::Time().timeScale = 0.0f;
    Play(5);
    engine::Time().timeScale = 1.0f;
    EXPECT_EQ(clock->onlineTime, 3);
}

TEST_F(OnlineRewardsTest, ClockSavesEveryTwentySecondsAndLoads) {
    MakeClock();
    Manager({clockObject});
    Frame();  // the load: nothing stored yet
    Play(19);
    EXPECT_FALSE(Stored()) << "no save before 20 s of play";
    Play(1);
    ASSERT_TRUE(Stored());
    EXPECT_EQ((*Stored())["onlineTime"], 20);
    clock->Spend1Minute();
    EXPECT_EQ((*Stored())["onlineTime"], 80);

    // The second visit starts from new objects, so the 80 has to come from the store. The
    // zero-length frame runs the load without adding time.
    NewWorld();
    MakeClock();
    Manager({clockObject});
    Frame(0.0f);
    EXPECT_EQ(clock->onlineTime, 80) << "online time keeps growing across visits";
}

TEST_F(OnlineRewardsTest, ButtonTextsFollowTheClock) {
    MakeClock();
    // 3725 s is 1 h 2 min 5 s, which shows the hour form; 300 s stays in minutes and seconds, and
    // a slot that needs 0 s can be claimed at once.
    MakePanel({{300}, {3725}, {0}, {0}});
    Frame(0.0f);
    EXPECT_EQ(Label(0), "05:00");
    EXPECT_EQ(Label(1), "1:02:05");
    EXPECT_EQ(Label(2), "领取");
    slots[3]->MarkClaimed();
    Play(1);  // one counted second; the panel refreshes every 0.5 s
    EXPECT_EQ(Label(0), "04:59");
    EXPECT_EQ(Label(1), "1:02:04");
    EXPECT_EQ(Label(3), "已领取");
    // The index has to equal the position in the panel, because claims are stored as these
    // numbers.
    for (std::size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(slots[i]->index, static_cast<int>(i));
}

TEST_F(OnlineRewardsTest, EarlyClickPromptsAndGrantsNothing) {
    MakeClock();
    MakeMoney();
    UI::TextPrompt* prompt = nullptr;
    Make("Prompt", [&](engine::Entity& e) {
        prompt = e.AddComponent<UI::TextPrompt>();
        prompt->text = world->CreateEntity("Text", &e)->AddComponent<engine::ui::Text>();
    });
    MakePanel({{60, 500}});
    Frame(0.0f);
    slots[0]->button->Press();
    EXPECT_EQ(prompt->text->text, "在线时间不足");
    EXPECT_TRUE(prompt->IsShowing());
    EXPECT_EQ(money->money, 0);
    EXPECT_FALSE(slots[0]->IsClaimed());
    RunFor(2.1f);
    EXPECT_FALSE(prompt->IsShowing()) << "shown for 2 s";
}

TEST_F(OnlineRewardsTest, ClaimMarksTheSlotBeforeGrantingAndSurvivesAReload) {
    MakeClock();
    MakeMoney();
    MakePanel({{0, 500}, {10, 0, false}});
    Manager({clockObject, money->GetEntity(), panelObject});
    Frame(0.0f);
    EXPECT_EQ(slots[0]->rewardText->text, "x500");

    // Whatever the grant raises or saves already sees the slot as claimed.
    bool claimedDuringReward = false;
    // Runs in the middle of the grant. If the mark came later, a save made by the money change
    // could store the 500 without the claim, and the next visit would pay it again.
    slots[0]->onReward.AddListener([&] { claimedDuringReward = slots[0]->IsClaimed(); });
    slots[0]->button->Press();
    EXPECT_TRUE(claimedDuringReward);
    EXPECT_EQ(money->money, 500);
    ASSERT_TRUE(Stored());
    EXPECT_EQ((*Stored())["onlineRewardClaimed"], engine::Json::array({0}));
    EXPECT_EQ((*Stored())["money"], 500);

    // A claimed slot grants nothing again, also when called by name.
    slots[0]->GetReward();
    // Called without the button, so the guard against a second grant has to sit in GetReward
    // itself. The result is true although nothing is paid.
    EXPECT_TRUE(engine::CallMethod(*slots[0], "GetReward"));
    EXPECT_EQ(money->money, 500);

    NewWorld();
    MakeClock();
    MakeMoney();
    MakePanel({{0, 500}, {10, 0, false}});
    Manager({clockObject, money->GetEntity(), panelObject});
    Frame(0.0f);
    EXPECT_EQ(Label(0), "已领取");
    EXPECT_EQ(Label(1), "00:10");
    slots[0]->GetReward();
    EXPECT_EQ(money->money, 500);
}

TEST_F(OnlineRewardsTest, ClaimsLoadIntoAPanelThatHasNotStarted) {
    // The save manager loads at its start step; the panel below it in the
    // hierarchy, and hidden, starts later (or not at all before a save).
    SlideSaveManager* manager = nullptr;
    Make("SaveManager", [&](engine::Entity& e) { manager = e.AddComponent<SlideSaveManager>(); });
    MakeClock();
    MakePanel({{0, 1}, {0, 1}, {0, 1}}, /*active=*/false);
    // The manager has to stand above the clock and the panel, so it is made before them and its
    // list is filled afterwards. Saver and loader are then set up by hand with the full list.
    manager->saveList = {clockObject, panelObject};
    manager->saver.Init(manager->saveList);
    manager->loader.Init(manager->saveList);
    SlideSaveData data;
    // The panel has slots 0 to 2, so claim 2 finds its slot and claim 7 does not. The unmatched
    // number is logged, kept, and written back by the next save.
    data.onlineRewardClaimed = {2, 7};
    LoadSaveSystem::SaveSystem::WriteStored(kSlideSaveName,
                                            LoadSaveSystem::SaveSystem::ToText(engine::ToRecord(data)));
    engine::LogCapture log;
    Frame(0.0f);
    EXPECT_TRUE(slots[2]->IsClaimed());
    EXPECT_FALSE(slots[0]->IsClaimed());
    EXPECT_TRUE(log.Contains("OnlinePanel: the saved claim 7 matches no reward slot"));
    manager->Save();
    EXPECT_EQ((*Stored())["onlineRewardClaimed"], engine::Json::array({2, 7})) << "no claim is lost";
}

// Slots open at 2 s and 3 s. The channel's values are collected in order, and the last one is the
// state of the red point: off at 2.0 s, on by 2.5 s, still on after the first claim, off after the
// second.
TEST_F(OnlineRewardsTest, RedPointFollowsClaimableSlots) {
    auto channel = Channel();
    std::vector<bool> raised;
    MakeClock();
    MakeMoney();
    MakePanel({{2, 10}, {3, 10}});
    OnlineRedPointTrigger* trigger = nullptr;
    Make("RedPoint", [&](engine::Entity& e) {
        trigger = e.AddComponent<OnlineRedPointTrigger>();
        trigger->redPointEvent = channel;
        trigger->onlinePanel = panel;
    });
    channel->Subscribe<bool>(events::ListenerId::Keyed(this, &raised),
                             [&](bool on) { raised.push_back(on); });
    Frame(0.0f);
    ASSERT_FALSE(raised.empty());
    EXPECT_FALSE(raised.back());
    RunFor(2.0f);
    EXPECT_FALSE(raised.back());
    RunFor(0.5f);  // slot 0 claimable since 2 s: on within 0.5 s
    EXPECT_TRUE(raised.back());
    RunFor(1.0f);
    // By now about 3.5 s have passed, so slot 1 is open as well and the claim of slot 0 must not
    // turn the point off.
    slots[0]->button->Press();
    RunFor(0.5f);
    EXPECT_TRUE(raised.back()) << "slot 1 is still claimable";
    slots[1]->button->Press();
    RunFor(0.5f);
    EXPECT_FALSE(raised.back());
    EXPECT_EQ(money->money, 20);
}

TEST_F(OnlineRewardsTest, PassTimeIsRecordedOnceAfterTheLoad) {
    MakeClock();
    PassTime* pass = nullptr;
    engine::Entity* label = PassTimeLabel(pass);
    // Hidden through the load, so the time is recorded at the first showing: 1234 s is 20 min 34
    // s.
    label->SetActive(false);
    Manager({clockObject, label});
    Frame(0.0f);
    clock->onlineTime = 1234;
    label->SetActive(true);
    Frame(0.0f);
    EXPECT_EQ(pass->passTime, 1234);
    EXPECT_EQ(pass->text->text, "20:34");
    EXPECT_EQ((*Stored())["passTime"], 1234);
    label->SetActive(false);
    // A second showing at 5000 s would read 1:23:20 if the time were recorded anew; the text must
    // stay at the first value.
    clock->onlineTime = 5000;
    label->SetActive(true);
    Frame(0.0f);
    EXPECT_EQ(pass->text->text, "20:34");

    // Shown before the next visit's save has loaded: it waits for the loaded values.
    NewWorld();
    MakeClock();
    label = PassTimeLabel(pass);
    // Recording now would take the new clock's 0 as the pass time, and a save made then would put
    // zeros over the stored 1234 and 5000.
    EXPECT_TRUE(pass->WaitingForLoad());
    Manager({clockObject, label});
    Frame(0.0f);  // the load, then the first frame
    EXPECT_FALSE(pass->WaitingForLoad());
    EXPECT_EQ(pass->text->text, "20:34");
    EXPECT_EQ((*Stored())["passTime"], 1234);
    EXPECT_EQ((*Stored())["onlineTime"], 5000) << "the stored progress was not replaced";
}

TEST_F(OnlineRewardsTest, PetSlotAddsThePetEvenWhenOwnedAndShowsItOnTheReveal) {
    auto parrot = std::make_shared<PetSO>();
    parrot->itemType = PetEnum::Parrot;
    parrot->itemName = "鹦鹉";
    Make("Factory", [&](engine::Entity& e) { e.AddComponent<PetFactory>()->itemDatas.push_back(parrot); });
    PetBackpackManager* collection = nullptr;
    engine::Entity* collectionObject =
        Make("Collection", [&](engine::Entity& e) { collection = e.AddComponent<PetBackpackManager>(); });
    DisplayPet* reveal = PetReveal<DisplayPet>();
    MakeClock();
    MakePanel({{0}, {0, 5}});
    slots[0]->petReward = PetEnum::Parrot;
    slots[1]->petReward = static_cast<PetEnum>(99);  // damaged design data
    auto* look = panelObject->AddComponent<CountingLook>();
    Manager({clockObject, collectionObject, panelObject});
    Frame(0.0f);
    // Set after the loading frame and written straight into the list, so the collection owns a
    // parrot that is not equipped. The reward then adds a second one and equips it once.
    collection->petList = {PetEnum::Parrot};
    slots[0]->button->Press();
    EXPECT_EQ(collection->petList, (std::vector<PetEnum>{PetEnum::Parrot, PetEnum::Parrot}));
    EXPECT_EQ(collection->equippedPets, (std::vector<PetEnum>{PetEnum::Parrot}));
    EXPECT_EQ(reveal->petName->text, "鹦鹉");
    EXPECT_EQ(look->disappeared, 1) << "the panel, the slot's nearest ancestor with an appearance, leaves";
    EXPECT_EQ((*Stored())["petList"], engine::Json::array({9, 9}));
    EXPECT_EQ((*Stored())["onlineRewardClaimed"], engine::Json::array({0}));

    engine::LogCapture log;
    slots[1]->button->Press();
    EXPECT_TRUE(log.Contains("OnlineSlot: slot 1 on 'Slot1' names an unknown pet (99); no pet given"));
    EXPECT_EQ(collection->petList.size(), 2u);
    EXPECT_EQ((*Stored())["onlineRewardClaimed"], engine::Json::array({0, 1})) << "the slot is claimed all the same";
}

// A stored online time at or near the top of its range keeps counting without
// overflowing: it stops at the maximum and is saved as such.
TEST_F(OnlineRewardsTest, OnlineTimeAtTheTopOfItsRangeStopsThere) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // The first value is the signed 64-bit maximum and the second is one below it, so one counted
    // second reaches the top and the next must not overflow. The other four lie beyond the range
    // and have to be clamped on loading; a wrap could give a negative time.
    for (const char* stored : {"9223372036854775807", "9223372036854775806", "9223372036854775808",
                               "18446744073709551615", "1e19", "1e308"}) {
        SCOPED_TRACE(stored);
        NewWorld();
        engine::Preferences::Default().SetString("SaveData_SlideSceneSave",
                                                 std::string(R"({"onlineTime":)") + stored + "}");
        MakeClock();
        Manager({clockObject});
        Frame(0.0f);
        Play(2);
        EXPECT_EQ(clock->onlineTime, kMax);
        clock->Spend1Minute();
        EXPECT_EQ(clock->onlineTime, kMax);
        ASSERT_TRUE(Stored());
        EXPECT_EQ((*Stored())["onlineTime"].get<std::int64_t>(), kMax);
    }
}
