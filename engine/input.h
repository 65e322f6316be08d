#pragma once
// Input: named axes ("Horizontal", "Vertical", "Mouse X", "Mouse Y") and named
// buttons ("Jump", "Fire1", ...) that game code polls once a frame.
//
// Several sources feed them: the keyboard and mouse, the on-screen touch
// controls and scripted input (tests, bots). Each source writes its own values;
// an axis reads the source value of largest magnitude, a button is held while
// any source holds it. Keys and mouse buttons can also be read directly.

#include <glm/glm.hpp>

#include <string>
#include <string_view>

namespace engine {

enum class InputSource { Keyboard = 0, Touch = 1, Script = 2, Count = 3 };

class Input {
public:
    // ---- reading (game code) -----------------------------------------------
    // The axis value in [-1, 1] (mouse axes: the frame's movement, unbounded).
    static float GetAxis(std::string_view axis);
    static float GetAxisRaw(std::string_view axis) { return GetAxis(axis); }
    static bool GetButton(std::string_view button);
    static bool GetButtonDown(std::string_view button);  // pressed this frame
    static bool GetButtonUp(std::string_view button);    // released this frame
    // Keys by lower-case name ("space", "w", "left shift", "escape", "f3").
    static bool GetKey(std::string_view key);
    static bool GetKeyDown(std::string_view key);
    static bool GetKeyUp(std::string_view key);
    // Mouse buttons 0 (left), 1 (right), 2 (middle); position in window pixels, top-left origin.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec2 MousePosition();

    // ---- writing (sources) ---------------------------------------------------
    static void SetAxis(InputSource source, std::string_view axis, float value);
    static void SetButton(InputSource source, std::string_view button, bool held);
    static void SetKey(std::string_view key, bool held);
    static void SetMouseButton(int button, bool held);
    static void SetMousePosition(glm::vec2 position);
    // Clears every value of one source (a source that stops, a test that ends).
    static void ClearSource(InputSource source);
    static void ClearAll();

    // Called by the world at the end of each frame: what is held now becomes
    // the base for the down/up edges of the next frame.
    static void EndFrame();
};

// Scripted input for tests and bots: holds axes and buttons until released.
class ScriptedInput {
public:
    ~ScriptedInput() { Input::ClearSource(InputSource::Script); }
    void SetAxis(std::string_view axis, float value) { Input::SetAxis(InputSource::Script, axis, value); }
    void Press(std::string_view button) { Input::SetButton(InputSource::Script, button, true); }
    void Release(std::string_view button) { Input::SetButton(InputSource::Script, button, false); }
    void Clear() { Input::ClearSource(InputSource::Script); }
};

}  // namespace engine
