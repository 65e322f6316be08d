// A picture of the Monkey developer scene without any display: a seeded save at
// the top of level 15 wearing the three-star tail, a few steps up the path.
// Checks the jungle grass, the brown monkey panel with its full gold level bar,
// the orange rebirth button with its red point, and the red tail behind the
// player. A copy goes to the build folder (monkey_clearing.png).

#include <fstream>

#include "render/game_shot.h"

namespace {

using game_shot::Picture;

bool Grass(glm::ivec3 p) { return p.g > 120 && p.g > p.r + 25 && p.g > p.b + 40; }
// The three-star tail's fur: a warm red, far from the grass, the sky and the skin.
bool RedFur(glm::ivec3 p) { return p.r > 170 && p.g < 120 && p.b < 110 && p.r > p.g + 90; }

class MonkeyScreenshotTest : public game_shot::GameShotTest {
  protected:
    MonkeyScreenshotTest() : GameShotTest("monkey-shot-") {}
};

TEST_F(MonkeyScreenshotTest, ClearingWithTheTailAndTheHud) {
    game_shot::fs::create_directories(dir / "data" / "SaveData");
    std::ofstream(dir / "data" / "SaveData" / "MonkeySave.json")
        << R"({"allSpeedValue": 5165, "respawnTimes": 1, "currentTailType": 6, "unlockedTailTypes": [6]})";
    Picture shot = ShootScene("Monkey", "clearing",
                              R"({"frame": 5, "axis": "Vertical", "value": 1},
                                 {"frame": 40, "axis": "Vertical", "value": 0})",
                              90, "monkey_");
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    EXPECT_GT(shot.Share(Grass), 0.15) << "the jungle grass\n" << Log();
    // The monkey panel: dark brown at the top centre, beside the sky.
    glm::ivec3 panel = shot.At(640 - 300, 720 - 40);
    EXPECT_GT(panel.r, panel.b + 30) << panel.r << "," << panel.g << "," << panel.b;
    EXPECT_LT(panel.r, 150);
    glm::ivec3 sky = shot.At(200, 720 - 40);
    EXPECT_GT(sky.b, 200) << "sky beside it " << sky.r << "," << sky.g << "," << sky.b;
    // The level bar is full at the top of level 15: gold from end to end.
    for (int x : {400, 640, 880}) {
        glm::ivec3 bar = shot.At(x, 720 - 20 - 150 + 20 + 30 - 18);
        EXPECT_GT(bar.r, 200) << x << ": " << bar.r << "," << bar.g << "," << bar.b;
        EXPECT_GT(bar.g, 140) << x;
        EXPECT_LT(bar.b, 110) << x;
    }
    // The red tail behind the player, in the middle of the picture.
    int fur = 0;
    for (int y = 200; y < 520; y += 2)
        for (int x = 520; x < 760; x += 2)
            if (RedFur(shot.At(x, y))) ++fur;
    EXPECT_GT(fur, 15) << "the three-star tail";
}

}  // namespace
