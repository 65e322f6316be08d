// Pictures of the Jump scene without any display: the game executable plays a
// scripted input file and writes the last frame. Checks that the course shows
// its ground and the coloured staircase, that the evolution panel opens over it
// and that the pet panel opens from its button. Copies of the pictures go to the
// build folder (jump_course.png, jump_evolution.png, jump_pets.png) for a look by eye.

#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <glm/glm.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    // y counts from the bottom, as screen points do.
    glm::ivec3 At(int x, int yFromBottom) const {
        int y = height - 1 - yFromBottom;
        const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Share of the pixels (every 4th in each direction) that pass the test.
    double Share(const std::function<bool(glm::ivec3)>& test) const {
        int hits = 0, all = 0;
        for (int y = 0; y < height; y += 4)
            for (int x = 0; x < width; x += 4, ++all)
                if (test(At(x, y))) ++hits;
        return all ? static_cast<double>(hits) / all : 0.0;
    }
};

bool Grass(glm::ivec3 p) { return p.g > 150 && p.g > p.r + 30 && p.g > p.b + 60; }
// The lowest stages' salmon and orange.
bool Salmon(glm::ivec3 p) { return p.r > 180 && p.g > 90 && p.g < p.r - 40 && p.b < p.g; }

class JumpScreenshotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("jump-shot-" + std::to_string(rd()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Draws `frames` frames of the Jump scene with the given input steps.
    Picture Shoot(const std::string& name, const std::string& steps, int frames) {
        const fs::path input = dir / (name + ".json");
        std::ofstream(input) << R"({"steps": [)" << steps << "]}";
        const fs::path shot = dir / (name + ".png");
        std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
                          std::string(GAME_EXECUTABLE) + "' --data-dir '" + (dir / "data").string() +
                          "' --scene Jump --frames " + std::to_string(frames) + " --input '" + input.string() +
                          "' --screenshot '" + shot.string() + "' > '" + (dir / "log.txt").string() + "' 2>&1";
        int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Log();
        Picture pic;
        int channels = 0;
        stbi_set_flip_vertically_on_load(0);
        unsigned char* data = stbi_load(shot.string().c_str(), &pic.width, &pic.height, &channels, 4);
        EXPECT_NE(data, nullptr) << "no PNG written\n" << Log();
        if (!data) return pic;
        pic.rgba.assign(data, data + static_cast<std::size_t>(pic.width) * pic.height * 4);
        stbi_image_free(data);
        std::error_code ec;
        fs::copy_file(shot, fs::path(GAME_TEST_BINARY_DIR) / ("jump_" + name + ".png"),
                      fs::copy_options::overwrite_existing, ec);
        return pic;
    }
    std::string Log() const {
        std::ifstream in(dir / "log.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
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

    Picture pets = Shoot("pets", R"({"frame": 30, "tap": "PetButton"})", 90);
    ASSERT_EQ(pets.width, 1280);
    glm::ivec3 panel = pets.At(640, 200);  // the pet panel's dark window
    EXPECT_LT(panel.r, 80) << panel.r << "," << panel.g << "," << panel.b;
    EXPECT_LT(panel.g, 90);
    glm::ivec3 behind = course.At(640, 200);
    EXPECT_GT(behind.r + behind.g + behind.b, panel.r + panel.g + panel.b + 150) << "darker than the course behind it";
}

}  // namespace
