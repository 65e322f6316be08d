// Hazards of the lanes: knives and barrels sink the player and are put back
// by the reset; launchers, fire and rollers start on their own lane's events
// in either listener order; the monster chases and goes home; the rolling
// track wraps; the push pad weakens with the points.

#include <gtest/gtest.h>

#include "lanes_fixture.h"

namespace runtest {
namespace {

// Each test builds its hazard through Make, then either calls its trigger, shot or step method
// directly or raises the lane events with Enter and Leave, and reads the state back, with RunFor
// between for whatever depends on time. The sink value, the player's capsule, the lane manager and
// the start and end events come from the fixture and are shared by the parts of a test. A sink
// caused by a hazard therefore lasts until ResetSink, and a hazard gated by lane reacts to the
// same event that moves the manager's index.
class RunHazards : public LanesFixture {
  protected:
    // The player is put at (0, 1, 0), which is also the default place in Hazard, so a hazard made
    // without a position shares the player's centre.
    void SetUp() override {
        LanesFixture::SetUp();
        Build(false);
        Player({0, 1, 0});
    }
    // The trigger box is added before T, and it is the collider that the knife's col refers to
    // later. Make has to run the builder before it returns, because c is handed out right after
    // the call.
    template <class T>
    T* Hazard(const char* name, glm::vec3 at = {0, 1, 0}, engine::Entity* parent = nullptr) {
        T* c = nullptr;
        Make(name, [&](engine::Entity& e) {
            e.GetTransform().SetPosition(at);
            auto* box = e.AddComponent<engine::BoxCollider>();
            box->isTrigger = true;
            c = e.AddComponent<T>();
        }, parent);
        return c;
    }
};

TEST_F(RunHazards, AKnifeSinksOnceAndTheResetArmsItAgain) {
    int sinks = 0;
    sink->onSink.Add(events::ListenerId::Keyed(this, "s"), [&] { ++sinks; });
    auto* knife = Hazard<Runs::Knife>("Knife");
    knife->OnTriggerEnter(*capsule);
    // This calls the handler directly, so the switched-off collider can't hold back the second
    // touch. Sink raises its event again even while the player is sunk, so the count stays at 1
    // only because the knife itself ignores the touch.
    knife->OnTriggerEnter(*capsule);
    EXPECT_EQ(sinks, 1);
    EXPECT_FALSE(knife->col.Get()->Enabled()) << "off until the reset";
    EXPECT_TRUE(sink->Sunk());
    sink->ResetSink();
    EXPECT_TRUE(knife->col.Get()->Enabled());
    knife->OnTriggerEnter(*capsule);
    EXPECT_EQ(sinks, 2);
}

TEST_F(RunHazards, ABarrelSinksHalfASecondAfterTheTouchAndComesBackOnTheReset) {
    Runs::Barrel* barrel = nullptr;
    Runs::BarrelBlowUp* blow = nullptr;
    Make("Barrel", [&](engine::Entity& e) {
        auto* box = e.AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        e.AddComponent<engine::MeshRenderer>();
        barrel = e.AddComponent<Runs::Barrel>();
        blow = e.AddComponent<Runs::BarrelBlowUp>();
        blow->barrelRenderer = e.GetComponent<engine::MeshRenderer>();
    });
    barrel->OnTriggerEnter(*capsule);
    EXPECT_FALSE(blow->barrelRenderer.Get()->Enabled()) << "blown up at once";
    // Moving the player away before the delay is over shows that the touch alone decides the sink;
    // the player needn't still be in contact when it comes.
    PlaceZ(30.0f);  // the player has left it
    // The two runs bracket the delay: 0.4 s is too early and 0.6 s is past the 0.5 s mark.
    RunFor(0.4f);
    EXPECT_FALSE(sink->Sunk());
    RunFor(0.2f);
    EXPECT_TRUE(sink->Sunk()) << "0.5 s after the touch";
    sink->ResetSink();
    EXPECT_TRUE(blow->barrelRenderer.Get()->Enabled());
}

TEST_F(RunHazards, ABarrelWithoutASinkValueOnlyWarns) {
    world->Destroy(static_cast<engine::Component*>(sink));
    // The barrel is made only after the sink value was destroyed and some time has passed, so it
    // can't have picked one up at creation.
    RunFor(0.05f);
    auto* barrel = Hazard<Runs::Barrel>("Barrel");
    // The capture begins after the barrel exists, so the warning has to come from the touch.
    engine::LogCapture log;
    barrel->OnTriggerEnter(*capsule);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, Runs::kNoSinkValue));
}

TEST_F(RunHazards, ALauncherWithOnlyItsSecondGunShootsItEveryInterval) {
    Runs::ShootKnife* gun = nullptr;
    engine::Entity* knife = nullptr;
    engine::Entity* g = Make("Gun", [&](engine::Entity& e) {
        e.GetTransform().SetPosition({4, 1, 0});
        // The knife is created as a child before the gun is added, and nothing assigns gun->knife
        // here; the gun finds it by itself.
        knife = world->CreateEntity("Knife", &e);
        gun = e.AddComponent<Runs::ShootKnife>();
    });
    (void)g;
    EXPECT_EQ(gun->knife.Get(), knife) << "its first child";
    Runs::KnifePort* port = nullptr;
    Make("Port", [&](engine::Entity& e) {
        port = e.AddComponent<Runs::KnifePort>();
        // point1 stays empty. The port has to pass over the empty gun at once, since a shot is
        // expected directly after StartKnifeShoot, and again when the interval ends.
        port->point2 = gun;
    });
    port->StartKnifeShoot();
    EXPECT_TRUE(gun->Flying());
    RunFor(0.5f);
    EXPECT_NEAR(knife->GetTransform().Position().x, 4.0f - 5.0f, 0.3f) << "10 units/s along -x";
    // This brings the clock to 1.3 s. Ten units at 10 units/s take 1 s, so the way back may take
    // at most 0.3 s; it isn't flown at the speed of the way out.
    RunFor(0.8f);
    EXPECT_FALSE(gun->Flying()) << "out 10 units and back";
    EXPECT_NEAR(knife->GetTransform().Position().x, 4.0f, 1e-4f);
    RunFor(0.3f);
    EXPECT_TRUE(gun->Flying()) << "the next shot 1.5 s after the first";
    // A second shot while one flies starts again from the rest position.
    RunFor(0.3f);
    EXPECT_LT(knife->GetTransform().Position().x, 1.0f);
    // The knife is about 0.4 s into its second flight, near x = 0. The new shot puts it back to 4
    // before moving it, and the bound of 3.7 leaves room for one step of up to 0.03 s at 10
    // units/s.
    gun->Shoot();
    EXPECT_GT(knife->GetTransform().Position().x, 3.7f) << "back at rest, then one step";
    EXPECT_TRUE(gun->Flying());
}

// Listens to the lane start before or after the lane manager; a gated mover
// starts on its own lane either way, and on another lane never.
TEST_F(RunHazards, GatedMoversGoByTheEventsLaneInEitherListenerOrder) {
    Lane lane6 = MakeLane(6, 0.0f);
    Lane lane7 = MakeLane(7, 20.0f);
    // The flame starts inactive, so finding it active later can only be the work of the fire.
    engine::Entity* flame = Make("Flame");
    flame->SetActive(false);
    Runs::LevelFire* fire = nullptr;
    Make("Fire", [&](engine::Entity& e) {
        // No lane number is set on the fire, so the test relies on its default being lane 6.
        fire = e.AddComponent<Runs::LevelFire>();
        fire->fireObjects = {flame};
        fire->onRunLevelStart = start;
        fire->onRunLevelEnd = end;
    });
    manager->currentLevelIndex = 5;  // reached lane 6 by a portal: the index is not 6 yet for early listeners
    Enter(lane6);
    EXPECT_TRUE(fire->Burning());
    EXPECT_TRUE(flame->ActiveSelf());
    // The lane runs from 0 to 11, so 11.6 lies past its end and the exit counts as finished.
    PlaceZ(11.6f);
    Leave(lane6);  // the manager moves on to 7 during this event
    EXPECT_FALSE(fire->Burning()) << "a finished lane stops its fire";
    EXPECT_FALSE(flame->ActiveSelf());
    Enter(lane7);
    EXPECT_FALSE(fire->Burning()) << "not its lane";

    engine::Entity* roller = Make("Roller");
    Runs::Roadrollers* rollers = nullptr;
    Make("Rollers", [&](engine::Entity& e) {
        rollers = e.AddComponent<Runs::Roadrollers>();
        // The rollers get their lane explicitly. They are created after lane 7 was entered above,
        // which is why its start is raised once more below.
        rollers->levelIndex = 7;
        rollers->RRList = {roller};
        rollers->RRStartPoint = Make("RRStart", [&](engine::Entity& p) { p.GetTransform().SetPosition({0, 0, 30}); });
        rollers->RREndPoint = Make("RREnd", [&](engine::Entity& p) { p.GetTransform().SetPosition({0, 0, 20}); });
        rollers->onRunLevelStart = start;
        rollers->onRunLevelEnd = end;
    });
    // The roller is moved after the rollers were set up, yet x = 2 and y = 0.5 survive the start.
    // Only z is replaced by that of the start point.
    roller->GetTransform().SetPosition({2, 0.5f, 0});
    Enter(lane7);
    EXPECT_TRUE(rollers->Rolling());
    EXPECT_EQ(roller->GetTransform().Position(), glm::vec3(2, 0.5f, 30));
    // There is a 1 s wait and then 1.5 s of a 3 s move. Half of the way from z = 30 to 20 is 25,
    // and half of the drop from 0.5 to 0 leaves 0.25.
    RunFor(1.0f + 1.5f);
    EXPECT_NEAR(roller->GetTransform().Position().z, 25.0f, 0.2f) << "half way after the wait and half the move";
    EXPECT_NEAR(roller->GetTransform().Position().y, 0.5f - 0.25f, 0.05f) << "toward the end line's height";
    // Lane 7 runs from 20 to 31, so 21 is far from its end and the exit counts as backwards. The
    // rollers must stop on either kind of exit.
    PlaceZ(21.0f);
    Leave(lane7);  // backwards: the manager keeps 7, the rollers stop on their lane's end
    EXPECT_FALSE(rollers->Rolling());
    EXPECT_FALSE(roller->ActiveSelf());
}

TEST_F(RunHazards, KnifeSetsStartOnTheirLaneAndRestartFromTheFirstGun) {
    Lane lane9 = MakeLane(9, 0.0f);
    Lane lane8 = MakeLane(8, -20.0f);
    Runs::KnifePort* port = nullptr;
    Runs::Kinfes* set = nullptr;
    engine::Entity* root = Make("Knives", [&](engine::Entity& e) {
        // The set gets no lane number, so the test relies on its default being lane 9; lane 8
        // serves as the one that must not start it.
        set = e.AddComponent<Runs::Kinfes>();
        set->onRunLevelStart = start;
    });
    (void)root;
    Make("Port", [&](engine::Entity& e) { port = e.AddComponent<Runs::KnifePort>(); }, set->GetEntity());
    // The port list and the port's gun are filled in after creation, so the set and the port have
    // to read them when the lane starts.
    set->knifePorts = {port};
    Runs::ShootKnife* a = nullptr;
    Make("GunA", [&](engine::Entity& e) {
        world->CreateEntity("Knife", &e);
        a = e.AddComponent<Runs::ShootKnife>();
    });
    port->point1 = a;
    Enter(lane8);
    EXPECT_FALSE(port->Shooting());
    Enter(lane9);
    EXPECT_TRUE(port->Shooting());
    EXPECT_FALSE(port->nextIsPoint1) << "shot point1 first";
}

TEST_F(RunHazards, TheMonsterChasesOnItsLaneStopsOnASinkAndGoesHomeOnTheReset) {
    Lane lane = MakeLane(7, 0.0f);
    Lane other = MakeLane(8, 20.0f);
    Runs::MonsterMove* monster = nullptr;
    Make("Monster", [&](engine::Entity& e) {
        // With the player at z = 6 the monster is 3 units away in x and 4 in z, a distance of 5.
        // One second at 1 unit/s should bring it to about (-2.4, 0, 2.8).
        e.GetTransform().SetPosition({-3, 0, 2});
        auto* box = e.AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        auto* rb = e.AddComponent<engine::Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        monster = e.AddComponent<Runs::MonsterMove>();
        // The monster is tied to its lane by the level object, where the fire and the rollers go
        // by a number.
        monster->sinkingLevel = lane.level;
        monster->onRunLevelStart = start;
        monster->onRunLevelEnd = end;
        monster->moveSpeed = 1.0f;
    });
    EXPECT_NE(monster->rb.Get(), nullptr);
    PlaceZ(6.0f);
    Enter(other);
    EXPECT_FALSE(monster->Chasing()) << "another lane";
    Enter(lane);
    EXPECT_TRUE(monster->Chasing());
    RunFor(1.0f);
    const glm::vec3 p = monster->GetTransform().Position();
    EXPECT_NEAR(p.y, 0.0f, 1e-4f) << "its height never changes";
    EXPECT_NEAR(glm::length(glm::vec2(p.x + 3, p.z - 2)), 1.0f, 0.05f) << "1 unit/s toward the player";
    // A dot product above 0.9 allows about 25 degrees between its heading and the direction to the
    // player, so the turn needn't be complete.
    EXPECT_GT(glm::dot(monster->GetTransform().Forward(), glm::normalize(glm::vec3(3, 0, 4))), 0.9f) << "turned toward it";
    sink->Sink();
    EXPECT_FALSE(monster->Chasing());
    sink->ResetSink();
    // At 1 unit/s a running chase would cover 0.1 units in this time. Staying within 0.0001 of
    // home shows that the reset ends the chase for good, until the next lane start.
    RunFor(0.1f);
    EXPECT_NEAR(glm::length(monster->GetTransform().Position() - glm::vec3(-3, 0, 2)), 0.0f, 1e-4f);
    Enter(lane);
    EXPECT_TRUE(monster->Chasing());
    PlaceZ(11.6f);
    Leave(lane);
    EXPECT_FALSE(monster->Chasing());
    // Close in: the monster steps straight onto the player's x and z.
    monster->GetTransform().SetPosition({0.01f, 0, 11.6f});
    // One step would cover 0.02 units, but only 0.01 are left, so without a limit the monster
    // would overshoot. The chase is already stopped, so this call is the only thing that moves it.
    monster->ChaseStep(0.02f);
    EXPECT_NEAR(monster->GetTransform().Position().x, 0.0f, 1e-5f);
}

TEST_F(RunHazards, TheRollingTrackCarriesElementsAndWrapsThem) {
    engine::Entity* s = Make("S", [&](engine::Entity& e) { e.GetTransform().SetPosition({0, 0, 10}); });
    engine::Entity* t = Make("T", [&](engine::Entity& e) { e.GetTransform().SetPosition({0, 0, 0}); });
    engine::Entity* a = Make("A", [&](engine::Entity& e) { e.GetTransform().SetPosition({2, 0.5f, 5}); });
    // B begins 3 units beyond the end, so wrapping must also cope with elements that were placed
    // off the track.
    engine::Entity* beyond = Make("B", [&](engine::Entity& e) { e.GetTransform().SetPosition({-1, 0.5f, -3}); });
    Runs::RollOnGround* roll = nullptr;
    Make("Roll", [&](engine::Entity& e) {
        roll = e.AddComponent<Runs::RollOnGround>();
        roll->startPoint = s;
        roll->endPoint = t;
        roll->rollElements = {a, beyond};
    });
    EXPECT_TRUE(roll->isRolling) << "started on creation";
    // No frames run in this test, so the rolling flag adds no movement of its own and each Step is
    // the full account. At 3 units a second, A goes from z = 5 to 2.
    roll->Step(1.0f);
    EXPECT_EQ(a->GetTransform().Position(), glm::vec3(2, 0.5f, 2)) << "3 units toward the end, sideways offset kept";
    EXPECT_NEAR(beyond->GetTransform().Position().z, 4.0f, 1e-4f) << "13 + 3 along the track wraps to 6 from the start";
    // A would reach z = -1, which is 11 units along a track of 10. The one unit left over is kept,
    // giving z = 9 and not exactly 10.
    roll->Step(1.0f);
    EXPECT_NEAR(a->GetTransform().Position().z, 9.0f, 1e-4f) << "past the end: back at the start";
    roll->StopRoll();
    EXPECT_FALSE(roll->isRolling);
}

TEST_F(RunHazards, ThePushPadWeakensWithThePointsAndFailsSafe) {
    engine::Entity* rig = Rig();
    ASSERT_NE(rig, nullptr);
    auto* loco = rig->GetComponentInChildren<Characters::LocoAction>();
    loco->runSpeed = 8.0f;
    Runs::RunVelocityTrap* trap = nullptr;
    Make("Pad", [&](engine::Entity& e) {
        e.AddComponent<engine::BoxCollider>()->isTrigger = true;
        e.AddComponent<Jumps::AddVelocityTrigger>();
        trap = e.AddComponent<Runs::RunVelocityTrap>();
        trap->speedValue = points;
        trap->locoAction = loco;
    });
    // The pad finds the velocity trigger on its own entity; nothing here assigns it.
    ASSERT_NE(trap->addVelocityTrigger.Get(), nullptr);
    struct Case {
        int points;
        float share;
    };
    // The share falls in a straight line, 1 - points / 400, and is held between 0 and 1. The 400
    // is twice the default halfSpeedValue of 200, the count at which half the push is left.
    for (const Case& c : {Case{0, 1.0f}, Case{100, 0.75f}, Case{200, 0.5f}, Case{400, 0.0f}, Case{900, 0.0f},
                          Case{-50, 1.0f}})
        EXPECT_NEAR(trap->PushSpeed(c.points), c.share * 8.0f, 1e-4f) << c.points;
    points->allSpeedValue = 100;
    // The touch reads the current points and writes the result into the velocity trigger: 0.75 * 8
    // = 6.
    trap->OnTriggerEnter(*capsule);
    EXPECT_NEAR(trap->addVelocityTrigger.Get()->speed, 6.0f, 1e-4f);
    trap->halfSpeedValue = 0.0f;
    engine::LogCapture log;
    EXPECT_NEAR(trap->PushSpeed(100), 6.0f, 1e-4f) << "read as 200";
    // The repeated call must use the same fallback without a second warning, or a pad touched
    // often would fill the log.
    trap->PushSpeed(100);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "RunVelocityTrap: halfSpeedValue"), 1);
}

}  // namespace
}  // namespace runtest
