#pragma once
// Places of UI elements in one common space, for effects that fly elements
// across the layout: for an element under a canvas, the canvas-unit point of
// its pivot (z 0); for any other object, its world position.

#include <glm/glm.hpp>

#include "engine/entity.h"

namespace UI {

glm::vec3 ElementPoint(const engine::Entity& e);
// Moves the element so that ElementPoint(e) == p (a UI element moves its
// anchored position; its size and anchors stay).
void SetElementPoint(engine::Entity& e, glm::vec3 p);

}  // namespace UI
