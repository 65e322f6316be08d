// Pictures of the Jump scene without any display: the game executable plays a
// scripted input file and writes the last frame. Checks that the course shows
// its ground and the coloured staircase, that the evolution panel opens over it
// and that the pet panel opens from its button; both windows dim the whole HUD,
// whatever canvas its buttons lie on. Copies of the pictures go to the
// build folder (jump_course.png, jump_evolution.png, jump_pets.png) for a look by eye.

#include "render/game_shot.h"

namespace {

using game_shot::Picture;

bool Grass(glm::ivec3 p) { return p.g > 150 && p.g > p.r + 30 && p.g > p.b + 60; }
// The lowest stages' salmon and orange.
bool Salmon(glm::ivec3 p) { return p.r > 180 && p.g > 90 && p.g < p.r - 40 && p.b < p.g; }

class JumpScreenshotTest : public game_shot::GameShotTest {
  protected:
    JumpScreenshotTest() : GameShotTest("jump-shot-") {}
    // Draws `frames` frames of the Jump scene with the given input steps.
    Picture Shoot(const std::string& name, const std::string& steps, int frames) {
        return ShootScene("Jump", name, steps, frames, "jump_");
    }
};

TEST_F(JumpScreenshotTest, CourseEvolutionPanelAndPetPanel) {
    Picture course = Shoot("course", "", 90);
    ASSERT_EQ(course.width, 1280);
    ASSERT_EQ(course.height, 720);
    EXPECT_GT(course.Share(Grass), 0.15) << "the ground fills the lower view";
    EXPECT_GT(course.Share(Salmon), 0.005) << "the staircase rises behind the first stage";

    Picture evolution = Shoot("evolution", R"({"frame": 30, "tap": "EvolveOpen"})", 90);
    ASSERT_EQ(evolution.width, 1280);
    glm::ivec3 window = evolution.At(420, 250);  // the panel's cream window, left of its button
    EXPECT_GT(window.r, 220) << window.r << "," << window.g << "," << window.b;
    EXPECT_GT(window.g, 210);
    EXPECT_GT(window.b, 190);
    glm::ivec3 button = evolution.At(560, 234);  // the green evolve button, beside its caption
    EXPECT_GT(button.g, button.r + 60) << button.r << "," << button.g << "," << button.b;
    // The panel lies on the course canvas; its dimming covers the buttons of the
    // pets, online and pause canvases too (undimmed 191 or more, the pause button 80).
    game_shot::ExpectHudDimmed(evolution, {{"pets", 100, 480, 150},
                                           {"capsule", 100, 390, 150},
                                           {"online", 1190, 310, 150},
                                           {"money potion", 1190, 230, 150},
                                           {"pause", 1175, 620, 58}});

    Picture pets = Shoot("pets", R"({"frame": 30, "tap": "PetButton"})", 90);
    ASSERT_EQ(pets.width, 1280);
    glm::ivec3 panel = pets.At(640, 200);  // the pet panel's dark window
    EXPECT_LT(panel.r, 80) << panel.r << "," << panel.g << "," << panel.b;
    EXPECT_LT(panel.g, 90);
    glm::ivec3 behind = course.At(640, 200);
    EXPECT_GT(behind.r + behind.g + behind.b, panel.r + panel.g + panel.b + 150) << "darker than the course behind it";
    game_shot::ExpectHudDimmed(pets, {{"pause", 1175, 620, 58}});  // its canvas lies above the pets'
}

}  // namespace
