#pragma once
// Support for tests that run the game executable without any display and check
// pixels of the picture it writes: the picture with bottom-up pixel access, and
// a fixture with a private folder, the game's run and its log.

#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <glm/glm.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "test_paths.h"

namespace game_shot {

namespace fs = std::filesystem;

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

// A HUD element's spot in a 1280x720 picture and the bound its brightest
// channel stays under while an open window's dimming (at least half black) or
// the window itself lies over it.
struct HudSpot {
    const char* name;
    int x, yFromBottom;
    int dimmedBelow;
};

// The right-hand buttons the run and strength games share (the online rewards,
// double speed/strength and pets buttons, the pause button), off their labels.
// Undimmed, the coloured ones show 191 or more in their brightest channel and
// the pause button 72 or more.
inline const std::vector<HudSpot>& RightHandHud() {
    static const std::vector<HudSpot> spots = {
        {"online", 1125, 520, 150}, {"double", 1125, 440, 150}, {"pets", 1125, 360, 150}, {"pause", 1175, 620, 58}};
    return spots;
}

// Every spot is dimmed: nothing of the HUD is drawn bright over an open window.
inline void ExpectHudDimmed(const Picture& pic, const std::vector<HudSpot>& spots) {
    for (const HudSpot& s : spots) {
        const glm::ivec3 p = pic.At(s.x, s.yFromBottom);
        EXPECT_LT(std::max({p.r, p.g, p.b}), s.dimmedBelow)
            << "the " << s.name << " button is drawn bright over the window: " << p.r << "," << p.g << "," << p.b;
    }
}

// Reads a PNG as RGBA; false (and an empty picture) when it can't be read.
inline bool LoadPicture(const fs::path& file, Picture& pic) {
    int channels = 0;
    stbi_set_flip_vertically_on_load(0);
    unsigned char* data = stbi_load(file.string().c_str(), &pic.width, &pic.height, &channels, 4);
    if (!data) {
        pic = Picture{};
        return false;
    }
    pic.rgba.assign(data, data + static_cast<std::size_t>(pic.width) * pic.height * 4);
    stbi_image_free(data);
    return true;
}

// The dark navy of the pet panel's window.
inline bool Navy(glm::ivec3 p) { return p.r < 60 && p.g < 70 && p.b > 40 && p.b < 110 && p.b > p.r + 15; }

// The pet panel over the HUD of a game that shares it, with a stored game of
// two pets equipped: the navy window in the middle, the first slot's green
// border of an equipped pet and its dark frame, the orange video pet button
// bottom left. `log` goes with a failure of the window.
inline void ExpectPetPanel(const Picture& pets, const std::string& log = "") {
    const glm::ivec3 window = pets.At(900, 200);
    EXPECT_TRUE(Navy(window)) << window.r << "," << window.g << "," << window.b << (log.empty() ? "" : "\n") << log;
    const glm::ivec3 border = pets.At(62, 455);
    EXPECT_GT(border.g, 200) << border.r << "," << border.g << "," << border.b;
    EXPECT_LT(border.r, 60);
    const glm::ivec3 frame = pets.At(80, 380);
    EXPECT_LT(frame.r, 80) << "the slot's frame";
    const glm::ivec3 video = pets.At(200, 85);
    EXPECT_GT(video.r, 200) << video.r << "," << video.g << "," << video.b;
    EXPECT_LT(video.b, 80);
}

// A private folder per test (the game's data folder is <dir>/data, its desktop
// copy of saves <dir>/documents) and the game run with no display. The test environment names the "dummy" video
// driver, which the game must replace by its offscreen one.
class GameShotTest : public ::testing::Test {
  protected:
    explicit GameShotTest(std::string prefix = "game-shot-", std::string game = "")
        : prefix_(std::move(prefix)), game_(std::move(game)) {}

    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / (prefix_ + std::to_string(rd()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Runs the game with `args`; returns its exit status (-1 when it didn't exit).
    // LeakSanitizer's own tracer can crash at exit on a loaded machine (a tool
    // fault, reported as "LeakSanitizer has encountered a fatal error" and not as
    // a leak): then the run is repeated once from the folders as they were.
    int RunGame(const std::string& args) {
        const fs::path before = dir / "before-run";
        Snapshot(before);
        int status = RunOnce(args);
        if (status != 0 && Log().find("LeakSanitizer has encountered a fatal error") != std::string::npos) {
            std::fprintf(stderr, "GameShotTest: the leak checker failed at the game's exit; running it again\n");
            Restore(before);
            status = RunOnce(args);
        }
        std::error_code ec;
        fs::remove_all(before, ec);
        return status;
    }

    // Draws `frames` frames of `scene` with the given input steps and returns
    // the last one; a copy goes to the build folder as <copyPrefix><name>.png.
    Picture ShootScene(const std::string& scene, const std::string& name, const std::string& steps, int frames,
                       const std::string& copyPrefix) {
        const fs::path input = dir / (name + ".json");
        std::ofstream(input) << R"({"steps": [)" << steps << "]}";
        const fs::path shot = dir / (name + ".png");
        EXPECT_EQ(RunGame("--scene " + scene + " --frames " + std::to_string(frames) + " --input '" +
                          input.string() + "' --screenshot '" + shot.string() + "'"),
                  0)
            << Log();
        Picture pic;
        EXPECT_TRUE(LoadPicture(shot, pic)) << "no PNG written\n" << Log();
        if (pic.rgba.empty()) return pic;
        std::error_code ec;
        fs::copy_file(shot, fs::path(gametest::BinaryDir()) / (copyPrefix + name + ".png"),
                      fs::copy_options::overwrite_existing, ec);
        return pic;
    }

    // Stores a game for the next run: `json` as the save file `file` (e.g. "RunSceneSave.json").
    void StoreSave(const std::string& file, const std::string& json) {
        fs::create_directories(dir / "data" / "SaveData");
        std::ofstream(dir / "data" / "SaveData" / file) << json;
    }

    std::string Log() const {
        std::ifstream in(dir / "log.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;

  private:
    int RunOnce(const std::string& args) {
        std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "
                          "GAME_DOCUMENTS_DIR='" + (dir / "documents").string() + "' '" +
                          Game() + "' --data-dir '" + (dir / "data").string() + "' " + args + " > '" +
                          (dir / "log.txt").string() + "' 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Copies the game's folders aside, and back.
    void Snapshot(const fs::path& to) const {
        std::error_code ec;
        fs::remove_all(to, ec);
        fs::create_directories(to, ec);
        for (const char* name : {"data", "documents"})
            if (fs::exists(dir / name))
                fs::copy(dir / name, to / name, fs::copy_options::recursive, ec);
    }
    void Restore(const fs::path& from) const {
        std::error_code ec;
        for (const char* name : {"data", "documents"}) {
            fs::remove_all(dir / name, ec);
            if (fs::exists(from / name)) fs::copy(from / name, dir / name, fs::copy_options::recursive, ec);
        }
    }
    std::string Game() const {
        if (game_.empty()) return (fs::path(gametest::BinaryDir()) / "app" / "game").string();
        return game_;
    }
    std::string prefix_;
    std::string game_;
};

}  // namespace game_shot
