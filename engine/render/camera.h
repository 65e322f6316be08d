#pragma once
// A perspective camera ("Render.Camera"). It looks along its object's +Z with
// +Y up.
//
// Screen points are pixels of the screen (Screen::Width/Height) with the origin
// at the bottom-left and y upwards; their z is the distance in front of the
// camera (world units along its forward axis). Viewport points are the same
// with x and y in 0..1 of the camera's viewport.

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/render/ray.h"

namespace engine {

class Camera : public Component {
public:
    // Fields, in declaration order.
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    int depth = 0;          // cameras draw in increasing depth; the last one on top
    int cullingMask = -1;   // layers drawn (bit per layer)
    glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height in 0..1 of the screen
    bool clearColor = true;  // false: keep what earlier cameras drew, clear depth only

    // The camera tagged "MainCamera" (active and enabled), else the first active
    // enabled camera, else nullptr.
    static Camera* Main();

    // Viewport size in pixels and its aspect ratio.
    glm::vec4 PixelRect() const;  // x, y, width, height
    float Aspect() const;

    glm::mat4 ViewMatrix() const;        // world -> camera (+Z ahead)
    glm::mat4 ProjectionMatrix() const;  // camera -> clip (OpenGL depth range)
    glm::mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewportPoint) const;
    // From the near plane through the screen point.
    Ray ScreenPointToRay(const glm::vec2& screen) const;
    Ray ViewportPointToRay(const glm::vec2& viewportPoint) const;
};

}  // namespace engine
