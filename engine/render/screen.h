#pragma once
// The size of the screen (the window's drawable area) in pixels. The desktop
// runtime sets it when the window opens or changes size; headless runs keep
// the default 1280 x 720 so screen-space maths behaves as on the desktop.

namespace engine {

class Screen {
public:
    static int Width();
    static int Height();
    static void SetSize(int width, int height);  // ignores sizes below 1
    static float Aspect() { return static_cast<float>(Width()) / static_cast<float>(Height()); }
};

}  // namespace engine
