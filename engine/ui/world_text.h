#pragma once
// Text placed in the 3D world (labels over objects): drawn in the overlay,
// under the canvases, at the screen projection of the object's position. Its
// line height follows the projected size of `characterSize` world units, so
// it shrinks with distance; it is hidden behind the camera. Rich-text tags work.

#include <string>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

class WorldText : public Component {
public:
    std::string text;
    glm::vec4 color{1.0f};
    float characterSize = 0.5f;  // world units per line
    TextAnchor anchor = TextAnchor::MiddleCenter;
    bool richText = true;

    void SetText(std::string t) { text = std::move(t); }
    void SetColor(glm::vec4 c) { color = c; }
};

}  // namespace engine::ui
