// A picture of the Monkey developer scene without any display: a seeded save at
// the top of level 15 wearing the three-star tail, the player at the start.
// Checks the jungle grass, the brown monkey panel with its full gold level bar,
// the orange rebirth button with its red point, and the red tail on the
// player's back. Then the rebirth window dimming the HUD. Copies go to the
// build folder (monkey_clearing.png, monkey_rebirth.png).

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
    StoreSave("MonkeySave.json",
              R"({"allSpeedValue": 5165, "respawnTimes": 1, "currentTailType": 6, "unlockedTailTypes": [6]})");
    Picture shot = ShootScene("Monkey", "clearing",
                              R"({"frame": 5, "axis": "Vertical", "value": 0})", 60, "monkey_");
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    EXPECT_GT(shot.Share(Grass), 0.15) << "the jungle grass\n" << Log();
    // The monkey panel: dark brown at the top centre, beside the sky.
    glm::ivec3 panel = shot.At(440, 720 - 25);
    EXPECT_GT(panel.r, panel.b + 30) << panel.r << "," << panel.g << "," << panel.b;
    EXPECT_LT(panel.r, 150);
    glm::ivec3 sky = shot.At(300, 720 - 40);
    EXPECT_GT(sky.b, 200) << "sky beside it " << sky.r << "," << sky.g << "," << sky.b;
    // The level bar inside it is full at the top of level 15: gold beside and between its texts.
    for (int x : {560, 720, 820}) {
        glm::ivec3 bar = shot.At(x, 720 - 80);
        EXPECT_GT(bar.r, 200) << x << ": " << bar.r << "," << bar.g << "," << bar.b;
        EXPECT_GT(bar.g, 140) << x;
        EXPECT_LT(bar.b, 110) << x;
    }
    // The orange rebirth button on the left, its red point on: a rebirth is possible.
    glm::ivec3 rebirth = shot.At(40, 720 - 266);
    EXPECT_GT(rebirth.r, 180) << rebirth.r << "," << rebirth.g << "," << rebirth.b;
    EXPECT_GT(rebirth.g, 100);
    EXPECT_LT(rebirth.b, 100);
    glm::ivec3 red = shot.At(147, 720 - 241);
    EXPECT_GT(red.r, 200) << red.r << "," << red.g << "," << red.b;
    EXPECT_LT(red.g, 90);
    // The red tail on the player's back, in the middle of the picture.
    int fur = 0;
    for (int y = 280; y < 440; y += 2)
        for (int x = 600; x < 680; x += 2)
            if (RedFur(shot.At(x, y))) ++fur;
    EXPECT_GT(fur, 30) << "the three-star tail";
}

}  // namespace

// The rebirth window opened from its button: the cream window in the middle,
// and its dimming over the rest of the HUD, the pause button of the canvas
// above the HUD's own included.
TEST_F(MonkeyScreenshotTest, RebirthWindowOverTheHud) {
    Picture shot = ShootScene("Monkey", "rebirth", R"({"frame": 30, "tap": "RebirthOpen"})", 80, "monkey_");
    ASSERT_EQ(shot.width, 1280);
    const glm::ivec3 window = shot.At(400, 720 - 430);  // left of the rebirth texts
    EXPECT_GT(window.r, 220) << "the window " << window.r << "," << window.g << "," << window.b;
    EXPECT_GT(window.g, 210);
    // Undimmed: the pause button 94, the rebirth button 217 at their brightest.
    game_shot::ExpectHudDimmed(shot, {{"pause", 1175, 620, 58}, {"rebirth", 40, 720 - 250, 150}});
}
