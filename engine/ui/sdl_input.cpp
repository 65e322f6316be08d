/*
 * Feeds SDL keyboard, mouse, touch and window events into Input and the current world's UI system.
 * HandleSdlEvent takes events as they come and updates held keys, the mouse position and UI
 * pointers at once. DesktopInputFrame then runs once a frame to let go of delayed releases and to
 * work out the keyboard axes and buttons from what is held. Both share one static Desktop record,
 * which also keeps the window sizes needed to turn window coordinates into screen points with y
 * up.
 */
#include "engine/ui/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace engine::ui {

namespace {

// `window` is in window points and `drawable` in pixels; the two differ on high-DPI displays.
struct Desktop {
    glm::ivec2 window{0};
    glm::ivec2 drawable{0};
    // Keys and mouse buttons ("mouse0".."mouse2") pressed since the last frame
    // began; a release of one of them waits until a frame has seen it held.
    std::set<std::string> downSinceFrame;
    // Releases that came before a frame saw the press. The next DesktopInputFrame moves them to
    // releaseNow.
    std::vector<std::string> deferred;
    // Releases whose key has had its frame; they take effect at the start of the following
    // DesktopInputFrame.
    std::vector<std::string> releaseNow;
};

Desktop& D() {
    static Desktop d;
    return d;
}

// Mouse buttons travel as "mouse0" to "mouse2" so that they share the delay logic with keys; the
// digit is turned back into an index here.
void SetHeld(const std::string& name, bool held) {
    if (name.rfind("mouse", 0) == 0 && name.size() == 6)
        Input::SetMouseButton(name[5] - '0', held);
    else
        Input::SetKey(name, held);
}

void Press(const std::string& name) {
    Desktop& d = D();
    // A new press cancels a release still waiting from the previous tap. Otherwise the key would
    // be let go a frame later while it is still down.
    std::erase(d.deferred, name);
    std::erase(d.releaseNow, name);
    SetHeld(name, true);
    d.downSinceFrame.insert(name);
}

void Release(const std::string& name) {
    Desktop& d = D();
    // A key that went down in an earlier frame has already been seen, so its release applies at
    // once.
    if (d.downSinceFrame.count(name))
        d.deferred.push_back(name);
    else
        SetHeld(name, false);
}

// Falls back to 1 until both widths are known, which also avoids dividing by zero. The horizontal
// ratio serves both axes.
float Ratio() {
    const Desktop& d = D();
    if (d.window.x <= 0 || d.drawable.x <= 0) return 1.0f;
    return static_cast<float>(d.drawable.x) / static_cast<float>(d.window.x);
}

// Window coordinates (points, top-left origin) to screen points.
glm::vec2 ToScreen(int x, int y) {
    // Example: with a 1280x720 window and a 2560x1440 drawable the ratio is 2, and window point
    // (100, 20) becomes (200, 1400).
    float r = Ratio();
    float h = static_cast<float>(D().drawable.y > 0 ? D().drawable.y : ScreenSize().y);
    return {static_cast<float>(x) * r, h - static_cast<float>(y) * r};
}

std::string KeyName(SDL_Keycode key) {
    std::string n = SDL_GetKeyName(key);
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return n;
}

// May be null, since events can arrive with no current world; callers still update Input then.
UiSystem* Ui() {
    World* w = World::Current();
    return w ? &UiSystem::For(*w) : nullptr;
}

// Keeps the low 30 bits, so the id is a non-negative int and can't equal the -1000 that TouchStick
// uses for "no pointer".
int FingerId(SDL_FingerID id) { return static_cast<int>(id & 0x3fffffff); }

struct ButtonMap {
    const char* button;
    std::vector<const char*> keys;
    // Index of the mouse button that also triggers this, or -1 for none.
    int mouse;
};

// Key names here must match the lower-case form KeyName produces.
const std::vector<ButtonMap>& Buttons() {
    static const std::vector<ButtonMap> map = {
        {"Jump", {"space"}, -1},
        {"Fire1", {"left ctrl"}, 0},
        {"Fire2", {"left alt"}, 1},
        {"Fire3", {"left shift"}, 2},
        {"Submit", {"return", "keypad enter"}, -1},
        {"Cancel", {"escape"}, -1},
    };
    return map;
}

}  // namespace

void SetWindowMetrics(glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    D().window = windowSize;
    D().drawable = drawableSize;
    // An empty drawable is recorded but not passed on, so the last usable screen size stays in
    // force and ToScreen falls back to it.
    if (drawableSize.x > 0 && drawableSize.y > 0) SetScreenSize(drawableSize);
}

bool HandleSdlEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
            // A repeat would mark the key as freshly pressed and so delay its real release by a
            // frame.
            if (!e.key.repeat) Press(KeyName(e.key.keysym.sym));
            return true;
        case SDL_KEYUP:
            Release(KeyName(e.key.keysym.sym));
            return true;
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;  // fingers come as finger events
            glm::vec2 p = ToScreen(e.motion.x, e.motion.y);
            Input::SetMousePosition(p);
            if (UiSystem* ui = Ui()) {
                ui->PointerMove(p, kMouseLeft);
                // SDL's yrel grows downwards while screen y grows upwards, hence the minus sign.
                if (e.motion.state & SDL_BUTTON_RMASK)
                    ui->AddLookDelta(glm::vec2(e.motion.xrel, -e.motion.yrel) * Ratio());
            }
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL also reports touches as mouse clicks; taking both would press the UI twice for
            // one tap.
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // Right is 1 and middle is 2 here, whereas SDL numbers middle 2 and right 3. The
            // `mouse` indices in Buttons follow this order.
            int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE                                        ? 2
                                                                                                  : -1;
            if (b < 0) return true;
            glm::vec2 p = ToScreen(e.button.x, e.button.y);
            Input::SetMousePosition(p);
            std::string name = "mouse" + std::to_string(b);
            if (down)
                Press(name);
            else
                Release(name);
            if (b == 0)
                if (UiSystem* ui = Ui()) {
                    if (down)
                        ui->PointerDown(p, kMouseLeft);
                    else
                        ui->PointerUp(p, kMouseLeft);
                }
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window from its top-left, so they scale by the
            // drawable size without Ratio. At 2560x1440, (0.25, 0.25) becomes (640, 1080).
            glm::vec2 size = D().drawable.x > 0 ? glm::vec2(D().drawable) : glm::vec2(ScreenSize());
            glm::vec2 p(e.tfinger.x * size.x, (1.0f - e.tfinger.y) * size.y);
            if (UiSystem* ui = Ui()) {
                int id = FingerId(e.tfinger.fingerId);
                if (e.type == SDL_FINGERDOWN)
                    ui->PointerDown(p, id);
                else if (e.type == SDL_FINGERMOTION)
                    ui->PointerMove(p, id);
                else
                    ui->PointerUp(p, id);
            }
            return true;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                if (SDL_Window* w = SDL_GetWindowFromID(e.window.windowID)) {
                    int ww, wh, dw, dh;
                    SDL_GetWindowSize(w, &ww, &wh);
                    SDL_GL_GetDrawableSize(w, &dw, &dh);
                    SetWindowMetrics({ww, wh}, {dw, dh});
                }
            }
            // Size changes are handled but not reported as input.
            return false;
        default:
            return false;
    }
}

void DesktopInputFrame() {
    Desktop& d = D();
    // Old releases go first, then the deferred ones move up. Swapping the steps would let go of a
    // quick tap in the very frame that should see it held.
    for (const auto& n : d.releaseNow) SetHeld(n, false);
    d.releaseNow = std::move(d.deferred);
    // A moved-from vector has unspecified contents, so it is emptied explicitly.
    d.deferred.clear();
    d.downSinceFrame.clear();

    auto key = [](const char* k) { return Input::GetKey(k); };
    // Opposite keys cancel to 0, and holding both "d" and "right" still gives 1, not 2.
    float h = static_cast<float>((key("d") || key("right")) - (key("a") || key("left")));
    float v = static_cast<float>((key("w") || key("up")) - (key("s") || key("down")));
    Input::SetAxis(InputSource::Keyboard, "Horizontal", h);
    Input::SetAxis(InputSource::Keyboard, "Vertical", v);
    for (const auto& b : Buttons()) {
        // Read after the releases above, so buttons and axes agree with the keys for this frame.
        bool held = b.mouse >= 0 && Input::GetMouseButton(b.mouse);
        for (const char* k : b.keys) held = held || Input::GetKey(k);
        Input::SetButton(InputSource::Keyboard, b.button, held);
    }
}

}  // namespace engine::ui
