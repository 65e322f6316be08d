// Pictures of the Hamburger kitchen without any display: the game executable
// draws the scene once from a new game and once from a save with a cooking
// bread maker and a small stack on the plate. Checks the floor and the blue
// bread-maker counters, the countdown's orange digits and the stack's colours
// over the plate. Copies go to the build folder (hamburger_new.png,
// hamburger_cooking.png) for a look by eye.

#include <fstream>

#include "render/game_shot.h"

namespace {

using game_shot::Picture;
namespace fs = std::filesystem;

bool Floor(glm::ivec3 p) { return p.r > 200 && p.g > 150 && p.g < 205 && p.b > 90 && p.b < 155 && p.r > p.b + 70; }
bool Counter(glm::ivec3 p) { return p.b > 150 && p.b > p.r + 25 && p.g > p.r; }
// The countdown's orange (1, 0.45, 0.15).
bool Countdown(glm::ivec3 p) { return p.r > 220 && p.g > 80 && p.g < 150 && p.b < 80; }

// Share of the pixels in [x0, x1) x [y0, y1) (y from the bottom) that pass the test.
double RegionShare(const Picture& pic, int x0, int x1, int y0, int y1, bool (*test)(glm::ivec3)) {
    int hits = 0, all = 0;
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2, ++all)
            if (test(pic.At(x, y))) ++hits;
    return all ? static_cast<double>(hits) / all : 0.0;
}

bool Red(glm::ivec3 p) { return p.r > 170 && p.g < 80 && p.b < 80; }

class HamburgerScreenshotTest : public game_shot::GameShotTest {
  protected:
    HamburgerScreenshotTest() : GameShotTest("hamburger-shot-") {}
    Picture Shoot(const std::string& name, int frames) { return ShootScene("Hamburger", name, "", frames, "hamburger_"); }
    // A stored game: both bread makers cooking, three foods on the plate.
    void StoreCookingGame() {
        std::error_code ec;
        fs::remove_all(dir / "data", ec);  // the first run's stored game goes
        fs::create_directories(dir / "data" / "SaveData");
        std::ofstream(dir / "data" / "SaveData" / "Hamburger.json") << R"({
          "needTutorial": false, "money": 2400, "maxFactoryIndex": 3,
          "moneyPerSecondDataList": [{"moneyPerSecond": 2, "hamburgerItemType": 1},
                                     {"moneyPerSecond": 3, "hamburgerItemType": 2},
                                     {"moneyPerSecond": 200, "hamburgerItemType": 10}],
          "breadMakerDataList": [{"index": 0, "itemType": 4, "rarityChange": 0, "remainingCookingTime": 95.0},
                                 {"index": 1, "itemType": 1, "rarityChange": 0, "remainingCookingTime": 45.0}]})";
    }
};

TEST_F(HamburgerScreenshotTest, KitchenWithACookingStationAndItsCountdown) {
    Picture fresh = Shoot("new", 60);
    ASSERT_EQ(fresh.width, 1280);
    ASSERT_EQ(fresh.height, 720);
    EXPECT_GT(fresh.Share(Floor), 0.15) << "the wooden floor fills the lower view";
    EXPECT_GT(fresh.Share(Counter), 0.003) << "the bread makers' counters on the right";

    StoreCookingGame();
    Picture cooking = Shoot("cooking", 60);
    ASSERT_EQ(cooking.width, 1280);
    // Above the bread makers (right of the plate, left of the gift buttons).
    EXPECT_GT(RegionShare(cooking, 640, 1030, 450, 650, Countdown), RegionShare(fresh, 640, 1030, 450, 650, Countdown) + 0.003)
        << "the orange countdown digits over the cooking bread makers";
    // Over the plate: the tomato on top of the stack.
    EXPECT_GT(RegionShare(cooking, 380, 660, 380, 560, Red), RegionShare(fresh, 380, 660, 380, 560, Red) + 0.002)
        << "the tomato on the plate";
}

}  // namespace
