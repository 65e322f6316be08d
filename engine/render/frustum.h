#pragma once
// The six planes of a camera's view volume, for skipping things that can't
// show. Planes come from a view-projection matrix (OpenGL clip space), their
// normals point inwards.
//
//   Frustum f = Frustum::FromViewProjection(camera.ViewProjection());
//   if (!f.Intersects(center, radius)) continue;  // wholly outside the view

#include <array>
#include <glm/glm.hpp>

namespace engine {

struct Frustum {
    std::array<glm::vec4, 6> planes{};  // xyz normal (unit length), w offset: inside when dot(n, p) + w >= 0

    static Frustum FromViewProjection(const glm::mat4& m) {
        auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        const glm::vec4 x = row(0), y = row(1), z = row(2), w = row(3);
        Frustum f;
        f.planes = {w + x, w - x, w + y, w - y, w + z, w - z};
        for (auto& p : f.planes) {
            float len = glm::length(glm::vec3(p));
            if (len > 0.0f) p /= len;
        }
        return f;
    }

    // False only when the sphere lies wholly outside one of the planes. (Near a
    // corner of the volume a sphere outside it may still pass: it is drawn and
    // clipped, never the other way round.)
    bool Intersects(const glm::vec3& center, float radius) const {
        for (const auto& p : planes)
            if (glm::dot(glm::vec3(p), center) + p.w < -radius) return false;
        return true;
    }
};

}  // namespace engine
