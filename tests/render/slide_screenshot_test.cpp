// Pictures of the Slide scene without any display: the game executable plays a
// scripted input file (walk into the start zone; for the slide, also tap the
// end-climb button) and writes the last frame. Checks that the climb shows its
// HUD and the climbing track, and the slide the water slide and the payout
// prompt; the pet panel opened from its HUD button covers the other buttons,
// and the windows dim the whole HUD, whatever canvas its buttons lie on.
// Copies of the pictures go to the build folder (slide_climb.png,
// slide_slide.png, slide_pets.png, slide_tools.png) for a look by eye.

#include "render/game_shot.h"

namespace {

using game_shot::Picture;

// The track's lit orange and the water slide's light blue.
bool Orange(glm::ivec3 p) {
    return p.r > 150 && p.g > 80 && p.g < p.r - 40 && p.b < p.g - 20;
}
bool SlideBlue(glm::ivec3 p) {
    return p.b > 170 && p.g > 110 && p.r < p.g - 30 && p.b > p.r + 80;
}

class SlideScreenshotTest : public game_shot::GameShotTest {
  protected:
    SlideScreenshotTest() : GameShotTest("slide-shot-") {}
    // Draws `frames` frames of the Slide scene with the given input steps.
    Picture Shoot(const std::string& name, const std::string& steps, int frames) {
        return ShootScene("Slide", name, steps, frames, "slide_");
    }
};

// Walk forward from the spawn point into the start zone.
const char* kWalkIn =
    R"({"frame": 5, "axis": "Vertical", "value": 1}, {"frame": 100, "axis": "Vertical", "value": 0})";

TEST_F(SlideScreenshotTest, ClimbAndSlide) {
    // About five seconds up the track.
    Picture climb = Shoot("climb", kWalkIn, 420);
    ASSERT_EQ(climb.width, 1280);
    ASSERT_EQ(climb.height, 720);
    EXPECT_GT(climb.Share(Orange), 0.03) << "the climbing track fills part of the view";
    // The end-climb button (bottom right, blue) and the energy bar's green fill (bottom centre).
    glm::ivec3 button = climb.At(1020, 60);
    EXPECT_GT(button.b, button.r + 80) << button.r << "," << button.g << "," << button.b;
    glm::ivec3 energy = climb.At(380, 63);
    EXPECT_GT(energy.g, energy.r + 60) << energy.r << "," << energy.g << "," << energy.b;
    EXPECT_GT(energy.g, energy.b + 60);

    // The same climb ended after about five seconds, 2.5 s down the water slide.
    Picture slide =
        Shoot("slide", std::string(kWalkIn) + R"(, {"frame": 400, "tap": "EndClimbButton"})", 560);
    ASSERT_EQ(slide.width, 1280);
    EXPECT_GT(slide.Share(SlideBlue), 0.03) << "the water slide fills part of the view";
    // The climbing HUD is gone: no button there any more.
    glm::ivec3 gone = slide.At(1020, 60);
    EXPECT_FALSE(gone.b > gone.r + 80 && gone.b > 200 && gone.g < 150)
        << gone.r << "," << gone.g << "," << gone.b;
    // The payout prompt (top, left of the middle; dark blue) stays up.
    glm::ivec3 prompt = slide.At(360, 640);
    EXPECT_LT(prompt.r, 90) << prompt.r << "," << prompt.g << "," << prompt.b;
    EXPECT_GT(prompt.b, prompt.r);
}

TEST_F(SlideScreenshotTest, PetPanelOverTheHud) {
    Picture pets = Shoot("pets", R"({"frame": 10, "tap": "PetButton"})", 90);
    ASSERT_EQ(pets.width, 1280);
    ASSERT_EQ(pets.height, 720);
    // The panel's red close button (top right, left of the pause button) and its dark window.
    glm::ivec3 close = pets.At(1020, 650);
    EXPECT_GT(close.r, 170) << close.r << "," << close.g << "," << close.b;
    EXPECT_LT(close.g, 120);
    glm::ivec3 window = pets.At(640, 300);
    EXPECT_LT(window.r, 70) << window.r << "," << window.g << "," << window.b;
    EXPECT_LT(window.g, 80);
    EXPECT_GE(window.b, window.r);
    // The online button (left edge, orange) lies under the panel's dimming mask.
    glm::ivec3 online = pets.At(46, 470);
    EXPECT_LT(online.r, 190) << online.r << "," << online.g << "," << online.b;
    // The pause button's canvas lies above the pets' (75 at its brightest when drawn over the mask).
    game_shot::ExpectHudDimmed(pets, {{"pause", 1175, 620, 58}});
}

// The tool shop lies on the HUD's own canvas, the lowest one: its dimming
// covers the buttons of the online, pets and pause canvases as well. Undimmed,
// the coloured ones show 191 or more in their brightest channel, the pause button 81.
TEST_F(SlideScreenshotTest, ToolShopOverTheHud) {
    Picture tools = Shoot("tools", R"({"frame": 10, "tap": "ShopButton"})", 90);
    ASSERT_EQ(tools.width, 1280);
    const glm::ivec3 window = tools.At(640, 100);  // the cream window under the tool cards
    EXPECT_GT(window.r, 230) << "the window " << window.r << "," << window.g << "," << window.b;
    EXPECT_GT(window.g, 220);
    game_shot::ExpectHudDimmed(tools, {{"pets", 893, 690, 150},
                                       {"capsule", 985, 690, 150},
                                       {"pet shop", 1077, 690, 150},
                                       {"online", 46, 470, 150},
                                       {"money potion", 46, 360, 150},
                                       {"pause", 1175, 620, 58}});
}

}  // namespace
