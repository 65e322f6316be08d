#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context that the
// renderer draws into. Without a display, SDL's "offscreen" video driver gives
// the same context through EGL (set SDL_VIDEODRIVER=offscreen).

#include <functional>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace engine {

struct WindowOptions {
    std::string title = "PlayGround";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool vsync = true;
    bool hidden = false;  // no visible window (screenshots, benchmarks)
};

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window, makes its context current and hands it to the renderer.
    // False (logged "Window: ...") when SDL or GL can't start.
    bool Open(const WindowOptions& options);
    void Close();
    bool IsOpen() const { return window_ != nullptr; }

    // Handles window events (close, size changes) and passes every event to the
    // listeners. False once the user asked to close the window.
    bool PollEvents();
    void Swap();
    // Drawable size in pixels.
    int Width() const;
    int Height() const;
    bool SetVsync(bool on);

    SDL_Window* Handle() const { return window_; }
    void* GlContext() const { return context_; }

    // The open window (nullptr when none): the UI toolkit's backends need it.
    static Window* Current();

    // Every SDL event goes to these, in the order added (input devices, UI).
    using EventListener = std::function<void(const SDL_Event&)>;
    static int AddEventListener(EventListener listener);
    static void RemoveEventListener(int id);

private:
    void UpdateSize();
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool sdlStarted_ = false;
};

}  // namespace engine
