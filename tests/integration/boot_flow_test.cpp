// The game's own content, headless: splash -> boot -> menu.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/events/event_bus.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/world.h"
#include "test_paths.h"
#include "shell/scenes/fade_mask.h"
#include "shell/scenes/game_scene_manager.h"

namespace {

// These tests follow the start of the game at two levels. The first two step a world in-process
// and look at the active scene, the fade mask, the event bus and the log. The last two run the
// built executable through a shell on a temporary data folder, then judge its exit status, its
// output and the files it leaves. The in-process tests share global state such as the event bus
// and the default preferences, so the consent flag has to be stored before the splash scene runs.
constexpr float kFrame = 1.0f / 60;

struct Listener {
    int calls = 0;
    void On() { ++calls; }
};

// Returns -1 when there is no mask. That lies outside the alpha range, so a missing mask fails the
// checks for 1, for 0 and for "above 0" alike.
float MaskAlpha(engine::World& world) {
    auto* mask = world.FindObjectOfType<Managers::FadeMask>();
    return mask ? mask->Alpha() : -1.0f;
}

TEST(BootFlowTest, SplashBootMenuWithFadesAndBusCleanUp) {
    EventSystems::EventBus::Clear();
    engine::Preferences::Default().SetInt("YinSi", 1);  // the splash waits for privacy consent
    // Created before the world, so messages logged while it is built and loaded count too.
    engine::LogCapture log;
    engine::World world;
    // Indices 0 and 1 are read next, so a short list has to stop the test here.
    ASSERT_GE(world.BuildList().size(), 3u);
    EXPECT_EQ(world.BuildList()[0], "Splash");
    EXPECT_EQ(world.BuildList()[1], "Boot");
    ASSERT_TRUE(world.LoadScene(0));

    world.Step(kFrame);  // splash; it asks for build index 1
    ASSERT_NE(world.ActiveScene(), nullptr);
    EXPECT_EQ(world.ActiveScene()->Name(), "Splash");
    world.Step(kFrame);  // boot: the game manager starts the boot descriptor
    EXPECT_EQ(world.ActiveScene()->Name(), "Boot");
    EXPECT_EQ(MaskAlpha(world), 1.0f) << "opaque after the 0.01 s fade-out";
    Listener untagged;
    // Added while Boot is active, just before the step that switches scenes, so only that switch
    // can be what removes it.
    EventSystems::EventBus::AddEventListener("BootFlow.Untagged", &untagged, &Listener::On);

    world.Step(kFrame);  // the switch
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "切换场景Menu"), 1);
    EventSystems::EventBus::EventTrigger("BootFlow.Untagged");
    EXPECT_EQ(untagged.calls, 0) << "untagged bus events are gone after the switch";

    world.Step(kFrame);
    EXPECT_EQ(world.ActiveScene()->Name(), "Menu");
    ASSERT_NE(world.Find("GameManager"), nullptr);
    // The manager has to lie in a persistent scene, or it would go away together with Boot.
    EXPECT_TRUE(world.Find("GameManager")->GetScene()->IsPersistent());
    EXPECT_GT(MaskAlpha(world), 0.0f);

    world.RunFor(0.8f);
    EXPECT_EQ(MaskAlpha(world), 0.0f) << "clear after the 0.8 s fade-in";
    // Runs on well past the fade so that a second, unwanted switch would show up in the log count
    // below.
    world.RunFor(1.5f);
    EXPECT_EQ(world.ActiveScene()->Name(), "Menu");
    EXPECT_EQ(log.Count("切换场景"), 1);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
    EXPECT_EQ(Managers::GameSceneManager::Instance()->CurrentScene()->SceneName(), "Menu");
}

// Every descriptor of the boot scene names a unique scene; the ones whose scene
// files don't exist yet are refused with one error line.
TEST(BootFlowTest, DescriptorsOfScenesStillToComeAreRefused) {
    engine::World world;
    ASSERT_TRUE(world.LoadScene("Boot"));
    world.RunFor(1.0f);
    auto* gsm = Managers::GameSceneManager::Instance();
    ASSERT_NE(gsm, nullptr);
    // The dictionary is keyed by scene name, so two descriptors with the same name would share one
    // entry and make it smaller than the list.
    EXPECT_EQ(gsm->sceneDictionary.size(), gsm->sceneList.size());
    for (const char* name : {"Menu", "Jump", "Slide", "Run", "Market", "Strong", "Treasure", "Hamburger"})
        EXPECT_EQ(gsm->sceneDictionary.count(name), 1u) << name;
    for (auto& [name, descriptor] : gsm->sceneDictionary) {
        if (world.SceneExists(name) || name == "Boot") continue;
        // A new capture for each scene, so the count of one covers this request alone.
        engine::LogCapture log;
        gsm->LoadScene(name, 0.8f, 0.8f);
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1) << name;
        // A refused request must leave the manager idle, otherwise the next name would meet a
        // switch still in progress.
        EXPECT_FALSE(gsm->IsSwitching());
    }
}

// The real executable, as a player would start it.
TEST(BootFlowTest, GameExecutableRunsTheFlowHeadless) {
    const std::filesystem::path game = std::filesystem::path(gametest::BinaryDir()) / "app" / "game";
    if (!std::filesystem::exists(game)) GTEST_SKIP() << "no game executable at " << game;
    std::string tmpl = (std::filesystem::path(testing::TempDir()) / "flow-data-XXXXXX").string();
    const std::filesystem::path data = mkdtemp(tmpl.data());
    {
        // A player who gave privacy consent on an earlier start.
        engine::Preferences prefs(data / "prefs.sqlite");
        prefs.SetInt("YinSi", 1);
    }
    // popen reads standard output only; the redirection brings error output into the same text.
    const std::string cmd = game.string() + " --headless --seconds 3 --data-dir " + data.string() + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    std::array<char, 4096> buf;
    while (std::size_t n = fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
    // The output has been read to its end by now, so the child can't be stuck on a full pipe.
    // pclose waits for it, and a status of 0 means a normal exit with code 0.
    const int status = pclose(pipe);
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("切换场景Menu"), std::string::npos) << out;
    EXPECT_NE(out.find("scene 'Menu' loaded"), std::string::npos) << out;
}

// The saves made as the game closes are written by a worker thread; the game
// waits for them before it exits.
TEST(BootFlowTest, GameExecutableWritesItsClosingSaveBeforeItExits) {
    const std::filesystem::path game = std::filesystem::path(gametest::BinaryDir()) / "app" / "game";
    if (!std::filesystem::exists(game)) GTEST_SKIP() << "no game executable at " << game;
    std::string tmpl = (std::filesystem::path(testing::TempDir()) / "exit-data-XXXXXX").string();
    const std::filesystem::path data = mkdtemp(tmpl.data());
    const std::string cmd = game.string() + " --headless --scene Jump --frames 30 --data-dir " + data.string() + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    std::array<char, 4096> buf;
    while (std::size_t n = fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
    // Because pclose waits for the process to end, the save read below is what was on disk at
    // exit; a write still pending then would be missing.
    EXPECT_EQ(pclose(pipe), 0) << out;
    std::string stored;
    {
        engine::Preferences prefs(data / "prefs.sqlite");
        stored = prefs.GetString("SaveData_JumpSceneSave");
    }
    std::ifstream file(data / "SaveData" / "JumpSceneSave.json", std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. A file that
    // can't be opened gives empty text.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    // Parsing with exceptions off turns missing, empty or cut-off text into a value that is not an
    // object, so each of these fails here.
    EXPECT_TRUE(engine::Json::parse(text, nullptr, false).is_object()) << "file: '" << text << "'\n" << out;
    // The preferences entry and the file must hold the same bytes, not just equivalent JSON.
    EXPECT_EQ(stored, text);
}

}  // namespace
