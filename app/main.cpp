// The game executable: windowed (the game) or headless (tests, bots, benchmarks).
//
//   game [--headless] [--seconds S | --frames N] [--scene NAME] [--screenshot PATH]
//        [--input FILE] [--data-dir DIR] [--content-dir DIR] [--set key=value]...
//
// The setting windowSize ("--set windowSize=2340x1080") gives the window's and
// the picture's size (1280x720 by default; headless, the layout's).
// Windowed by default (until the window closes, or for the given frames or
// seconds). --screenshot draws the given frames (60 by default) at a fixed
// 1/60 s each in a hidden window and writes the last one as a PNG; with no
// display it uses SDL's offscreen driver (EGL, no X server needed).
// --input plays a scripted input file, to bring a scene into a state for a
// picture or a bot run: {"steps": [{"frame": N, ...}]} where a step sets an
// axis ({"axis": "Vertical", "value": 1}), holds or lets go of a button
// ({"press": "Jump"}, {"release": "Jump"}) or taps the middle of a shown UI
// element by object name ({"tap": "EndClimbButton"}), at that frame of the run.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/entity.h"
#include "engine/host/host.h"
#include "engine/input.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/platform/desktop.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/settings.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/write_queue.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace {

struct Options {
    bool headless = false;
    std::optional<double> seconds;
    std::optional<long> frames;
    std::string scene;
    std::string screenshot;
    std::string input;
};

// Plays the steps of an input file, each at the start of its frame of the run.
class InputScript : public engine::System {
  public:
    explicit InputScript(engine::Json steps) : steps_(std::move(steps)) {}

    void BeginFrame(engine::World& world) override {
        ++frame_;
        for (const engine::Json& step : steps_) {
            if (!step.is_object() || step.value("frame", -1L) != frame_) continue;
            if (step.contains("axis"))
                engine::Input::SetAxis(engine::InputSource::Script, step["axis"].get<std::string>(),
                                       step.value("value", 0.0f));
            if (step.contains("press"))
                engine::Input::SetButton(engine::InputSource::Script, step["press"].get<std::string>(), true);
            if (step.contains("release"))
                engine::Input::SetButton(engine::InputSource::Script, step["release"].get<std::string>(),
                                         false);
            if (step.contains("tap")) Tap(world, step["tap"].get<std::string>());
        }
    }

  private:
    static void Tap(engine::World& world, const std::string& name) {
        engine::Entity* e = world.Find(name);
        auto* rt = e && e->ActiveInHierarchy() ? e->GetComponent<engine::ui::RectTransform>() : nullptr;
        if (!rt) {
            engine::LogWarning("Game: input script: no shown UI element '" + name + "' to tap");
            return;
        }
        auto corners = rt->ScreenCorners();
        const glm::vec2 centre = (corners[0] + corners[2]) * 0.5f;
        auto& ui = engine::ui::UiSystem::For(world);
        ui.PointerDown(centre);
        ui.PointerUp(centre);
    }

    engine::Json steps_;
    long frame_ = 0;
};

// The steps of an input file, or nothing (with the reason) when it can't be used.
std::optional<engine::Json> ReadInputScript(const std::string& path, std::string& problem) {
    std::ifstream in(path);
    if (!in) {
        problem = "can't read the input file '" + path + "'";
        return std::nullopt;
    }
    engine::Json doc = engine::Json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("steps") || !doc["steps"].is_array()) {
        problem = "the input file '" + path + "' is not {\"steps\": [...]}";
        return std::nullopt;
    }
    for (const engine::Json& step : doc["steps"]) {
        const bool named = step.is_object() && step.contains("frame") && step["frame"].is_number_integer();
        bool ok = named;
        for (const char* key : {"axis", "press", "release", "tap"})
            if (ok && step.contains(key) && !step[key].is_string()) ok = false;
        if (ok && step.contains("value") && !step["value"].is_number()) ok = false;
        if (!ok) {
            problem = "a step of '" + path + "' is not {\"frame\": N, ...} with text names: " + step.dump();
            return std::nullopt;
        }
    }
    return doc["steps"];
}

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

constexpr const char* kUsage =
    "usage: game [--headless] [--seconds S | --frames N] [--scene NAME] [--screenshot PATH]"
    " [--input FILE] [--data-dir DIR] [--content-dir DIR] [--set key=value]...\n";

int Usage(const std::string& problem) {
    std::cerr << "game: " << problem << "\n" << kUsage;
    return 2;
}

int Help() {
    std::cout << kUsage
              << "\n"
                 "  --headless          no window: a fixed 1/60 s step, for tests, bots and benchmarks\n"
                 "  --seconds S         run for S seconds (windowed: until the window closes)\n"
                 "  --frames N          run for N frames\n"
                 "  --scene NAME        start in scene NAME (Boot, Splash, Menu, Slide, Jump, and the\n"
                 "                      developer scenes Showcase, UiTest, CharacterTest)\n"
                 "  --screenshot PATH   draw the frames offscreen (no display needed) and write the last\n"
                 "                      one as a PNG\n"
                 "  --input FILE        play a scripted input file ({\"steps\": [{\"frame\": N, ...}]})\n"
                 "  --data-dir DIR      keep preferences and saves in DIR (also $GAME_DATA_DIR)\n"
                 "  --content-dir DIR   read scenes and assets from DIR (also $GAME_CONTENT_DIR)\n"
                 "  --set key=value     override a setting of content/settings.json, for example\n"
                 "                      --set windowSize=2340x1080 (window and screenshot size)\n";
    return 0;
}

// The setting "windowSize" ("WIDTHxHEIGHT"); nullopt when unset, logged when unreadable.
std::optional<std::pair<int, int>> WindowSize() {
    const std::string v = engine::Settings::GetString("windowSize");
    if (v.empty()) return std::nullopt;
    int w = 0, h = 0;
    char x = 0, rest = 0;
    if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w < 16 ||
        h < 16 || w > 8192 || h > 8192) {
        engine::LogError("Game: windowSize '" + v.substr(0, 40) + "' is not WIDTHxHEIGHT (16 to 8192); using the default");
        return std::nullopt;
    }
    return std::make_pair(w, h);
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
            } else if (a == "--input") {
                auto v = value("--input");
                if (!v || v->empty()) return Usage("--input needs a file path");
                opt.input = *v;
            } else if (a == "--help" || a == "-h") {
                return Help();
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

    std::optional<engine::Json> script;
    if (!opt.input.empty()) {
        std::string problem;
        script = ReadInputScript(opt.input, problem);
        if (!script) return Usage(problem);
    }

    engine::SetLogFile(engine::DataFolder() / "logs" / "game.log");
    // The sound output opens now, not inside the frame that plays the first sound.
    engine::AudioDevice::Get().Open();
    if (script)
        engine::AddWorldSetup([steps = *script](engine::World& world) {
            world.AddSystem(std::make_unique<InputScript>(steps));
        });
    // The host bridge runs from the first frame, before any scene asks for it.
    engine::AddWorldSetup([](engine::World& world) { engine::AttachHost(world); });
    if (!opt.headless) {
        engine::DesktopOptions desktop;
        desktop.window.title = engine::Settings::ProductName();
        desktop.window.vsync = engine::Settings::Vsync();
        if (auto size = WindowSize()) {
            desktop.window.width = size->first;
            desktop.window.height = size->second;
        }
        desktop.scene = opt.scene;
        desktop.frames = opt.frames;
        desktop.seconds = opt.seconds;
        desktop.screenshot = opt.screenshot;
        int code = engine::RunDesktop(desktop);
        engine::WriteQueue::Flush();  // the last saves reach the disk before the process ends
        engine::AudioDevice::Get().Shutdown();
        engine::SetLogFile({});
        return code;
    }

    const float frame = 1.0f / 60.0f;
    long frames = opt.frames ? *opt.frames : static_cast<long>((opt.seconds ? *opt.seconds : 3.0) / frame + 0.5);

    int code = 0;
    {
        if (auto size = WindowSize()) engine::Screen::SetSize(size->first, size->second);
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
    engine::WriteQueue::Flush();  // the saves of the close and of the scene's end
    engine::AudioDevice::Get().Shutdown();
    engine::SetLogFile({});
    return code;
}
