// Sinking lanes: the sink value, the wading factor, sinking by time with and
// without struggling, lane progress and its save, the sunk state and its reset
// (also when the restart point lies in the lane and when a teleport lands a
// sunk player), the struggle controls, and scene values that can't be divided by.

#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/free_look_camera.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "lanes_fixture.h"

namespace runtest {
namespace {

using Runs::SinkSpeedController;

// Checks the sinking rules from single formulas up to a full walk through a lane. The first
// fixture mostly steps a lane's controller by hand for exact sink times, the second drives the
// full player rig with stick input and teleports, and the third covers the struggle controls. The
// controller raises or lowers the shared sink value, which announces the sunk state and then
// refuses new values until ResetSink, so one measurement needs a reset before the next. The wading
// speed is fixed when StartSinking runs, so points must be set before it.
TEST(RunSinkNumbers, WadeFactorBelowAndAboveThreeTenthsOfTheNeed) {
    struct Case {
        float ratio, factor;
    };
    // The rows follow 1.1 * ratio with the ratio held between 0.3 and 3. At 0.3 the floor and the
    // slope meet, as 1.1 * 0.3 = 0.33, so there is no jump; from 3 upwards the factor stays at
    // 3.3.
    const Case cases[] = {{0.0f, 0.33f}, {0.1f, 0.33f}, {0.299f, 0.33f}, {0.3f, 0.33f},
                          {1.0f, 1.1f},  {2.0f, 2.2f},  {3.0f, 3.3f},    {5.0f, 3.3f}};
    for (const Case& c : cases) EXPECT_NEAR(SinkSpeedController::WadeFactor(c.ratio), c.factor, 1e-5f) << c.ratio;
    EXPECT_TRUE(SinkSpeedController::IsBetween(2.0f, 3.0f, 1.0f)) << "either order";
    EXPECT_TRUE(SinkSpeedController::IsBetween(3.0f, 3.0f, 1.0f)) << "inclusive";
    EXPECT_FALSE(SinkSpeedController::IsBetween(3.01f, 1.0f, 3.0f));
}

// The player waits at z = -20, well before a lane placed at 0, so nothing sinks until a test moves
// the player or steps a controller.
class RunLanes : public LanesFixture {
  protected:
    void SetUp() override {
        LanesFixture::SetUp();
        Build();
        Player({0, 1, -20});
        RunFor(0.1f);  // the save manager has loaded
    }
    // Steps the controller by hand for `seconds` at 60 frames a second; the
    // seconds it took to sink, or -1.
    float SinkTime(SinkSpeedController* c, float seconds) {
        const float dt = 1.0f / 60.0f;
        // The sunk check follows the step, so the returned time includes the step that sank the
        // player. Callers that only want time to pass ignore the result, and -1 can't match an
        // expected time.
        for (int i = 1; i <= static_cast<int>(seconds * 60.0f); ++i) {
            c->Step(dt);
            if (sink->Sunk()) return i * dt;
        }
        return -1.0f;
    }
};

TEST_F(RunLanes, SinkValueSinksAboveNineNinetyNineAndHoldsUntilTheReset) {
    int sunk = 0, resets = 0;
    std::vector<float> changes;
    sink->onSink.Add(events::ListenerId::Keyed(this, "s"), [&] { ++sunk; });
    sink->onResetSink.Add(events::ListenerId::Keyed(this, "r"), [&] { ++resets; });
    sink->onSinkValueChanged.Add(events::ListenerId::Keyed(this, "c"), [&](float v) { changes.push_back(v); });
    sink->SetValue(0.999f);
    EXPECT_EQ(sunk, 0) << "exactly 0.999 does not sink";
    // The difference from 0.999 is 0.00005, below the limit for an announcement, so the list still
    // holds only the first change.
    sink->SetValue(0.99895f);
    EXPECT_EQ(changes.size(), 1u) << "a change below 0.0001 is not announced";
    sink->SetValue(0.9991f);
    EXPECT_EQ(sunk, 1);
    EXPECT_FALSE(sink->canSet);
    sink->SetValue(0.2f);
    EXPECT_FLOAT_EQ(sink->value(), 0.9991f) << "nothing changes while sunk";
    // canSet blocks SetValue but not Sink, so hazards can raise the event while the player is
    // already sunk. A listener has to cope with being called again before a reset.
    sink->Sink();
    EXPECT_EQ(sunk, 2) << "a trap sinks again through the same event";
    sink->ResetSink();
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(sink->canSet);
    EXPECT_FLOAT_EQ(sink->value(), 0.0f);
    // Values are accepted again only because the reset restored canSet; the same call before it
    // would have been ignored.
    sink->SetValue(7.0f);
    EXPECT_FLOAT_EQ(sink->value(), 1.0f) << "clamped";
}

TEST_F(RunLanes, StandingSinksAfterTheDurationAndStrugglingDoublesIt) {
    Lane lane = MakeLane(1, 0.0f);
    PlaceZ(2.0f);  // between start and middle
    lane.controller->StartSinking();
    // The rate is 1 / 5 per second with the default duration of 5 s. The value passes 0.999 after
    // about 4.995 s, which the tolerance of 0.05 covers.
    EXPECT_FLOAT_EQ(lane.controller->addValue1, 0.2f);
    EXPECT_NEAR(SinkTime(lane.controller, 6.0f), 5.0f, 0.05f);
    sink->ResetSink();
    // The automatic flag keeps the struggle on without presses, so no timed window can run out
    // during the measurement. It halves the rate to 0.1 a second, hence 10 s.
    struggle->isAutoStruggling = true;
    EXPECT_NEAR(SinkTime(lane.controller, 11.0f), 10.0f, 0.05f);
}

TEST_F(RunLanes, SecondStretchFallsWhileStrugglingAndHalfRisesWithout) {
    Lane lane = MakeLane(1, 0.0f);
    lane.controller->StartSinking();
    PlaceZ(8.0f);  // between middle (5.5) and end (11)
    // Starting at 0.5 gives the value room to fall. It must stop at 0 and not go negative, or the
    // climb measured next would take longer than 10 s.
    sink->SetValue(0.5f);
    struggle->isAutoStruggling = true;
    SinkTime(lane.controller, 6.0f);
    EXPECT_FLOAT_EQ(sink->value(), 0.0f) << "falls to 0 and stays";
    struggle->isAutoStruggling = false;
    EXPECT_NEAR(SinkTime(lane.controller, 11.0f), 10.0f, 0.05f) << "half the first-half rate";
    sink->ResetSink();
    sink->SetValue(0.4f);
    // wasInRegion2 carries over to the next step that the player stood in the second stretch, so a
    // step in there has to come before the one beyond the end.
    lane.controller->Step(1.0f / 60);
    EXPECT_TRUE(lane.controller->wasInRegion2);
    PlaceZ(9.0f);  // outside the second stretch? no: still in it
    lane.controller->Step(1.0f / 60);
    // Halfway between middle and end is 8.25, so 12 is on the far side. The 0.4 set above is
    // dropped at once and doesn't fade at the struggling rate.
    PlaceZ(12.0f);  // beyond the end, past halfway between middle and end
    lane.controller->Step(1.0f / 60);
    EXPECT_FLOAT_EQ(sink->value(), 0.0f) << "walking out of the far side clears the value";
}

TEST_F(RunLanes, WadingSpeedFollowsThePointsAgainstTheNeedAtEntry) {
    engine::Entity* rigPlayer = Rig();
    ASSERT_NE(rigPlayer, nullptr);
    // The stand-in keeps the tag; the controller reads its sink action from the rig.
    auto* action = rigPlayer->FindChild("Actions")->AddComponent<Runs::SinkAction>();
    // The arguments after the position are the length 11, the need of 200 points and the duration
    // of 5 s.
    Lane lane = MakeLane(1, 0.0f, 11.0f, 200, 5.0f);
    lane.controller->sinkAction = action;
    struct Case {
        int points;
        float factor;
    };
    // Points over the need give 0.1, 1 and 5, which are the floor, the middle and the cap of the
    // wading factor. The base speed is half the lane over the duration, 5.5 / 5 = 1.1; with 200
    // points the result is 1.1 * 1.1 * 0.5 = 0.605.
    for (const Case& c : {Case{20, 0.33f}, Case{200, 1.1f}, Case{1000, 3.3f}}) {
        points->allSpeedValue = c.points;
        lane.controller->StartSinking();
        EXPECT_NEAR(action->walkSpeed, c.factor * 5.5f / 5.0f * 0.5f, 1e-4f) << c.points;
        // The gain lifts all three cases far above the need, so a speed that followed the points
        // during the visit would show here. Only the next StartSinking reads them again.
        points->AddSpeedValue(5000);
        EXPECT_NEAR(action->walkSpeed, c.factor * 5.5f / 5.0f * 0.5f, 1e-4f) << "fixed for the visit";
    }
    // With this off, StartSinking takes defaultWalkSpeed as it was set, ignoring points and lane
    // length. With it on, StartSinking writes its own result to that field.
    lane.controller->setSpeedWithPoint = false;
    lane.controller->defaultWalkSpeed = 2.0f;
    lane.controller->StartSinking();
    EXPECT_FLOAT_EQ(action->walkSpeed, 2.0f);
}

TEST_F(RunLanes, ValuesThatCantBeDividedByWarnOnceAndUseDefaults) {
    // Need and duration are both 0. They are read as 200 points and 5 s, so 200 points give a
    // ratio of 1 and the same 0.605 as a lane set up properly.
    Lane lane = MakeLane(1, 0.0f, 11.0f, 0, 0.0f);
    engine::LogCapture log;
    points->allSpeedValue = 200;
    lane.controller->StartSinking();
    // The second start repeats the fallback for both values; the counts below show that each
    // warning is given once per controller, not once per visit.
    lane.controller->StartSinking();
    EXPECT_FLOAT_EQ(lane.controller->addValue1, 0.2f);
    EXPECT_NEAR(lane.controller->defaultWalkSpeed, 1.1f * 5.5f / 5.0f * 0.5f, 1e-4f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "SinkSpeedController: needSpeedValue"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "SinkSpeedController: sinkDuration"), 1);
    // A negative duration set after the start must not turn the rate around or speed it up: the
    // player still sinks after 5 s.
    lane.controller->sinkDuration = -3.0f;
    PlaceZ(2.0f);
    EXPECT_NEAR(SinkTime(lane.controller, 6.0f), 5.0f, 0.05f);
}

TEST_F(RunLanes, ProgressCountsOnlyAtTheEndAndIsSaved) {
    Lane lane3 = MakeLane(3, 0.0f);
    // With the highest lane at 2, merely entering lane 3 already counts as a new highest and
    // raises the event.
    manager->maxLevelIndex = 2;
    std::vector<int> maxEvents;
    manager->onMaxLevelIndexChanged.Add(events::ListenerId::Keyed(this, "m"), [&](int v) { maxEvents.push_back(v); });
    PlaceZ(-1.0f);
    Enter(lane3);
    EXPECT_EQ(manager->currentLevelIndex, 3);
    EXPECT_EQ(maxEvents, std::vector<int>{3});
    PlaceZ(11.6f);
    Leave(lane3);
    EXPECT_EQ(manager->currentLevelIndex, 4);
    EXPECT_EQ(manager->maxLevelIndex, 4);
    EXPECT_EQ(maxEvents, (std::vector<int>{3, 4}));
    // The save is flushed before the stored data is read, so the check sees what the exit wrote.
    LoadSaveSystem::SaveSystem::Flush();
    auto stored = Stored();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ((*stored)["currentLevelIndex"], 4);
    EXPECT_EQ((*stored)["maxLevelIndex"], 4);

    // Entering an earlier lane sets the current index back to 3, while the highest stays at 4. The
    // two may differ from here on.
    Enter(lane3);
    PlaceZ(10.4f);  // more than 0.5 before the end: left backwards (or reset)
    Leave(lane3);
    EXPECT_EQ(manager->currentLevelIndex, 3) << "no progress";
    LoadSaveSystem::SaveSystem::Flush();
    EXPECT_EQ((*Stored())["currentLevelIndex"], 3) << "the start saved, the backward exit did not";
    // The lane ends at 11, so 10.6 is 0.4 short of it and still counts, where 10.4 was 0.6 short
    // and did not.
    PlaceZ(10.6f);
    Enter(lane3);
    Leave(lane3);
    EXPECT_EQ(manager->currentLevelIndex, 4) << "within 0.5 of the end counts";
    EXPECT_EQ(maxEvents, (std::vector<int>{3, 4})) << "no event without a new highest lane";
}

TEST_F(RunLanes, ManagerFindsLanesByIndexFirstRegisteredWins) {
    Lane a = MakeLane(2, 0.0f);
    // This lane shares index 2 with the one before it. Lookups by index never reach it, so its
    // restart point must not be the one returned.
    Lane b = MakeLane(2, 20.0f);
    Lane c = MakeLane(5, 40.0f);
    EXPECT_EQ(manager->GetLevel(2), a.level);
    EXPECT_EQ(manager->RestartPointOf(2), a.restart);
    EXPECT_EQ(manager->RestartPointOf(5), c.restart);
    EXPECT_EQ(manager->RestartPointOf(9), nullptr);
    EXPECT_EQ(manager->TeleportPointOf(5), nullptr) << "none set";
    EXPECT_EQ(manager->GetCurrentLevel(), nullptr) << "index 0 has no lane";
    (void)b;
}

TEST_F(RunLanes, LoadRestoresBothIndicesAndRaisesOnLoad) {
    int loads = 0;
    manager->onLoad.Add(events::ListenerId::Keyed(this, "l"), [&] { ++loads; });
    Runs::RunSaveData data;
    data.currentLevelIndex = 6;
    data.maxLevelIndex = 8;
    manager->Load(data);
    EXPECT_EQ(manager->CurrentLevelIndex(), 6);
    EXPECT_EQ(manager->MaxLevelIndex(), 8);
    EXPECT_EQ(loads, 1);
    // Save receives blank data, so both numbers in the result must come from the manager and prove
    // that Load had stored them there.
    Runs::RunSaveData out = manager->Save(Runs::RunSaveData{});
    EXPECT_EQ(out.currentLevelIndex, 6);
    EXPECT_EQ(out.maxLevelIndex, 8);
}

class RunSunk : public LanesFixture {
  protected:
    Runs::SinkController* controller = nullptr;
    Characters::CharacterTelesport* teleporter = nullptr;
    engine::Entity* panel = nullptr;
    Lane lane;

    void SetUp() override {
        LanesFixture::SetUp();
        Build();
        Floor();
        player = Rig();
        ASSERT_NE(player, nullptr);
        // The rig is switched off while the components are added and wired. It comes back on only
        // once the action has its state name and velocity source and the player stands before the
        // lane.
        player->SetActive(false);
        sink = player->AddComponent<Runs::SinkValue>();
        struggle = player->AddComponent<Runs::PlayerStruggle>();
        auto* action = player->FindChild("Actions")->AddComponent<Runs::SinkAction>();
        action->actionStateName = Characters::ActionName::Sink;
        action->inputVelocity = player->GetComponent<Characters::InputVelocity>();
        player->GetTransform().SetPosition({0, 0.05f, -5});
        player->SetActive(true);
        teleporter = player->GetComponent<Characters::CharacterTelesport>();
        lane = MakeLane(1, 0.0f);
        panel = Make("SunkPanel", [&](engine::Entity& e) { e.AddComponent<UI::AppearMany>(); });
        // The panel starts hidden, so finding it active later shows that the sunk state opened it.
        panel->SetActive(false);
        Make("Sinking", [&](engine::Entity& e) {
            controller = e.AddComponent<Runs::SinkController>();
            controller->appearMany = panel->GetComponent<UI::AppearMany>();
        });
        if (auto* rig = world->FindObjectOfType<engine::FreeLookCamera>()) rig->xAxisValue = 0.0f;  // the stick is camera-relative
        RunFor(0.3f);
    }
    Characters::ActionName State() const { return player->GetComponent<Characters::CStateMachine>()->CurrentAction(); }
    // Walks into the lane until the player stands in its first stretch, then stops.
    bool WalkIn() {
        input.SetAxis("Vertical", 1.0f);
        // Both conditions are needed: the state shows that the lane has taken hold of the player,
        // and z > 0.3 puts the player clearly inside and not on the edge.
        const bool in = RunUntil(12.0f, [&] {
            return State() == Characters::ActionName::Sink && player->GetTransform().Position().z > 0.3f;
        });
        // The stick is released even when the wait fails, so no leftover input moves the player
        // afterwards.
        input.SetAxis("Vertical", 0.0f);
        return in;
    }
};

TEST_F(RunSunk, WalkingInWadesAndStandingStillSinksThenTheResetPutsThePlayerBack) {
    engine::LogCapture log;
    ASSERT_TRUE(WalkIn()) << "walked into the lane";
    EXPECT_TRUE(log.Contains(Runs::kEnterSinkRegion));
    EXPECT_TRUE(lane.controller->Enabled());
    // Standing still in the first stretch sinks in about 5 s, so 6 s is enough with a small
    // margin.
    ASSERT_TRUE(RunUntil(6.0f, [&] { return sink->Sunk(); }));
    EXPECT_TRUE(log.Contains("Player Sunk!"));
    EXPECT_TRUE(panel->ActiveSelf()) << "the sunk panel";
    const glm::vec3 at = player->GetTransform().Position();
    // The stick is pushed on purpose while sunk. Without input, an unchanged position would say
    // nothing about the player being held.
    input.SetAxis("Vertical", 1.0f);
    RunFor(1.0f);
    EXPECT_NEAR(glm::length(player->GetTransform().Position() - at), 0.0f, 0.05f) << "held where it sank";
    input.SetAxis("Vertical", 0.0f);
    sink->ResetSink();
    RunFor(0.3f);
    EXPECT_TRUE(log.Contains("Player Reset Sink!"));
    EXPECT_NEAR(player->GetTransform().Position().z, lane.restart->GetTransform().Position().z, 0.1f);
    EXPECT_FALSE(lane.controller->Enabled()) << "the teleport left the lane";
    // The teleport leaves the lane far from its end, so the manager treats it as a backward exit
    // and keeps the index.
    EXPECT_EQ(manager->currentLevelIndex, 1) << "no progress from a reset";
    EXPECT_NE(State(), Characters::ActionName::Sink);
}

TEST_F(RunSunk, ResetToARestartPointInsideTheLaneStartsTheLaneAgain) {
    // With the restart point in the lane the teleport doesn't carry the player out of it, so the
    // reset can't rely on the player walking in again to start the lane.
    lane.restart->GetTransform().SetPosition({0, 0.05f, 2.0f});  // inside the region
    ASSERT_TRUE(WalkIn());
    ASSERT_TRUE(RunUntil(6.0f, [&] { return sink->Sunk(); }));
    auto* action = player->GetComponentInChildren<Runs::SinkAction>();
    // Being sunk sets the walking speed to 0. If the lane didn't start again after the reset, the
    // speed would stay there and the player could not move.
    EXPECT_FLOAT_EQ(action->walkSpeed, 0.0f);
    sink->ResetSink();
    RunFor(0.3f);
    EXPECT_GT(action->walkSpeed, 0.0f) << "wading again";
    EXPECT_TRUE(lane.controller->Enabled());
    const float z = player->GetTransform().Position().z;
    input.SetAxis("Vertical", 1.0f);
    RunFor(1.0f);
    EXPECT_GT(player->GetTransform().Position().z, z + 0.1f) << "the player moves on";
}

TEST_F(RunSunk, ATeleportThatLandsASunkPlayerEndsTheSunkState) {
    ASSERT_TRUE(WalkIn());
    ASSERT_TRUE(RunUntil(6.0f, [&] { return sink->Sunk(); }));
    teleporter->Telesport(glm::vec3(0, 0.05f, -15));  // a portal, the fall catcher
    RunFor(0.3f);
    // ResetSink is never called in this test; the teleport alone has to clear the sunk state. It
    // must also leave the player at the target and not send it on to the lane's restart point.
    EXPECT_FALSE(sink->Sunk());
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_NEAR(player->GetTransform().Position().z, -15.0f, 0.1f) << "where the teleport put it";
    input.SetAxis("Vertical", -1.0f);
    const float z = player->GetTransform().Position().z;
    RunFor(0.5f);
    EXPECT_LT(player->GetTransform().Position().z, z - 0.5f) << "free to walk";
}

class RunStruggleControls : public LanesFixture {
  protected:
    Runs::StruggleButton* button = nullptr;
    Runs::AutoStruggle* autoStruggle = nullptr;
    engine::Entity* jump = nullptr;
    Lane lane;

    void SetUp() override {
        LanesFixture::SetUp();
        Build(false);
        Player();
        lane = MakeLane(1, 0.0f);
        jump = Make("JumpButton");
        Make("Auto", [&](engine::Entity& e) {
            e.AddComponent<engine::ui::Button>();
            autoStruggle = e.AddComponent<Runs::AutoStruggle>();
        });
        Make("Struggle", [&](engine::Entity& e) {
            button = e.AddComponent<Runs::StruggleButton>();
            button->onRunLevelStart = start;
            button->onRunLevelEnd = end;
            button->jumpButton = jump;
        });
        // The two controls are linked once both exist, and InitUI comes last, so it runs with the
        // lane events, the jump button and the automatic control in place.
        autoStruggle->struggleButton = button->GetEntity();
        button->InitUI();
    }
};

TEST_F(RunStruggleControls, ALaneHidesTheJumpButtonAndItsEndBringsItBack) {
    EXPECT_FALSE(button->GetEntity()->ActiveSelf()) << "hidden until a lane";
    Enter(lane);
    EXPECT_TRUE(button->GetEntity()->ActiveSelf());
    EXPECT_FALSE(jump->ActiveSelf());
    Leave(lane);
    EXPECT_FALSE(button->GetEntity()->ActiveSelf());
    EXPECT_TRUE(jump->ActiveSelf()) << "a lane end shows the jump button again";
}

TEST_F(RunStruggleControls, TheAutoStruggleVideoStrugglesForTheRestOfTheScene) {
    // The click is raised directly and its effect is checked with no frames between, so here the
    // reward arrives within the call.
    autoStruggle->GetEntity()->GetComponent<engine::ui::Button>()->onClick.Invoke();
    EXPECT_TRUE(autoStruggle->isAutoStruggling);
    EXPECT_TRUE(struggle->IsStruggling());
    EXPECT_FALSE(autoStruggle->GetEntity()->GetComponent<engine::ui::Button>()->interactable);
    // With the automatic struggle on, a lane start must leave both buttons alone. Hiding the jump
    // button here would leave the player with neither.
    Enter(lane);
    EXPECT_FALSE(button->GetEntity()->ActiveSelf()) << "no button to press";
    EXPECT_TRUE(jump->ActiveSelf()) << "the jump button stays";
    Leave(lane);
    EXPECT_TRUE(jump->ActiveSelf());
}

TEST_F(RunStruggleControls, AStruggleLastsItsDurationAndAPressRestartsIt) {
    struggle->Struggle();
    EXPECT_TRUE(struggle->IsStruggling());
    RunFor(0.1f);
    struggle->Struggle();
    // This is 0.25 s after the first press but 0.15 s after the second. The struggle has ended
    // 0.25 s after the second, so one unbroken window from the first press would be over by now.
    RunFor(0.15f);
    EXPECT_TRUE(struggle->IsStruggling()) << "the second press restarted the window";
    RunFor(0.1f);
    EXPECT_FALSE(struggle->IsStruggling());
}

TEST_F(RunStruggleControls, StarPlaysAndAPlayBelowItsScaleIsIgnored) {
    Runs::StruggleStar* star = nullptr;
    Make("Star", [&](engine::Entity& e) { star = e.AddComponent<Runs::StruggleStar>(); });
    star->SetScale(0.0f);
    star->Play();
    RunFor(0.05f);
    const float growing = star->Scale();
    EXPECT_GT(growing, 0.0f);
    EXPECT_LT(growing, 0.8f);
    // A restart from 0 would reach about the same scale again after another 0.05 s. A larger scale
    // therefore shows that the first play simply went on.
    star->Play();
    RunFor(0.05f);
    EXPECT_GT(star->Scale(), growing) << "the play below 0.8 went on";
    RunFor(0.6f);
    EXPECT_FLOAT_EQ(star->Scale(), 0.0f);
    EXPECT_FALSE(star->Playing());
}

}  // namespace
}  // namespace runtest

namespace runtest {
namespace {

// A zero run speed can't serve as the base that playback is measured against, so the controller
// falls back to 5 and says so once.
class RunSpeedBase : public RunFixture {};

TEST_F(RunSpeedBase, ARunSpeedOfZeroWarnsAndThePlaybackBaseStaysFive) {
    Managers();
    // The capture has to exist before the player is made, because the warning is given while the
    // controller is being set up.
    engine::LogCapture log;
    Runs::RunSpeedController* c = nullptr;
    Make("Player", [&](engine::Entity& e) {
        auto* loco = e.AddComponent<Characters::LocoAction>();
        loco->runSpeed = 0.0f;
        c = e.AddComponent<Runs::RunSpeedController>();
        c->speedValue = points;
        c->locoAction = loco;
    });
    EXPECT_FLOAT_EQ(c->originalSpeed, 5.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "RunSpeedController: the walking action's run speed"), 1);
    points->AddSpeedValue(100);
    EXPECT_GT(c->locoAction.Get()->runSpeed, 5.0f) << "the run speed follows the points again";
}

}  // namespace
}  // namespace runtest
