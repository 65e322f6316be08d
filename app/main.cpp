// The game executable: windowed (the game) or headless (tests, bots, benchmarks).
//
//   game [--headless] [--seconds S | --frames N] [--scene NAME] [--screenshot PATH]
//        [--data-dir DIR] [--content-dir DIR] [--set key=value]...
//
// Windowed by default (until the window closes, or for the given frames or
// seconds). --screenshot draws the given frames (60 by default) at a fixed
// 1/60 s each in a hidden window and writes the last one as a PNG; with no
// display it uses SDL's offscreen driver (EGL, no X server needed).

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/host/host.h"
#include "engine/log.h"
#include "engine/platform/desktop.h"
#include "engine/render/render_system.h"
#include "engine/settings.h"
#include "engine/storage/data_folder.h"
#include "engine/world.h"

namespace {

struct Options {
    bool headless = false;
    std::optional<double> seconds;
    std::optional<long> frames;
    std::string scene;
    std::string screenshot;
};

bool HasWindowSystem() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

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
              << "usage: game [--headless] [--seconds S | --frames N] [--scene NAME] [--screenshot PATH]"
                 " [--data-dir DIR] [--content-dir DIR] [--set key=value]\n";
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
            } else if (a == "--screenshot") {
                auto v = value("--screenshot");
                if (!v || v->empty()) return Usage("--screenshot needs a file path");
                opt.screenshot = *v;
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

    if (!opt.screenshot.empty()) {
        if (opt.headless) return Usage("--screenshot draws frames: it can't be combined with --headless");
        // No window system: SDL's offscreen driver still gives a full GL context through EGL
        // (the "dummy" driver has no GL at all, so it can't take pictures either).
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        bool unusable = !driver || !*driver || std::string(driver) == "dummy";
        if (!HasWindowSystem() && unusable) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    } else if (!opt.headless && !HasDisplay()) {
        std::cerr << "game: no display; run headless with: game --headless --seconds 3\n";
        return 2;
    }

    engine::SetLogFile(engine::DataFolder() / "logs" / "game.log");
    // The host bridge runs from the first frame, before any scene asks for it.
    engine::AddWorldSetup([](engine::World& world) { engine::AttachHost(world); });
    if (!opt.headless) {
        engine::DesktopOptions desktop;
        desktop.window.title = engine::Settings::ProductName();
        desktop.window.vsync = engine::Settings::Vsync();
        desktop.scene = opt.scene;
        desktop.frames = opt.frames;
        desktop.seconds = opt.seconds;
        desktop.screenshot = opt.screenshot;
        int code = engine::RunDesktop(desktop);
        engine::AudioDevice::Get().Shutdown();
        engine::SetLogFile({});
        return code;
    }

    const float frame = 1.0f / 60.0f;
    long frames = opt.frames ? *opt.frames : static_cast<long>((opt.seconds ? *opt.seconds : 3.0) / frame + 0.5);

    int code = 0;
    {
        engine::World world;
        // Headless: the render system keeps its place but draws nothing (no GL context).
        world.AddSystem(std::make_unique<engine::RenderSystem>());
        engine::RunWorldSetups(world);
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
    engine::AudioDevice::Get().Shutdown();
    engine::SetLogFile({});
    return code;
}
