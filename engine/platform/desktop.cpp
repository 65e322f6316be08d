/*
 * Runs the game in a window, from opening it to the exit code. RunDesktop opens the window, builds
 * a world, gives it the render system, then runs the registered setups before the scene loads, so
 * that their systems are there for it. The loop then polls, steps and swaps until a limit or a
 * quit. The setup list is shared by the whole process and outlives each world.
 */
#include "engine/platform/desktop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/log.h"
#include "engine/render/render_system.h"
#include "engine/settings.h"
#include "engine/world.h"

namespace engine {

namespace {
struct Setup {
    int id;
    std::function<void(World&)> fn;
};
std::vector<Setup>& Setups() {
    // Built on first use, so a setup added during static initialisation finds the list ready.
    static std::vector<Setup> s;
    return s;
}
int nextSetup = 1;
}  // namespace

int AddWorldSetup(std::function<void(World&)> setup) {
    int id = nextSetup++;
    Setups().push_back({id, std::move(setup)});
    return id;
}

void RemoveWorldSetup(int id) {
    auto& s = Setups();
    s.erase(std::remove_if(s.begin(), s.end(), [&](const Setup& x) { return x.id == id; }), s.end());
}

void RunWorldSetups(World& world) {
    // Iterates over a copy: a setup may add or remove setups without breaking the loop, and the
    // change counts from the next run.
    auto setups = Setups();
    for (auto& s : setups) s.fn(world);
}

int RunDesktop(const DesktopOptions& options) {
    const bool capture = !options.screenshot.empty();
    WindowOptions wo = options.window;
    if (capture) {
        wo.hidden = true;
        wo.vsync = false;
    }
    Window window;
    if (!window.Open(wo)) return 1;

    int code = 0;
    {
        // This scope destroys the world, and the render system it owns, before the window's GL
        // context goes.
        World world;
        auto* render = world.AddSystem(std::make_unique<RenderSystem>());
        RunWorldSetups(world);
        bool started = options.scene.empty() ? world.LoadScene(0) : world.LoadScene(options.scene);
        if (!started) {
            LogErrorF("Game: nothing to start: no scene '{}'", options.scene.empty() ? "#0" : options.scene);
            code = 1;
        } else {
            const float fixedFrame = 1.0f / 60.0f;
            std::optional<long> frameLimit = options.frames;
            // A capture counts frames instead of reading the clock: 2 seconds give 120 frames, and
            // no limit at all gives 60.
            if (capture && !frameLimit)
                frameLimit = options.seconds ? static_cast<long>(*options.seconds / fixedFrame + 0.5) : 60L;
            using clock = std::chrono::steady_clock;
            auto begin = clock::now(), last = begin;
            for (long frame = 0;; ++frame) {
                if (frameLimit && frame >= *frameLimit) break;
                if (!frameLimit && options.seconds &&
                    std::chrono::duration<double>(clock::now() - begin).count() >= *options.seconds)
                    break;
                if (!window.PollEvents()) world.RequestQuit();
                if (world.QuitRequested()) break;
                auto now = clock::now();
                float real = std::chrono::duration<float>(now - last).count();
                last = now;
                float step = capture ? fixedFrame : std::clamp(real, 0.0f, kMaxFrameSeconds);
                // Almost no time has passed since `begin` on the first frame, so it gets a nominal
                // length.
                if (frame == 0 && !capture) step = fixedFrame;
                // Asked for before the Step of the last frame: with a limit of 60, that is frame
                // 59.
                if (capture && frameLimit && frame + 1 == *frameLimit) render->RequestScreenshot(options.screenshot);
                world.Step(step);
                window.Swap();
                render->Stats().Record(frame == 0 ? step : real);
            }
            if (capture && (render->ScreenshotPending() || !render->LastScreenshotOk())) {
                if (render->ScreenshotPending()) LogError("Game: the screenshot wasn't taken");
                code = 1;
            }
        }
        world.NotifyQuit();
    }
    window.Close();
    return code;
}

}  // namespace engine
