// The monkey copy of the speed game in a small world: the +16 % level table of
// its points, the level bar where the rule and the thresholds disagree, its
// record of four keys, rebirths and tails writing only "MonkeySave", bad
// stored values, and saving at the scene's end and at the game's close.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "games/run/monkey.h"
#include "run_fixture.h"

namespace runtest {
namespace {

using Monkeys::TailType;

// A test calls Seed before the first frame, since the record is loaded then, and MonkeyManagers
// before TailModels, since the holder copies the attribute pointer.
class MonkeyFixture : public RunFixture {
  protected:
    engine::Entity* monkeys = nullptr;
    Monkeys::MonkeySpeedAttribute* mAttribute = nullptr;
    Monkeys::MonkeySpeedValue* mPoints = nullptr;
    Monkeys::MonkeyRespawn* mRespawn = nullptr;
    Monkeys::MonkeyTailManager* mTails = nullptr;
    // In the order of the specs. The list only grows, so a test that builds a second world has to
    // clear it, or it keeps pointers into the first one.
    std::vector<Monkeys::MonkeyTail*> models;

    // The monkey managers with their save manager (it loads at the first frame).
    void MonkeyManagers(bool saveManager = true) {
        monkeys = Make("MonkeyManagers", [&](engine::Entity& e) {
            mAttribute = e.AddComponent<Monkeys::MonkeySpeedAttribute>();
            mPoints = e.AddComponent<Monkeys::MonkeySpeedValue>();
            mRespawn = e.AddComponent<Monkeys::MonkeyRespawn>();
            mRespawn->speedAttribute = mAttribute;
            mRespawn->speedValue = mPoints;
            mTails = e.AddComponent<Monkeys::MonkeyTailManager>();
            // Without the save manager nothing loads the record or writes it, which suits tests
            // that set the points by hand.
            if (saveManager) e.AddComponent<Monkeys::MonkeySaveManager>()->saveList.emplace_back(&e);
        });
    }
    // Tail models of (type, value) under a holder wired to the monkey attribute.
    void TailModels(const std::vector<std::pair<TailType, float>>& specs) {
        Make("Tails", [&](engine::Entity& h) {
            for (auto [type, value] : specs)
                Make("Tail" + std::to_string(static_cast<int>(type)), [&](engine::Entity& e) {
                    auto* t = e.AddComponent<Monkeys::MonkeyTail>();
                    t->tailType = type;
                    t->tailValue = value;
                    models.push_back(t);
                }, &h);
            // The holder component is added last, when the models already are its children.
            h.AddComponent<Monkeys::MonkeyTails>()->speedAttribute = mAttribute;
        });
    }
    // Reads each model's own active flag, so the result has one entry per model in the order of
    // the specs and does not depend on the parents.
    std::vector<bool> ModelsShown() const {
        std::vector<bool> shown;
        for (auto* m : models) shown.push_back(m->GetEntity()->ActiveSelf());
        return shown;
    }
    // Puts the text straight into the store, past the managers; a record that should be loaded has
    // to be there before their first frame.
    static void Seed(const char* json) { LoadSaveSystem::SaveSystem::WriteStored(Monkeys::kMonkeySaveName, json); }
    static std::optional<engine::Json> StoredMonkey() {
        return LoadSaveSystem::SaveSystem::ReadStored(Monkeys::kMonkeySaveName);
    }
};

// ---- the level table -------------------------------------------------------------------

TEST(MonkeyLevels, PointsLevelsAndThresholdsWithBase100) {
    // The component stands alone without entity or world: levels and thresholds are worked out
    // from its point count and its base.
    Monkeys::MonkeySpeedValue points;
    struct Case {
        int points;
        int level;
    };
    // The cases sit on both sides of a threshold: 100 is the last count of level 1 and 101 the
    // first of level 2. The count 216 still gets level 2 although that level's threshold is 215.
    const Case cases[] = {{-5, 1},   {0, 1},     {1, 1},      {100, 1},    {101, 2},    {215, 2},   {216, 2},
                          {217, 3},  {350, 3},   {351, 4},    {2132, 10},  {2133, 11},  {4367, 14}, {4368, 15},
                          {5165, 15}, {5166, 16}, {11537, 20}, {11538, 21}, {53031, 30}, {53032, 31}};
    for (const Case& c : cases) {
        points.allSpeedValue = c.points;
        EXPECT_EQ(points.Level(), c.level) << c.points << " points";
    }
    // Each level is 16 % longer than the one before and the sum is cut to whole points: 100 + 116
    // + 134.56 = 350.56 gives 350. For level 2 the exact sum is 216, but the table holds 215.
    const int thresholds[] = {0, 100, 215, 350, 506, 687, 897, 1141, 1424, 1751, 2132};
    for (int level = 0; level <= 10; ++level) EXPECT_EQ(points.GetMaxLevelValue(level), thresholds[level]) << level;
    // A level below zero has the threshold 0, like level 0.
    const std::pair<int, int> far[] = {{15, 5165}, {20, 11537}, {30, 53031}, {-2, 0}};
    for (auto [level, top] : far) EXPECT_EQ(points.GetMaxLevelValue(level), top) << level;
    points.allSpeedValue = 300;
    EXPECT_EQ(points.GetMinLevelValue(), 215) << "the top of level 2";
}

// In single precision only 216 points fall outside the thresholds of the
// level the rule gives them (level 2 ends at 215), over the first 200,000.
TEST(MonkeyLevels, TheRuleAndTheThresholdsAgreeEverywhereButAt216) {
    Monkeys::MonkeySpeedValue points;
    std::vector<int> disagree;
    // Starts at 1 because 0 points are level 1 but do not lie above the threshold 0 of level 0, so
    // the check would list them too.
    for (int p = 1; p <= 200000; ++p) {
        points.allSpeedValue = p;
        const int level = points.Level();
        // A level owns the counts above the previous threshold up to and including its own. For
        // 216 the rule says level 2, whose counts are 101 to 215, so it is listed.
        if (p > points.GetMaxLevelValue(level) || p <= points.GetMaxLevelValue(level - 1)) disagree.push_back(p);
    }
    EXPECT_EQ(disagree, std::vector<int>{216});
}

// A base of 0 or less gives no growing table to search, so the level has to stay 1 even for
// INT_MAX points.
TEST(MonkeyLevels, ABaseBelowOneMakesEveryCountLevelOne) {
    Monkeys::MonkeySpeedValue points;
    for (int base : {0, -7}) {
        points.maxValueBase = base;
        for (int p : {0, 1, 999, INT_MAX}) {
            points.allSpeedValue = p;
            EXPECT_EQ(points.Level(), 1) << base << "/" << p;
        }
    }
}

// The rebirth count starts at 1, hence the index t - 1. The share grows by 0.5 for each count
// above 1, so count 3 gives 1.0.
TEST(MonkeyLevels, RebirthNeedsAndSharesAreTheRunGames) {
    const int needs[] = {15, 25, 40, 60, 85, 115, 150};
    for (int t = 1; t <= 7; ++t) EXPECT_EQ(Monkeys::MonkeyRespawn::GetRespawnNeedLevels(t), needs[t - 1]) << t;
    const std::pair<int, float> shares[] = {{1, 0.0f}, {2, 0.5f}, {3, 1.0f}};
    for (auto [t, s] : shares) EXPECT_FLOAT_EQ(Monkeys::MonkeyRespawn::GetRespawnBuffPercent(t), s);
}

// The whole text is compared, so a changed key order fails as well as a changed default. The tail
// types are stored as numbers: 2 reads back as Rare and 6 as Star3.
TEST(MonkeyRecord, FourKeysInOrderWithTheirDefaults) {
    const engine::Json fresh = engine::ToRecord(Monkeys::MonkeySaveData{});
    EXPECT_EQ(fresh.dump(), R"({"allSpeedValue":0,"respawnTimes":1,"currentTailType":0,"unlockedTailTypes":[]})");
    Monkeys::MonkeySaveData back;
    engine::FromRecord(engine::Json::parse(R"({"currentTailType": 6, "unlockedTailTypes": [2, 6]})"), back);
    EXPECT_EQ(back.currentTailType, TailType::Star3);
    EXPECT_EQ(back.unlockedTailTypes, (std::vector<TailType>{TailType::Rare, TailType::Star3}));
    EXPECT_EQ(back.respawnTimes, 1) << "a missing key keeps its default";
}

// ---- the level bar -------------------------------------------------------------------

class MonkeyHud : public MonkeyFixture {
  protected:
    // Has to be set before Widget is called, since the widgets are made as its children.
    engine::Entity* canvas = nullptr;
    template <class T>
    T* Widget(const char* name) {
        T* w = nullptr;
        Make(name, [&](engine::Entity& e) {
            e.AddComponent<engine::ui::RectTransform>();
            w = e.AddComponent<T>();
        }, canvas);
        return w;
    }
};

TEST_F(MonkeyHud, TheLevelBarStaysWithinTheLevelWhereTheRunBarDoesNot) {
    MonkeyManagers(false);
    Managers();  // the run game's points beside them, for its bar
    canvas = Make("Canvas", [](engine::Entity& e) { e.AddComponent<engine::ui::Canvas>(); });
    auto* fill = Widget<engine::ui::Image>("Fill");
    auto* level = Widget<engine::ui::Text>("Level");
    auto* text = Widget<engine::ui::Text>("BarText");
    auto* runText = Widget<engine::ui::Text>("RunBarText");
    Make("Bar", [&](engine::Entity& e) {
        auto* bar = e.AddComponent<Monkeys::MonkeySpeedValueBar>();
        bar->barFill = fill;
        bar->levelText = level;
        bar->barText = text;
        bar->speedValue = mPoints;
        auto* run = e.AddComponent<Runs::SpeedValueBar>();
        run->barText = runText;
        run->speedValue = points;
    });
    // The bar shows the points above the previous threshold out of the level's width. At 216 that
    // would be 116 of 115, and the bar holds it at 115; at 217 level 3 begins and shows 2 of 350 -
    // 215 = 135.
    struct Case {
        int points;
        const char* level;
        const char* text;
        float fill;
    };
    const Case cases[] = {{0, "等级1", "(0/100)", 0.0f},      {58, "等级1", "(58/100)", 0.58f},
                          {101, "等级2", "(1/115)", 1.0f / 115}, {216, "等级2", "(115/115)", 1.0f},
                          {217, "等级3", "(2/135)", 2.0f / 135}, {2133, "等级11", "(1/441)", 1.0f / 441}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        // Adding the difference lands on the count of the case whatever the case before left: from
        // 58 to 101 it adds 43.
        mPoints->AddSpeedValue(c.points - mPoints->allSpeedValue);
        EXPECT_EQ(level->text, c.level);
        EXPECT_EQ(text->text, c.text);
        EXPECT_NEAR(fill->fillAmount, c.fill, 1e-6f);
    }
    // The run bar keeps showing the raw share where its own rule disagrees.
    points->AddSpeedValue(474348);
    const int runLevel = points->Level();
    // The points above the level's lower threshold. The next check makes sure that they really
    // exceed the level's width, so the test fails if a changed table no longer disagrees at this
    // count.
    const int over = 474348 - points->GetMaxLevelValue(runLevel - 1);
    EXPECT_GT(over, points->GetMaxLevelValue(runLevel) - points->GetMaxLevelValue(runLevel - 1));
    // A search from the end limited to position 0 matches only a text that begins with the share;
    // the width after the slash is left open.
    EXPECT_EQ(runText->text.rfind("(" + Tools::NumberType::FormatFloat(static_cast<float>(over)) + "/", 0), 0u)
        << runText->text;
}

// ---- rebirths, tails and the record --------------------------------------------------

class MonkeyParts : public MonkeyFixture {};

TEST_F(MonkeyParts, ARebirthAtLevel15WritesOnlyTheMonkeyRecordThenNothingUntilTheSceneEnds) {
    // 5165 is the top of level 15, which is just what the first rebirth needs.
    Seed(R"({"allSpeedValue": 5165, "respawnTimes": 1})");
    MonkeyManagers();
    RunFor(0.1f);
    ASSERT_EQ(mPoints->Level(), 15);
    ASSERT_TRUE(mRespawn->TryRespawn());
    EXPECT_EQ(mPoints->allSpeedValue, 0);
    EXPECT_EQ(mRespawn->respawnTimes, 2);
    // The count is now 2, so the share is 0.5 and the value 1 + 0.5; no tail adds a factor.
    EXPECT_FLOAT_EQ(mAttribute->Value(), 1.5f);
    auto stored = StoredMonkey();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->dump(), R"({"allSpeedValue":0,"respawnTimes":2,"currentTailType":0,"unlockedTailTypes":[]})");
    EXPECT_FALSE(Stored().has_value()) << "no run record";

    // Points after the rebirth are not written by time passing (no auto-save)...
    mPoints->AddSpeedValue(37);
    RunFor(15.0f);
    EXPECT_EQ((*StoredMonkey())["allSpeedValue"], 0);
    // ...nor by a rebirth refused below the need...
    EXPECT_FALSE(mRespawn->TryRespawn());
    // 37 points are level 1 while the second rebirth needs level 25, so both ways are refused.
    EXPECT_FALSE(mRespawn->TryRespawnWithoutReset());
    EXPECT_EQ((*StoredMonkey())["allSpeedValue"], 0);
    // ...but the end of the scene keeps them.
    world.reset();
    // The world and its components are gone here, so the member pointers must not be used and only
    // the store can be read.
    EXPECT_EQ((*StoredMonkey())["allSpeedValue"], 37);
    EXPECT_EQ((*StoredMonkey())["respawnTimes"], 2);
}

TEST_F(MonkeyParts, ClosingTheGameSavesButAnEndBeforeTheFirstLoadWritesNothing) {
    Seed(R"({"allSpeedValue": 90, "respawnTimes": 3})");
    MonkeyManagers();
    world.reset();  // gone before its first frame: nothing loaded, nothing written
    // The seed has two keys while a written record has four, so even a save with the same numbers
    // would show up here.
    EXPECT_EQ(StoredMonkey()->dump(), R"({"allSpeedValue":90,"respawnTimes":3})");
    world = std::make_unique<engine::World>();
    world->CreateEmptyScene("Monkey");
    MonkeyManagers();
    RunFor(0.1f);
    EXPECT_EQ(mRespawn->respawnTimes, 3);
    mPoints->AddSpeedValue(5);
    world->NotifyQuit();
    // Read while the world still exists, so the 90 + 5 points come from the save at the close and
    // not from the end of the scene.
    EXPECT_EQ((*StoredMonkey())["allSpeedValue"], 95);
}

TEST_F(MonkeyParts, TheSavedTailShowsItsModelAndSetsTheTailShare) {
    struct Case {
        const char* save;
        std::vector<bool> shown;
        float value;
    };
    // Only the equipped type counts: in the second case Gold is owned too, but its models stay
    // hidden. An empty record means no tail and the factor 1.
    const Case cases[] = {
        {R"({"currentTailType": 4, "unlockedTailTypes": [4]})", {false, false, true, true}, 3.5f},  // the later model's value
        {R"({"currentTailType": 1, "unlockedTailTypes": [1, 4]})", {true, false, false, false}, 1.2f},
        {R"({})", {false, false, false, false}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.save);
        // The old models die with the old world, so their pointers are dropped first. The seed
        // must come after the reset, because the end of a loaded scene writes the same record and
        // would replace it.
        models.clear();
        world.reset();
        world = std::make_unique<engine::World>();
        world->CreateEmptyScene("Monkey");
        Seed(c.save);
        MonkeyManagers();
        TailModels({{TailType::Normal, 1.2f}, {TailType::Rare, 1.5f}, {TailType::Gold, 3.0f}, {TailType::Gold, 3.5f}});
        RunFor(0.1f);
        EXPECT_EQ(ModelsShown(), c.shown);
        EXPECT_FLOAT_EQ(mAttribute->Value(), c.value);
    }
}

TEST_F(MonkeyParts, UnlockingATailEquipsAndSavesIt) {
    MonkeyManagers();
    TailModels({{TailType::Normal, 1.2f}, {TailType::Star1, 2.0f}});
    RunFor(0.1f);
    EXPECT_EQ(ModelsShown(), (std::vector<bool>{false, false}));
    mTails->EquipTail(TailType::Star1);  // not owned: nothing
    EXPECT_EQ(mTails->currentTailType, TailType::None);
    // One call owns the tail, equips it and writes the record; Star1 is stored as 3.
    mTails->UnlockTail_Save(TailType::Star1);
    EXPECT_EQ(ModelsShown(), (std::vector<bool>{false, true}));
    EXPECT_FLOAT_EQ(mAttribute->Value(), 2.0f);
    EXPECT_EQ(StoredMonkey()->dump(), R"({"allSpeedValue":0,"respawnTimes":1,"currentTailType":3,"unlockedTailTypes":[3]})");
    EXPECT_FALSE(Stored().has_value()) << "no run record";
}

TEST_F(MonkeyParts, BadStoredCountsLoadClampedWithOneWarningEach) {
    Seed(R"({"allSpeedValue": -40, "respawnTimes": 0})");
    // The capture starts before the managers exist, because the warnings come with the load in the
    // first frame.
    engine::LogCapture log;
    MonkeyManagers();
    RunFor(0.1f);
    EXPECT_EQ(mPoints->allSpeedValue, 0);
    EXPECT_EQ(mRespawn->respawnTimes, 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "MonkeySpeedValue: "), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "MonkeyRespawn: "), 1);
    // The total is checked as well, so a warning from elsewhere would also fail the test.
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 2);
}

TEST_F(MonkeyParts, WithoutASaveManagerARebirthLogsOneErrorAndKeepsItsState) {
    MonkeyManagers(false);
    RunFor(0.1f);
    mPoints->AddSpeedValue(5165);
    // Starts after the set-up, so only lines logged by the rebirth are counted.
    engine::LogCapture log;
    // The rebirth is granted and kept in memory; the failed save shows in the log and not in the
    // return value.
    EXPECT_TRUE(mRespawn->TryRespawn());
    EXPECT_EQ(mRespawn->respawnTimes, 2);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "MonkeyRespawn: the save was not written"), 1);
    EXPECT_FALSE(StoredMonkey().has_value());
}

}  // namespace
}  // namespace runtest
