#include "engine/render/frustum.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <random>

#include "engine/entity.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/world.h"

namespace {

// A point the camera draws: inside the clip volume.
bool InView(const glm::mat4& viewProj, const glm::vec3& p) {
    glm::vec4 c = viewProj * glm::vec4(p, 1.0f);
    return c.w > 0.0f && std::abs(c.x) <= c.w && std::abs(c.y) <= c.w && std::abs(c.z) <= c.w;
}

class FrustumTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Screen::SetSize(1280, 720);
        world.CreateEmptyScene("T");
        auto* e = world.CreateEntity("Cam");
        e->GetTransform().SetPosition({0, 14, -26});
        e->GetTransform().SetEulerAngles({28, 10, 0});
        cam = e->AddComponent<engine::Camera>();
        cam->nearClipPlane = 0.3f;
        cam->farClipPlane = 80.0f;
    }
    engine::World world;
    engine::Camera* cam = nullptr;
};

// Culling must never drop a thing any part of which shows: for many spheres,
// whenever a point of one lands in view the sphere passes.
TEST_F(FrustumTest, NeverDropsASphereThatShows) {
    const glm::mat4 vp = cam->ViewProjection();
    const engine::Frustum f = engine::Frustum::FromViewProjection(vp);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-120.0f, 120.0f), rad(0.05f, 8.0f), unit(-1.0f, 1.0f);
    int shown = 0, culled = 0;
    for (int i = 0; i < 4000; ++i) {
        glm::vec3 c(pos(rng), pos(rng) * 0.5f, pos(rng));
        float r = rad(rng);
        bool any = InView(vp, c);
        for (int k = 0; k < 200 && !any; ++k) {
            glm::vec3 d(unit(rng), unit(rng), unit(rng));
            if (glm::length(d) < 1e-3f) continue;
            any = InView(vp, c + glm::normalize(d) * r * std::abs(unit(rng)));
        }
        if (any) {
            ++shown;
            EXPECT_TRUE(f.Intersects(c, r)) << "sphere at " << c.x << "," << c.y << "," << c.z << " r " << r;
        } else if (!f.Intersects(c, r)) {
            ++culled;
        }
    }
    // Both kinds came up, and most unseen spheres were skipped.
    EXPECT_GT(shown, 100);
    EXPECT_GT(culled, 2000);
}

TEST_F(FrustumTest, DropsWhatIsBehindBeyondOrBeside) {
    const engine::Frustum f = engine::Frustum::FromViewProjection(cam->ViewProjection());
    const engine::Transform& t = cam->GetTransform();
    const glm::vec3 eye = t.Position(), ahead = t.Forward(), right = t.Right();
    struct Case {
        glm::vec3 center;
        float radius;
        bool drawn;
    };
    for (const Case& c : {
             Case{eye + ahead * 10.0f, 0.5f, true},
             Case{eye - ahead * 2.0f, 0.5f, false},   // behind the camera
             Case{eye - ahead * 2.0f, 3.0f, true},    // around the camera: reaches past the near plane
             Case{eye + ahead * 90.0f, 5.0f, false},  // beyond the far plane
             Case{eye + ahead * 82.0f, 5.0f, true},   // straddles it
             Case{eye + ahead * 10.0f + right * 40.0f, 1.0f, false},
             Case{eye + ahead * 10.0f + right * 10.5f, 1.0f, true},  // half out at the right edge
         }) {
        EXPECT_EQ(f.Intersects(c.center, c.radius), c.drawn)
            << c.center.x << "," << c.center.y << "," << c.center.z << " r " << c.radius;
    }
}

}  // namespace
