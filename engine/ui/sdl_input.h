#pragma once
// Desktop input: SDL events into engine::Input and the UI system.
//
// Keys go to Input::SetKey by lower-case SDL key name ("space", "w", "left
// shift", "f3"); mouse buttons and position to Input; the left button and
// touches to the UI system's pointer queue; right-button movement to the
// camera look. The named axes and buttons of the keyboard source are derived
// from the keys once a frame (DesktopInputFrame). A key pressed and released
// between two frames is held for one frame, so its down and up edges are seen.

#include <glm/glm.hpp>

union SDL_Event;

namespace engine {
class World;
}

namespace engine::ui {

// Handles one SDL event for the current world; returns true when it was input.
bool HandleSdlEvent(const SDL_Event& event);
// The drawable height the window's mouse coordinates are flipped against, and
// the window-to-drawable pixel ratio (high-DPI windows).
void SetWindowMetrics(glm::ivec2 windowSize, glm::ivec2 drawableSize);

// Called by the UI system at the start of each frame: late releases, keyboard
// axes and buttons.
void DesktopInputFrame();

}  // namespace engine::ui
