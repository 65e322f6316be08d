/*
 * Follows a menu button press through to the loaded scene, and checks the menu data and the
 * character rotation on their own. The panel tests write a small Boot and Menu to temporary
 * content; booting hands over to Menu, where LevelPanel ties each button to a scene name that a
 * press asks GameSceneManager to load. The content test instead loads the game's own Boot and Menu
 * and compares their lists. The ad type and the event bus are static and outlive a world, so the
 * fixture restores or clears them.
 */
#include "shell/menu/menu.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <set>
#include <string>

#include "bridge/ad_components.h"
#include "core/events/event_bus.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/test_content.h"
#include "engine/ui/controls.h"
#include "engine/world.h"
#include "shell/scenes/game_scene_manager.h"

namespace {

constexpr float kFrame = 1.0f / 50.0f;

// Later has a descriptor here but no entry in the build.json written by SetUp, while Nowhere, used
// by the menu below, has neither.
const char* kBoot = R"({"name": "Boot", "objects": [
  {"name": "GameManager", "components": [
    {"type": "Managers.GameManager", "fields": {"managers": ["@gsm"]}},
    {"type": "Managers.GameSceneManager", "id": "gsm", "fields": {
      "sceneList": ["@boot", "@menu", "@a", "@later"], "fadeMask": "@mask"}}],
   "children": [
    {"id": "mask", "name": "Mask", "components": [{"type": "Managers.FadeMask"}]},
    {"id": "boot", "name": "Boot", "components": [{"type": "Scenes.BootScene"}]},
    {"id": "menu", "name": "Menu", "components": [{"type": "Scenes.DontDestroy.MenuSecene"}]},
    {"id": "a", "name": "A", "components": [{"type": "Scenes.DontDestroy.PlainScene", "fields": {"sceneName": "A"}}]},
    {"id": "later", "name": "Later", "components": [
      {"type": "Scenes.DontDestroy.PlainScene", "fields": {"sceneName": "Later"}}]}]}]})";

// A menu of three buttons: a level that exists, one whose scene isn't there
// yet, and one the scene manager doesn't know.
const char* kMenu = R"({"name": "Menu", "objects": [
  {"name": "UI", "components": [{"type": "ui.Canvas"}], "children": [
    {"id": "panel", "name": "LevelPanel", "components": [
      {"type": "Menus.LevelPanel", "fields": {"levelInfos": [
        {"button": "@toA", "sceneName": "A"}, {"button": "@toLater", "sceneName": "Later"},
        {"button": "@toNowhere", "sceneName": "Nowhere"}]}}],
     "children": [
      {"id": "toA", "name": "ToA", "components": [{"type": "ui.RectTransform"}, {"type": "ui.Image"}, {"type": "ui.Button"}]},
      {"id": "toLater", "name": "ToLater", "components": [{"type": "ui.RectTransform"}, {"type": "ui.Image"}, {"type": "ui.Button"}]},
      {"id": "toNowhere", "name": "ToNowhere", "components": [{"type": "ui.RectTransform"}, {"type": "ui.Image"}, {"type": "ui.Button"}]}]}]}]})";

class LevelPanelTest : public ::testing::Test {
  protected:
    // The files must be written before the world loads Boot. An ASSERT that fails here makes
    // GoogleTest skip the test body, though TearDown still runs.
    void SetUp() override {
        content.Write("build.json", R"({"scenes": ["Boot", "Menu", "A"]})");
        content.Write("scenes/Boot.json", kBoot);
        content.Write("scenes/Menu.json", kMenu);
        content.Write("scenes/A.json", R"({"name": "A", "objects": [{"name": "InA"}]})");
        EventSystems::EventBus::Clear();
        savedAdType = AdManager::adType;
        AdManager::adType = AdType::Formal;  // no start box: presses load at once
        world = std::make_unique<engine::World>();
        ASSERT_TRUE(world->LoadScene("Boot"));
        world->RunFor(1.0f);
        ASSERT_EQ(world->ActiveScene()->Name(), "Menu");
    }
    void TearDown() override {
        // The world goes first, so components being destroyed still see the test's ad type, and
        // listeners they leave on the bus are cleared last.
        world.reset();
        AdManager::adType = savedAdType;
        EventSystems::EventBus::Clear();
    }
    engine::ui::Button* ButtonNamed(const char* name) {
        engine::Entity* e = world->Find(name);
        return e ? e->GetComponent<engine::ui::Button>() : nullptr;
    }

    TempContent content;
    std::unique_ptr<engine::World> world;
    AdType savedAdType = AdType::Formal;
};

TEST_F(LevelPanelTest, EachButtonLoadsItsOwnSceneBehindTheFade) {
    auto* toA = ButtonNamed("ToA");
    ASSERT_NE(toA, nullptr);
    toA->Press();
    auto* gsm = Managers::GameSceneManager::Instance();
    EXPECT_TRUE(gsm->IsSwitching()) << "no start box is due, so the load starts in the press";
    world->RunFor(0.9f);
    EXPECT_EQ(world->ActiveScene()->Name(), "A");
    EXPECT_NE(world->Find("InA"), nullptr);
    world->RunFor(1.0f);
    // The manager's descriptor is checked apart from the engine's active scene, since each keeps
    // its own record of the current scene.
    EXPECT_EQ(gsm->CurrentScene()->SceneName(), "A");
}

TEST_F(LevelPanelTest, LevelsWithoutAScenePressAndStayInTheMenu) {
    for (const char* name : {"ToLater", "ToNowhere"}) {
        SCOPED_TRACE(name);
        engine::LogCapture log;
        auto* b = ButtonNamed(name);
        ASSERT_NE(b, nullptr);
        b->Press();
        world->RunFor(2.0f);
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
        EXPECT_EQ(world->ActiveScene()->Name(), "Menu");
        EXPECT_FALSE(Managers::GameSceneManager::Instance()->IsSwitching());
    }
}

TEST_F(LevelPanelTest, QuitToMenuGoesBackFromALevel) {
    ButtonNamed("ToA")->Press();
    world->RunFor(2.0f);
    ASSERT_EQ(world->ActiveScene()->Name(), "A");
    // The test scenes contain no QuitToMenu object, so this relies on Instance() to supply one.
    Menus::QuitToMenu::Instance()->QuitToMenuScene();
    world->RunFor(2.0f);
    EXPECT_EQ(world->ActiveScene()->Name(), "Menu");
    EXPECT_NE(ButtonNamed("ToA"), nullptr);
}

// The game's own menu: a level button for every mini-game descriptor of the
// boot scene, each wired by the level panel, and the four extra buttons.
TEST(MenuContentTest, EveryMiniGameHasALevelButton) {
    engine::World world;
    // No frame is stepped in this test; it compares the authored data and leaves the scene flow
    // out.
    ASSERT_NE(world.LoadSceneNow("Boot"), nullptr);
    auto* gsm = world.FindObjectOfType<Managers::GameSceneManager>(true);
    ASSERT_NE(gsm, nullptr);
    std::set<std::string> descriptors;
    // The names are copied out as strings, so the comparison needs nothing from Boot once Menu is
    // loaded. Empty entries are skipped, and Boot and Menu are not levels.
    for (auto& d : gsm->sceneList)
        if (d && d->SceneName() != "Boot" && d->SceneName() != "Menu") descriptors.insert(d->SceneName());
    // A fixed count stops two equally incomplete lists from passing as equal.
    EXPECT_EQ(descriptors.size(), 7u);

    ASSERT_NE(world.LoadSceneNow("Menu"), nullptr);
    auto* panel = world.FindObjectOfType<Menus::LevelPanel>(true);
    ASSERT_NE(panel, nullptr);
    std::set<std::string> levels;
    for (auto& info : panel->levelInfos) {
        EXPECT_NE(info.button.Get(), nullptr) << info.sceneName;
        levels.insert(info.sceneName);
    }
    EXPECT_EQ(levels, descriptors);

    auto* rotate = world.FindObjectOfType<Menus::RotateMenuPlayer>(true);
    ASSERT_NE(rotate, nullptr);
    EXPECT_NE(rotate->playerBody.Get(), nullptr);
    auto* extra = world.FindObjectOfType<ExtraButton>(true);
    ASSERT_NE(extra, nullptr);
    for (auto* b : {&extra->privacyBtn, &extra->moreGameBtn, &extra->quitBtn, &extra->addIconBtn})
        EXPECT_NE(b->Get(), nullptr);
}

TEST(RotateMenuPlayerTest, DragTurnsTheCharacterAboutTheUpAxis) {
    engine::World world;
    world.CreateEmptyScene("Menu");
    engine::Entity* body = world.CreateEntity("Player");
    auto* rotate = world.CreateEntity("Drag")->AddComponent<Menus::RotateMenuPlayer>();
    rotate->playerBody = body;
    struct Case {
        float drag;
        float degrees;  // after one 0.02 s frame at sensitivity 100
    };
    // The turn is drag x sensitivity x frame time: 1.0 x 100 x 0.02 = 2 degrees, and -0.5 gives
    // -1.
    for (Case c : {Case{0.0f, 0.0f}, Case{1.0f, 2.0f}, Case{-0.5f, -1.0f}}) {
        // Each step turns the body from where it stands, so it starts again from the identity,
        // written w first.
        body->GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
        engine::Input::SetAxis(engine::InputSource::Touch, "Mouse X", c.drag);
        world.Step(kFrame);
        const glm::quat expected = glm::angleAxis(glm::radians(c.degrees), glm::vec3(0, 1, 0));
        // q and -q are the same rotation, hence the absolute value. The dot product is the cosine
        // of half the angle between the two, so this bound allows an error of about 0.16 degrees.
        EXPECT_GT(std::abs(glm::dot(body->GetTransform().Rotation(), expected)), 1.0f - 1e-6f) << c.drag;
    }
    // Input is static and would carry the last axis value into later tests.
    engine::Input::ClearSource(engine::InputSource::Touch);
}

}  // namespace
