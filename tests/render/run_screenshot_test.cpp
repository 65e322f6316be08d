// A picture of the Run scene without any display: the game executable taps the
// start button and writes the last frame. Checks that the course shows its
// grass and red running track and that the HUD's points panel and level bar
// sit at the top. A copy goes to the build folder (run_course.png) for a look by eye.

#include "render/game_shot.h"

namespace {

using game_shot::Picture;

bool Grass(glm::ivec3 p) { return p.g > 140 && p.g > p.r + 30 && p.g > p.b + 50; }
bool Track(glm::ivec3 p) { return p.r > 160 && p.r > p.g + 50 && p.r > p.b + 50; }

class RunScreenshotTest : public game_shot::GameShotTest {
  protected:
    RunScreenshotTest() : GameShotTest("run-shot-") {}
};

TEST_F(RunScreenshotTest, CourseWithTheHud) {
    Picture course = ShootScene("Run", "course", R"({"frame": 30, "tap": "StartButton"})", 90, "run_");
    ASSERT_EQ(course.width, 1280);
    ASSERT_EQ(course.height, 720);
    EXPECT_GT(course.Share(Grass), 0.1) << "the grass around the course";
    EXPECT_GT(course.Share(Track), 0.02) << "the running track ahead";
    // The points panel: dark blue at the top centre, beside its caption.
    glm::ivec3 panel = course.At(500, 690);
    EXPECT_LT(panel.r, 100) << panel.r << "," << panel.g << "," << panel.b;
    EXPECT_GT(panel.b, panel.r + 20);
    // The level bar below it: dark too, and the sky around it is light.
    glm::ivec3 bar = course.At(440, 720 - 140);
    EXPECT_LT(bar.r + bar.g + bar.b, 330) << bar.r << "," << bar.g << "," << bar.b;
    glm::ivec3 sky = course.At(300, 690);
    EXPECT_GT(sky.b, 180) << "sky " << sky.r << "," << sky.g << "," << sky.b;
    EXPECT_GT(sky.r + sky.g + sky.b, panel.r + panel.g + panel.b + 200);
}

}  // namespace
