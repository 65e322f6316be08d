// A picture of the Run scene without any display: the game executable taps the
// start button and writes the last frame. Checks that the course shows its
// grass and red running track and that the HUD's points panel and level bar
// sit at the top, and that the pet panel (a stored game with two pets equipped)
// covers the HUD with its window, an equipped slot and the video pet button.
// The tail and portal boards show their entries, and the speed shop its pads.
// Every window dims the whole HUD, whatever canvas its buttons lie on.
// Copies go to the build folder (run_course.png, run_pets.png) for a look by eye.

#include <fstream>

#include "render/game_shot.h"

namespace {

using game_shot::Picture;
namespace fs = std::filesystem;

bool Grass(glm::ivec3 p) { return p.g > 140 && p.g > p.r + 30 && p.g > p.b + 50; }
bool Track(glm::ivec3 p) { return p.r > 160 && p.r > p.g + 50 && p.r > p.b + 50; }

class RunScreenshotTest : public game_shot::GameShotTest {
  protected:
    RunScreenshotTest() : GameShotTest("run-shot-") {}
    // A stored game with two pets, both equipped.
    void StorePets() { StoreSave("RunSceneSave.json", R"({"petList": [1, 12], "equippedPets": [12, 1]})"); }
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

TEST_F(RunScreenshotTest, PetPanelOverTheHud) {
    StorePets();
    Picture pets = ShootScene("Run", "pets", R"({"frame": 20, "tap": "StartButton"}, {"frame": 40, "tap": "PetButton"})",
                              100, "run_");
    ASSERT_EQ(pets.width, 1280);
    ASSERT_EQ(pets.height, 720);
    // The window (dark navy) fills the middle, the first slot shows an equipped
    // pet, the video pet button sits bottom left; the mask darkens the course around it.
    game_shot::ExpectPetPanel(pets);
    EXPECT_LT(pets.Share(Grass), 0.02) << "the course is behind the mask";
    game_shot::ExpectHudDimmed(pets, game_shot::RightHandHud());  // the pause button's canvas lies above the pets'
}

// The online rewards window, opened from its button: the cream window in the
// middle, and its dimming over the whole HUD, the pets and pause buttons of the
// canvases above the online one included.
TEST_F(RunScreenshotTest, OnlineWindowOverTheHud) {
    Picture online = ShootScene("Run", "online",
                                R"({"frame": 30, "tap": "StartButton"}, {"frame": 40, "tap": "OnlineButton"})", 90, "run_");
    ASSERT_EQ(online.width, 1280);
    const glm::ivec3 window = online.At(640, 60);  // under the last row of rewards
    EXPECT_GT(window.r, 220) << "the window " << window.r << "," << window.g << "," << window.b;
    EXPECT_GT(window.g, 200);
    game_shot::ExpectHudDimmed(online, game_shot::RightHandHud());
    // The rebirth and tail buttons on the left (230 and 242 at their brightest).
    game_shot::ExpectHudDimmed(online, {{"rebirth", 40, 720 - 250, 150}, {"tail", 40, 720 - 330, 150}});
}

// The tail board opened from the HUD: the cream window with six entries, each
// with its colour swatch and an orange purchase button (a fresh save owns no
// tail).
TEST_F(RunScreenshotTest, TailBoard) {
    Picture board = ShootScene("Run", "tails", R"({"frame": 30, "tap": "StartButton"}, {"frame": 40, "tap": "TailOpen"})",
                               90, "run_");
    ASSERT_EQ(board.width, 1280);
    // The canvas is matched to a height of 1080: 2/3 of a pixel per unit.
    auto at = [&](float x, float y) { return board.At(640 + static_cast<int>(x * 2 / 3), 360 + static_cast<int>(y * 2 / 3)); };
    const glm::ivec3 window = at(0, 320);
    EXPECT_GT(window.r, 220) << "the window";
    EXPECT_GT(window.g, 210);
    struct Swatch {
        int entry;
        glm::ivec3 colour;
    };
    const Swatch swatches[] = {{0, {242, 242, 242}}, {1, {77, 153, 255}}, {2, {255, 230, 77}},
                               {3, {255, 184, 26}},  {4, {217, 102, 255}}, {5, {255, 89, 115}}};
    for (const Swatch& s : swatches) {
        const float x = (s.entry % 3 - 1) * 340.0f, y = 70.0f - (s.entry / 3) * 270.0f;
        const glm::ivec3 p = at(x, y + 70);
        SCOPED_TRACE(s.entry);
        EXPECT_NEAR(p.r, s.colour.r, 30) << p.r << "," << p.g << "," << p.b;
        EXPECT_NEAR(p.g, s.colour.g, 30);
        EXPECT_NEAR(p.b, s.colour.b, 30);
        const glm::ivec3 buy = at(x - 90, y - 86);  // beside the price text
        EXPECT_GT(buy.r, 200) << "orange purchase button " << buy.r << "," << buy.g << "," << buy.b;
        EXPECT_LT(buy.b, 110);
    }
    // The board lies on the HUD's own canvas, below the online, pets and pause ones.
    game_shot::ExpectHudDimmed(board, game_shot::RightHandHud());
}

// The portal board opened from the HUD: the cream window with one entry per
// lane, each with its purple swatch and white card; on a fresh save only the
// first entry can be bought (orange), the locked ones are greyed out.
TEST_F(RunScreenshotTest, PortalBoard) {
    Picture board = ShootScene("Run", "portals",
                               R"({"frame": 30, "tap": "StartButton"}, {"frame": 40, "tap": "PortalOpen"})", 90, "run_");
    ASSERT_EQ(board.width, 1280);
    auto at = [&](float x, float y) { return board.At(640 + static_cast<int>(x * 2 / 3), 360 + static_cast<int>(y * 2 / 3)); };
    const glm::ivec3 window = at(-400, 300);  // left of the title
    EXPECT_GT(window.r, 220) << "the window " << window.r << "," << window.g << "," << window.b;
    EXPECT_GT(window.g, 210);
    for (int entry = 0; entry < 10; ++entry) {
        SCOPED_TRACE(entry);
        const float x = -420.0f + 210.0f * (entry % 5), y = 120.0f - 250.0f * (entry / 5);
        const glm::ivec3 swatch = at(x, y);
        EXPECT_NEAR(swatch.r, 140, 30) << swatch.r << "," << swatch.g << "," << swatch.b;
        EXPECT_NEAR(swatch.g, 115, 30);
        EXPECT_GT(swatch.b, 200);
        const glm::ivec3 card = at(x - 80, y + 20);  // the entry's white card
        EXPECT_GT(card.r + card.g + card.b, 700) << card.r << "," << card.g << "," << card.b;
        const glm::ivec3 buy = at(x - 70, y - 68);  // beside the price text
        if (entry == 0) {
            EXPECT_GT(buy.r, 200) << "orange purchase button " << buy.r << "," << buy.g << "," << buy.b;
            EXPECT_LT(buy.b, 110);
        } else {
            EXPECT_GT(buy.r, 180) << "greyed-out purchase button " << buy.r << "," << buy.g << "," << buy.b;
            EXPECT_GT(buy.b, 120) << "not orange";
        }
    }
}

// Up the track and left to the speed shop: the row of stage pads with the free
// stage in use (yellow), the next ones grey-blue, and their floating labels
// (gain in light yellow, price in white) above them.
TEST_F(RunScreenshotTest, ShopPadsWithTheirLabels) {
    Picture shop = ShootScene("Run", "shop",
                              R"({"frame": 30, "tap": "StartButton"}, {"frame": 32, "axis": "Vertical", "value": 1},
                                 {"frame": 230, "axis": "Horizontal", "value": -1}, {"frame": 230, "axis": "Vertical", "value": 0},
                                 {"frame": 330, "axis": "Horizontal", "value": 0})",
                              370, "run_");
    ASSERT_EQ(shop.width, 1280);
    auto count = [&](int x0, int x1, int y0, int y1, auto test) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (test(shop.At(x, y))) ++n;
        return n;
    };
    auto yellow = [](glm::ivec3 p) { return p.r > 200 && p.g > 180 && p.b < 90; };
    auto padGrey = [](glm::ivec3 p) { return p.b > 120 && p.r > 90 && p.r < 190 && p.b > p.r + 10; };
    auto gainText = [](glm::ivec3 p) { return p.r > 200 && p.g > 200 && p.b > 110 && p.b < 200; };
    // Rows counted from the bottom: the pads lie at about 415..430, the labels at 530..585.
    EXPECT_GT(count(60, 230, 410, 435, yellow), 100) << "the stage in use";
    EXPECT_GT(count(200, 620, 410, 435, padGrey), 300) << "the stages above";
    EXPECT_GT(count(60, 900, 555, 585, gainText), 150) << "the gain labels";
}

}  // namespace
