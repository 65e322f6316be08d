/*
 * Checks that a free-look rig glides to the place on its orbits nearest a viewpoint, and that the
 * move ends when there is no distance to cover or the target disappears. The goal is not written
 * down as numbers: a second rig with the same settings is moved there at once and its position is
 * used for comparison. The mover is started by the endClimb channel or by a direct call and then
 * advances as frames are run.
 */
#include <gtest/gtest.h>

#include "character/camera/camera_rig.h"
#include "engine/physics/free_look_camera.h"
#include "games/slide/hud.h"
#include "slide_fixture.h"

using namespace Slides;
using slidetest::SlideFixture;

class CameraOnSlideTest : public SlideFixture {
  protected:
    engine::Entity* player = nullptr;
    engine::Entity* view = nullptr;
    std::shared_ptr<EventSystems::EventSO> endClimb = Channel();

    engine::FreeLookCamera* MakeRig(const std::string& name) {
        engine::FreeLookCamera* r = nullptr;
        Make(name, [&](engine::Entity& e) {
            r = e.AddComponent<engine::FreeLookCamera>();
            r->follow = player;
            r->orbits = {{4, 3, {}}, {1.5f, 6, {}}, {-1, 3, {}}};
            r->xAxisValue = 0.0f;
            r->yAxisValue = 0.5f;
            // The transform has to match the axis values before a test reads it as the starting
            // point.
            r->UpdatePose();
        });
        return r;
    }
    void SetUp() override {
        SlideFixture::SetUp();
        player = Make("Player");
        view = Make("View");
        view->GetTransform().SetPosition({6, 1.5f, 0});  // on the middle ring, to the side
    }
};

TEST_F(CameraOnSlideTest, EndOfClimbGlidesTheRigToTheViewpointOverTheMoveTime) {
    engine::FreeLookCamera* rig = MakeRig("Rig");
    engine::FreeLookCamera* reference = MakeRig("Reference");
    CameraOnSlide* mover = nullptr;
    Make("Mover", [&](engine::Entity& e) {
        mover = e.AddComponent<CameraOnSlide>();
        mover->freeLookCamera = rig;
        mover->target = view;
        mover->endClimb = endClimb;
    });
    const glm::vec3 start = rig->GetEntity()->GetTransform().Position();
    Characters::FreeLookMoveToNearBy::MoveToNearest(reference, view->GetTransform().Position(), 32);
    const glm::vec3 goal = reference->GetEntity()->GetTransform().Position();
    // Guards the checks below: if start and goal nearly coincided, a position at least 0.1 away
    // from both would say nothing about a glide.
    ASSERT_GT(glm::length(goal - start), 1.0f);

    endClimb->Invoke();
    EXPECT_TRUE(mover->IsMoving());
    for (int i = 0; i < 12; ++i) Frame(0.02f);  // about half of 0.5 s: still under way
    EXPECT_TRUE(mover->IsMoving());
    const glm::vec3 mid = rig->GetEntity()->GetTransform().Position();
    EXPECT_GT(glm::length(mid - start), 0.1f);
    EXPECT_GT(glm::length(mid - goal), 0.1f);

    // 12 + 20 frames make 0.64 s, past the 0.5 s move, so the coroutine handle must be empty as
    // well.
    for (int i = 0; i < 20; ++i) Frame(0.02f);
    EXPECT_FALSE(mover->IsMoving());
    EXPECT_FALSE(mover->moveCameraCoroutine);
    EXPECT_LT(glm::length(rig->GetEntity()->GetTransform().Position() - goal), 1e-3f);
}

// A move of zero length finishes inside the call, so no frame is run before IsMoving is read.
// Without a target the call leaves the rig where it is.
TEST_F(CameraOnSlideTest, ATargetAtTheCameraPlacesItOnceAndMissingPartsDoNothing) {
    engine::FreeLookCamera* rig = MakeRig("Rig");
    view->GetTransform().SetPosition(rig->GetEntity()->GetTransform().Position());
    CameraOnSlide* mover = nullptr;
    Make("Mover", [&](engine::Entity& e) {
        mover = e.AddComponent<CameraOnSlide>();
        mover->freeLookCamera = rig;
        mover->target = view;
    });
    mover->StartMoveCameraToTarget(0.0f);  // duration raised to the minimum, distance zero
    EXPECT_FALSE(mover->IsMoving());

    mover->target = nullptr;
    const glm::vec3 before = rig->GetEntity()->GetTransform().Position();
    mover->StartMoveCameraToTarget();
    EXPECT_FALSE(mover->IsMoving());
    EXPECT_EQ(rig->GetEntity()->GetTransform().Position(), before);
}

TEST_F(CameraOnSlideTest, AVanishingTargetEndsTheMove) {
    engine::FreeLookCamera* rig = MakeRig("Rig");
    CameraOnSlide* mover = nullptr;
    Make("Mover", [&](engine::Entity& e) {
        mover = e.AddComponent<CameraOnSlide>();
        mover->freeLookCamera = rig;
        mover->target = view;
        // Long enough that the three 0.02 s frames below cannot finish the move, so its end has to
        // come from the lost target.
        mover->moveDuration = 2.0f;
    });
    mover->StartMoveCameraToTarget();
    Frame(0.02f);
    ASSERT_TRUE(mover->IsMoving());
    world->Destroy(view);
    Frame(0.02f);
    Frame(0.02f);
    EXPECT_FALSE(mover->IsMoving());
    EXPECT_FALSE(mover->moveCameraCoroutine);
}
