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

// The panel's warm whites (window, entries, detail side).
bool Cream(glm::ivec3 p) { return p.r > 230 && p.g > 215 && p.b > 185 && p.r > p.b + 8; }
bool BuyGreen(glm::ivec3 p) { return p.g > 160 && p.r < 120 && p.b < 120; }
bool RobotPurple(glm::ivec3 p) { return p.r > 110 && p.b > 160 && p.g < 120 && p.b > p.g + 70; }

// Mean height (from the bottom) of the pixels that pass, -1 with none.
double MeanY(const Picture& pic, bool (*test)(glm::ivec3)) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < pic.height; y += 2)
        for (int x = 0; x < pic.width; x += 2)
            if (test(pic.At(x, y))) {
                sum += y;
                ++n;
            }
    return n ? sum / n : -1.0;
}

// The intro takes 4 s: scripted steps start after it.
constexpr int kAfterIntro = 250;

class MarketScreenshotTest : public game_shot::GameShotTest {
  protected:
    MarketScreenshotTest() : GameShotTest("market-shot-") {}
    Picture Shoot(const std::string& name, const std::string& steps, int frames) {
        return ShootScene("Market", name, steps, frames + kAfterIntro, "market_");
    }
    static std::string At(int frame, const std::string& rest) {
        return "{\"frame\": " + std::to_string(frame + kAfterIntro) + ", " + rest + "}";
    }
    // A stored game: 100 score, the first robot bought at its top level, every
    // goods but the second bread (index 13) on its shelf.
    void StoreRobotGame() {
        std::filesystem::create_directories(dir / "data" / "SaveData");
        std::string collected;
        for (int i = 0; i < 24; ++i)
            if (i != 13) collected += (collected.empty() ? "" : ", ") + std::to_string(i);
        std::ofstream(dir / "data" / "SaveData" / "MarketSceneSave.json")
            << R"({"score": 100, "robotStates": [1, 0, 0], "robotLevels": [3, 0, 0], "collectedItemIds": [)"
            << collected << "]}";
    }
};

TEST_F(MarketScreenshotTest, AisleCrossStackAndPreview) {
    Picture aisle = Shoot("aisle", "", 10);
    ASSERT_EQ(aisle.width, 1280);
    ASSERT_EQ(aisle.height, 720);
    EXPECT_TRUE(White(aisle.At(640, 360))) << "the cross in the middle";
    EXPECT_GT(Share(aisle, 560, 720, 200, 420, ChipsYellow), 0.01) << "the chips on the table under the cross";

    Picture shot = Shoot("preview",
                         At(20, R"("tap": "PickUpButton")") + "," + At(25, R"("axis": "Mouse X", "value": 18)") + "," +
                             At(55, R"("axis": "Mouse X", "value": 0)"),
                         110);
    ASSERT_EQ(shot.width, 1280);
    EXPECT_TRUE(White(shot.At(640, 360))) << "the cross";
    EXPECT_GT(Share(shot, 540, 740, 410, 450, Green), 0.05) << "the green label above the cross";
    EXPECT_GT(Share(shot, 380, 640, 250, 390, Green), 0.01) << "the see-through preview left of the cross";
    EXPECT_GT(Share(shot, 700, 1280, 0, 360, ChipsYellow), 0.004) << "the stack on the hand, lower right";
    EXPECT_NE(Log().find("MarketObjManager Load"), std::string::npos) << Log();
}

TEST_F(MarketScreenshotTest, TheUpgradePanelOnItsFirstEntry) {
    StoreRobotGame();
    // Opened once the greeting (2 s after the intro) is gone.
    Picture panel = Shoot("upgrade", At(140, R"("tap": "UpgradeOpenButton")"), 175);
    ASSERT_EQ(panel.width, 1280);
    ASSERT_EQ(panel.height, 720);
    // The window (980 x 580 of 1280 x 720, a little below the middle): the
    // entries on the left, the detail side on the right.
    EXPECT_GT(Share(panel, 180, 500, 80, 580, Cream), 0.4) << "the entries' column";
    EXPECT_GT(Share(panel, 580, 1100, 220, 420, Cream), 0.4) << "the detail side";
    EXPECT_GT(Share(panel, 610, 820, 115, 185, BuyGreen), 0.5) << "the unlock button, affordable with 100";
    EXPECT_GT(Share(panel, 590, 710, 445, 565, [](glm::ivec3 p) { return p.r > 220 && p.g > 180 && p.b < 170; }), 0.2)
        << "the search-same icon";
    glm::ivec3 corner = panel.At(20, 20);
    EXPECT_LT(corner.r + corner.g + corner.b, 400) << "the dimmed shop around the window";
    // The pause button's canvas lies above the HUD's (80 at its brightest when drawn over the dimming).
    game_shot::ExpectHudDimmed(panel, {{"pause", 1175, 620, 58}});
    EXPECT_EQ(Log().find("no shown UI element"), std::string::npos) << Log();
}

TEST_F(MarketScreenshotTest, ARobotCarriesTheLastBreadAway) {
    StoreRobotGame();
    Picture waiting = Shoot("robot_waiting", "", 10);
    ASSERT_EQ(waiting.width, 1280);
    const double near = MeanY(waiting, RobotPurple);
    ASSERT_GE(near, 0.0) << "the bought robot stands in front of the player";
    EXPECT_GT(waiting.Share(RobotPurple), 0.01);

    Picture working = Shoot("robot_working", At(5, R"("tap": "RobotBootButton")"), 130);
    ASSERT_EQ(working.width, 1280);
    const double far = MeanY(working, RobotPurple);
    ASSERT_GE(far, 0.0) << "the robot is still in view on its way to the back wall";
    EXPECT_GT(far, near + 40) << "it drove away from the player (higher in the picture)";
    EXPECT_LT(working.Share(RobotPurple), waiting.Share(RobotPurple)) << "and looks smaller";
    EXPECT_EQ(Log().find("no shown UI element"), std::string::npos) << Log();
}

}  // namespace
