/*
 * Owns the SDL window and its OpenGL context, and passes SDL's events on. Open acquires the video
 * system, the window and the context in that order, and Close releases whichever of them exist in
 * reverse, so it also serves as the clean-up for an Open that failed halfway. Size changes reach
 * the renderer through Screen. The listeners and the current window are shared by the whole
 * process, so listeners stay registered when a window closes.
 */
#include "engine/platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/render/driver_allocations.h"
#include "engine/render/gl_context.h"
#include "engine/render/screen.h"

namespace engine {

namespace {
Window* current = nullptr;
struct Listener {
    int id;
    Window::EventListener fn;
};
std::vector<Listener>& Listeners() {
    static std::vector<Listener> l;
    return l;
}
int nextListener = 1;

// Software GL (llvmpipe) starts one rasteriser thread per core unless told
// otherwise; on a busy machine that is slower than a few threads fewer, so
// the default is at most kRasterThreads. A value the user set stays.
constexpr unsigned kRasterThreads = 8;
// Runs with 16 cores ask for 8 threads, runs with 4 ask for 4. An unknown core count is reported
// as 0 and becomes 1.
void DefaultRasterThreads() {
    if (std::getenv("LP_NUM_THREADS")) return;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    setenv("LP_NUM_THREADS", std::to_string(std::min(cores, kRasterThreads)).c_str(), 0);
}
}  // namespace

Window::~Window() { Close(); }

Window* Window::Current() { return current; }

int Window::AddEventListener(EventListener listener) {
    int id = nextListener++;
    Listeners().push_back({id, std::move(listener)});
    return id;
}

void Window::RemoveEventListener(int id) {
    auto& l = Listeners();
    l.erase(std::remove_if(l.begin(), l.end(), [&](const Listener& x) { return x.id == id; }), l.end());
}

bool Window::Open(const WindowOptions& options) {
    // Opening again starts from nothing, so an earlier window or context of this object isn't
    // leaked.
    Close();
    DefaultRasterThreads();  // read by the driver when the context is made
    gl::PinDriverLibraries();
    gl::DriverAllocations unchecked;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        LogErrorF("Window: can't start the video system: {}", SDL_GetError());
        return false;
    }
    // Set as soon as SDL is up, so that Close, on a later failure or in the destructor, gives back
    // exactly one start of the video subsystem.
    sdlStarted_ = true;
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(1, options.width), std::max(1, options.height), flags);
    if (!window_) {
        LogErrorF("Window: can't open a window: {}", SDL_GetError());
        Close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        LogErrorF("Window: can't create an OpenGL 3.3 context: {}", SDL_GetError());
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    SetVsync(options.vsync);
    // Needs the context made current above. On failure the window is closed again and never
    // becomes the current one.
    if (!gl::Attach()) {
        Close();
        return false;
    }
    current = this;
    UpdateSize();
    return true;
}

void Window::Close() {
    gl::DriverAllocations unchecked;
    if (context_) {
        // Detach comes while the context still exists; the context in turn goes before the window
        // it was made for.
        gl::Detach();
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        context_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    // Another window may have become current since, and closing this one must not clear that.
    if (current == this) current = nullptr;
    if (sdlStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        sdlStarted_ = false;
    }
}

bool Window::SetVsync(bool on) {
    if (!context_) return false;
    // Adaptive sync first where asked for vsync, plain vsync if that isn't there.
    if (on && SDL_GL_SetSwapInterval(-1) == 0) return true;
    // Reached for vsync off (interval 0) or when the driver refuses adaptive sync (-1).
    return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
}

void Window::UpdateSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // Falls back to the window's own size when the drawable reports none.
    if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
    Screen::SetSize(w, h);
}

int Window::Width() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::Height() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

bool Window::PollEvents() {
    bool keepOpen = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The loop goes on after a quit event, so the listeners still get everything left in the
        // queue.
        if (e.type == SDL_QUIT) keepOpen = false;
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED))
            UpdateSize();
        // The copy is made anew for each event, so a listener added by another one first hears the
        // next event.
        auto listeners = Listeners();  // a listener may remove itself
        for (auto& l : listeners) l.fn(e);
    }
    return keepOpen;
}

void Window::Swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

}  // namespace engine
