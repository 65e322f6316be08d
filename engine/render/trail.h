#pragma once
// A trail behind a moving object ("Render.TrailRenderer"): the points the
// object passed in the last `time` seconds, drawn as a camera-facing ribbon
// whose width goes from startWidth (at the object) to endWidth (the oldest
// point) and whose colour follows `colorGradient` over the same 0..1 (times
// the material colour).

#include <glm/glm.hpp>

#include <vector>

#include "engine/render/gradient.h"
#include "engine/render/renderer.h"

namespace engine {

class TrailRenderer : public Renderer {
public:
    // Fields, in declaration order.
    float time = 1.0f;  // seconds a point lives
    float startWidth = 0.5f;
    float endWidth = 0.0f;
    float minVertexDistance = 0.1f;
    bool emitting = true;
    Gradient colorGradient;

    struct Point {
        glm::vec3 position;
        double born;  // game time
    };

    void Clear() { points_.clear(); }
    std::size_t PositionCount() const { return points_.size(); }
    // Oldest first; the object's current position is not included.
    const std::vector<Point>& Points() const { return points_; }
    // Colour and width at a place along the trail (0 = at the object, 1 = the tail end).
    glm::vec4 ColorAt(float t) const;
    float WidthAt(float t) const;
    // The trail's current game time (the newest point's age is measured from it).
    double Now() const;

    void OnEnable() override;
    void OnLateUpdate() override;

private:
    void Sample();
    std::vector<Point> points_;
};

}  // namespace engine
