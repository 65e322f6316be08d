/*
 * Keeps the current input in one shared state that sources write and game code polls. Each axis
 * and button has one slot per source; a button write also refreshes a merged entry, while an axis
 * is merged when it is read. Down and up edges compare a held flag with its copy from the previous
 * frame, so EndFrame must run once a frame, after the game has read its input. A name that was
 * never written reads as 0 or not held.
 */
#include "engine/input.h"

#include <array>
#include <cmath>
#include <map>
#include <mutex>

namespace engine {
namespace {

// An edge exists while the two flags differ. A press and release that both arrive between two
// EndFrame calls leave both false, so no edge is seen.
struct Held {
    bool now = false;
    bool before = false;
};

struct InputState {
    std::map<std::string, std::array<float, static_cast<int>(InputSource::Count)>, std::less<>> axes;
    std::map<std::string, std::array<Held, static_cast<int>(InputSource::Count)>, std::less<>> buttonSources;
    std::map<std::string, Held, std::less<>> buttons;
    std::map<std::string, Held, std::less<>> keys;
    std::array<Held, 3> mouse{};
    glm::vec2 mousePosition{0.0f};
};

InputState& S() {
    static InputState s;
    return s;
}

Held* Find(std::map<std::string, Held, std::less<>>& m, std::string_view name) {
    auto it = m.find(name);
    return it == m.end() ? nullptr : &it->second;
}

}  // namespace

float Input::GetAxis(std::string_view axis) {
    auto& s = S();
    auto it = s.axes.find(axis);
    if (it == s.axes.end()) return 0.0f;
    // Sources are compared by magnitude with the sign kept: 0.3 from Keyboard and -0.8 from Touch
    // give -0.8. On a tie the lower source index wins.
    float best = 0.0f;
    for (float v : it->second)
        if (std::abs(v) > std::abs(best)) best = v;
    return best;
}

bool Input::GetButton(std::string_view b) {
    Held* h = Find(S().buttons, b);
    return h && h->now;
}
// Works on the merged state: a second source pressing a button that another already holds gives no
// new edge here, though the per-source overload reports one.
bool Input::GetButtonDown(std::string_view b) {
    Held* h = Find(S().buttons, b);
    return h && h->now && !h->before;
}
bool Input::GetButtonUp(std::string_view b) {
    Held* h = Find(S().buttons, b);
    return h && !h->now && h->before;
}
bool Input::GetKey(std::string_view k) {
    Held* h = Find(S().keys, k);
    return h && h->now;
}
bool Input::GetKeyDown(std::string_view k) {
    Held* h = Find(S().keys, k);
    return h && h->now && !h->before;
}
bool Input::GetKeyUp(std::string_view k) {
    Held* h = Find(S().keys, k);
    return h && !h->now && h->before;
}
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && S().mouse[b].now; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && S().mouse[b].now && !S().mouse[b].before; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && !S().mouse[b].now && S().mouse[b].before; }
glm::vec2 Input::MousePosition() { return S().mousePosition; }

float Input::GetAxis(InputSource source, std::string_view axis) {
    auto& s = S();
    int i = static_cast<int>(source);
    if (i < 0 || i >= static_cast<int>(InputSource::Count)) return 0.0f;
    auto it = s.axes.find(axis);
    return it == s.axes.end() ? 0.0f : it->second[i];
}

namespace {
const Held* SourceHeld(InputSource source, std::string_view button) {
    int i = static_cast<int>(source);
    if (i < 0 || i >= static_cast<int>(InputSource::Count)) return nullptr;
    auto it = S().buttonSources.find(button);
    return it == S().buttonSources.end() ? nullptr : &it->second[i];
}
}  // namespace

bool Input::GetButton(InputSource source, std::string_view button) {
    const Held* h = SourceHeld(source, button);
    return h && h->now;
}
bool Input::GetButtonDown(InputSource source, std::string_view button) {
    const Held* h = SourceHeld(source, button);
    return h && h->now && !h->before;
}
bool Input::GetButtonUp(InputSource source, std::string_view button) {
    const Held* h = SourceHeld(source, button);
    return h && !h->now && h->before;
}

// The source must be Keyboard, Touch or Script, since it indexes the array directly.
void Input::SetAxis(InputSource source, std::string_view axis, float value) {
    auto& s = S();
    auto it = s.axes.find(axis);
    if (it == s.axes.end()) it = s.axes.emplace(std::string(axis), std::array<float, 3>{}).first;
    // An infinity would outrank every other source in GetAxis, so a value that is not finite is
    // stored as 0.
    it->second[static_cast<int>(source)] = std::isfinite(value) ? value : 0.0f;
}

void Input::SetButton(InputSource source, std::string_view button, bool held) {
    auto& s = S();
    auto it = s.buttonSources.find(button);
    if (it == s.buttonSources.end()) it = s.buttonSources.emplace(std::string(button), std::array<Held, 3>{}).first;
    it->second[static_cast<int>(source)].now = held;
    bool any = it->second[0].now || it->second[1].now || it->second[2].now;
    auto bit = s.buttons.find(button);
    if (bit == s.buttons.end()) bit = s.buttons.emplace(std::string(button), Held{}).first;
    bit->second.now = any;
}

void Input::SetKey(std::string_view key, bool held) {
    auto& s = S();
    auto it = s.keys.find(key);
    if (it == s.keys.end()) it = s.keys.emplace(std::string(key), Held{}).first;
    it->second.now = held;
}

void Input::SetMouseButton(int button, bool held) {
    if (button >= 0 && button < 3) S().mouse[button].now = held;
}

void Input::SetMousePosition(glm::vec2 position) { S().mousePosition = position; }

// Only the current values go. The before flags are left alone, so a button that this source alone
// was holding gives an up edge until the next EndFrame. Keys and the mouse are not stored per
// source and stay as they are.
void Input::ClearSource(InputSource source) {
    auto& s = S();
    int i = static_cast<int>(source);
    for (auto& [name, values] : s.axes) values[i] = 0.0f;
    for (auto& [name, values] : s.buttonSources) {
        values[i].now = false;
        s.buttons[name].now = values[0].now || values[1].now || values[2].now;
    }
}

namespace {
bool g_playerInputBlocked = false;
}  // namespace

void Input::ClearAll() {
    // Both halves of each edge are dropped, so nothing held before reads as released afterwards.
    S() = InputState{};
    g_playerInputBlocked = false;
}

bool Input::PlayerInputBlocked() { return g_playerInputBlocked; }
void Input::SetPlayerInputBlocked(bool blocked) { g_playerInputBlocked = blocked; }

// Axes are not reset here: a value stays until its source writes another or is cleared.
void Input::EndFrame() {
    auto& s = S();
    for (auto& [n, h] : s.buttons) h.before = h.now;
    for (auto& [n, hs] : s.buttonSources)
        for (auto& h : hs) h.before = h.now;
    for (auto& [n, h] : s.keys) h.before = h.now;
    for (auto& h : s.mouse) h.before = h.now;
}

}  // namespace engine
