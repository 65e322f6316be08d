// Pictures of the Market scene without any display: the game executable plays a
// scripted input file and writes the last frame. The player starts in the
// entrance aisle with the cross on the chips of the middle table, picks one,
// turns right to the chips shelf and sees the label, the see-through preview in
// the shelf's first slot and the stack on the hand. Copies go to the build
// folder (market_aisle.png, market_preview.png) for a look by eye.

#include "render/game_shot.h"

namespace {

using game_shot::Picture;

bool White(glm::ivec3 p) { return p.r > 220 && p.g > 220 && p.b > 220; }
bool Green(glm::ivec3 p) { return p.g > 150 && p.g > p.r + 50 && p.g > p.b + 40; }
bool ChipsYellow(glm::ivec3 p) { return p.r > 190 && p.g > 130 && p.b < 90 && p.r > p.b + 120; }

// Share of the pixels of a box (x0..x1, y0..y1 counted from the bottom) that pass.
double Share(const Picture& pic, int x0, int x1, int y0, int y1, bool (*test)(glm::ivec3)) {
    int hits = 0, all = 0;
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2, ++all)
            if (test(pic.At(x, y))) ++hits;
    return all ? static_cast<double>(hits) / all : 0.0;
}

class MarketScreenshotTest : public game_shot::GameShotTest {
  protected:
    MarketScreenshotTest() : GameShotTest("market-shot-") {}
    Picture Shoot(const std::string& name, const std::string& steps, int frames) {
        return ShootScene("Market", name, steps, frames, "market_");
    }
};

TEST_F(MarketScreenshotTest, AisleCrossStackAndPreview) {
    Picture aisle = Shoot("aisle", "", 60);
    ASSERT_EQ(aisle.width, 1280);
    ASSERT_EQ(aisle.height, 720);
    EXPECT_TRUE(White(aisle.At(640, 360))) << "the cross in the middle";
    EXPECT_GT(Share(aisle, 560, 720, 200, 420, ChipsYellow), 0.01) << "the chips on the table under the cross";

    Picture shot = Shoot("preview",
                         R"({"frame": 20, "tap": "PickUpButton"},
                            {"frame": 25, "axis": "Mouse X", "value": 18},
                            {"frame": 55, "axis": "Mouse X", "value": 0})",
                         110);
    ASSERT_EQ(shot.width, 1280);
    EXPECT_TRUE(White(shot.At(640, 360))) << "the cross";
    EXPECT_GT(Share(shot, 540, 740, 410, 450, Green), 0.05) << "the green label above the cross";
    EXPECT_GT(Share(shot, 380, 640, 250, 390, Green), 0.01) << "the see-through preview left of the cross";
    EXPECT_GT(Share(shot, 700, 1280, 0, 360, ChipsYellow), 0.004) << "the stack on the hand, lower right";
    EXPECT_NE(Log().find("MarketObjManager Load"), std::string::npos) << Log();
}

}  // namespace
