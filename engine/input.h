#pragma once
// Input: named axes ("Horizontal", "Vertical", "Mouse X", "Mouse Y") and named
// buttons ("Jump", "Fire1", ...) that game code polls once a frame.
//
// Several sources feed them: the keyboard and mouse, the on-screen touch
// controls and scripted input (tests, bots). Each source writes its own values;
// an axis reads the source value of largest magnitude, a button is held while
// any source holds it. Keys and mouse buttons can also be read directly, and
// one source can be read alone (the character's touch reader asks only for the
// on-screen controls: Input::GetAxis(InputSource::Touch, "Mouse X")).
//
// Desktop mapping (engine/ui/sdl_input.cpp): "Horizontal" = A/D and the left/right
// arrows, "Vertical" = W/S and up/down; "Mouse X"/"Mouse Y" = mouse movement
// (pixels x mouseAxisScale, y up) while the right button is held or during a
// left-button drag that began outside the UI; buttons "Jump" = space, "Fire1" =
// left ctrl or the left mouse button, "Fire2" = left alt or the right button,
// "Fire3" = left shift or the middle button, "Submit" = return, "Cancel" = escape.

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
    // Mouse buttons 0 (left), 1 (right), 2 (middle).
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // The pointer in screen points: pixels, origin at the bottom-left corner of
    // the window, y up (the convention of every screen point in engine/ui).
    static glm::vec2 MousePosition();
    // One source alone.
    static float GetAxis(InputSource source, std::string_view axis);
    static bool GetButton(InputSource source, std::string_view button);
    static bool GetButtonDown(InputSource source, std::string_view button);
    static bool GetButtonUp(InputSource source, std::string_view button);

    // ---- writing (sources) ---------------------------------------------------
    static void SetAxis(InputSource source, std::string_view axis, float value);
    static void SetButton(InputSource source, std::string_view button, bool held);
    static void SetKey(std::string_view key, bool held);
    static void SetMouseButton(int button, bool held);
    static void SetMousePosition(glm::vec2 position);
    // Clears every value of one source (a source that stops, a test that ends).
    static void ClearSource(InputSource source);
    static void ClearAll();

    // ---- the player's controls ---------------------------------------------------
    // True while a window that takes the whole input is open (engine/ui sets it
    // each frame from its modal windows): the character's readers then read
    // nothing, while the window's own buttons and the keys keep working.
    // ClearAll clears it.
    static bool PlayerInputBlocked();
    static void SetPlayerInputBlocked(bool blocked);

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
