// Runs the game executable to draw the showcase scene without any display and
// checks pixels of the picture it writes.

#include "render/game_shot.h"

#include "engine/entity.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/world.h"

namespace fs = std::filesystem;

namespace {

using game_shot::Picture;

class ScreenshotTest : public game_shot::GameShotTest {};

TEST_F(ScreenshotTest, ShowcaseDrawsTheBoxOverTheBackground) {
    fs::path shot = dir / "out.png";
    ASSERT_EQ(RunGame("--screenshot '" + shot.string() + "' --frames 60 --scene Showcase"), 0) << Log();
    Picture pic;
    ASSERT_TRUE(game_shot::LoadPicture(shot, pic)) << "no PNG written\n" << Log();
    ASSERT_EQ(pic.width, 1280);
    ASSERT_EQ(pic.height, 720);

    // Where the box and the empty sky are, by the scene's own camera.
    engine::Screen::SetSize(1280, 720);
    engine::World world;
    ASSERT_NE(world.LoadSceneNow("Showcase"), nullptr);
    engine::Camera* cam = engine::Camera::Main();
    ASSERT_NE(cam, nullptr);
    engine::Entity* box = world.Find("Box");
    ASSERT_NE(box, nullptr);
    glm::vec3 s = cam->WorldToScreenPoint(box->GetTransform().Position());
    ASSERT_GT(s.z, 0.0f);

    glm::ivec3 boxPixel = pic.At(static_cast<int>(s.x), static_cast<int>(s.y));
    EXPECT_GT(boxPixel.r, 110) << "box pixel " << boxPixel.r << "," << boxPixel.g << "," << boxPixel.b;
    EXPECT_GT(boxPixel.r, 2 * boxPixel.g);
    EXPECT_GT(boxPixel.r, 2 * boxPixel.b);

    // The round primitives are drawn (not culled, whatever their detail) in their own colours.
    struct Shape {
        const char* name;
        int strong, weak;  // channel indices: strong must clearly exceed weak
    };
    for (const Shape& shape : {Shape{"Sphere", 1, 2}, Shape{"Capsule", 2, 0}, Shape{"Cylinder", 2, 1}}) {
        engine::Entity* e = world.Find(shape.name);
        ASSERT_NE(e, nullptr) << shape.name;
        glm::vec3 at = cam->WorldToScreenPoint(e->GetTransform().Position());
        glm::ivec3 p = pic.At(static_cast<int>(at.x), static_cast<int>(at.y));
        EXPECT_GT(p[shape.strong], p[shape.weak] + 40) << shape.name << " pixel " << p.r << "," << p.g << "," << p.b;
    }

    glm::ivec3 bg = glm::ivec3(glm::vec3(cam->backgroundColor) * 255.0f + 0.5f);
    for (glm::ivec2 corner : {glm::ivec2(8, 712), glm::ivec2(1271, 712)}) {
        glm::ivec3 p = pic.At(corner.x, corner.y);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], bg[i], 6) << "sky pixel at " << corner.x << "," << corner.y;
    }

    // The scene's UI panel (top centre, colour 0.12, 0.16, 0.32), drawn over the 3D view.
    glm::ivec3 panel = pic.At(430, 600);
    const glm::ivec3 panelColour(31, 41, 82);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(panel[i], panelColour[i], 4) << "panel pixel " << panel[i];
}

TEST_F(ScreenshotTest, RefusedWhenHeadlessOrWithoutAPath) {
    EXPECT_EQ(RunGame("--headless --screenshot '" + (dir / "x.png").string() + "'"), 2);
    EXPECT_EQ(RunGame("--screenshot"), 2);
    EXPECT_FALSE(fs::exists(dir / "x.png"));
}

}  // namespace
