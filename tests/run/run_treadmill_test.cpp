// Treadmills, the locked treadmill's unlock and the run ladder, with the
// character rig in a small world.

#include <gtest/gtest.h>

#include "character/actions/action_model.h"
#include "character/motion/motion.h"
#include "engine/physics/physics.h"
#include "games/run/treadmill.h"
#include "run_fixture.h"

namespace runtest {
namespace {

// SetUp puts the character rig on a floor with the walking gain and the treadmill action added,
// and Mill builds a treadmill of either type. Tests move the player into a trigger, run the world
// until the machine reacts and measure the points gained as a difference.
class RunTreadmill : public RunFixture {
  protected:
    engine::Entity* player = nullptr;
    Runs::AddSpeed* addSpeed = nullptr;

    void SetUp() override {
        RunFixture::SetUp();
        Managers();
        Floor();
        player = Rig();
        // A fatal failure in SetUp keeps the test body from running, so no test works with a null
        // player.
        ASSERT_NE(player, nullptr);
        player->GetTransform().SetPosition({0, 0.05f, 0});
        // The player is inactive while the components are added, so none of them runs before its
        // fields are set.
        player->SetActive(false);
        addSpeed = player->AddComponent<Runs::AddSpeed>();
        addSpeed->speedValue = points;
        addSpeed->speedAttribute = attribute;
        addSpeed->cStateMachine = player->GetComponent<Characters::CStateMachine>();
        auto* action = player->FindChild("Actions")->AddComponent<Runs::ThreadmillAction>();
        // The name under which the state machine reports this action; State() is compared with it.
        action->actionStateName = Characters::ActionName::Threadmill;
        action->characterVelocity = player->GetComponent<Characters::CharacterVelocity>();
        player->SetActive(true);
        // Lets the character settle on the floor before a test moves it.
        RunFor(0.3f);
    }
    Characters::ActionName State() const { return player->GetComponent<Characters::CStateMachine>()->CurrentAction(); }

    // The trigger reaches 0.7 to either side of the mill, while the exit point lies 3 to the side.
    // A runner who is put there is out of the trigger and doesn't start again at once. The player
    // point keeps the mill's own position.
    template <class T>
    T* Mill(glm::vec3 at, float multiplier) {
        T* t = nullptr;
        Make("Treadmill", [&](engine::Entity& e) {
            e.GetTransform().SetPosition(at);
            auto* box = e.AddComponent<engine::BoxCollider>();
            box->isTrigger = true;
            box->size = {1.4f, 2, 2.4f};
            box->center = {0, 1.3f, 0};
            t = e.AddComponent<T>();
            t->multiplier = multiplier;
            t->playerPoint = Make("PlayerPoint", {}, &e);
            t->exitPoint = Make("ExitPoint", {}, &e);
            t->exitPoint->GetTransform().SetLocalPosition({3, 0.05f, 0});
        });
        return t;
    }
};

TEST_F(RunTreadmill, ARunPaysFasterAndQuittingRestoresWalking) {
    auto* mill = Mill<Runs::Treadmill>({5, 0, 0}, 2.0f);
    // A base of 3 times the mill's 2 gives the 6 points of each payment.
    attribute->speedBuff->addBaseValue = 3.0f;
    player->GetTransform().SetPosition({5, 0.05f, 0});
    ASSERT_TRUE(RunUntil(1.0f, [&] { return mill->Running(); }));
    EXPECT_FALSE(addSpeed->Enabled()) << "the walking gain is off";
    ASSERT_TRUE(RunUntil(0.5f, [&] { return State() == Characters::ActionName::Threadmill; }));
    const int start = points->allSpeedValue;
    RunFor(1.0f);
    const int paid = points->allSpeedValue - start;
    // Five payments make 30. The window of a second may catch one fewer or one more, hence 24 to
    // 36.
    EXPECT_GE(paid, 6 * 5 - 6);
    EXPECT_LE(paid, 6 * 5 + 6) << "6 points, five times a second";
    // Only whole payments of 6 may arrive; a walking gain left on could break the multiple.
    EXPECT_EQ(paid % 6, 0);
    const glm::vec3 held = player->GetTransform().Position();
    EXPECT_NEAR(held.x, 5.0f, 0.05f) << "the runner stays on the belt";
    mill->Exit();
    RunFor(0.3f);
    EXPECT_TRUE(addSpeed->Enabled());
    EXPECT_EQ(State(), Characters::ActionName::Loco);
    // The mill stands at x = 5 and its exit point 3 further on.
    EXPECT_NEAR(player->GetTransform().Position().x, 8.0f, 0.2f) << "at the exit point";
    const int after = points->allSpeedValue;
    RunFor(1.0f);
    EXPECT_EQ(points->allSpeedValue, after) << "standing still pays nothing";
}

TEST_F(RunTreadmill, TheLockedOneOpensItsPanelOnlyForThePlayerAndPaysOnceAfterTwoVideos) {
    auto* mill = Mill<Runs::Treadmill3>({-20, 0, 0}, 1.0f);
    Runs::TreadmillPanel* panel = nullptr;
    engine::Entity* panelObject = Make("TreadmillPanel", [&](engine::Entity& e) {
        panel = e.AddComponent<Runs::TreadmillPanel>();
    });
    // Hidden at first, so that its active flag shows whether the mill has opened it.
    panelObject->SetActive(false);
    Runs::TreadmillManager* manager = nullptr;
    Make("TreadmillManager", [&](engine::Entity& e) {
        manager = e.AddComponent<Runs::TreadmillManager>();
        manager->treadmillPanel = panel;
    });
    // A crate pushed onto it is not the player.
    engine::Entity* crate = Make("Crate", [&](engine::Entity& e) {
        e.GetTransform().SetPosition({-20, 1, 0});
        e.AddComponent<engine::SphereCollider>()->radius = 0.3f;
        auto* body = e.AddComponent<engine::Rigidbody>();
        body->isKinematic = true;
    });
    RunFor(0.2f);
    // The trigger is also called directly, so the check holds even if the physics step reports no
    // contact for a kinematic body.
    mill->OnTriggerEnter(*crate->GetComponent<engine::SphereCollider>());
    EXPECT_FALSE(panelObject->ActiveSelf());
    crate->SetActive(false);

    player->GetTransform().SetPosition({-20, 0.05f, 0});
    ASSERT_TRUE(RunUntil(1.0f, [&] { return panelObject->ActiveSelf(); }));
    EXPECT_FALSE(mill->Running());
    panel->WatchVideo();
    // No frame runs between the two calls, so both rewards arrive while the panel is still up. If
    // each started its own paying routine, the second measured below would bring about 10 points
    // instead of 5.
    panel->WatchVideo();  // a second press before the panel closes
    EXPECT_TRUE(manager->isTreadmill3Unlocked);
    EXPECT_TRUE(mill->Running());
    const int start = points->allSpeedValue;
    RunFor(1.0f);
    const int paid = points->allSpeedValue - start;
    EXPECT_GE(paid, 4);
    EXPECT_LE(paid, 6) << "one paying routine: five payments a second";
}

TEST_F(RunTreadmill, ALadderClimbThatCannotReachItsPointEndsAfterItsTimeOut) {
    // A roof over the ladder's foot: the climb can't reach the middle point.
    Make("Roof", [&](engine::Entity& e) {
        e.SetLayer(world->LayerFromName("Ground"));
        e.GetTransform().SetPosition({10, 3.5f, 0});
        e.AddComponent<engine::BoxCollider>()->size = {4, 1, 4};
    });
    Runs::RunLadder* ladder = nullptr;
    engine::Entity* middle = Make("Middle", [](engine::Entity& e) { e.GetTransform().SetPosition({10, 6, 0}); });
    engine::Entity* end = Make("End", [](engine::Entity& e) { e.GetTransform().SetPosition({12, 6, 0}); });
    Make("Ladder", [&](engine::Entity& e) {
        e.GetTransform().SetPosition({10, 0, 0});
        auto* box = e.AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {1.2f, 2, 1.2f};
        box->center = {0, 1, 0};
        ladder = e.AddComponent<Runs::RunLadder>();
        ladder->middlePoint = middle;
        ladder->endPoint = end;
        ladder->moveSpeed1 = 3.0f;
        ladder->moveSpeed2 = 3.0f;
        ladder->stageTimeout = 1.0f;
    });
    player->GetTransform().SetPosition({10, 0.05f, 0});
    ASSERT_TRUE(RunUntil(0.5f, [&] { return ladder->Climbing(); }));
    // The ladder moves the player itself, so the character's own motion and state machine are off
    // during the climb. Both must come back on the timeout path too, or the player would be stuck
    // for good.
    EXPECT_FALSE(player->GetComponent<Characters::CharacterVelocity>()->Enabled());
    EXPECT_FALSE(player->GetComponent<Characters::CStateMachine>()->Enabled());
    ASSERT_TRUE(RunUntil(8.0f, [&] { return !ladder->Climbing(); }));
    EXPECT_TRUE(player->GetComponent<Characters::CharacterVelocity>()->Enabled());
    EXPECT_TRUE(player->GetComponent<Characters::CStateMachine>()->Enabled());
    // The foot of the ladder is at x = 10, so 12 shows that the player was put at the end point
    // and not left under the roof.
    EXPECT_NEAR(player->GetTransform().Position().x, 12.0f, 0.1f) << "placed at the end";
}

}  // namespace
}  // namespace runtest
