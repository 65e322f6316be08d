// The game's own content, headless: splash -> consent -> boot -> menu, and a
// second start that remembers the consent.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bridge/ad_manager.h"
#include "core/events/event_bus.h"
#include "engine/host/host.h"
#include "engine/host/scripted_host.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/storage/preferences.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace {

// These tests play a first start and a second one against the same preferences file, with a
// scripted host that counts calls. Each start is its own World. Between the two, Restart opens the
// store again and clears the static state that a new process would not have. Consent is carried
// over only by the stored "YinSi" value, so the tests check both that value and the scene the game
// reaches.
constexpr float kFrame = 1.0f / 60.0f;

class ConsentFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EventSystems::EventBus::Clear();
        AdManager::ResetStatics();
        engine::Settings::ClearOverrides();
        engine::Settings::Override("cityLookupUrl", "");
        engine::Settings::Override("holidayLookupUrl", "");
        // The test's name is part of the file name, so the tests don't share a store.
        prefsFile = std::filesystem::path(testing::TempDir()) /
                    ("consent-flow-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                     "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite");
        // A file left by an earlier run could already hold the consent, and the dialog would not
        // appear.
        std::filesystem::remove(prefsFile);
        engine::Preferences::SetDefaultPath(prefsFile);
        host = std::make_shared<engine::ScriptedHost>();
        engine::SetHost(host);
    }
    void TearDown() override {
        engine::SetHost(nullptr);
        engine::Settings::ClearOverrides();
        engine::Preferences::SetDefaultPath({});
        std::error_code ec;
        // SQLite can keep -wal and -shm files beside the database, and they have to go with it.
        // The error code keeps a file that isn't there from throwing.
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(prefsFile.string() + suffix, ec);
        AdManager::ResetStatics();
    }
    // A new process: the store is opened again from its file.
    void Restart() {
        engine::Preferences::SetDefaultPath(prefsFile);
        AdManager::ResetStatics();
        EventSystems::EventBus::Clear();
    }
    static std::string SceneOf(engine::World& w) { return w.ActiveScene() ? w.ActiveScene()->Name() : ""; }
    static bool RunUntilScene(engine::World& w, const std::string& name, float seconds) {
        // The scene is checked before each step, so a scene already reached costs no time, and
        // once more after the last step.
        for (float t = 0; t < seconds; t += kFrame) {
            if (SceneOf(w) == name) return true;
            w.Step(kFrame);
        }
        return SceneOf(w) == name;
    }

    std::filesystem::path prefsFile;
    std::shared_ptr<engine::ScriptedHost> host;
};

TEST_F(ConsentFlowTest, ConsentByTapThenBootAndMenuAndTheSecondStartSkipsTheDialog) {
    {
        engine::LogCapture log;
        engine::World world;
        ASSERT_TRUE(world.LoadScene(0));
        world.RunFor(1.0f);
        ASSERT_EQ(SceneOf(world), "Splash");
        engine::Entity* agree = world.Find("Agree");
        ASSERT_NE(agree, nullptr) << "the consent dialog is shown";
        auto corners = agree->GetComponent<engine::ui::RectTransform>()->ScreenCorners();
        // Corners 0 and 2 lie diagonally opposite each other, so their mean is the centre of the
        // button.
        const glm::vec2 centre = (corners[0] + corners[2]) * 0.5f;
        auto& ui = engine::ui::UiSystem::For(world);
        ui.PointerDown(centre);
        world.Step(kFrame);
        ui.PointerUp(centre);
        world.Step(kFrame);
        EXPECT_EQ(engine::Preferences::Default().GetInt("YinSi"), 1);
        ASSERT_TRUE(RunUntilScene(world, "Boot", 2.5f));
        ASSERT_TRUE(RunUntilScene(world, "Menu", 1.0f));
        world.RunFor(1.0f);
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
        EXPECT_EQ(host->Count("QuitGame"), 0);
    }
    // The first world has been destroyed by the end of its scope, so nothing of it is still
    // running when the store is opened again.
    Restart();
    {
        engine::World world;
        ASSERT_TRUE(world.LoadScene(0));
        world.Step(kFrame);
        ASSERT_EQ(SceneOf(world), "Splash");
        // Looked up with inactive objects included, because a remembered consent leaves the panel
        // in the scene but hidden.
        engine::Entity* panel = world.Find("PrivacyPanel", true);
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->ActiveSelf()) << "consent is remembered";
        world.Step(kFrame);
        // The second step already reaches Boot, whereas the first start was allowed up to 2.5
        // seconds after the tap.
        EXPECT_EQ(SceneOf(world), "Boot");
        ASSERT_TRUE(RunUntilScene(world, "Menu", 1.0f));
    }
}

TEST_F(ConsentFlowTest, DecliningQuitsThroughTheHostAndTheNextStartAsksAgain) {
    {
        engine::World world;
        ASSERT_TRUE(world.LoadScene(0));
        world.RunFor(0.5f);
        engine::Entity* decline = world.Find("DisAgree");
        ASSERT_NE(decline, nullptr);
        // Presses the button component itself; the path from pointer to button is covered by the
        // consent test.
        decline->GetComponent<engine::ui::Button>()->Press();
        EXPECT_EQ(host->Count("QuitGame"), 1);
        // Longer than the 2.5 seconds that consent may take to reach Boot, so still being in
        // Splash shows that declining does not lead on.
        world.RunFor(3.0f);
        EXPECT_EQ(SceneOf(world), "Splash");
    }
    Restart();
    engine::World world;
    ASSERT_TRUE(world.LoadScene(0));
    world.RunFor(0.5f);
    ASSERT_NE(world.Find("Agree"), nullptr) << "asked again";
    // Declining must store nothing at all; a stored 0 would fail here too.
    EXPECT_FALSE(engine::Preferences::Default().HasKey("YinSi"));
}

}  // namespace
