#pragma once
// The windowed main loop: opens the window, builds the world with its render
// system, loads the first scene and runs frames of real length until the
// window closes, the game quits or a frame/second limit is reached.
//
// Each frame: window events, then World::Step(real seconds, capped at
// kMaxFrameSeconds; the world runs fixed physics steps with its own cap), then
// the buffer swap. With a screenshot path the frames have a fixed length of
// 1/60 s (the same image every run) and the last frame is written as a PNG.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/platform/window.h"

namespace engine {

class World;

struct DesktopOptions {
    WindowOptions window;
    std::string scene;  // "" = build index 0
    std::optional<long> frames;
    std::optional<double> seconds;
    std::filesystem::path screenshot;  // "" = none
};

inline constexpr float kMaxFrameSeconds = 0.1f;

// Returns the process exit code: 0, or 1 when the window, the scene or the
// screenshot failed.
int RunDesktop(const DesktopOptions& options);

// Calls made on every new world of the game executable (windowed or
// headless) before its first scene loads: modules add their systems here.
int AddWorldSetup(std::function<void(World&)> setup);
void RemoveWorldSetup(int id);
void RunWorldSetups(World& world);

}  // namespace engine
