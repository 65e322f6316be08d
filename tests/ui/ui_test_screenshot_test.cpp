// Runs the game executable on the UI test scene with no display and checks
// that the grid, its detail display and the stacked pop-ups under their mask
// are on screen, by the colours at a few widget positions.

#include "render/game_shot.h"

namespace fs = std::filesystem;

namespace {

using game_shot::Picture;

::testing::AssertionResult Near(glm::ivec3 got, glm::ivec3 want, int tolerance = 12) {
    glm::ivec3 d = glm::abs(got - want);
    if (d.x <= tolerance && d.y <= tolerance && d.z <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << "), want ("
                                         << want.x << ", " << want.y << ", " << want.z << ")";
}

glm::ivec3 Rgb(float r, float g, float b) {
    return {static_cast<int>(r * 255 + 0.5f), static_cast<int>(g * 255 + 0.5f),
            static_cast<int>(b * 255 + 0.5f)};
}

class UiTestScreenshot : public game_shot::GameShotTest {
  protected:
    UiTestScreenshot() : GameShotTest("game-uitest-", (fs::path(gametest::BinaryDir()) / "app" / "game").string()) {}
};

TEST_F(UiTestScreenshot, GridDisplayAndStackedPopupsAreOnScreen) {
    const fs::path game = fs::path(gametest::BinaryDir()) / "app" / "game";
    if (!fs::exists(game)) GTEST_SKIP() << "the game executable is not built: " << game;
    const fs::path shot = dir / "out.png";
    ASSERT_EQ(RunGame("--screenshot '" + shot.string() + "' --frames 60 --scene UiTest"), 0) << Log();
    Picture pic;
    ASSERT_TRUE(game_shot::LoadPicture(shot, pic)) << "no PNG written\n" << Log();
    ASSERT_EQ(pic.width, 1280);
    ASSERT_EQ(pic.height, 720);

    // The grid's four slots in their item colours (upper part, above the labels).
    EXPECT_TRUE(Near(pic.At(742, 650), Rgb(0.9f, 0.2f, 0.2f))) << "slot 1";
    EXPECT_TRUE(Near(pic.At(877, 650), Rgb(0.2f, 0.8f, 0.3f))) << "slot 2";
    EXPECT_TRUE(Near(pic.At(1012, 650), Rgb(0.2f, 0.35f, 0.9f))) << "slot 3";
    EXPECT_TRUE(Near(pic.At(1147, 650), Rgb(0.95f, 0.8f, 0.2f))) << "slot 4";
    // The detail display is open on the first item: its swatch is red on the light panel.
    EXPECT_TRUE(Near(pic.At(745, 485), Rgb(0.9f, 0.2f, 0.2f))) << "display swatch";
    EXPECT_TRUE(Near(pic.At(1230, 430), Rgb(0.85f, 0.85f, 0.85f))) << "display panel";
    // Window B, opened last, lies over window A and the mask; A, behind the
    // mask, shows dimmed where B doesn't cover it.
    EXPECT_TRUE(Near(pic.At(1100, 200), Rgb(0.2f, 0.85f, 0.3f))) << "window B";
    EXPECT_TRUE(Near(pic.At(950, 200), Rgb(0.2f, 0.85f, 0.3f))) << "B over A";
    EXPECT_TRUE(Near(pic.At(740, 280), Rgb(0.2f * 0.4f, 0.4f * 0.4f, 0.95f * 0.4f)))
        << "window A under the mask";
    // The shared mask dims the background around the windows (60 % black).
    EXPECT_TRUE(Near(pic.At(1260, 320), Rgb(0.3f * 0.4f, 0.3f * 0.4f, 0.35f * 0.4f))) << "mask";
    // The bound text shows its value: some bright glyph pixels in its line.
    int bright = 0;
    for (int x = 665; x < 900; ++x)
        for (int y = 355; y < 385; ++y)
            if (pic.At(x, y).x > 200 && pic.At(x, y).y > 200) ++bright;
    EXPECT_GT(bright, 20) << "bound text";
}

}  // namespace
