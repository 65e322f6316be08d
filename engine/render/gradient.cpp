/*
 * Evaluates colour and alpha as two independent tracks that share one sampling routine, so their
 * keys may differ in number and position. Evaluate joins the two results into one vector. The key
 * lists are registered as fields, so they can be filled without SetKeys, and sampling relies on no
 * stored order.
 */
#include "engine/render/gradient.h"

#include <algorithm>

#include "engine/types.h"

namespace engine {

ENGINE_TYPE(engine::GradientColorKey, "Render.GradientColorKey") {
    type.Field("color", &GradientColorKey::color).Field("time", &GradientColorKey::time);
}
ENGINE_TYPE(engine::GradientAlphaKey, "Render.GradientAlphaKey") {
    type.Field("alpha", &GradientAlphaKey::alpha).Field("time", &GradientAlphaKey::time);
}
ENGINE_TYPE(engine::Gradient, "Render.Gradient") {
    type.Field("colorKeys", &Gradient::colorKeys).Field("alphaKeys", &Gradient::alphaKeys);
}

namespace {
// Keys may come unsorted from data: evaluate over a sorted view.
template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float t, Value fallback, Get get) {
    if (keys.empty()) return fallback;
    std::vector<const Key*> sorted;
    sorted.reserve(keys.size());
    for (const auto& k : keys) sorted.push_back(&k);
    // Stable, so keys with equal times keep their list order and form a hard step. With B then C
    // at 0.5, t = 0.5 gives B, and anything just above starts from C.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Key* a, const Key* b) { return a->time < b->time; });
    if (t <= sorted.front()->time) return get(*sorted.front());
    if (t >= sorted.back()->time) return get(*sorted.back());
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        const Key& a = *sorted[i - 1];
        const Key& b = *sorted[i];
        if (t <= b.time) {
            float span = b.time - a.time;
            float f = span > 1e-6f ? (t - a.time) / span : 1.0f;
            return get(a) + (get(b) - get(a)) * f;
        }
    }
    // A NaN time fails each comparison above and ends up here.
    return get(*sorted.back());
}
}  // namespace

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    colorKeys = std::move(colors);
    alphaKeys = std::move(alphas);
}

glm::vec4 Gradient::Evaluate(float time) const {
    glm::vec3 rgb = Sample(colorKeys, time, glm::vec3(1.0f), [](const GradientColorKey& k) { return glm::vec3(k.color); });
    float a = Sample(alphaKeys, time, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return {rgb, a};
}

// The alpha of both colours goes into the alpha keys, since Evaluate ignores it in colour keys.
Gradient Gradient::Between(const glm::vec4& from, const glm::vec4& to) {
    Gradient g;
    g.colorKeys = {{from, 0.0f}, {to, 1.0f}};
    g.alphaKeys = {{from.a, 0.0f}, {to.a, 1.0f}};
    return g;
}

}  // namespace engine
