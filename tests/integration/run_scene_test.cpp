// The Run scene, headless, driven by scripted input: from the menu into the
// scene, the start panel and the hint, walking gains, treadmills (the locked
// one opened by a video), the ladder, a rebirth, then back to the menu and
// into the scene again with everything restored. A table of seeded saves
// checks both rebirth buttons at and below the need. The sinking lanes: lane 1
// crossed with struggle taps, standing still until sunk and the reset, the
// hazards, the lane indices over a reload, and the lanes' content (layout,
// signs, a bot that crosses every lane at 0.91 of its need).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "bridge/ad_manager.h"
#include "character/actions/action_model.h"
#include "character/actions/basic_actions.h"
#include "character/motion/motion.h"
#include "core/events/event_bus.h"
#include "core/save/save_system.h"
#include "core/tools/number_type.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics/free_look_camera.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/world_text.h"
#include "engine/world.h"
#include "games/run/hazards.h"
#include "games/run/run_save.h"
#include "games/run/sinking.h"
#include "games/run/speed_hud.h"
#include "games/run/speed_points.h"
#include "games/run/treadmill.h"
#include "shell/progress/level_rule.h"

namespace fs = std::filesystem;
using Characters::ActionName;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The menu's city look-up has no address to ask in tests: the bridge says so once.
bool OfflineMenuLine(const std::string& message) {
    return message.rfind("AdManager: city look-up failed", 0) == 0;
}

class RunScene : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::path(testing::TempDir()) / "run-scene-XXXXXX").string();
        root = mkdtemp(tmpl.data());
        engine::SetDataDirOverride(root / "data");
        engine::Preferences::SetDefaultPath(root / "data" / "prefs.sqlite");
        LoadSaveSystem::SaveSystem::SetSharedCopyAllowed(false);
        AdManager::TestMode = true;  // rewarded videos reward at once
        engine::Input::ClearAll();
        EventSystems::EventBus::Clear();
        world = std::make_unique<engine::World>();
    }
    void TearDown() override {
        world.reset();
        engine::Input::ClearAll();
        engine::Time().timeScale = 1.0f;
        AdManager::ResetStatics();
        AdManager::TestMode = false;
        EventSystems::EventBus::Clear();
        engine::Preferences::SetDefaultPath({});
        LoadSaveSystem::SaveSystem::SetSharedCopyAllowed(std::nullopt);
        engine::SetDataDirOverride({});
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    bool InScene(const char* name) const { return world->ActiveScene() && world->ActiveScene()->Name() == name; }

    // Finds the scene's parts once it is loaded.
    void FindParts() {
        player = world->FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        machine = player->GetComponent<Characters::CStateMachine>();
        loco = player->GetComponentInChildren<Characters::LocoAction>();
        addSpeed = player->GetComponent<Runs::AddSpeed>();
        points = world->FindObjectOfType<Runs::SpeedValue>();
        respawn = world->FindObjectOfType<Runs::RespawnSystem>();
        attribute = world->FindObjectOfType<Runs::SpeedAttribute>();
        rig = world->FindObjectOfType<engine::FreeLookCamera>();
        ASSERT_TRUE(machine && loco && addSpeed && points && respawn && attribute && rig);
        rig->xAxisValue = 0.0f;  // the stick is camera-relative: face +Z
    }
    // Loads the scene by name, as the scene manager does.
    void LoadRun() {
        ASSERT_TRUE(world->LoadScene("Run"));
        world->Step(kFrame);
        ASSERT_TRUE(InScene("Run"));
        FindParts();
    }

    ActionName State() const { return machine->CurrentAction(); }
    glm::vec3 Pos() const { return player->GetTransform().Position(); }
    bool Shown(const char* name) const {
        engine::Entity* e = world->Find(name);
        return e && e->ActiveInHierarchy();
    }
    std::string TextOf(const char* name) const {
        engine::Entity* e = world->Find(name, true);
        auto* t = e ? e->GetComponent<engine::ui::Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    std::string Prompt() const { return TextOf("Prompt"); }

    template <class F>
    bool RunUntil(float seconds, F done) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            world->Step(kFrame);
            if (done()) return true;
        }
        return false;
    }
    void Tap(const char* name) {
        engine::Entity* e = world->Find(name);
        ASSERT_NE(e, nullptr) << name;
        ASSERT_TRUE(e->ActiveInHierarchy()) << name << " is hidden";
        auto* rt = e->GetComponent<engine::ui::RectTransform>();
        ASSERT_NE(rt, nullptr) << name;
        auto c = rt->ScreenCorners();
        const glm::vec2 centre = (c[0] + c[2]) * 0.5f;
        auto& ui = engine::ui::UiSystem::For(*world);
        ui.PointerDown(centre);
        ui.PointerUp(centre);
        world->Step(kFrame);
        world->Step(kFrame);
    }
    // Puts the player down at `feet` and lets it settle.
    void PlaceAt(glm::vec3 feet) {
        player->GetTransform().SetPosition(feet);
        world->RunFor(0.4f);
    }
    // Walks with the stick until `done` or the time is up.
    template <class F>
    bool Walk(float h, float v, float seconds, F done) {
        input.SetAxis("Horizontal", h);
        input.SetAxis("Vertical", v);
        const bool ok = RunUntil(seconds, done);
        input.SetAxis("Horizontal", 0.0f);
        input.SetAxis("Vertical", 0.0f);
        return ok;
    }
    // The HUD texts that must come back after a reload.
    std::vector<std::string> HudTexts() const {
        return {TextOf("SpeedNumber"), TextOf("LevelText"), TextOf("BarText"), TextOf("Progress"),
                TextOf("Pre"),         TextOf("After"),     TextOf("Message")};
    }

    fs::path root;
    std::unique_ptr<engine::World> world;
    engine::ScriptedInput input;
    engine::Entity* player = nullptr;
    Characters::CStateMachine* machine = nullptr;
    Characters::LocoAction* loco = nullptr;
    Runs::AddSpeed* addSpeed = nullptr;
    Runs::SpeedValue* points = nullptr;
    Runs::RespawnSystem* respawn = nullptr;
    Runs::SpeedAttribute* attribute = nullptr;
    engine::FreeLookCamera* rig = nullptr;
};

TEST_F(RunScene, WalkTreadmillsLadderRebirthAndBackFromTheMenu) {
    engine::Preferences::Default().SetInt("YinSi", 1);  // consent was given on an earlier start
    engine::LogCapture log;
    ASSERT_TRUE(world->LoadScene(0));
    ASSERT_TRUE(RunUntil(3.0f, [&] { return InScene("Menu"); }));
    world->RunFor(1.0f);
    Tap("LevelRun");
    ASSERT_TRUE(RunUntil(3.0f, [&] { return InScene("Run"); }));
    world->RunFor(1.0f);
    FindParts();
    EXPECT_TRUE(Shown("PauseButton")) << "the shared pause panel";

    // 1. The start panel; the hint comes 8 s after the start button.
    EXPECT_TRUE(Shown("StartPanel"));
    EXPECT_EQ(points->allSpeedValue, 0);
    EXPECT_EQ(TextOf("SpeedNumber"), "0");
    EXPECT_EQ(TextOf("LevelText"), "等级1");
    EXPECT_FLOAT_EQ(loco->runSpeed, 5.0f);
    Tap("StartButton");
    EXPECT_FALSE(Shown("StartPanel"));
    world->RunFor(7.5f);
    EXPECT_NE(Prompt(), RunGamePrompt::kHint);
    world->RunFor(0.7f);
    EXPECT_EQ(Prompt(), RunGamePrompt::kHint);

    // 2. Walking pays 1 point per 0.3 s; counter, pop-up and run speed follow.
    ASSERT_TRUE(Walk(0, 1, 1.0f, [&] { return points->allSpeedValue > 0; })) << "walking pays";
    const int walkStart = points->allSpeedValue;
    Walk(0, 1, 3.0f, [] { return false; });
    const int walked = points->allSpeedValue - walkStart;
    EXPECT_GE(walked, 9);
    EXPECT_LE(walked, 11) << "3 s at one point per 0.3 s";
    EXPECT_GT(Pos().z, 10.0f);
    EXPECT_EQ(TextOf("SpeedNumber"), Tools::NumberType::Format(points->allSpeedValue));
    EXPECT_EQ(TextOf("BarText"), fmt::format("({}/100)", points->allSpeedValue));
    EXPECT_NEAR(loco->runSpeed, Runs::SpeedDataMap::Instance()->GetSpeedFromValue(points->allSpeedValue), 1e-4f);
    EXPECT_GT(loco->runSpeed, 5.0f);
    int popups = 0;
    for (const char* p : {"Popup0", "Popup1", "Popup2"})
        if (auto* a = world->Find(p, true)->GetComponent<Runs::SpeedValueGetAnime>(); a->hasInitPos) ++popups;
    EXPECT_EQ(popups, 3) << "every pop-up of the pool has played";
    world->RunFor(1.0f);
    const int still = points->allSpeedValue;
    world->RunFor(1.0f);
    EXPECT_EQ(points->allSpeedValue, still) << "standing still pays nothing";

    // 3. The first treadmill pays every 0.2 s; quitting restores walking gains.
    PlaceAt({-5.5f, 0.05f, 4.0f});
    ASSERT_TRUE(Walk(-1, 0, 3.0f, [&] { return State() == ActionName::Threadmill; })) << "x " << Pos().x;
    EXPECT_FALSE(addSpeed->Enabled());
    EXPECT_TRUE(Shown("QuitTreadmill"));
    EXPECT_FALSE(Shown("MoveStick")) << "hidden while running";
    int start = points->allSpeedValue;
    world->RunFor(2.0f);
    int paid = points->allSpeedValue - start;
    EXPECT_GE(paid, 9);
    EXPECT_LE(paid, 11) << "2 s at one point per 0.2 s";
    EXPECT_NEAR(Pos().x, -9.0f, 0.1f) << "held on the belt";
    Tap("QuitTreadmill");
    ASSERT_TRUE(RunUntil(0.5f, [&] { return State() == ActionName::Loco; }));
    world->RunFor(0.3f);
    EXPECT_FALSE(Shown("QuitTreadmill"));
    EXPECT_TRUE(Shown("MoveStick"));
    EXPECT_TRUE(addSpeed->Enabled());
    EXPECT_GT(Pos().x, -7.0f) << "at the exit point";
    start = points->allSpeedValue;
    Walk(1, 0, 1.0f, [] { return false; });
    EXPECT_GE(points->allSpeedValue - start, 2) << "walking gains again";

    // 4. The locked treadmill opens by video and then pays 5 points per 0.2 s.
    PlaceAt({-5.5f, 0.05f, 16.0f});
    ASSERT_TRUE(Walk(-1, 0, 3.0f, [&] { return Shown("TreadmillPanel"); })) << "x " << Pos().x;
    EXPECT_NE(State(), ActionName::Threadmill) << "locked: no run yet";
    world->RunFor(0.4f);  // the panel has grown in
    Tap("VideoButton");
    ASSERT_TRUE(RunUntil(0.5f, [&] { return State() == ActionName::Threadmill; }));
    world->RunFor(0.5f);
    EXPECT_FALSE(Shown("TreadmillPanel")) << "closed on unlock";
    start = points->allSpeedValue;
    world->RunFor(1.0f);
    paid = points->allSpeedValue - start;
    EXPECT_GE(paid, 20);
    EXPECT_LE(paid, 30) << "five payments a second, once each";
    EXPECT_EQ(paid % 5, 0);
    Tap("QuitTreadmill");
    ASSERT_TRUE(RunUntil(0.5f, [&] { return State() == ActionName::Loco; }));

    // 5. The ladder carries the player up onto the lookout.
    PlaceAt({7.2f, 0.05f, 10.0f});
    ASSERT_TRUE(Walk(1, 0, 2.0f, [&] { return !machine->Enabled(); })) << "x " << Pos().x;
    ASSERT_TRUE(RunUntil(8.0f, [&] { return machine->Enabled(); }));
    world->RunFor(0.5f);
    EXPECT_GT(Pos().y, 5.8f) << "on the platform";
    EXPECT_GT(Pos().x, 10.0f);

    // 6. A long session later: a rebirth resets the points for x1.5.
    points->AddSpeedValue(points->GetMaxLevelValue(15) - points->allSpeedValue);
    EXPECT_EQ(points->Level(), 15);
    world->RunFor(0.1f);
    EXPECT_TRUE(Shown("RedPoint"));
    Tap("RebirthOpen");
    world->RunFor(0.4f);
    EXPECT_EQ(TextOf("Progress"), "等级：15/15");
    Tap("RespawnButton");
    EXPECT_EQ(Prompt(), Runs::kRespawnDone);
    EXPECT_EQ(points->allSpeedValue, 0);
    EXPECT_EQ(respawn->respawnTimes, 2);
    EXPECT_FLOAT_EQ(attribute->Value(), 1.5f);
    EXPECT_FLOAT_EQ(loco->runSpeed, 5.0f);
    EXPECT_EQ(TextOf("Progress"), "等级：1/25");
    EXPECT_EQ(TextOf("Pre"), "x1.5速度");
    EXPECT_FALSE(Shown("RedPoint"));
    Tap("RebirthClose");
    world->RunFor(0.5f);
    PlaceAt({0.0f, 0.05f, 20.0f});
    Walk(0, 1, 1.0f, [] { return false; });
    EXPECT_GE(points->allSpeedValue, 4) << "2 points a gain at x1.5";
    EXPECT_EQ(points->allSpeedValue % 2, 0);

    // 7. Back to the menu through the pause panel, and into the scene again.
    const int kept = points->allSpeedValue;
    const std::vector<std::string> texts = HudTexts();
    Tap("PauseButton");
    world->RunFor(0.6f);
    Tap("QuitToMenuButton");
    ASSERT_TRUE(RunUntil(4.0f, [&] { return InScene("Menu"); }));
    world->RunFor(1.0f);
    Tap("LevelRun");
    ASSERT_TRUE(RunUntil(4.0f, [&] { return InScene("Run"); }));
    world->RunFor(1.0f);
    FindParts();
    EXPECT_EQ(points->allSpeedValue, kept);
    EXPECT_EQ(respawn->respawnTimes, 2);
    EXPECT_FLOAT_EQ(attribute->Value(), 1.5f);
    EXPECT_EQ(HudTexts(), texts);
    EXPECT_NEAR(loco->runSpeed, Runs::SpeedDataMap::Instance()->GetSpeedFromValue(kept), 1e-4f);

    for (const auto& e : log.Entries())
        if (e.level >= engine::LogLevel::Warning && !OfflineMenuLine(e.message)) ADD_FAILURE() << e.message;
}

TEST_F(RunScene, BothRebirthButtonsFromSeededSaves) {
    const int level14 = static_cast<int>(Progress::kGrowth115.MaxLevelValue(14, 100));
    const int level15 = static_cast<int>(Progress::kGrowth115.MaxLevelValue(15, 100));
    struct Case {
        int seeded;
        const char* button;
        const char* prompt;
        int pointsAfter;
        int timesAfter;
        float value;
        const char* progress;
    };
    const Case cases[] = {
        {level14, "RespawnButton", Runs::kRespawnTooLow, level14, 1, 1.0f, "等级：14/15"},
        {level14, "AdRespawnButton", Runs::kRespawnTooLow, level14, 1, 1.0f, "等级：14/15"},
        {level15, "RespawnButton", Runs::kRespawnDone, 0, 2, 1.5f, "等级：1/25"},
        {level15, "AdRespawnButton", Runs::kRespawnDone, level15, 2, 1.5f, "等级：15/25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " at " + std::to_string(c.seeded));
        world = std::make_unique<engine::World>();
        LoadSaveSystem::SaveSystem::WriteStored(Runs::kRunSaveName,
                                                fmt::format(R"({{"allSpeedValue": {}, "respawnTimes": 1}})", c.seeded));
        engine::LogCapture log;
        LoadRun();
        world->RunFor(0.5f);
        EXPECT_EQ(points->allSpeedValue, c.seeded);
        Tap("StartButton");
        Tap("RebirthOpen");
        world->RunFor(0.4f);
        Tap(c.button);
        EXPECT_EQ(Prompt(), c.prompt);
        EXPECT_EQ(points->allSpeedValue, c.pointsAfter);
        EXPECT_EQ(respawn->respawnTimes, c.timesAfter);
        EXPECT_FLOAT_EQ(attribute->Value(), c.value);
        EXPECT_EQ(TextOf("Progress"), c.progress);
        EXPECT_EQ(respawn->CanRespawn(), Shown("RedPoint"));
        const auto stored = LoadSaveSystem::SaveSystem::ReadStored(Runs::kRunSaveName);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ((*stored)["respawnTimes"], c.timesAfter) << "stored at once (or left as it was)";
        for (const auto& e : log.Entries())
            if (e.level >= engine::LogLevel::Warning) ADD_FAILURE() << e.message;
        world.reset();
    }
}

// ---- sinking lanes ------------------------------------------------------------------------

class RunSceneLanes : public RunScene {
  protected:
    void SetUp() override {
        RunScene::SetUp();
        LoadRun();
        lanes = Runs::LevelManager::Instance();
        sink = player->GetComponent<Runs::SinkValue>();
        struggle = player->GetComponent<Runs::PlayerStruggle>();
        ASSERT_TRUE(lanes && sink && struggle);
        world->RunFor(0.5f);
        Tap("StartButton");
    }
    Runs::SinkingLevel* Lane(int i) const { return lanes->GetLevel(i); }
    Runs::SinkSpeedController* Controller(int i) const { return Lane(i)->sinkSpeedController.Get(); }
    float StartZ(int i) const { return Controller(i)->startPoint->GetTransform().Position().z; }
    float EndZ(int i) const { return Controller(i)->endPoint->GetTransform().Position().z; }
    void SetPoints(int value) { points->AddSpeedValue(value - points->allSpeedValue); }
    // Walks along +Z, tapping the struggle button whenever it shows, until `done`.
    template <class F>
    bool WadeTapping(float seconds, F done) {
        input.SetAxis("Vertical", 1.0f);
        bool ok = false;
        for (int i = 0; i < static_cast<int>(seconds * 10) && !ok; ++i) {
            if (Shown("StruggleButton")) Tap("StruggleButton");
            ok = RunUntil(0.1f, done);
        }
        input.SetAxis("Vertical", 0.0f);
        return ok;
    }
    // Lethal triggers off: crossing tests measure the mud alone.
    void DisarmHazards() {
        for (auto* k : world->FindObjectsOfType<Runs::Knife>(true))  // hidden ones too
            if (auto* c = k->GetEntity()->GetComponent<engine::Collider>()) c->SetEnabled(false);
        for (auto* b : world->FindObjectsOfType<Runs::Barrel>(true))
            if (auto* c = b->GetEntity()->GetComponent<engine::Collider>()) c->SetEnabled(false);
    }

    Runs::LevelManager* lanes = nullptr;
    Runs::SinkValue* sink = nullptr;
    Runs::PlayerStruggle* struggle = nullptr;
};

TEST_F(RunSceneLanes, LaneOneCrossedWithStruggleTapsThenReloadKeepsTheIndices) {
    engine::LogCapture log;
    EXPECT_FALSE(Shown("StruggleButton"));
    EXPECT_TRUE(Shown("JumpButton"));
    SetPoints(150);
    PlaceAt({0.0f, 0.05f, StartZ(1) - 3.0f});
    ASSERT_TRUE(Walk(0, 1, 3.0f, [&] { return State() == ActionName::Sink; })) << "z " << Pos().z;
    EXPECT_EQ(lanes->CurrentLevelIndex(), 1);
    EXPECT_TRUE(Shown("StruggleButton"));
    EXPECT_FALSE(Shown("JumpButton")) << "the struggle button takes its place";
    const float wade = player->GetComponentInChildren<Runs::SinkAction>()->walkSpeed;
    const float firstHalf = glm::length(Controller(1)->midPoint->GetTransform().Position() -
                                        Controller(1)->startPoint->GetTransform().Position());
    EXPECT_NEAR(wade, Runs::SinkSpeedController::WadeFactor(1.5f) * firstHalf / 5.0f * 0.5f, 0.02f)
        << "about 1.5 x the need (a point or two more from the walk)";
    float highest = 0.0f;
    ASSERT_TRUE(WadeTapping(40.0f, [&] {
        highest = std::max(highest, sink->value());
        return Pos().z > EndZ(1) + 1.0f && State() == ActionName::Loco;
    })) << "z " << Pos().z << " sink " << sink->value();
    EXPECT_FALSE(sink->Sunk());
    EXPECT_GT(highest, 0.2f) << "the mud pulled";
    EXPECT_TRUE(log.Contains(Runs::kEnterSinkRegion));
    EXPECT_TRUE(log.Contains("Exit Sinking Level"));
    EXPECT_FALSE(Shown("StruggleButton"));
    EXPECT_TRUE(Shown("JumpButton")) << "back after the lane";
    EXPECT_EQ(lanes->CurrentLevelIndex(), 2);
    EXPECT_EQ(lanes->MaxLevelIndex(), 2);
    LoadSaveSystem::SaveSystem::Flush();
    auto stored = LoadSaveSystem::SaveSystem::ReadStored(Runs::kRunSaveName);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ((*stored)["maxLevelIndex"], 2);
    EXPECT_EQ((*stored)["currentLevelIndex"], 2);

    world.reset();
    world = std::make_unique<engine::World>();
    LoadRun();
    world->RunFor(0.3f);
    lanes = Runs::LevelManager::Instance();
    EXPECT_EQ(lanes->CurrentLevelIndex(), 2);
    EXPECT_EQ(lanes->MaxLevelIndex(), 2);
    EXPECT_NE(lanes->RestartPointOf(2), nullptr);
    for (const auto& e : log.Entries())
        if (e.level >= engine::LogLevel::Warning) ADD_FAILURE() << e.message;
}

TEST_F(RunSceneLanes, StandingStillSinksThenTheResetPutsThePlayerAtTheRestartPoint) {
    engine::LogCapture log;
    SetPoints(100);
    PlaceAt({0.0f, 0.05f, StartZ(1) - 2.0f});
    ASSERT_TRUE(Walk(0, 1, 6.0f, [&] { return Pos().z > StartZ(1) + 0.5f; }));
    ASSERT_EQ(State(), ActionName::Sink);
    EXPECT_TRUE(RunUntil(4.0f, [&] { return sink->value() > 0.5f; })) << "filling";
    EXPECT_FALSE(sink->Sunk());
    EXPECT_GT(world->Find("SinkMask")->GetComponent<engine::ui::Image>()->color.a, 0.5f) << "the tint follows";
    ASSERT_TRUE(RunUntil(3.0f, [&] { return sink->Sunk(); })) << "5 s standing in the first stretch";
    EXPECT_TRUE(log.Contains("Player Sunk!"));
    world->RunFor(0.4f);
    EXPECT_TRUE(Shown("SinkPanel"));
    const glm::vec3 at = Pos();
    Walk(0, 1, 1.0f, [] { return false; });
    EXPECT_LT(glm::length(Pos() - at), 0.05f) << "no movement while sunk";
    Tap("ResetButton");
    world->RunFor(0.5f);
    EXPECT_FALSE(sink->Sunk());
    EXPECT_FALSE(Shown("SinkPanel"));
    EXPECT_NEAR(Pos().z, lanes->RestartPointOf(1)->GetTransform().Position().z, 0.1f);
    EXPECT_NE(State(), ActionName::Sink) << "the lane ended without progress";
    EXPECT_EQ(lanes->CurrentLevelIndex(), 1);
    EXPECT_FLOAT_EQ(sink->value(), 0.0f);
    EXPECT_TRUE(Shown("JumpButton"));
    const float z = Pos().z;
    Walk(0, 1, 0.3f, [] { return false; });
    EXPECT_GT(Pos().z, z + 0.5f) << "walking again";
}

TEST_F(RunSceneLanes, HazardsSinkAndTheResetPutsThemBack) {
    // A rolling log's knife: once, then re-armed by the reset.
    auto* roll = Lane(5)->GetEntity()->GetComponentInChildren<Runs::RollOnGround>();
    ASSERT_NE(roll, nullptr);
    engine::Entity* log0 = nullptr;  // the one with the longest way to go
    for (const auto& el : roll->rollElements)
        if (!log0 || el.Get()->GetTransform().Position().z > log0->GetTransform().Position().z) log0 = el.Get();
    auto* knife = log0->GetComponent<Runs::Knife>();
    ASSERT_NE(knife, nullptr);
    SetPoints(5000);
    const glm::vec3 l = log0->GetTransform().Position();
    PlaceAt({l.x, 0.05f, l.z - 1.4f});  // just ahead of it: it rolls toward -Z
    ASSERT_TRUE(RunUntil(3.0f, [&] { return sink->Sunk(); })) << "the log reached the player";
    EXPECT_FALSE(knife->col.Get()->Enabled());
    world->RunFor(0.4f);
    Tap("ResetButton");
    world->RunFor(0.3f);
    EXPECT_TRUE(knife->col.Get()->Enabled()) << "re-armed";
    EXPECT_FALSE(sink->Sunk());

    // A barrel blows up on the touch and sinks 0.5 s later.
    auto* barrel = Lane(2)->GetEntity()->GetComponentInChildren<Runs::Barrel>();
    ASSERT_NE(barrel, nullptr);
    auto* blow = barrel->GetEntity()->GetComponent<Runs::BarrelBlowUp>();
    const glm::vec3 b = barrel->GetTransform().Position();
    PlaceAt({b.x, 0.05f, b.z - 2.5f});
    ASSERT_TRUE(Walk(0, 1, 4.0f, [&] { return !blow->barrelRenderer.Get()->Enabled(); }));
    world->RunFor(0.3f);
    EXPECT_FALSE(sink->Sunk()) << "not yet";
    ASSERT_TRUE(RunUntil(0.4f, [&] { return sink->Sunk(); }));
    world->RunFor(0.4f);
    Tap("ResetButton");
    world->RunFor(0.3f);
    EXPECT_TRUE(blow->barrelRenderer.Get()->Enabled()) << "the barrel is back";

    // A push pad at 0 points pushes back at the full run speed.
    addSpeed->SetEnabled(false);  // no gains on the way
    SetPoints(0);
    auto* pad = Lane(4)->GetEntity()->GetComponentInChildren<Runs::RunVelocityTrap>();
    ASSERT_NE(pad, nullptr);
    const glm::vec3 p = pad->GetTransform().Position();
    PlaceAt({0.0f, 0.05f, p.z - 1.5f});
    auto* push = player->GetComponent<Characters::TrapVelocity>();
    ASSERT_TRUE(Walk(0, 1, 8.0f, [&] { return push->Velocity().z < -1.0f; })) << "z " << Pos().z;
    EXPECT_FLOAT_EQ(pad->addVelocityTrigger.Get()->speed, loco->runSpeed);
    EXPECT_FLOAT_EQ(loco->runSpeed, 5.0f);
    EXPECT_LT(push->Velocity().z, -1.0f) << "pushed back toward the lane's start";
}

TEST_F(RunSceneLanes, TheLanesLieAlongTheCourseWithSignsAndABotCrossesEachAtItsNeed) {
    std::vector<Runs::SinkingRagion*> regions;
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE("lane " + std::to_string(i));
        Runs::SinkingLevel* lane = Lane(i);
        ASSERT_NE(lane, nullptr);
        Runs::SinkSpeedController* c = Controller(i);
        ASSERT_TRUE(c && lane->sinkingRagion.Get() && lane->restartPoint.Get() && lane->teleportPoint.Get());
        regions.push_back(lane->sinkingRagion.Get());
        EXPECT_NEAR(lane->GetTransform().Position().x, 0.0f, 0.01f);
        EXPECT_GT(StartZ(i), 30.0f);
        EXPECT_LT(EndZ(i), 180.0f);
        EXPECT_LT(StartZ(i), c->midPoint->GetTransform().Position().z);
        EXPECT_LT(c->midPoint->GetTransform().Position().z, EndZ(i));
        if (i > 1) EXPECT_GT(StartZ(i), EndZ(i - 1)) << "in order along +Z";
        EXPECT_GT(c->needSpeedValue, i > 1 ? Controller(i - 1)->needSpeedValue : 0) << "rising needs";
        for (engine::Entity* point : {lane->restartPoint.Get(), lane->teleportPoint.Get()}) {
            const glm::vec3 r = point->GetTransform().Position();
            EXPECT_FALSE(lane->sinkingRagion->Contains(r)) << point->Name() << " lies outside its region";
            EXPECT_LT(r.z, StartZ(i) - 0.5f) << "and before it";
            // the capsule standing there touches no region either
            for (int j = 1; j <= 10; ++j)
                for (float dz : {-0.6f, 0.6f})
                    EXPECT_FALSE(Lane(j)->sinkingRagion->Contains(r + glm::vec3(0, 0.5f, dz))) << j;
        }
        auto* board = lane->GetEntity()->GetComponentInChildren<Runs::LevelBoard>();
        ASSERT_NE(board, nullptr);
        int level = 1;
        while (points->GetMaxLevelValue(level - 1) + 1 < 0.91f * static_cast<float>(c->needSpeedValue)) ++level;
        EXPECT_EQ(board->needLevel, level) << "the sign names the level that crosses";
        ASSERT_NE(board->Label(), nullptr);
        EXPECT_EQ(board->Label()->GetComponent<engine::ui::WorldText>()->text, "建议等级" + std::to_string(level));
    }
    // Every hazard lies inside a lane.
    std::vector<engine::Entity*> hazards;
    for (auto* k : world->FindObjectsOfType<Runs::Knife>(true)) hazards.push_back(k->GetEntity());
    for (auto* k : world->FindObjectsOfType<Runs::Barrel>(true)) hazards.push_back(k->GetEntity());
    for (auto* k : world->FindObjectsOfType<Runs::RunVelocityTrap>(true)) hazards.push_back(k->GetEntity());
    for (auto* k : world->FindObjectsOfType<Runs::MonsterMove>(true)) hazards.push_back(k->GetEntity());
    for (auto* k : world->FindObjectsOfType<Runs::KnifePort>(true)) hazards.push_back(k->GetEntity());
    EXPECT_GE(hazards.size(), 20u);
    for (engine::Entity* h : hazards) {
        glm::vec3 at = h->GetTransform().Position();
        at.y = 1.0f;
        bool inside = false;
        for (auto* r : regions) inside = inside || r->Contains(at);
        EXPECT_TRUE(inside) << h->Name() << " at z " << at.z;
    }
    EXPECT_EQ(world->FindObjectsOfType<Runs::LevelFire>(true).front()->levelIndex, 6);
    EXPECT_EQ(world->FindObjectsOfType<Runs::Roadrollers>(true).front()->levelIndex, 3);
    EXPECT_EQ(world->FindObjectsOfType<Runs::Kinfes>(true).front()->levelIndex, 9);

    // A bot with 0.91 x the need in points that struggles all the time crosses every lane.
    DisarmHazards();
    struggle->isAutoStruggling = true;
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE("lane " + std::to_string(i));
        SetPoints(static_cast<int>(std::ceil(0.91f * static_cast<float>(Controller(i)->needSpeedValue))));
        PlaceAt(lanes->RestartPointOf(i)->GetTransform().Position());
        ASSERT_TRUE(Walk(0, 1, 45.0f, [&] { return lanes->CurrentLevelIndex() == i + 1 || sink->Sunk(); }))
            << "z " << Pos().z;
        EXPECT_FALSE(sink->Sunk()) << "z " << Pos().z;
        EXPECT_EQ(lanes->MaxLevelIndex(), i + 1);
        if (sink->Sunk()) {
            sink->ResetSink();
            world->RunFor(0.3f);
        }
    }
}

}  // namespace
