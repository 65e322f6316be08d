#pragma once
// A colour gradient over 0..1: colour keys and alpha keys, blended linearly
// between neighbouring keys and held past the first and last key. No colour
// keys: white; no alpha keys: opaque.

#include <glm/glm.hpp>

#include <vector>

namespace engine {

struct GradientColorKey {
    glm::vec4 color{1.0f};  // rgb used
    float time = 0.0f;
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
};

struct Gradient {
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;

    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    glm::vec4 Evaluate(float time) const;
    // Two keys of each: `from` at 0 and `to` at 1.
    static Gradient Between(const glm::vec4& from, const glm::vec4& to);
};

}  // namespace engine
