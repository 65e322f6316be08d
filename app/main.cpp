// The game executable: windowed (the game) or headless (tests, bots, benchmarks).
//
//   game [--headless] [--seconds S | --frames N] [--scene NAME]
//        [--data-dir DIR] [--content-dir DIR] [--set key=value]...

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/settings.h"
#include "engine/storage/data_folder.h"
#include "engine/world.h"

namespace {

struct Options {
    bool headless = false;
    std::optional<double> seconds;
    std::optional<long> frames;
    std::string scene;
};

bool HasDisplay() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) return true;
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

int Usage(const std::string& problem) {
    std::cerr << "game: " << problem << "\n"
              << "usage: game [--headless] [--seconds S | --frames N] [--scene NAME] [--data-dir DIR]"
                 " [--content-dir DIR] [--set key=value]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args = engine::ApplyPlatformFlags(argc, argv);
    Options opt;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* flag) -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        try {
            if (a == "--headless") {
                opt.headless = true;
            } else if (a == "--seconds") {
                auto v = value("--seconds");
                if (!v) return Usage("--seconds needs a number");
                opt.seconds = std::stod(*v);
            } else if (a == "--frames") {
                auto v = value("--frames");
                if (!v) return Usage("--frames needs a number");
                opt.frames = std::stol(*v);
            } else if (a == "--scene") {
                auto v = value("--scene");
                if (!v) return Usage("--scene needs a name");
                opt.scene = *v;
            } else if (a == "--help" || a == "-h") {
                Usage("help");
                return 0;
            } else {
                return Usage("unknown argument '" + a + "'");
            }
        } catch (const std::exception&) {
            return Usage("bad number for " + a);
        }
    }

    if (!opt.headless && !HasDisplay()) {
        std::cerr << "game: no display; run headless with: game --headless --seconds 3\n";
        return 2;
    }
    if (!opt.headless) {
        // The windowed runtime arrives with the desktop layer; until then run the same loop headless.
        engine::LogWarning("Game: windowed mode is not available yet; running headless for 3 s");
        opt.headless = true;
        if (!opt.seconds && !opt.frames) opt.seconds = 3.0;
    }

    engine::SetLogFile(engine::DataFolder() / "logs" / "game.log");
    const float frame = 1.0f / 60.0f;
    long frames = opt.frames ? *opt.frames : static_cast<long>((opt.seconds ? *opt.seconds : 3.0) / frame + 0.5);

    int code = 0;
    {
        engine::World world;
        bool started = opt.scene.empty() ? world.LoadScene(0) : world.LoadScene(opt.scene);
        if (!started) {
            engine::LogError("Game: nothing to start: no scene '" + (opt.scene.empty() ? std::string("#0") : opt.scene) +
                             "'");
            code = 1;
        } else {
            for (long i = 0; i < frames && !world.QuitRequested(); ++i) world.Step(frame);
        }
        world.NotifyQuit();
    }
    engine::SetLogFile({});
    return code;
}
