#pragma once
// A world-aligned box: what meshes, renderers and colliders report of their extent.

#include <glm/glm.hpp>

namespace engine {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};  // half the size

    static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max) {
        return Bounds{(min + max) * 0.5f, (max - min) * 0.5f};
    }
    glm::vec3 Center() const { return center; }
    glm::vec3 Extents() const { return extents; }
    glm::vec3 Min() const { return center - extents; }
    glm::vec3 Max() const { return center + extents; }
    glm::vec3 Size() const { return extents * 2.0f; }
    bool Contains(const glm::vec3& p) const {
        glm::vec3 lo = Min(), hi = Max();
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
    }
};

}  // namespace engine
