/*
 * Picks the main camera and converts between world, viewport and screen points. The matrices are
 * computed on each call from the fields, the transform and the screen size, so nothing here needs
 * refreshing after a change. The screen functions only map pixels to and from the viewport's 0..1
 * through PixelRect and leave the rest to their viewport counterparts.
 */
#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

#include "engine/entity.h"
#include "engine/render/screen.h"
#include "engine/types.h"
#include "engine/world.h"

namespace engine {

ENGINE_TYPE(engine::Camera, "Render.Camera") {
    type.Base<Component>()
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("viewport", &Camera::viewport)
        .Field("clearColor", &Camera::clearColor);
}

// A tagged camera returns at once, while the first untagged one is only remembered, so the tag
// wins wherever it comes in the search.
Camera* Camera::Main() {
    World* world = World::Current();
    if (!world) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : world->FindObjectsOfType<Camera>()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (c->GetEntity()->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

glm::vec4 Camera::PixelRect() const {
    float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    // Width and height are at least one pixel, which keeps the divisions by them in Aspect and the
    // screen conversions finite. On a 1280x720 screen the viewport (0.5, 0, 0.5, 1) gives (640, 0,
    // 640, 720).
    return {viewport.x * w, viewport.y * h, std::max(1.0f, viewport.z * w), std::max(1.0f, viewport.w * h)};
}

float Camera::Aspect() const {
    glm::vec4 r = PixelRect();
    return r.z / r.w;
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // Built from position and rotation alone, so the object's scale doesn't distort the view.
    glm::mat4 camToWorld = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::inverse(camToWorld);
}

glm::mat4 Camera::ProjectionMatrix() const {
    float fov = std::clamp(fieldOfView, 0.01f, 179.0f);
    float n = std::max(nearClipPlane, 1e-4f);
    // The far plane stays beyond the near one, or the projection would divide by zero: near 0.3
    // with far 0.1 uses 0.301.
    float f = std::max(farClipPlane, n + 1e-3f);
    const float aspect = Aspect();
    if (aspect > 0.0f && aspect < 1.0f) {
        // An upright view (a phone held upright) shows what a 16:9 landscape view
        // shows across, with more above and below, instead of cutting the sides off.
        const float t = std::tan(glm::radians(fov) * 0.5f) * (16.0f / 9.0f) / aspect;
        // With a field of view of 60 and an aspect of 9/16, t is about 1.82 and the vertical angle
        // becomes about 123 degrees. The cap keeps very narrow views below 180.
        fov = std::min(glm::degrees(2.0f * std::atan(t)), 170.0f);
    }
    return glm::perspectiveLH_NO(glm::radians(fov), aspect, n, f);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = ProjectionMatrix() * view;
    // A point in the camera's own plane has no projection, so it gets the middle of the viewport.
    // Points behind the camera do get x and y, but mirrored; callers tell them by a negative z.
    if (std::abs(clip.w) < 1e-12f) return {0.5f, 0.5f, view.z};
    glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return {(ndc.x + 1.0f) * 0.5f, (ndc.y + 1.0f) * 0.5f, view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    glm::vec3 v = WorldToViewportPoint(world);
    glm::vec4 r = PixelRect();
    return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& p) const {
    float tanHalf = std::tan(glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f)) * 0.5f);
    glm::vec3 view((p.x * 2.0f - 1.0f) * tanHalf * Aspect() * p.z, (p.y * 2.0f - 1.0f) * tanHalf * p.z, p.z);
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * view;
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& s) const {
    glm::vec4 r = PixelRect();
    return ViewportToWorldPoint({(s.x - r.x) / r.z, (s.y - r.y) / r.w, s.z});
}

Ray Camera::ViewportPointToRay(const glm::vec2& p) const {
    float n = std::max(nearClipPlane, 1e-4f);
    glm::vec3 a = ViewportToWorldPoint({p.x, p.y, n});
    // A second point one unit deeper on the same line of sight gives the direction.
    glm::vec3 b = ViewportToWorldPoint({p.x, p.y, n + 1.0f});
    return {a, glm::normalize(b - a)};
}

Ray Camera::ScreenPointToRay(const glm::vec2& s) const {
    glm::vec4 r = PixelRect();
    return ViewportPointToRay({(s.x - r.x) / r.z, (s.y - r.y) / r.w});
}

}  // namespace engine
