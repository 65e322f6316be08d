#pragma once
// The render system: draws the world's cameras in the world's Frame hook, then
// the 2D overlays (UI, developer overlay), then takes a requested screenshot.
// Without a GL context (headless runs, tests) it draws nothing; components
// keep their state all the same.
//
//   auto* render = world.AddSystem(std::make_unique<engine::RenderSystem>());
//   render->AddOverlay([](int width, int height) { /* draw 2D on the screen */ });

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/world.h"

namespace engine {

// Frame-time numbers for the developer overlay. The main loop records each
// frame's real length; the renderer adds its own counts.
struct FrameStats {
    float frameSeconds = 0.0f;     // the last frame
    float averageSeconds = 0.0f;   // over the last second or so
    float fps = 0.0f;              // 1 / averageSeconds
    float worstSeconds = 0.0f;     // longest frame of the last second
    float renderSeconds = 0.0f;    // CPU time of the last draw
    int drawCalls = 0;
    int objects = 0;     // mesh renderers drawn
    long long triangles = 0;
    int particles = 0;
    std::int64_t frames = 0;

    // Adds one frame of `seconds`.
    void Record(float seconds);

private:
    std::vector<float> window_;
    float windowSum_ = 0.0f;
};

class RenderSystem : public System {
public:
    RenderSystem();
    ~RenderSystem() override;

    void Frame(World& world) override;

    // Drawn after the 3D image (and its post-effects), in the order added, with
    // the screen's size; depth test off, alpha blending on. Returns an id.
    int AddOverlay(std::function<void(int width, int height)> draw);
    void RemoveOverlay(int id);

    // Writes the next drawn frame to a PNG file. Without a GL context the
    // request stays pending.
    void RequestScreenshot(std::filesystem::path path);
    bool ScreenshotPending() const { return !screenshot_.empty(); }
    // Result of the last screenshot: true when written.
    bool LastScreenshotOk() const { return lastScreenshotOk_; }

    FrameStats& Stats() { return stats_; }
    const FrameStats& Stats() const { return stats_; }

    // True while a GL context is there to draw with.
    static bool HasContext();

private:
    struct Overlay {
        int id;
        std::function<void(int, int)> draw;
    };
    std::vector<Overlay> overlays_;
    int nextOverlay_ = 1;
    std::filesystem::path screenshot_;
    bool lastScreenshotOk_ = false;
    FrameStats stats_;
};

}  // namespace engine
