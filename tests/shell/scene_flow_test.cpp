/*
 * Steps whole scene switches and checks their order: the old scene's descriptor ends, the screen
 * fades out, the bus is cleaned and the new scene requested, then the fade back in starts and the
 * load lands on the next step. Boot carries the persistent managers and descriptors; the four
 * other scenes hold one object each, named In plus the scene name, which shows what is loaded. The
 * manager takes one switch at a time and refuses bad requests before anything changes. The bus and
 * the lighting handler are shared between tests, so TearDown clears them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/events/event_bus.h"
#include "engine/log.h"
#include "engine/test_content.h"
#include "engine/types.h"
#include "engine/world.h"
#include "shell/scenes/environment_lighting.h"
#include "shell/scenes/event_trigger.h"
#include "shell/scenes/fade_mask.h"
#include "shell/scenes/game_scene_manager.h"

using EventSystems::EventBus;
using EventSystems::StringId;
using Managers::GameSceneManager;

namespace {

// With the 0.8 s fades used here, one frame changes the mask by 1/48, about 0.021.
constexpr float kFrame = 1.0f / 60;

// ghost describes a scene named Jump that build.json does not list, for the missing-scene case.
const char* kBoot = R"({"name": "Boot", "objects": [
  {"name": "GameManager", "components": [
    {"type": "Managers.GameManager", "fields": {"managers": ["@gsm"]}},
    {"type": "Managers.GameSceneManager", "id": "gsm", "fields": {
      "sceneList": ["@boot", "@menu", "@run", "@market", "@ghost", "@a"], "fadeMask": "@mask"}}],
   "children": [
    {"id": "mask", "name": "Mask", "components": [{"type": "Managers.FadeMask"}]},
    {"id": "boot", "name": "Boot", "components": [{"type": "Scenes.BootScene"}]},
    {"id": "menu", "name": "Menu", "components": [{"type": "Scenes.DontDestroy.MenuSecene"}]},
    {"id": "run", "name": "Run", "components": [{"type": "Scenes.DontDestroy.RunScene"}]},
    {"id": "market", "name": "Market", "components": [{"type": "Scenes.DontDestroy.MarketScene"}]},
    {"id": "ghost", "name": "Ghost", "components": [{"type": "Scenes.DontDestroy.JumpScene"}]},
    {"id": "a", "name": "A", "components": [
      {"type": "Scenes.DontDestroy.PlainScene", "fields": {"sceneName": "A"}}]}]}]})";

struct Counter : engine::Component {
    int hits = 0;
    void Hit() { ++hits; }
};
// Registered by name so that scene data can create the component and call Hit.
ENGINE_TYPE(Counter, "FlowTest.Counter") { type.Base<engine::Component>().Method("Hit", &Counter::Hit); }

struct Listener {
    int calls = 0;
    void On() { ++calls; }
};

class SceneFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        content.Write("build.json", R"({"scenes": ["Boot", "Menu", "Run", "Market", "A"]})");
        content.Write("scenes/Boot.json", kBoot);
        for (const char* name : {"Menu", "Run", "Market", "A"})
            content.Write(std::string("scenes/") + name + ".json",
                          std::string(R"({"name": ")") + name + R"(", "objects": [{"name": "In)" + name + R"("}]})");
        // Cleared here too, so listeners left by tests outside this fixture cannot be counted.
        EventBus::Clear();
    }
    void TearDown() override {
        EventBus::Clear();
        // Drops a handler set by a test, since its lambda refers to a local variable of a body
        // that has ended.
        Scenes::SetEnvironmentLightingHandler({});
    }
    // Boots and runs until the menu is in and the fade is over.
    void BootToMenu() {
        ASSERT_TRUE(world->LoadScene("Boot"));
        // Boot's switch needs two frames and the fade-in 0.8 s, so one second covers both.
        world->RunFor(1.0f);
        ASSERT_NE(world->Find("InMenu"), nullptr);
    }
    GameSceneManager& Gsm() { return *GameSceneManager::Instance(); }
    float Alpha() { return world->FindObjectOfType<Managers::FadeMask>()->Alpha(); }
    std::string Current() { return Gsm().CurrentScene() ? Gsm().CurrentScene()->SceneName() : ""; }

    // Declared before world, so the files are still there while the world is destroyed.
    TempContent content;
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
};

TEST_F(SceneFlowTest, BootFadesOutInOneFrameSwitchesToMenuAndFadesIn) {
    engine::LogCapture log;
    ASSERT_TRUE(world->LoadScene("Boot"));
    world->Step(kFrame);  // boot loads; the first fade-out step already reaches 1
    EXPECT_EQ(Alpha(), 1.0f);
    EXPECT_EQ(Current(), "Boot");
    EXPECT_FALSE(log.Contains("切换场景Menu"));
    // The two differ only in the DontDestroy tag, which is what spares the second from the
    // clean-up at the switch.
    Listener untagged, kept;
    EventBus::AddEventListener("FlowTest.Untagged", &untagged, &Listener::On);
    EventBus::AddEventListener("FlowTest.Kept", &kept, &Listener::On, StringId::Instance().GetId("DontDestroy"));

    world->Step(kFrame);  // the switch: log, bus clean-up, load request
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "切换场景Menu"), 1);
    EXPECT_EQ(Current(), "Menu");
    // The fade-in's first step runs in the switching step.
    EXPECT_NEAR(Alpha(), 1.0f - kFrame / 0.8f, 1e-4);
    EventBus::EventTrigger("FlowTest.Untagged");
    EventBus::EventTrigger("FlowTest.Kept");
    EXPECT_EQ(untagged.calls, 0);
    EXPECT_EQ(kept.calls, 1);

    world->Step(kFrame);  // the menu is in; the persistent manager survived it
    EXPECT_NE(world->Find("InMenu"), nullptr);
    EXPECT_NE(world->Find("GameManager"), nullptr);
    // Two fade-in steps of 1/48 leave about 0.958.
    EXPECT_LT(Alpha(), 1.0f);
    EXPECT_GT(Alpha(), 0.9f);
    world->RunFor(0.4f);
    EXPECT_NEAR(Alpha(), 0.5f, 0.05f);
    EXPECT_TRUE(Gsm().IsSwitching());
    // Past 0.8 s in all; the switch counts as running until the fade-in is done.
    world->RunFor(0.45f);
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_FALSE(Gsm().IsSwitching());
}

TEST_F(SceneFlowTest, UnknownNameOrMissingFileIsAnErrorAndNothingElseHappens) {
    BootToMenu();
    // Market is used because ending it logs a line, so the absence of that line below shows that
    // the refused requests never reached EndScene.
    Gsm().LoadScene("Market", 0.0f, 0.0f);
    world->Step(kFrame);
    ASSERT_EQ(Current(), "Market");
    engine::LogCapture log;
    Gsm().LoadScene("Nowhere", 0.8f, 0.8f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "GameSceneManager: Scene 'Nowhere' not found in the scene dictionary."));
    Gsm().LoadScene("Jump", 0.8f, 0.8f);  // a descriptor whose scene file comes later
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GameSceneManager: Scene 'Jump'"));
    EXPECT_FALSE(log.Contains("Clearing listeners"));  // EndScene wasn't called
    EXPECT_FALSE(Gsm().IsSwitching());
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_EQ(Current(), "Market");
}

TEST_F(SceneFlowTest, RequestDuringASwitchIsIgnoredWithAWarning) {
    BootToMenu();
    Gsm().LoadScene("Market", 0.8f, 0.8f);
    world->Step(kFrame);
    engine::LogCapture log;
    Gsm().LoadScene("A", 0.8f, 0.8f);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("GameSceneManager: A switch to 'Market' is running; the request for 'A' is ignored."));
    // Both 0.8 s fades fit in 2 s; a queued request for A would show up as a second switch line in
    // the log.
    world->RunFor(2.0f);
    EXPECT_NE(world->Find("InMarket"), nullptr);
    EXPECT_EQ(world->Find("InA"), nullptr);
    EXPECT_EQ(log.Count("切换场景"), 1);
    // Once it has finished, requests work again.
    Gsm().LoadScene("A", 0.0f, 0.0f);
    world->Step(kFrame);
    EXPECT_NE(world->Find("InA"), nullptr);
}

TEST_F(SceneFlowTest, ZeroFadeTimesSwitchInsideTheCall) {
    BootToMenu();
    Listener l;
    EventBus::AddEventListener("FlowTest.E", &l, &Listener::On);
    // With zero fade times, the descriptor change, the bus clean-up and the load request happen
    // inside this call. The old scene's objects are replaced only on the next step, hence
    // LoadPending().
    Gsm().LoadScene("A", 0.0f, 0.0f);
    EXPECT_EQ(Current(), "A");  // Initialize ran before LoadScene returned
    EXPECT_EQ(Alpha(), 0.0f);   // and the mask is clear in the same step
    EXPECT_TRUE(world->LoadPending());
    EventBus::EventTrigger("FlowTest.E");
    EXPECT_EQ(l.calls, 0);
    EXPECT_FALSE(Gsm().IsSwitching());
}

TEST_F(SceneFlowTest, RequestingTheCurrentSceneReloadsIt) {
    BootToMenu();
    ASSERT_NE(world->Find("InMenu"), nullptr);
    // Runtime ids are never reused, unlike the addresses of freed objects.
    const std::uint64_t before = world->Find("InMenu")->RuntimeId();
    engine::LogCapture log;
    Gsm().LoadScene("Menu", 0.0f, 0.0f);
    world->Step(kFrame);
    EXPECT_TRUE(log.Contains("切换场景Menu"));
    ASSERT_NE(world->Find("InMenu"), nullptr);
    EXPECT_NE(world->Find("InMenu")->RuntimeId(), before) << "a new menu was loaded";
}

TEST_F(SceneFlowTest, MarketClearsTheWholeBusWhenItEnds) {
    BootToMenu();
    Gsm().LoadScene("Market", 0.0f, 0.0f);
    world->Step(kFrame);
    Listener kept;
    // This tag survives an ordinary switch, so losing the listener shows that Market empties the
    // bus rather than sorting it by tag.
    EventBus::AddEventListener("FlowTest.Kept", &kept, &Listener::On, StringId::Instance().GetId("DontDestroy"));
    engine::LogCapture log;
    Gsm().LoadScene("Menu", 0.8f, 0.8f);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Clearing listeners in Market scene."), 1);
    EXPECT_EQ(EventBus::eventModule().EventCount(), 0u);  // at the request, before the fade-out
    EventBus::EventTrigger("FlowTest.Kept");
    EXPECT_EQ(kept.calls, 0);
}

TEST_F(SceneFlowTest, LitScenesRefreshTheLightingHalfASecondLater) {
    int refreshes = 0;
    // Set before booting so that a refresh from Boot or Menu would be counted too.
    Scenes::SetEnvironmentLightingHandler([&](engine::World&) { ++refreshes; });
    BootToMenu();
    EXPECT_EQ(refreshes, 0);
    Gsm().LoadScene("Run", 0.0f, 0.0f);
    // 0.45 s is short of the delay and 0.55 s past it; the last second shows that the refresh does
    // not repeat.
    world->RunFor(0.45f);
    EXPECT_EQ(refreshes, 0);
    world->RunFor(0.1f);
    EXPECT_EQ(refreshes, 1);
    EXPECT_NE(world->Find("InRun"), nullptr);
    world->RunFor(1.0f);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(SceneFlowTest, TimeScaleZeroHoldsTheFadeOut) {
    BootToMenu();
    Gsm().LoadScene("A", 0.8f, 0.8f);
    engine::Time().timeScale = 0.0f;
    // Read after the call because one step has already moved the mask, by about 0.021 for a 1/60 s
    // frame.
    const float held = Alpha();  // the first step, inside the call, used the last frame's time
    EXPECT_LT(held, 0.05f);
    world->RunFor(2.0f);
    EXPECT_EQ(Current(), "Menu");
    // Exact equality is meant: at scale 0 the fade may not advance at all.
    EXPECT_EQ(Alpha(), held);
    EXPECT_TRUE(Gsm().IsSwitching());
    // Needed for the rest of the fade, and for later tests too, because TearDown does not reset
    // the scale.
    engine::Time().timeScale = 1.0f;
    world->RunFor(1.0f);
    EXPECT_EQ(Current(), "A");
}

TEST_F(SceneFlowTest, DelayedFormSwitchesWithoutFadeOrLogLine) {
    BootToMenu();
    engine::LogCapture log;
    // The second argument is a delay here, so 0.4 s is before the switch and 0.6 s after it.
    Gsm().LoadScene("A", 0.5f);
    world->RunFor(0.4f);
    EXPECT_EQ(Current(), "Menu");
    world->RunFor(0.2f);
    EXPECT_EQ(Current(), "A");
    // The descriptor changes when the load is requested; the scene's objects arrive with the next
    // step.
    world->Step(kFrame);
    EXPECT_NE(world->Find("InA"), nullptr);
    EXPECT_FALSE(log.Contains("切换场景"));
    EXPECT_EQ(Alpha(), 0.0f);
}

TEST_F(SceneFlowTest, LoadSceneComponentUsesTheSharedManager) {
    BootToMenu();
    auto* e = world->CreateEntity("Button");
    auto* button = e->AddComponent<Scenes::DontDestroy::LoadScene>();
    // Set after the component is created, so the name has to be read when Load is called.
    button->sceneName = "A";
    engine::CallMethod(*button, "Load");
    EXPECT_TRUE(Gsm().IsSwitching());
    world->RunFor(2.0f);
    EXPECT_NE(world->Find("InA"), nullptr);
}

TEST_F(SceneFlowTest, EmptySceneListAndMissingBootAreErrors) {
    content.Write("scenes/Empty.json", R"({"objects": [{"name": "G", "components": [
        {"type": "Managers.GameManager", "fields": {"managers": ["@gsm"]}},
        {"type": "Managers.GameSceneManager", "id": "gsm"}]}]})");
    engine::LogCapture log;
    // Empty is not in build.json, and LoadSceneNow loads it regardless.
    world->LoadSceneNow("Empty");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GameSceneManager: No game scenes found in the scene list."));
    EXPECT_EQ(Gsm().CurrentScene(), nullptr);

    // A mini-game scene without the boot scene: the manager is made on demand, empty.
    world = std::make_unique<engine::World>();
    world->LoadSceneNow("A");
    engine::LogCapture log2;
    // Menu has a file and a build entry, but a manager without scenes has no descriptor for it, so
    // the request fails at the dictionary.
    Gsm().LoadScene("Menu", 0.8f, 0.8f);
    EXPECT_TRUE(log2.Contains("GameSceneManager: Scene 'Menu' not found in the scene dictionary."));
}

TEST_F(SceneFlowTest, EventTriggerReactsToItsTagOnly) {
    // onEnter calls Hit twice and onExit once, so the counter tells which list ran: 2 after
    // entering, 3 after leaving.
    content.Write("scenes/T.json", R"({"objects": [
        {"name": "Trigger", "components": [{"type": "Scenes.EventTrigger", "fields": {
            "onEnter": [{"target": "@c", "method": "Hit"}, {"target": "@c", "method": "Hit"}],
            "onExit": [{"target": "@c", "method": "Hit"}]}}]},
        {"id": "c", "name": "Counter", "components": [{"type": "FlowTest.Counter"}]}]})");
    world->LoadSceneNow("T");
    auto* trigger = world->Find("Trigger")->GetComponent<Scenes::EventTrigger>();
    auto* counter = world->Find("Counter")->GetComponent<Counter>();
    // The JSON sets no tag; Player is the component's default.
    EXPECT_EQ(trigger->enterTag, "Player");
    engine::Entity* other = world->CreateEntity("Other");
    other->SetTag("Enemy");
    trigger->HandleEnter(*other);
    trigger->HandleExit(*other);
    EXPECT_EQ(counter->hits, 0);
    other->SetTag("Player");
    trigger->HandleEnter(*other);
    EXPECT_EQ(counter->hits, 2);
    trigger->HandleExit(*other);
    EXPECT_EQ(counter->hits, 3);
}

}  // namespace
