// Pictures of the Strong scene without any display: the gym at the start,
// lane 1 in the middle of a push (a seeded save gives the strength for it),
// and the dumbbell stands with their labels. Checks the gym floor, the
// strength panel and the lift button, then the grey stone ahead of the player
// on its lane and the red banner of a running lane, then the stand colours
// (green in use, yellow buyable, red below), the pale cyan labels above them
// and the cup counter, then the pet panel of a stored game with two pets
// equipped, and the tail board; both windows dim the whole HUD. Copies go to
// the build folder (strong_gym.png, strong_push.png, strong_stands.png,
// strong_pets.png, strong_tails.png).

#include <fstream>

#include "render/game_shot.h"

namespace {

using game_shot::Picture;

bool Floor(glm::ivec3 p) { return p.r > 150 && p.r > p.g + 15 && p.g > p.b + 15; }
// The blue-grey granite of the stones (the track is a warm grey, the sky far bluer).
bool Stone(glm::ivec3 p) { return p.r > 60 && p.b > p.r + 12 && p.b < p.r + 60 && p.g >= p.r; }

class StrongScreenshotTest : public game_shot::GameShotTest {
  protected:
    StrongScreenshotTest() : GameShotTest("strong-shot-") {}
};

TEST_F(StrongScreenshotTest, GymWithTheHud) {
    Picture gym = ShootScene("Strong", "gym", R"({"frame": 5, "axis": "Vertical", "value": 0})", 60, "strong_");
    ASSERT_EQ(gym.width, 1280);
    ASSERT_EQ(gym.height, 720);
    EXPECT_GT(gym.Share(Floor), 0.08) << "the wooden gym floor";
    // The strength panel: dark red at the top centre.
    glm::ivec3 panel = gym.At(500, 720 - 60);
    EXPECT_LT(panel.r, 140) << panel.r << "," << panel.g << "," << panel.b;
    EXPECT_GT(panel.r, panel.b + 20);
    glm::ivec3 sky = gym.At(300, 720 - 40);
    EXPECT_GT(sky.b, 200) << "sky beside it " << sky.r << "," << sky.g << "," << sky.b;
    // The round red lift button beside the jump button.
    glm::ivec3 lift = gym.At(1000, 100);
    EXPECT_GT(lift.r, 170) << lift.r << "," << lift.g << "," << lift.b;
    EXPECT_LT(lift.g, 130);
    glm::ivec3 jump = gym.At(1135, 115);
    EXPECT_GT(jump.r, 200) << "the orange jump button";
    EXPECT_GT(jump.g, 110);
}

TEST_F(StrongScreenshotTest, LaneMidPush) {
    StoreSave("StrongSave.json", R"({"allStrongValue": 700, "respawnTimes": 1})");
    // Walk from the start into lane 1 (x -14), then push for about a second and a half.
    Picture push = ShootScene("Strong", "push",
                              R"({"frame": 5, "axis": "Horizontal", "value": -0.57},
                                 {"frame": 5, "axis": "Vertical", "value": 0.82},
                                 {"frame": 290, "axis": "Horizontal", "value": 0})",
                              400, "strong_");
    ASSERT_EQ(push.width, 1280);
    EXPECT_GT(push.Share(Stone), 0.01) << "the stone ahead on the lane\n" << Log();
    EXPECT_TRUE(Stone(push.At(570, 720 - 340))) << "beside the player, in front of it";
    // The lift button is hidden while the lane runs; the jump button stays.
    glm::ivec3 liftSpot = push.At(1000, 100);
    EXPECT_FALSE(liftSpot.r > 170 && liftSpot.g < 130) << "no lift button";
    // The banner of a running lane: red across the top centre.
    glm::ivec3 banner = push.At(760, 720 - 210);
    EXPECT_GT(banner.r, 150) << banner.r << "," << banner.g << "," << banner.b;
    EXPECT_GT(banner.r, banner.g + 60);
}

// The pet panel over the HUD: the navy window, an equipped slot's green border
// with the slot frame, the orange video pet button; the gym is behind the mask.
TEST_F(StrongScreenshotTest, PetPanelOverTheHud) {
    StoreSave("StrongSave.json", R"({"petList": [1, 12], "equippedPets": [12, 1]})");
    Picture pets = ShootScene("Strong", "pets", R"({"frame": 30, "tap": "PetButton"})", 90, "strong_");
    ASSERT_EQ(pets.width, 1280);
    ASSERT_EQ(pets.height, 720);
    game_shot::ExpectPetPanel(pets, Log());
    // The window covers most of the gym and the mask darkens the rest (a bare gym shows far more floor).
    EXPECT_LT(pets.Share(Floor), 0.05) << "the gym is behind the window and the mask";
    game_shot::ExpectHudDimmed(pets, game_shot::RightHandHud());  // the pause button's canvas lies above the pets'
}

// The tail board opened from the HUD: its window lies on the HUD's own canvas,
// and its dimming covers the buttons of the online, pets and pause canvases
// above it as well.
TEST_F(StrongScreenshotTest, TailBoardOverTheHud) {
    Picture board = ShootScene("Strong", "tails", R"({"frame": 30, "tap": "TailOpen"})", 80, "strong_");
    ASSERT_EQ(board.width, 1280);
    const glm::ivec3 window = board.At(640, 160);  // the cream window under the entries
    EXPECT_GT(window.r, 220) << "the window " << window.r << "," << window.g << "," << window.b;
    EXPECT_GT(window.g, 210);
    game_shot::ExpectHudDimmed(board, game_shot::RightHandHud());
}

// Stand colours as lit: the yellow of a buyable stand, the green of the one in
// use, the red of one below it; the pale cyan of the labels.
bool Yellow(glm::ivec3 p) { return p.r > 150 && p.g > 120 && p.b < 60 && p.r >= p.g; }
bool Green(glm::ivec3 p) { return p.g > 120 && p.r < 60 && p.b < 60; }
bool Red(glm::ivec3 p) { return p.r > 120 && p.g < 40 && p.b < 40; }
bool Label(glm::ivec3 p) { return p.g > 230 && p.b > 230 && p.r < 200 && p.r > 110; }

TEST_F(StrongScreenshotTest, DumbbellStandsWithTheirLabels) {
    // Stage 2 in use: stands 0 and 1 red, 2 green, 3 to 7 yellow.
    StoreSave("StrongSave.json", R"({"currentShopIndex": 2, "cups": 1234})");
    // A few steps toward the stands, then still.
    Picture shot = ShootScene("Strong", "stands",
                              R"({"frame": 5, "axis": "Vertical", "value": 0.8},
                                 {"frame": 70, "axis": "Vertical", "value": 0})",
                              120, "strong_");
    ASSERT_EQ(shot.width, 1280);
    EXPECT_GT(shot.Share(Yellow), 0.004) << "the buyable stands\n" << Log();
    EXPECT_GT(shot.Share(Green), 0.0005) << "the stand in use";
    EXPECT_GT(shot.Share(Red), 0.0005) << "the stands below it";
    EXPECT_GT(shot.Share(Label), 0.0008) << "the floating labels";
    // The labels float above the stands: none below the stand tops.
    int low = 0;
    for (int y = 0; y < 380; y += 2)
        for (int x = 0; x < shot.width; x += 2) low += Label(shot.At(x, y));
    EXPECT_EQ(low, 0) << "label colour below the stands";
    // The cup counter at the top left: dark gold behind the count.
    glm::ivec3 counter = shot.At(180, 720 - 30);
    EXPECT_LT(counter.r, 140) << counter.r << "," << counter.g << "," << counter.b;
    EXPECT_GT(counter.r, counter.g);
    EXPECT_GT(counter.g, counter.b + 20);
}

}  // namespace
