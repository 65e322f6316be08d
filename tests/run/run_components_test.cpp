// The speed game's components in a small world: points and their events, the
// save and its bad data, rebirths, the HUD widgets, gain pop-ups and the
// auto-save.

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <stdexcept>
#include <vector>

#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "games/run/speed_hud.h"
#include "run_fixture.h"
#include "ui/init/ui_init.h"

namespace runtest {
namespace {

// Adds nothing to the fixture; it gives these tests a suite of their own.
class RunPoints : public RunFixture {};

TEST_F(RunPoints, GainsRaiseTheChangeAndTheLevelOnlyWhenItChanges) {
    Managers();
    std::vector<int> changes;
    int levelEvents = 0;
    // Both listeners write to locals of this test, so they are only good while its body runs.
    points->OnSpeedValueChange.Add(events::ListenerId::Keyed(this, &changes), [&](int c) { changes.push_back(c); });
    points->OnLevelChanged.Add(events::ListenerId::Keyed(this, &levelEvents), [&] { ++levelEvents; });
    Frame();  // first frame: the level is published once
    EXPECT_EQ(levelEvents, 1);
    points->AddSpeedValue(100);
    EXPECT_EQ(levelEvents, 1) << "100 points are still level 1";
    // The 101st point passes the threshold 100 of level 1.
    points->AddSpeedValue(1);
    EXPECT_EQ(levelEvents, 2);
    EXPECT_EQ(points->lastLevel, 2);
    // 101 + INT_MAX does not fit an int, so the total stops at INT_MAX, while the event still
    // carries the full amount that was asked for.
    points->AddSpeedValue(INT_MAX);
    EXPECT_EQ(points->allSpeedValue, INT_MAX) << "saturated";
    EXPECT_EQ(changes, (std::vector<int>{100, 1, INT_MAX}));
    points->Reset();
    EXPECT_EQ(points->allSpeedValue, 0);
    // A reset raises the change event too, with 0 as the amount.
    EXPECT_EQ(changes.back(), 0);
}

TEST_F(RunPoints, BadStoredCountsAreClampedWithOneWarningEach) {
    Managers();
    engine::LogCapture log;
    Runs::RunSaveData data;
    data.allSpeedValue = -40;
    data.respawnTimes = 0;
    // Load is called directly, so the clamping is tested without a save manager, a stored record
    // or a frame.
    points->Load(data);
    respawn->Load(data);
    EXPECT_EQ(points->allSpeedValue, 0);
    // 1 is the lowest rebirth count, the one of a player who was never reborn; with it the speed
    // value is 1 and a step still gains a point.
    EXPECT_EQ(respawn->respawnTimes, 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "SpeedValue"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "RespawnSystem"), 1);
    EXPECT_FLOAT_EQ(attribute->Value(), 1.0f);
    EXPECT_EQ(Progress::GainOf(attribute->Value()), 1) << "gains stay paid";
}

TEST_F(RunPoints, RebirthAtTheNeedResetsTheAdOneKeepsThePoints) {
    Managers(true);
    Frame();  // the manager loads (no save yet)
    // The tops of levels 14 and 15 lie on either side of the first rebirth's need, which is level
    // 15.
    const int level14 = points->GetMaxLevelValue(14);
    const int level15 = points->GetMaxLevelValue(15);
    struct Case {
        bool reset;
        int pointsBefore;
        bool granted;
        int pointsAfter;
        int timesAfter;
    };
    // Below the need both kinds refuse and change nothing. At the need both raise the count to 2,
    // but only the one with reset takes the points.
    const Case cases[] = {{true, level14, false, level14, 1},
                          {false, level14, false, level14, 1},
                          {true, level15, true, 0, 2},
                          {false, level15, true, level15, 2}};
    for (const Case& c : cases) {
        // Undoes what a granted case before this one left. The count is written past the
        // component's methods, so RefreshBuff has to bring the speed factor in line with it.
        respawn->respawnTimes = 1;
        respawn->RefreshBuff();
        points->allSpeedValue = c.pointsBefore;
        const bool granted = c.reset ? respawn->TryRespawn() : respawn->TryRespawnWithoutReset();
        EXPECT_EQ(granted, c.granted) << c.reset << " at " << c.pointsBefore;
        EXPECT_EQ(points->allSpeedValue, c.pointsAfter);
        EXPECT_EQ(respawn->respawnTimes, c.timesAfter);
        EXPECT_FLOAT_EQ(attribute->Value(), c.granted ? 1.5f : 1.0f);
        EXPECT_EQ(respawn->NeedLevel(), c.granted ? 25 : 15);
    }
    // Read without waiting for an auto-save, so the record can only come from the rebirths
    // themselves.
    auto stored = Stored();
    ASSERT_TRUE(stored.has_value()) << "a rebirth saves at once";
    EXPECT_EQ((*stored)["respawnTimes"], 2);
}

TEST_F(RunPoints, TheRecordHasEveryKeyInOrder) {
    const char* keys[] = {"allSpeedValue",    "respawnTimes",     "cups",          "currentLevelIndex",
                          "maxLevelIndex",    "oneTimeCollection", "capsuleToyUnlock", "petList",
                          "equippedPets",     "currentShopIndex", "passTime",      "onlineTime",
                          "unlockedPortals",  "currentTailType",  "unlockedTailTypes", "onlineRewardClaimed",
                          "isDoubleSpeedValue", "speedPotionRemain"};
    Runs::RunSaveData data;
    // The third member is a callback for refreshing the object. It belongs to the running scene,
    // so a stored entry has only the id and the collected flag.
    data.oneTimeCollection.push_back({3, true, [] {}});
    data.capsuleToyUnlock.push_back({2, {Jumps::JumpPetEnum::Cat}});
    data.currentTailType = Runs::TailType::Gold;
    const engine::Json j = engine::ToRecord(data);
    // An assertion and not an expectation, because the loop below would read past the end of keys
    // if the record had more than 18 entries.
    ASSERT_EQ(j.size(), 18u);
    int i = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++i) EXPECT_EQ(it.key(), keys[i]);
    EXPECT_EQ(j["respawnTimes"], 1);
    EXPECT_EQ(j["currentTailType"], 4);
    EXPECT_EQ(j["oneTimeCollection"][0].size(), 2u) << "the refresh callback is not stored";
    // Reading the record back shows that the nested lists survive the way through JSON and not
    // just the plain numbers.
    Runs::RunSaveData back;
    engine::FromRecord(j, back);
    EXPECT_EQ(back.capsuleToyUnlock.at(0).unlockList.at(0), Jumps::JumpPetEnum::Cat);
    EXPECT_TRUE(back.oneTimeCollection.at(0).isCollected);
}

// A saveable whose save fails while `failing` is set.
class FailingPart : public engine::Component, public LoadSaveSystem::ISaveable<Runs::RunSaveData> {
  public:
    // Starts true, so the very first auto-save of the test already fails.
    bool failing = true;
    Runs::RunSaveData Save(Runs::RunSaveData data) override {
        if (failing) throw std::runtime_error("disk full");
        return data;
    }
};

TEST_F(RunPoints, AFailingAutoSaveWarnsOncePerRunOfFailuresAndKeepsGoing) {
    FailingPart* part = nullptr;
    Runs::RunSaveManager* manager = nullptr;
    Make("Managers", [&](engine::Entity& e) {
        part = e.AddComponent<FailingPart>();
        manager = e.AddComponent<Runs::RunSaveManager>();
        manager->autoSaveInterval = 1.0f;
        // The failing part sits on the same entity as the manager, and through this entry its Save
        // is called in each cycle.
        manager->saveList.emplace_back(&e);
    });
    engine::LogCapture log;
    // With an interval of 1 second the cycles fall at about 1, 2 and 3 seconds; the extra half
    // second keeps the end of the run away from a cycle.
    RunFor(3.5f);  // three failing cycles
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "RunSaveManager"), 1);
    // An exception from Save must not end the auto-save loop, or the later cycles could never
    // succeed.
    EXPECT_TRUE(manager->AutoSaveRunning());
    part->failing = false;
    // Takes in one cycle, at about 4 seconds. Its success ends the run of failures, which is why
    // the next failure may warn again.
    RunFor(1.0f);
    EXPECT_TRUE(Stored().has_value());
    EXPECT_GE(log.Count(engine::LogLevel::Info, "Run scene auto-saved."), 1);
    part->failing = true;
    // About two more failing cycles, which together add just one warning.
    RunFor(2.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "RunSaveManager"), 2) << "a new run of failures";
}

// ---- HUD widgets -------------------------------------------------------------------

class RunHud : public RunFixture {
  protected:
    // Canvas has to be called before Text and Image, which hang their widgets under it unless
    // another parent is given.
    engine::Entity* canvas = nullptr;
    void Canvas() {
        canvas = Make("Canvas", [](engine::Entity& e) { e.AddComponent<engine::ui::Canvas>(); });
    }
    engine::ui::Text* Text(const char* name, engine::Entity* parent = nullptr) {
        engine::ui::Text* t = nullptr;
        Make(name, [&](engine::Entity& e) {
            e.AddComponent<engine::ui::RectTransform>();
            t = e.AddComponent<engine::ui::Text>();
        }, parent ? parent : canvas);
        return t;
    }
    engine::ui::Image* Image(const char* name) {
        engine::ui::Image* i = nullptr;
        Make(name, [&](engine::Entity& e) {
            e.AddComponent<engine::ui::RectTransform>();
            i = e.AddComponent<engine::ui::Image>();
        }, canvas);
        return i;
    }
};

TEST_F(RunHud, LevelBarWithoutABaseShowsAnEmptyBar) {
    // The second argument leaves the points without a base, so the bar has no level width to
    // divide by.
    Managers(false, 0);
    Canvas();
    auto* fill = Image("Fill");
    auto* level = Text("Level");
    auto* barText = Text("BarText");
    Make("Bar", [&](engine::Entity& e) {
        auto* bar = e.AddComponent<Runs::SpeedValueBar>();
        bar->barFill = fill;
        bar->levelText = level;
        bar->barText = barText;
        bar->speedValue = points;
    });
    points->AddSpeedValue(500);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.0f);
    EXPECT_EQ(level->text, "等级1");
    // Setting the base does not itself update the widgets here; the next change of the points
    // does. 500 - 400 leaves 100, the top of level 1, so the bar is full and not yet at level 2.
    points->maxValueBase = 100;
    points->AddSpeedValue(-400);  // 100 points at base 100: level 1, full
    EXPECT_FLOAT_EQ(fill->fillAmount, 1.0f);
    EXPECT_EQ(barText->text, "(100/100)");
    // Level 2 runs from 100 to 215, so 158 points show as 58 of 115.
    points->AddSpeedValue(58);  // 158: level 2 from 100 to 215
    EXPECT_EQ(level->text, "等级2");
    EXPECT_EQ(barText->text, "(58/115)");
}

TEST_F(RunHud, RebirthBarRedPointAndMessageFollowTheRebirths) {
    Managers();
    Canvas();
    auto* progress = Text("Progress");
    auto* pre = Text("Pre");
    auto* after = Text("After");
    auto* times = Text("Times");
    // Filled inside the callback below, where the bar is made first because the red point and the
    // ad button both need a pointer to it.
    Runs::RespawnBar* bar = nullptr;
    Runs::AdRespawnButton* ad = nullptr;
    engine::Entity* red = nullptr;
    Make("Rebirth", [&](engine::Entity& e) {
        e.AddComponent<UI::InitChildUI>();
        Make("Bar", [&](engine::Entity& b) {
            bar = b.AddComponent<Runs::RespawnBar>();
            bar->respawnSystem = respawn;
            bar->speedValue = points;
            bar->levelProgressText = progress;
        }, &e);
        red = Make("RedPoint", [&](engine::Entity& r) { r.AddComponent<Runs::RespawnRedPoint>()->respawnBar = bar; }, &e);
        Make("Message", [&](engine::Entity& m) {
            auto* msg = m.AddComponent<Runs::RespawnValueMessage>();
            msg->pre = pre;
            msg->after = after;
            msg->respawnTimesText = times;
            msg->respawnSystem = respawn;
        }, &e);
        Make("Ad", [&](engine::Entity& a) {
            a.AddComponent<engine::ui::RectTransform>();
            a.AddComponent<engine::ui::Button>();
            ad = a.AddComponent<Runs::AdRespawnButton>();
            ad->respawnSystem = respawn;
            ad->respawnBar = bar;
        }, &e);
    }, canvas);
    RunFor(0.1f);  // the bar's own refresh two frames in
    EXPECT_EQ(progress->text, "等级：1/15");
    EXPECT_FALSE(red->ActiveSelf());
    // The first text has the factor of the present count and the second that of the count after
    // the next rebirth: count 1 gives x1 and x1.5.
    EXPECT_EQ(pre->text, "x1速度");
    EXPECT_EQ(after->text, "x1.5速度");
    EXPECT_EQ(times->text, "下一次重生：1");

    // Adds exactly the top of level 15 to 0 points, the highest count that is still level 15, so
    // the need is met with nothing over.
    points->AddSpeedValue(points->GetMaxLevelValue(15));
    EXPECT_EQ(progress->text, "等级：15/15");
    EXPECT_TRUE(red->ActiveSelf());
    // The scene has no prompt: the granted ad rebirth still refreshes the bar.
    ad->button->Press();
    // The ad rebirth leaves the points alone but raises the need from 15 to 25, so the same level
    // 15 is no longer enough and the red point goes out.
    EXPECT_EQ(respawn->respawnTimes, 2);
    EXPECT_EQ(points->Level(), 15) << "the points stay";
    EXPECT_EQ(progress->text, "等级：15/25");
    EXPECT_FALSE(red->ActiveSelf());
    EXPECT_EQ(pre->text, "x1.5速度");
    EXPECT_EQ(after->text, "x2速度");
    EXPECT_EQ(times->text, "下一次重生：2");

    // A stored count at the top of the range: the message shows it without overflowing.
    respawn->respawnTimes = std::numeric_limits<int>::max();
    // The count was written by hand, so its event has to be raised by hand for the message to
    // update. The factor after the next rebirth would need count + 1, which does not fit an int;
    // both texts then show the same factor.
    respawn->OnRespawnTimesChange.Invoke();
    EXPECT_EQ(times->text, "下一次重生：" + std::to_string(std::numeric_limits<int>::max()));
    EXPECT_EQ(pre->text, after->text);
}

TEST_F(RunHud, PopUpsAreUsedInTurnAndChangesOfZeroShowNothing) {
    Managers();
    Canvas();
    std::vector<Runs::SpeedValueGetAnime*> pops;
    std::vector<engine::ui::Text*> labels;
    Make("Popups", [&](engine::Entity& e) {
        e.AddComponent<engine::ui::RectTransform>();
        // Two pop-ups for three gains, so the third has to go back to the first one.
        for (int i = 0; i < 2; ++i) {
            Make("Popup", [&](engine::Entity& p) {
                p.AddComponent<engine::ui::RectTransform>();
                auto* anime = p.AddComponent<Runs::SpeedValueGetAnime>();
                engine::ui::Text* label = Text("Label", &p);
                // Hidden at first, so that an active label proves that a gain was shown on it.
                label->GetEntity()->SetActive(false);
                anime->childRect = label->GetEntity()->GetComponent<engine::ui::RectTransform>();
                anime->text = label;
                pops.push_back(anime);
                labels.push_back(label);
            }, &e);
        }
        // Added after the pop-ups, when they already are children of this entity.
        e.AddComponent<Runs::GetSpeedValueSet>()->speedValue = points;
    }, canvas);
    // A change of 0 must neither show a label nor use up a turn, since the next gain is expected
    // on the first pop-up's place in the order.
    points->AddSpeedValue(0);
    EXPECT_FALSE(labels[0]->GetEntity()->ActiveSelf());
    points->AddSpeedValue(3);
    points->AddSpeedValue(4);
    points->AddSpeedValue(1500);
    // The text +3 of the first gain is replaced even though its animation has not ended; from a
    // thousand on the amount is shortened.
    EXPECT_EQ(labels[0]->text, "+1.5K") << "the third gain reuses the first pop-up";
    EXPECT_EQ(labels[1]->text, "+4");
    EXPECT_TRUE(pops[0]->Playing());
    // One second is longer than the animation, so the pop-up has ended and hidden its label.
    RunFor(1.0f);
    EXPECT_FALSE(pops[0]->Playing());
    EXPECT_FALSE(labels[0]->GetEntity()->ActiveSelf()) << "hidden at the end";
}

}  // namespace
}  // namespace runtest
