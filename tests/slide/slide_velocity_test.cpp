/*
 * Checks that a throw and a short push give the right velocity and fade to nothing over 1.5 s.
 * StartSlide and ShortSlide set the motion, and Velocity is read between steps of the fade. Those
 * steps are made by hand through HandleSlideDecay, except in the last test, where the component
 * fades by itself while the world runs.
 */
#include "games/slide/slide_velocity.h"

#include <gtest/gtest.h>

#include "slide_fixture.h"

using namespace Slides;
using slidetest::SlideFixture;

class SlideVelocityTest : public SlideFixture {
  protected:
    SlideVelocity* v = nullptr;
    void SetUp() override {
        SlideFixture::SetUp();
        Make("Player", [&](engine::Entity& e) { v = e.AddComponent<SlideVelocity>(); });
    }
    // Runs the fade for `seconds` in steps of 0.25 s (exact in binary).
    void Fade(float seconds) {
        for (float t = 0.0f; t + 1e-4f < seconds; t += 0.25f) v->HandleSlideDecay(0.25f);
    }
    static void ExpectVec(glm::vec3 got, glm::vec3 want) {
        EXPECT_NEAR(got.x, want.x, 1e-3f);
        EXPECT_NEAR(got.y, want.y, 1e-3f);
        EXPECT_NEAR(got.z, want.z, 1e-3f);
    }
};

TEST_F(SlideVelocityTest, ThrowFadesOverOneAndAHalfSeconds) {
    v->StartSlide();  // forward (0, 0, 1)
    ExpectVec(v->Velocity(), {0, 10, 20});
    Fade(0.75f);
    // Halfway, the forward part has dropped from 20 to 10 while the upward 10 is still whole; it
    // is gone at the end.
    ExpectVec(v->Velocity(), {0, 10, 10});
    Fade(0.75f);
    ExpectVec(v->Velocity(), {0, 0, 0});
    EXPECT_FALSE(v->Sliding());
}

TEST_F(SlideVelocityTest, ThrowFollowsTheForwardAxisAndRestarts) {
    v->GetTransform().SetEulerAngles({0, 90, 0});  // facing +X
    v->StartSlide();
    ExpectVec(v->Velocity(), {20, 10, 0});
    Fade(1.0f);
    v->StartSlide();  // a new throw restarts the fade
    ExpectVec(v->Velocity(), {20, 10, 0});
}

TEST_F(SlideVelocityTest, ShortSlidePushesHorizontallyAndFades) {
    v->GetTransform().SetEulerAngles({-30, 0, 0});  // pitched: flattened to (0, 0, 1)
    v->ShortSlide(10);
    ExpectVec(v->Velocity(), {0, 0, 10});
    Fade(0.75f);
    ExpectVec(v->Velocity(), {0, 0, 5});
    Fade(0.75f);
    ExpectVec(v->Velocity(), {0, 0, 0});
}

TEST_F(SlideVelocityTest, ShortSlideWithoutSpeedTakesTheCurrentOne) {
    v->ShortSlide(0);  // no speed and no motion: nothing
    ExpectVec(v->Velocity(), {0, 0, 0});
    EXPECT_FALSE(v->Sliding());

    v->ShortSlide(8);
    Fade(0.75f);  // now 4 units per second
    // With speed 0 the push starts from the current 4 and gets a full fade of its own, so 0.75 s
    // later it is at 2.
    v->ShortSlide(0);
    ExpectVec(v->Velocity(), {0, 0, 4});
    Fade(0.75f);
    ExpectVec(v->Velocity(), {0, 0, 2});
}

TEST_F(SlideVelocityTest, FadesInPhysicsSteps) {
    v->StartSlide();
    RunFor(1.6f);
    ExpectVec(v->Velocity(), {0, 0, 0});
}
