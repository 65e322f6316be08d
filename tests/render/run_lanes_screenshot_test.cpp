// Pictures of the Run scene's sinking lanes without any display, from seeded
// saves: walking into lane 1 with few points and sinking (the screen takes the
// lane's tint, the struggle button stands where the jump button was), and
// walking fast through lane 1 into lane 2 with its barrels and the sign of
// lane 3 ahead.
// Copies go to the build folder (run_lane_*.png) for a look by eye.

#include <fstream>

#include "render/game_shot.h"

namespace {

using game_shot::Picture;
namespace fs = std::filesystem;

// Lane 1's yellow over the scene.
bool Tinted(glm::ivec3 p) { return p.r > 170 && p.g > 160 && p.b < 150 && p.b < p.g - 40; }
bool Barrel(glm::ivec3 p) { return p.r > 170 && p.g < 60 && p.b < 60; }
bool Grass(glm::ivec3 p) { return p.g > 140 && p.g > p.r + 30 && p.g > p.b + 50; }
bool SignBoard(glm::ivec3 p) { return p.r > 215 && p.g > 195 && p.b > 120 && p.b < 205 && p.r > p.b + 40; }

class RunLanesScreenshotTest : public game_shot::GameShotTest {
  protected:
    RunLanesScreenshotTest() : GameShotTest("run-lane-shot-") {}
    void Seed(int points) {
        StoreSave("RunSceneSave.json", R"({"allSpeedValue": )" + std::to_string(points) + R"(, "respawnTimes": 1})");
    }
};

TEST_F(RunLanesScreenshotTest, SinkingInTheFirstLane) {
    Seed(60);  // wading at 0.66 of the first-half pace
    Picture pic = ShootScene("Run", "sinking", R"({"frame": 30, "tap": "StartButton"},
        {"frame": 40, "axis": "Vertical", "value": 1})", 536, "run_lane_");
    ASSERT_EQ(pic.width, 1280);
    EXPECT_GT(pic.Share(Tinted), 0.4) << "the lane's tint over the scene";
    EXPECT_LT(pic.Share(Grass), 0.05) << "even the grass takes it";
    // The struggle button (bottom right, where the jump button was): red, not orange.
    glm::ivec3 b = pic.At(1166, 113);
    EXPECT_GT(b.r, 190) << b.r << "," << b.g << "," << b.b;
    EXPECT_LT(b.g, 130) << "the struggle button, not the jump button";
}

TEST_F(RunLanesScreenshotTest, BarrelsInTheSecondLane) {
    Seed(100000);  // crosses lane 1 without struggling
    Picture pic = ShootScene("Run", "barrels", R"({"frame": 30, "tap": "StartButton"},
        {"frame": 40, "axis": "Vertical", "value": 1})", 593, "run_lane_");
    ASSERT_EQ(pic.width, 1280);
    EXPECT_GT(pic.Share(Barrel), 0.004) << "the barrels ahead";
    EXPECT_GT(pic.Share(Grass), 0.1) << "just in: hardly tinted";
    EXPECT_GT(pic.Share(SignBoard), 0.003) << "the next lane's sign with its level";
}

}  // namespace
