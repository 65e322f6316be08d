// Pictures of the Hamburger kitchen without any display: the game executable
// draws the scene once from a new game and once from a save with a cooking
// bread maker and a small stack on the plate; then a new game's first tutorial
// step (its prompt line and the guide arrows on the floor) and a kitchen with
// every station and decoration bought against one with none. Checks the floor
// and the blue bread-maker counters, the countdown's orange digits, the
// stack's colours over the plate, the prompt's backdrop and text, the arrows,
// and the bought stations' and plants' colours. Copies go to the build folder
// (hamburger_new.png, hamburger_cooking.png, hamburger_tutorial.png,
// hamburger_done.png, hamburger_locked.png, hamburger_unlocked.png) for a look
// by eye.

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
// The tutorial prompt's purple backdrop (0.45, 0.12, 0.5) and its yellow text (1, 0.92, 0.3).
bool Backdrop(glm::ivec3 p) { return p.r > 90 && p.r < 140 && p.g < 55 && p.b > 100 && p.b < 150; }
bool PromptText(glm::ivec3 p) { return p.r > 220 && p.g > 190 && p.b < 120; }
// The unlit guide arrows (1, 0.85, 0.1).
bool ArrowYellow(glm::ivec3 p) { return p.r > 235 && p.g > 190 && p.g < 235 && p.b < 60; }
// The plants' leaves.
bool Leaves(glm::ivec3 p) { return p.g > 120 && p.g > p.r + 50 && p.g > p.b + 50; }

class HamburgerScreenshotTest : public game_shot::GameShotTest {
  protected:
    HamburgerScreenshotTest() : GameShotTest("hamburger-shot-") {}
    Picture Shoot(const std::string& name, int frames) { return ShootScene("Hamburger", name, "", frames, "hamburger_"); }
    void StoreGame(const std::string& json) {
        std::error_code ec;
        fs::remove_all(dir / "data", ec);  // the earlier run's stored game goes
        StoreSave("Hamburger.json", json);
    }
    // A stored game: both bread makers cooking (the second one bought), three foods on the plate.
    void StoreCookingGame() {
        StoreGame(R"({
          "unlockValueSaveDatas": [{"progressName": "BreadMaker", "level": 1}],
          "needTutorial": false, "money": 2400, "maxFactoryIndex": 3,
          "moneyPerSecondDataList": [{"moneyPerSecond": 2, "hamburgerItemType": 1},
                                     {"moneyPerSecond": 3, "hamburgerItemType": 2},
                                     {"moneyPerSecond": 200, "hamburgerItemType": 10}],
          "breadMakerDataList": [{"index": 0, "itemType": 4, "rarityChange": 0, "remainingCookingTime": 95.0},
                                 {"index": 1, "itemType": 1, "rarityChange": 0, "remainingCookingTime": 45.0}]})");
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

TEST_F(HamburgerScreenshotTest, TheFirstTutorialStep) {
    Picture tutorial = Shoot("tutorial", 100);  // a new game, past its first second
    ASSERT_EQ(tutorial.width, 1280);
    StoreGame(R"({"needTutorial": false})");
    Picture done = Shoot("done", 100);
    ASSERT_EQ(done.width, 1280);
    // The prompt line at the top centre.
    EXPECT_GT(RegionShare(tutorial, 430, 890, 625, 690, Backdrop), 0.5) << "the prompt's backdrop";
    EXPECT_GT(RegionShare(tutorial, 430, 890, 625, 690, PromptText), 0.02) << "the prompt's text";
    EXPECT_LT(RegionShare(done, 430, 890, 625, 690, Backdrop), 0.02) << "no prompt once the tutorial is done";
    // The arrows on the floor from the player toward the lever.
    EXPECT_GT(RegionShare(tutorial, 0, 1280, 0, 500, ArrowYellow), RegionShare(done, 0, 1280, 0, 500, ArrowYellow) + 0.002)
        << "the guide arrows";
}

TEST_F(HamburgerScreenshotTest, AKitchenWithEverythingBought) {
    StoreGame(R"({"needTutorial": false})");
    Picture locked = Shoot("locked", 60);
    ASSERT_EQ(locked.width, 1280);
    StoreGame(R"({"needTutorial": false, "unlockValueSaveDatas": [
        {"progressName": "BreadMaker", "level": 2}, {"progressName": "FryingPan", "level": 2},
        {"progressName": "Decoration", "level": 3}]})");
    Picture unlocked = Shoot("unlocked", 60);
    ASSERT_EQ(unlocked.width, 1280);
    EXPECT_GT(unlocked.Share(Counter), locked.Share(Counter) + 0.003) << "the bought bread makers' counters";
    // The plant in the far right corner, over the bread makers.
    EXPECT_GT(RegionShare(unlocked, 860, 950, 490, 560, Leaves), RegionShare(locked, 860, 950, 490, 560, Leaves) + 0.05)
        << "the bought plant";
}

}  // namespace
