/*
 * Checks the camera shape used during a climb and the timed glide of the vertical axis.
 * SlideCamera works on the rig of its own entity: Climb overwrites part of the orbits and cancels
 * a running glide, ResetRadius puts back the values from creation, and StartAnimateYAxisTo moves
 * yAxisValue over several frames. The fixture fills in the orbits before it adds the SlideCamera,
 * which makes those numbers the creation shape.
 */
#include <gtest/gtest.h>

#include "engine/physics/free_look_camera.h"
#include "games/slide/slide_camera.h"
#include "slide_fixture.h"

using namespace Slides;
using slidetest::SlideFixture;

class SlideCameraTest : public SlideFixture {
  protected:
    engine::FreeLookCamera* rig = nullptr;
    SlideCamera* cam = nullptr;

    void SetUp() override {
        SlideFixture::SetUp();
        Make("Rig", [&](engine::Entity& e) {
            rig = e.AddComponent<engine::FreeLookCamera>();
            rig->orbits = {
                {4.5f, 2.0f, {0, 0.5f, 0}}, {2.5f, 4.0f, {0, 0.2f, 0}}, {0.4f, 2.5f, {0.1f, 0, 0}}};
            cam = e.AddComponent<SlideCamera>();
        });
    }
    void ExpectCreationShape() {
        EXPECT_FLOAT_EQ(rig->orbits[0].height, 4.5f);
        EXPECT_FLOAT_EQ(rig->orbits[1].height, 2.5f);
        EXPECT_FLOAT_EQ(rig->orbits[2].height, 0.4f);
        EXPECT_EQ(rig->orbits[0].trackedObjectOffset, glm::vec3(0, 0.5f, 0));
        EXPECT_EQ(rig->orbits[1].trackedObjectOffset, glm::vec3(0, 0.2f, 0));
        EXPECT_EQ(rig->orbits[2].trackedObjectOffset, glm::vec3(0.1f, 0, 0));
        EXPECT_FLOAT_EQ(rig->orbits[1].radius, 4.0f);
    }
};

TEST_F(SlideCameraTest, ClimbLooksLowAndResetRestoresTheCreationShape) {
    ASSERT_EQ(cam->freeLook.Get(), rig);
    cam->ResetRadius();  // before any climb: nothing changes
    ExpectCreationShape();

    cam->Climb();
    cam->Climb();  // twice: same look as once
    // Just the bottom ring drops; the upper two keep their heights, while all three get the same
    // downward offset.
    EXPECT_FLOAT_EQ(rig->orbits[0].height, 4.5f);
    EXPECT_FLOAT_EQ(rig->orbits[1].height, 2.5f);
    EXPECT_FLOAT_EQ(rig->orbits[2].height, -10.0f);
    for (const auto& o : rig->orbits) EXPECT_EQ(o.trackedObjectOffset, glm::vec3(0, -1, 0));

    // Whatever the rig held in between, the creation values come back.
    rig->orbits[0].height = 99.0f;
    rig->orbits[1].trackedObjectOffset = {5, 5, 5};
    cam->ResetRadius();
    ExpectCreationShape();
}

TEST_F(SlideCameraTest, ClimbReachesTheRigThroughTheActionInterface) {
    ISlideCamera* iface = cam;
    engine::Ref<ISlideCamera> ref(iface);
    ref.Get()->Climb();
    EXPECT_FLOAT_EQ(rig->orbits[2].height, -10.0f);
    ref.Get()->ResetRadius();
    ExpectCreationShape();
}

TEST_F(SlideCameraTest, VerticalValueGlidesLinearlyAndClimbStopsIt) {
    rig->yAxisValue = 0.0f;
    cam->StartAnimateYAxisTo(1.0f, 1.0f);
    EXPECT_TRUE(cam->yAxisCoroutine);
    for (int i = 0; i < 25; ++i) Frame(0.02f);  // 0.5 s
    // Halfway through a glide from 0 to 1; the tolerance of 0.03 leaves room for one 0.02 s frame
    // more or less.
    EXPECT_NEAR(rig->yAxisValue, 0.5f, 0.03f);
    for (int i = 0; i < 30; ++i) Frame(0.02f);
    EXPECT_FLOAT_EQ(rig->yAxisValue, 1.0f);
    EXPECT_FALSE(cam->yAxisCoroutine);

    cam->StartAnimateYAxisTo(0.0f, 1.0f);
    Frame(0.1f);
    cam->Climb();
    EXPECT_FALSE(cam->yAxisCoroutine);
    const float held = rig->yAxisValue;
    // 2 s of frames, twice the glide's duration, would carry the value to 0 if the glide were
    // still running.
    for (int i = 0; i < 20; ++i) Frame(0.1f);
    EXPECT_FLOAT_EQ(rig->yAxisValue, held);

    cam->StartAnimateYAxisTo(0.25f, 0.0f);  // no duration: straight to the target
    EXPECT_FLOAT_EQ(rig->yAxisValue, 0.25f);
    EXPECT_FALSE(cam->yAxisCoroutine);
}

// The fixture's rig sits on another entity; checking its shape shows that a camera without a rig
// of its own does not pick up that one.
TEST_F(SlideCameraTest, WithoutARigNothingHappens) {
    SlideCamera* lone = nullptr;
    Make("NoRig", [&](engine::Entity& e) { lone = e.AddComponent<SlideCamera>(); });
    lone->Climb();
    lone->ResetRadius();
    lone->StartAnimateYAxisTo(1.0f, 1.0f);
    Frame();
    ExpectCreationShape();
}
