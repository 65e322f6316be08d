/*
 * Checks how a CameraBrain picks among the CameraViews in the scene and eases its camera's
 * position, rotation and field of view to the chosen one. The tests create views or change their
 * priority and state, step the world in fixed slices and read the camera back. A change of view
 * shows only after the next step, and blend times are counted in steps, 20 to the second. When no
 * view is left, the camera returns to the pose it has on its own, whether it stands still or a
 * controller moves it.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/entity.h"
#include "engine/render/camera.h"
#include "engine/render/camera_views.h"
#include "engine/types.h"
#include "engine/world.h"

using engine::CameraBrain;
using engine::CameraPose;
using engine::CameraView;

namespace {

// Moves its camera along +X by one unit a frame, like a follow rig would.
class DriftingRig : public engine::Component {
public:
    float x = 0.0f;
    void OnLateUpdate() override {
        // Counted in a field of its own and not read back from the transform, which holds the
        // view's pose while a view is active. This way the rig advances unseen under the view.
        x += 1.0f;
        GetTransform().SetPosition({x, 0, 0});
        GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
    }
};

class CameraViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.CreateEmptyScene("T");
        camEntity = world.CreateEntity("Cam");
        camEntity->SetTag("MainCamera");
        cam = camEntity->AddComponent<engine::Camera>();
        cam->fieldOfView = 60.0f;
        brain = camEntity->AddComponent<CameraBrain>();
        brain->defaultBlend = 1.0f;
    }
    CameraView* MakeView(const char* name, int priority, glm::vec3 pos, float fov) {
        engine::Entity* e = world.CreateEntity(name);
        e->GetTransform().SetPosition(pos);
        // Turned a quarter from the camera's starting rotation, so that a blend has a rotation to
        // ease as well.
        e->GetTransform().SetEulerAngles({0, 90, 0});
        CameraView* v = e->AddComponent<CameraView>();
        v->priority = priority;
        v->fieldOfView = fov;
        return v;
    }
    void StepFor(float seconds) {
        // Adding 0.5 rounds to the nearest step count. Plain truncation could lose a step when a
        // quotient such as 0.6 / 0.05 falls just under 12.
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i) world.Step(kStep);
    }
    glm::vec3 Pos() const { return camEntity->GetTransform().Position(); }
    static constexpr float kStep = 0.05f;
    engine::World world;
    engine::Entity* camEntity = nullptr;
    engine::Camera* cam = nullptr;
    CameraBrain* brain = nullptr;
};

TEST(CameraBrainBlend, EasesPositionRotationAndFieldOfViewBetweenTheEnds) {
    CameraPose a{{0, 0, 0}, glm::quat(1, 0, 0, 0), 60};
    CameraPose b{{10, 0, -4}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)), 30};
    struct Case {
        float t, eased;
    };
    // Smooth step: slow at both ends, half way at the middle; out of range clamps.
    for (Case c : {Case{-1, 0}, Case{0, 0}, Case{0.25f, 0.15625f}, Case{0.5f, 0.5f}, Case{1, 1}, Case{2, 1}}) {
        SCOPED_TRACE(c.t);
        CameraPose p = CameraBrain::Blend(a, b, c.t);
        // The eased share is t * t * (3 - 2 * t): for 0.25 that is 0.0625 * 2.5 = 0.15625, which
        // gives x = 1.5625, a field of view of 55.3 and a turn of 14.1 degrees.
        EXPECT_NEAR(p.position.x, 10 * c.eased, 1e-4f);
        EXPECT_NEAR(p.position.z, -4 * c.eased, 1e-4f);
        EXPECT_NEAR(p.fieldOfView, 60 - 30 * c.eased, 1e-4f);
        EXPECT_NEAR(glm::degrees(glm::angle(p.rotation)), 90 * c.eased, 1e-2f);
    }
}

TEST_F(CameraViewsTest, AHigherViewTakesOverOverTheBlendAndRemovingItBlendsBack) {
    camEntity->GetTransform().SetPosition({0, 5, -10});
    world.Step(kStep);
    EXPECT_EQ(brain->ActiveView(), nullptr);
    EXPECT_EQ(Pos(), glm::vec3(0, 5, -10));

    CameraView* low = MakeView("Low", 5, {20, 0, 0}, 50);
    CameraView* high = MakeView("High", 15, {0, 2, 8}, 30);
    world.Step(kStep);  // the blend starts from the camera's own pose
    EXPECT_EQ(brain->ActiveView(), high);
    EXPECT_TRUE(brain->IsBlending());
    // About half of the default one second blend, so position and field of view must lie strictly
    // between the two ends. The 0.55 seconds further down bring the total to 1.05, just past the
    // end.
    StepFor(0.5f);
    EXPECT_GT(Pos().z, -10.0f);
    EXPECT_LT(Pos().z, 8.0f);
    EXPECT_GT(cam->fieldOfView, 30.0f);
    EXPECT_LT(cam->fieldOfView, 60.0f);
    StepFor(0.55f);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_NEAR(glm::distance(Pos(), glm::vec3(0, 2, 8)), 0.0f, 1e-4f);
    EXPECT_NEAR(cam->fieldOfView, 30.0f, 1e-4f);
    EXPECT_NEAR(glm::degrees(glm::angle(camEntity->GetTransform().Rotation())), 90.0f, 1e-2f);

    // Lowered below the other view: that one takes over, with its own blend time.
    low->blendIn = 0.2f;
    high->priority = 1;
    // Priorities are compared again on each step, so lowering the active view is enough to hand
    // over. The 0.25 seconds below cover low's 0.2 but not the default of one second, which shows
    // that the view's own time is used.
    world.Step(kStep);
    EXPECT_EQ(brain->ActiveView(), low);
    StepFor(0.25f);
    EXPECT_NEAR(glm::distance(Pos(), glm::vec3(20, 0, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(cam->fieldOfView, 50.0f, 1e-4f);

    // Both gone: back to where the camera stood, over the time of the view left.
    low->SetEnabled(false);
    // Two ways for a view to go, disabled or destroyed with its entity, and the brain must drop
    // both. The high pointer is invalid from here on.
    world.Destroy(high->GetEntity());
    world.Step(kStep);
    EXPECT_EQ(brain->ActiveView(), nullptr);
    EXPECT_TRUE(brain->IsBlending());
    StepFor(0.25f);
    EXPECT_FALSE(brain->IsBlending());
    // The views have overwritten the transform since, so this pose can only come from what the
    // brain kept of the camera's own position, rotation and field of view.
    EXPECT_NEAR(glm::distance(Pos(), glm::vec3(0, 5, -10)), 0.0f, 1e-4f);
    EXPECT_NEAR(cam->fieldOfView, 60.0f, 1e-4f);
    EXPECT_NEAR(glm::angle(camEntity->GetTransform().Rotation()), 0.0f, 1e-3f);
}

TEST_F(CameraViewsTest, EqualPrioritiesKeepTheEarlierViewAndZeroBlendCuts) {
    brain->defaultBlend = 0.0f;
    CameraView* first = MakeView("First", 10, {1, 0, 0}, 40);
    MakeView("Second", 10, {2, 0, 0}, 40);
    world.Step(kStep);
    // On a tie the view created first wins. With a blend time of zero its pose is in place within
    // the very step that chose it, hence the exact comparison below.
    EXPECT_EQ(brain->ActiveView(), first);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(Pos(), glm::vec3(1, 0, 0));
}

TEST_F(CameraViewsTest, TheCameraOwnControllerKeepsMovingItUnderAndAfterAView) {
    // The rig runs before the brain: a fresh entity order puts it first.
    engine::World::Current()->Destroy(brain);
    auto* rig = camEntity->AddComponent<DriftingRig>();
    brain = camEntity->AddComponent<CameraBrain>();
    brain->defaultBlend = 0.5f;
    world.Step(kStep);
    EXPECT_EQ(Pos().x, rig->x);

    CameraView* view = MakeView("View", 10, {0, 10, 0}, 45);
    StepFor(0.6f);
    EXPECT_NEAR(glm::distance(Pos(), glm::vec3(0, 10, 0)), 0.0f, 1e-4f);

    view->GetEntity()->SetActive(false);
    StepFor(0.6f);
    // Blended back onto the moving rig, which went on meanwhile.
    EXPECT_FALSE(brain->IsBlending());
    // The way back must aim at where the rig is now: after 1 + 12 + 12 steps its x is 25, while a
    // pose remembered from the takeover would lie more than 20 units behind. Exact equality also
    // shows that nothing of the blend remains once it ends.
    EXPECT_EQ(Pos().x, rig->x);
    EXPECT_EQ(Pos().y, 0.0f);
    EXPECT_NEAR(cam->fieldOfView, 60.0f, 1e-4f);
}

}  // namespace
