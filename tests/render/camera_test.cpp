/*
 * Checks the camera's conversions between world, screen and viewport points, its rays through
 * screen points, and the choice of the main camera. Each test gets a fresh scene with one untagged
 * camera on a 1280x720 screen, which is where expected values such as 640 and 360 come from. A
 * screen point holds pixels in x and y and the depth along the view in z, and that depth is what
 * lets a point be converted back to the world.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/entity.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/world.h"

using engine::Camera;

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Screen::SetSize(1280, 720);
        world.CreateEmptyScene("T");
        camEntity = world.CreateEntity("Cam");
        cam = camEntity->AddComponent<Camera>();
    }
    // The screen size is static and outlives the fixture's world, so a test that changes it would
    // otherwise pass its size on to the next one.
    void TearDown() override { engine::Screen::SetSize(1280, 720); }
    engine::World world;
    engine::Entity* camEntity = nullptr;
    Camera* cam = nullptr;
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(CameraTest, PointsAheadRightAndAboveLandWhereALeftHandedViewPutsThem) {
    // At the origin looking along +Z with +Y up: screen origin bottom-left.
    ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {640, 360, 10}, 1e-3f);
    glm::vec3 right = cam->WorldToScreenPoint({1, 0, 10});
    glm::vec3 up = cam->WorldToScreenPoint({0, 1, 10});
    EXPECT_GT(right.x, 640.0f);
    EXPECT_NEAR(right.y, 360.0f, 1e-3f);
    EXPECT_GT(up.y, 360.0f);
    // The top edge of the view at distance d is d * tan(fov / 2) up.
    float top = 10.0f * std::tan(glm::radians(30.0f));
    // The fixture leaves the field of view at its default, and the 30 degrees above are half of
    // the 60 expected there: 10 * 0.577 = 5.77 units up lands on the top row, y = 720.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, top, 10}).y, 720.0f, 1e-2f);
    // Behind the camera: negative depth.
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0.0f);
}

TEST_F(CameraTest, ScreenToWorldUndoesWorldToScreen) {
    struct Pose {
        glm::vec3 position;
        glm::vec3 euler;
        float fov;
    };
    const Pose poses[] = {{{0, 0, 0}, {0, 0, 0}, 60}, {{3, 2, -8}, {20, -35, 0}, 45}, {{-1, 5, 4}, {60, 170, 10}, 90}};
    const glm::vec3 points[] = {{0, 0, 5}, {1.5f, -0.5f, 7}, {-3, 2, 12}, {0.2f, 0.1f, 1}};
    for (const Pose& p : poses) {
        camEntity->GetTransform().SetPosition(p.position);
        camEntity->GetTransform().SetEulerAngles(p.euler);
        cam->fieldOfView = p.fov;
        for (glm::vec3 local : points) {
            // Points in front of this camera.
            glm::vec3 world = camEntity->GetTransform().TransformPoint(local);
            glm::vec3 screen = cam->WorldToScreenPoint(world);
            // The point was given in the camera's own space, so its local z is the depth to expect
            // whatever the pose.
            EXPECT_NEAR(screen.z, local.z, 1e-3f);
            ExpectNear(cam->ScreenToWorldPoint(screen), world, 2e-3f);
        }
    }
}

TEST_F(CameraTest, RaysStartOnTheNearPlaneAndPassThroughThePoint) {
    camEntity->GetTransform().SetPosition({2, 1, -3});
    camEntity->GetTransform().SetEulerAngles({10, 25, 0});
    engine::Ray centre = cam->ScreenPointToRay({640, 360});
    ExpectNear(centre.direction, camEntity->GetTransform().Forward(), 1e-4f);
    // 0.3 is the expected default near plane distance. Only through the centre does the ray run
    // along Forward, so only there is its start exactly that far from the camera.
    ExpectNear(centre.origin, camEntity->GetTransform().Position() + camEntity->GetTransform().Forward() * 0.3f, 1e-4f);

    glm::vec3 target = camEntity->GetTransform().TransformPoint({2, -1, 9});
    glm::vec3 s = cam->WorldToScreenPoint(target);
    engine::Ray r = cam->ScreenPointToRay({s.x, s.y});
    // The projection below needs a unit direction: the dot product is then a distance along the
    // ray, and the point at that distance is the ray's closest one to the target. The two coincide
    // only if the ray passes through it.
    EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-5f);
    // The target lies on the ray.
    float along = glm::dot(target - r.origin, r.direction);
    ExpectNear(r.GetPoint(along), target, 2e-3f);
}

TEST_F(CameraTest, ViewportAndScreenSizeShapeTheProjection) {
    engine::Screen::SetSize(800, 800);
    EXPECT_FLOAT_EQ(cam->Aspect(), 1.0f);
    cam->viewport = {0.5f, 0.0f, 0.5f, 1.0f};  // right half
    // The viewport holds x, y, width and height as fractions of the screen: 0.5 * 800 puts the
    // left edge at 400 and makes it 400 wide by 800 high, hence the aspect of 0.5 below.
    EXPECT_EQ(cam->PixelRect(), glm::vec4(400, 0, 400, 800));
    EXPECT_FLOAT_EQ(cam->Aspect(), 0.5f);
    // Screen points stay in pixels of the whole screen, so the middle of the right half is 400 +
    // 400 / 2 = 600. Viewport points are relative to the camera's own rectangle, where the same
    // point is 0.5.
    ExpectNear(cam->WorldToScreenPoint({0, 0, 4}), {600, 400, 4}, 1e-3f);
    ExpectNear(cam->WorldToViewportPoint({0, 0, 4}), {0.5f, 0.5f, 4}, 1e-5f);
    engine::Screen::SetSize(0, -3);  // refused
    EXPECT_EQ(engine::Screen::Width(), 800);
}

TEST_F(CameraTest, MainPrefersTheTaggedCamera) {
    // No camera has the tag yet, so the untagged one is the fallback.
    EXPECT_EQ(Camera::Main(), cam);
    auto* other = world.CreateEntity("Other");
    other->SetTag("MainCamera");
    auto* tagged = other->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), cam);
    // With the tagged camera disabled and this one's entity inactive no candidate is left, so
    // callers of Main must expect null.
    camEntity->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace
