/*
 * Keeps a time-limited list of positions an object has passed and computes colour and width along
 * it. Each late update runs Sample, which drops expired points and then appends the current
 * position if the object has moved far enough. points_ stays ordered oldest first, and expiry
 * depends on that order.
 */
#include "engine/render/trail.h"

#include <algorithm>

#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/types.h"

namespace engine {

ENGINE_TYPE(engine::TrailRenderer, "Render.TrailRenderer") {
    type.Base<Renderer>()
        .Field("time", &TrailRenderer::time)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("emitting", &TrailRenderer::emitting)
        .Field("colorGradient", &TrailRenderer::colorGradient)
        .Method("Clear", &TrailRenderer::Clear);
}

double TrailRenderer::Now() const { return Time().time + Time().deltaTime; }

glm::vec4 TrailRenderer::ColorAt(float t) const {
    return colorGradient.Evaluate(std::clamp(t, 0.0f, 1.0f)) * SharedMaterial()->color;
}

float TrailRenderer::WidthAt(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    return startWidth + (endWidth - startWidth) * t;
}

void TrailRenderer::OnEnable() {
    // A trail re-enabled elsewhere shouldn't draw a streak across the gap.
    points_.clear();
}

void TrailRenderer::OnLateUpdate() { Sample(); }

void TrailRenderer::Sample() {
    double now = Now();
    double life = std::max(0.0f, time);
    // The first living point ends the expired run. With time at 0 no point passes the test, so the
    // whole list goes.
    auto dead = std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return now - p.born < life; });
    points_.erase(points_.begin(), dead);
    // Expiry has already run, so a trail that stops emitting still shrinks away.
    if (!emitting) return;
    glm::vec3 here = GetTransform().Position();
    float minDistance = std::max(0.0f, minVertexDistance);
    if (points_.empty() || glm::distance(points_.back().position, here) >= minDistance)
        points_.push_back({here, now});
}

}  // namespace engine
