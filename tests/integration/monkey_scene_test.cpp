// The Monkey developer scene, headless, driven by scripted input: walking pays
// monkey points and the level bar follows the +16 % table; rebirths from seeded
// saves (both buttons, at and below the need); a tail from the save shows its
// model and multiplies the gain; leaving the scene and closing the game keep
// the points (no auto-save); a broken save starts fresh with a warning; the
// run game's record is never touched.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "bridge/ad_manager.h"
#include "character/actions/basic_actions.h"
#include "core/events/event_bus.h"
#include "core/save/save_system.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/world.h"
#include "games/run/monkey.h"
#include "games/run/run_save.h"
#include "shell/progress/level_rule.h"
#include "rebirth_cases.h"
#include "scene_test.h"

namespace fs = std::filesystem;
using Characters::ActionName;

namespace {

using gametest::kFrame;
// A run record of an earlier game, which the monkey scene must leave as it is.
constexpr const char* kRunRecord = R"({"allSpeedValue": 777, "respawnTimes": 3, "cups": 12, "currentTailType": 2})";

// Fixture for the developer scene. The pointers at the bottom are null until FindParts fills them
// and refer to objects of the current world, so a test that replaces the world or loads another
// scene must go through LoadMonkey again before using them.
class MonkeyScene : public gametest::PlayerSceneTest {
  protected:
    void FindParts() {
        ASSERT_NO_FATAL_FAILURE(FindPlayer());  // faces +Z along the path
        loco = player->GetComponentInChildren<Characters::LocoAction>();
        points = world->FindObjectOfType<Monkeys::MonkeySpeedValue>();
        respawn = world->FindObjectOfType<Monkeys::MonkeyRespawn>();
        attribute = world->FindObjectOfType<Monkeys::MonkeySpeedAttribute>();
        tails = world->FindObjectOfType<Monkeys::MonkeyTailManager>();
        ASSERT_TRUE(loco && points && respawn && attribute && tails);
    }
    // Loads the scene by name (as `--scene Monkey` does) and lets the save load.
    void LoadMonkey() {
        ASSERT_NO_FATAL_FAILURE(LoadByName("Monkey"));
        FindParts();
        world->RunFor(0.2f);
    }

    // The fill amount of the image at `path` below the object named `root`.
    float FillOf(const char* root, const char* path) const {
        // The search includes inactive objects. A missing object or image gives -1, which no fill
        // amount takes, so a wrong path fails the comparison instead of passing for an empty bar.
        engine::Entity* e = world->Find(root, true);
        e = e ? e->FindChild(path) : nullptr;
        auto* i = e ? e->GetComponent<engine::ui::Image>() : nullptr;
        return i ? i->fillAmount : -1.0f;
    }
    std::string Prompt() const { return Text("Prompt"); }
    // The tail models shown, by object name.
    std::vector<std::string> ShownTails() const {
        // Hidden models are fetched too and then filtered by ActiveInHierarchy, so a tail below a
        // hidden parent does not count as shown.
        std::vector<std::string> names;
        for (auto* t : world->FindObjectsOfType<Monkeys::MonkeyTail>(true))
            if (t->GetEntity()->ActiveInHierarchy()) names.push_back(t->GetEntity()->Name());
        return names;
    }

    void Tap(const char* name) { TapOpen(name); }
    // Walks up the path for `seconds`.
    void Walk(float seconds) {
        // The axis keeps its value until it is set again, so it has to go back to 0 or the player
        // would walk on through the next RunFor.
        input.SetAxis("Vertical", 1.0f);
        world->RunFor(seconds);
        input.SetAxis("Vertical", 0.0f);
    }
    // Walks until `n` more gains have been paid; the gains seen, in order.
    std::vector<int> WalkGains(int n) {
        // Watches the point count while walking and records each change as a difference from the
        // last count. On a timeout the list is shorter than `n`, so callers have to check its size
        // or compare the whole list.
        std::vector<int> gains;
        int last = points->allSpeedValue;
        input.SetAxis("Vertical", 1.0f);
        // The time limit is one pay interval of 0.3 s per gain plus 2 s of slack: 10 gains get 5
        // s, 4 gains get 3.2 s.
        RunUntil(n * 0.3f + 2.0f, [&] {
            if (points->allSpeedValue != last) {
                gains.push_back(points->allSpeedValue - last);
                last = points->allSpeedValue;
            }
            return static_cast<int>(gains.size()) >= n;
        });
        input.SetAxis("Vertical", 0.0f);
        return gains;
    }
    // Stores the text unparsed, so a test can also plant a damaged record. Call it before
    // LoadMonkey, since the scene takes its values from the save while loading.
    static void Seed(const std::string& monkey) { LoadSaveSystem::SaveSystem::WriteStored(Monkeys::kMonkeySaveName, monkey); }
    // Reads what has been written to storage, not the live components, so a test can tell a saved
    // value from one that exists only in the scene. Empty when there is no record.
    static std::optional<engine::Json> StoredMonkey() { return LoadSaveSystem::SaveSystem::ReadStored(Monkeys::kMonkeySaveName); }
    static std::optional<engine::Json> StoredRun() { return LoadSaveSystem::SaveSystem::ReadStored(Runs::kRunSaveName); }
    // Keeps the order in which the record iterates, which lets a test check the order of the
    // written keys and not just their presence.
    static std::vector<std::string> Keys(const engine::Json& j) {
        std::vector<std::string> keys;
        for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
        return keys;
    }
    // The total points at the top of `level` with a base of 100, cut down to a whole number; level
    // 15 gives 5165.
    static int Threshold(int level) { return static_cast<int>(Progress::kGrowth116.MaxLevelValue(level, 100)); }

    Characters::LocoAction* loco = nullptr;
    Monkeys::MonkeySpeedValue* points = nullptr;
    Monkeys::MonkeyRespawn* respawn = nullptr;
    Monkeys::MonkeySpeedAttribute* attribute = nullptr;
    Monkeys::MonkeyTailManager* tails = nullptr;
};

TEST_F(MonkeyScene, IsInTheBuildListAfterHamburgerAndNotOnTheMenu) {
    const auto& list = world->BuildList();
    const int monkey = world->BuildIndexOf("Monkey");
    // Keeps `monkey - 1` below from indexing in front of the list.
    ASSERT_GE(monkey, 1);
    EXPECT_EQ(list[monkey - 1], "Hamburger");
    EXPECT_TRUE(world->SceneExists("Monkey"));
    std::ifstream menu(engine::ContentPath("scenes/Menu.json"));
    ASSERT_TRUE(menu.good());
    const std::string text((std::istreambuf_iterator<char>(menu)), std::istreambuf_iterator<char>());
    // A plain text search over the whole file, so the word fails the test wherever it stands, in a
    // key or in a value.
    EXPECT_EQ(text.find("Monkey"), std::string::npos) << "no menu entry leads to the developer scene";
}

TEST_F(MonkeyScene, WalkingPaysPointsAndTheBarFollowsTheTable) {
    // The run record is planted before the scene loads and read back at once, so the comparison at
    // the end is between two results of the same read.
    LoadSaveSystem::SaveSystem::WriteStored(Runs::kRunSaveName, kRunRecord);
    const auto runBefore = StoredRun();
    engine::LogCapture log;
    LoadMonkey();
    EXPECT_TRUE(Shown("PauseButton")) << "the shared pause panel";
    EXPECT_TRUE(Shown("MoveStick"));
    EXPECT_EQ(points->allSpeedValue, 0);
    EXPECT_EQ(respawn->respawnTimes, 1);
    EXPECT_EQ(Text("LevelText"), "等级1");
    EXPECT_EQ(Text("BarText"), "(0/100)");
    EXPECT_TRUE(ShownTails().empty()) << "a new game wears no tail";
    // Taken before the first gain, as the reference for the check that points leave the run speed
    // alone.
    const float runSpeed = loco->runSpeed;

    // Walking pays ceil(1 - 0.001) = 1 point at once and every 0.3 s after.
    const std::vector<int> gains = WalkGains(10);
    ASSERT_EQ(gains.size(), 10u);
    for (int g : gains) EXPECT_EQ(g, 1);
    EXPECT_GT(player->GetTransform().Position().z, 2.0f) << "the player walked up the path";
    EXPECT_EQ(Text("BarText"), fmt::format("({}/100)", points->allSpeedValue));
    engine::Entity* popupLabel = world->Find("Popups", true)->FindChild("Popup0/Label");
    ASSERT_NE(popupLabel, nullptr);
    EXPECT_EQ(popupLabel->GetComponent<engine::ui::Text>()->text, "+1");
    EXPECT_FLOAT_EQ(loco->runSpeed, runSpeed) << "monkey points set no run speed";
    // More than two pay intervals, so the player has come to rest and a last gain is in before the
    // reference count is taken. The second after it would hold three more payments if standing
    // paid.
    world->RunFor(0.7f);
    const int still = points->allSpeedValue;
    world->RunFor(1.0f);
    EXPECT_EQ(points->allSpeedValue, still) << "standing still pays nothing";

    // The level and the bar over the +16 % table (base 100), from the current count.
    struct Case {
        int points;
        const char* level;
        const char* bar;
        float fill;
    };
    // Sorted by rising points, because the loop reaches a case by adding the difference to the
    // current count. The bar counts from the top of the level before: 217 points are 217 - 215 = 2
    // into level 3, whose stretch is 135 long.
    const Case cases[] = {
        {100, "等级1", "(100/100)", 1.0f},
        {101, "等级2", "(1/115)", 1.0f / 115},
        {215, "等级2", "(115/115)", 1.0f},
        {216, "等级2", "(115/115)", 1.0f},  // the rule's level 2 past its top: held full
        {217, "等级3", "(2/135)", 2.0f / 135},
        {2132, "等级10", "(381/381)", 1.0f},
        {2133, "等级11", "(1/441)", 1.0f / 441},
        {5165, "等级15", "(798/798)", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        points->AddSpeedValue(c.points - points->allSpeedValue);
        EXPECT_EQ(Text("LevelText"), c.level);
        EXPECT_EQ(Text("BarText"), c.bar);
        EXPECT_NEAR(FillOf("LevelBar", "Fill"), c.fill, 1e-5f);
    }
    
    EXPECT_EQ(StoredRun(), runBefore) << "the run game's record is untouched";
    ExpectNoWarnings(log);
}

TEST_F(MonkeyScene, RebirthButtonsFromSeededSaves) {
    const int level14 = Threshold(14);
    const int level15 = Threshold(15);
    // Pins the computed need to the number that the bar cases above and the seeded save of the
    // next test write out by hand.
    ASSERT_EQ(level15, 5165);
    for (const gametest::RebirthCase& c : gametest::RebirthCasesAroundTheNeed(level14, level15)) {
        SCOPED_TRACE(std::string(c.button) + " at " + std::to_string(c.seeded));
        // The old world has to be gone before the new save is seeded: a scene writes its points as
        // it ends and would overwrite the seed.
        world.reset();
        world = std::make_unique<engine::World>();
        // Doubled braces are fmt's escape for a single one. Only two keys are seeded, so a record
        // that still has just these two shows that nothing was written; respawnTimes starts at 1
        // in a new game.
        const std::string seeded = fmt::format(R"({{"allSpeedValue":{},"respawnTimes":1}})", c.seeded);
        Seed(seeded);
        engine::LogCapture log;
        LoadMonkey();
        EXPECT_EQ(points->allSpeedValue, c.seeded);
        EXPECT_EQ(Shown("RedPoint"), c.seeded >= level15) << "the red point says a rebirth is possible";
        Tap("RebirthOpen");
        // Gives the panel time to open before its button is tapped.
        world->RunFor(0.4f);
        EXPECT_EQ(Text("Pre"), "x1速度");
        EXPECT_EQ(Text("After"), "x1.5速度");
        EXPECT_EQ(Text("Message"), "下一次重生：1");
        Tap(c.button);
        gametest::ExpectAfterPress(c, Prompt(), points->allSpeedValue, respawn->respawnTimes, attribute->Value(),
                                   Text("Progress"));
        EXPECT_FALSE(Shown("RedPoint")) << "the next need is out of reach";
        const auto stored = StoredMonkey();
        ASSERT_TRUE(stored.has_value());
        // A count of 2 marks the accepted presses, the two cases seeded at the need of level 15.
        if (c.timesAfter == 2) {
            // Written at once with all four keys in their order.
            EXPECT_EQ(Keys(*stored), (std::vector<std::string>{"allSpeedValue", "respawnTimes", "currentTailType",
                                                               "unlockedTailTypes"}));
            // The two buttons differ here: the plain one resets the points to 0, the ad one keeps
            // the 5165.
            EXPECT_EQ((*stored)["allSpeedValue"], c.pointsAfter);
            EXPECT_EQ((*stored)["respawnTimes"], 2);
            EXPECT_EQ(Text("Pre"), "x1.5速度");
            EXPECT_EQ(Text("After"), "x2速度");
            EXPECT_EQ(Text("Message"), "下一次重生：2");
        } else {
            // Both sides go through the parser, so spacing in the seeded text makes no difference.
            EXPECT_EQ(stored->dump(), engine::Json::parse(seeded).dump()) << "a refused rebirth writes nothing";
        }
        EXPECT_FALSE(StoredRun().has_value()) << "no run record appears";
        ExpectNoWarnings(log);
        world.reset();
    }
}

// After a rebirth nothing saves while the player walks (no auto-save), but
// leaving the scene keeps the points, and so does closing the game.
TEST_F(MonkeyScene, LeavingTheSceneOrClosingTheGameKeepsThePointsAfterARebirth) {
    // Exactly the top of level 15, the smallest count that allows the first rebirth.
    Seed(R"({"allSpeedValue":5165,"respawnTimes":1})");
    LoadMonkey();
    Tap("RebirthOpen");
    world->RunFor(0.4f);
    Tap("RespawnButton");
    ASSERT_EQ(respawn->respawnTimes, 2);
    Tap("RebirthClose");
    world->RunFor(0.4f);
    Walk(3.0f);
    const int walked = points->allSpeedValue;
    // Ten intervals at 2 points would give 20; the limit of 12 stands for six gains and leaves
    // room for getting under way.
    EXPECT_GE(walked, 12) << "3 s at 2 points (x1.5 rounded up) per 0.3 s";
    // Standing still for 12 s gives a timed save the chance to show itself; the stored points must
    // still be the 0 that the rebirth wrote.
    world->RunFor(12.0f);
    EXPECT_EQ((*StoredMonkey())["allSpeedValue"], 0) << "only the rebirth has written so far";

    // Leave for another scene and come back: the walked points are there.
    ASSERT_TRUE(world->LoadScene("CharacterTest"));
    // The component pointers are stale from here until LoadMonkey, so the checks use the stored
    // record and the local copy.
    world->RunFor(0.5f);
    EXPECT_EQ((*StoredMonkey())["allSpeedValue"], walked) << "saved as the scene ended";
    LoadMonkey();
    EXPECT_EQ(points->allSpeedValue, walked);
    EXPECT_EQ(respawn->respawnTimes, 2);
    // The factor is not among the four stored keys; it has to be rebuilt from respawnTimes.
    EXPECT_FLOAT_EQ(attribute->Value(), 1.5f);
    EXPECT_EQ(Text("BarText"), fmt::format("({}/100)", walked));

    // Walk again and close the game.
    Walk(1.0f);
    const int more = points->allSpeedValue;
    // Without new points the check after the quit would pass on the save made when the scene was
    // left.
    ASSERT_GT(more, walked);
    world->NotifyQuit();
    EXPECT_EQ((*StoredMonkey())["allSpeedValue"], more) << "saved as the game closed";
    EXPECT_FALSE(StoredRun().has_value());
}

TEST_F(MonkeyScene, ATailFromTheSaveShowsItsModelAndMultipliesTheGain) {
    Seed(R"({"allSpeedValue":40,"respawnTimes":1,"currentTailType":4,"unlockedTailTypes":[4]})");
    engine::LogCapture log;
    LoadMonkey();
    EXPECT_EQ(tails->currentTailType, Monkeys::TailType::Gold);
    EXPECT_EQ(ShownTails(), (std::vector<std::string>{"Tail4"}));
    EXPECT_FLOAT_EQ(attribute->Value(), 3.0f) << "the gold tail's factor";
    // Factor 3 pays ceil(3 - 0.001) = 3 points a time. Comparing whole lists also catches a
    // timeout, as the list would then be short.
    const std::vector<int> gains = WalkGains(4);
    EXPECT_EQ(gains, (std::vector<int>{3, 3, 3, 3}));
    // No frame runs between this reading and the end of the world, so the save made there must
    // hold exactly this count.
    const int walked = points->allSpeedValue;

    // The scene again: the tail, the points and the factor come back.
    world.reset();
    world = std::make_unique<engine::World>();
    LoadMonkey();
    EXPECT_EQ(points->allSpeedValue, walked);
    EXPECT_EQ(ShownTails(), (std::vector<std::string>{"Tail4"}));
    EXPECT_FLOAT_EQ(attribute->Value(), 3.0f);
    const auto stored = StoredMonkey();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ((*stored)["currentTailType"], 4);
    EXPECT_EQ((*stored)["unlockedTailTypes"], engine::Json::parse("[4]"));
    EXPECT_FALSE(StoredRun().has_value()) << "the run game's record is untouched";
    ExpectNoWarnings(log);
}

TEST_F(MonkeyScene, ABrokenSaveStartsFreshWithAWarningNamingWhoReadIt) {
    // Three kinds of damage: text cut off before its closing brace, valid JSON that is no object,
    // and an object whose values are out of range (negative points, a rebirth count below 1).
    for (const char* broken : {R"({"allSpeedValue": 12)", "[1, 2]", R"({"allSpeedValue": -50, "respawnTimes": 0})"}) {
        SCOPED_TRACE(broken);
        world.reset();
        world = std::make_unique<engine::World>();
        Seed(broken);
        engine::LogCapture log;
        LoadMonkey();
        EXPECT_EQ(points->allSpeedValue, 0);
        EXPECT_EQ(respawn->respawnTimes, 1);
        EXPECT_EQ(Text("LevelText"), "等级1");
        int warnings = 0;
        for (const auto& e : log.Entries())
            if (e.level >= engine::LogLevel::Warning) {
                ++warnings;
                // rfind with position 0 tests for a prefix, so a warning from another source fails
                // the test.
                EXPECT_TRUE(e.message.rfind("SaveSystem: ", 0) == 0 || e.message.rfind("MonkeySpeedValue: ", 0) == 0 ||
                            e.message.rfind("MonkeyRespawn: ", 0) == 0)
                    << e.message;
            }
        EXPECT_GE(warnings, 1) << "the bad save is named in the log";
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
        Walk(1.0f);
        EXPECT_GT(points->allSpeedValue, 0) << "the scene plays on";
        // Ending the world here may write a good record, which the next round's Seed replaces.
        world.reset();
    }
}

}  // namespace
