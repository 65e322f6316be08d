// A picture of the Treasure scene without any display: the game executable
// walks the player into the detector shop and writes the last frame. Checks
// the beach and the shop stall in the view, and the HUD: the money panel's
// coin, the slot row with its locked place and video mark, and the purchase
// button the shop region shows. A copy goes to the build folder
// (treasure_shop.png) for a look by eye.

#include "render/game_shot.h"

namespace {

using game_shot::Picture;

// The lit sand of the beach and the stall's warm red.
bool Sand(glm::ivec3 p) { return p.r > 170 && p.g > 140 && p.b > 70 && p.r > p.b + 50 && p.g > p.b + 25; }
bool Stall(glm::ivec3 p) { return p.r > 150 && p.g > 50 && p.g < p.r - 60 && p.b < p.g + 10; }

class TreasureScreenshotTest : public game_shot::GameShotTest {
  protected:
    TreasureScreenshotTest() : GameShotTest("treasure-shot-") {}
};

TEST_F(TreasureScreenshotTest, ShopRegionWithTheHud) {
    // Forward from the spawn point into the detector shop, then stand.
    Picture shot = ShootScene("Treasure", "shop",
                              R"({"frame": 5, "axis": "Vertical", "value": 1}, {"frame": 120, "axis": "Vertical", "value": 0})",
                              180, "treasure_");
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    EXPECT_GT(shot.Share(Sand), 0.05) << "the beach fills part of the view";
    EXPECT_GT(shot.Share(Stall), 0.01) << "the shop stall is in view";
    // The money panel's coin (top left, yellow).
    glm::ivec3 coin = shot.At(44, 680);
    EXPECT_GT(coin.r, 200) << coin.r << "," << coin.g << "," << coin.b;
    EXPECT_GT(coin.g, 150);
    EXPECT_LT(coin.b, 100);
    // The first slot of the row (bottom centre, dark blue) and the locked third
    // one's red video mark.
    glm::ivec3 slot = shot.At(352, 34);
    EXPECT_LT(slot.r, 80) << slot.r << "," << slot.g << "," << slot.b;
    EXPECT_GT(slot.b, slot.r + 20);
    glm::ivec3 video = shot.At(640, 92);
    EXPECT_GT(video.r, 180) << video.r << "," << video.g << "," << video.b;
    EXPECT_LT(video.g, 100);
    // The purchase button of the shop region (bottom right, green).
    glm::ivec3 buy = shot.At(925, 185);
    EXPECT_GT(buy.g, buy.r + 60) << buy.r << "," << buy.g << "," << buy.b;
    EXPECT_GT(buy.g, buy.b + 60);
}

}  // namespace
