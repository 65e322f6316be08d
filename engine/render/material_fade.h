#pragma once
// Fades an object's materials to see-through and back ("Render.MaterialFade").
//
//   {"type": "Render.MaterialFade", "fields": {"duration": 0.5, "targetAlpha": 0,
//    "includeChildren": true, "playOnStart": false}}
//
// FadeTo(alpha, seconds) moves the alpha of every renderer's own material (the
// object's, and its children's when includeChildren) from where it stands to
// `alpha` times the alpha that material started with (alphas are shares of
// each material's own), over `seconds` of game time, linearly. While below the alpha a
// material started with, the material draws transparent (alpha-blended, after
// the opaque things); a fade that ends back at the starting alpha gives the
// material its own transparent flag again. Renderers are gathered when a fade
// starts. FadeOut() fades to `targetAlpha` over `duration`; FadeIn() back to
// the starting alpha. A duration of 0 or less sets the alpha at once.

#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {

class Material;
class Renderer;

class MaterialFade : public Component {
public:
    // Fields, in declaration order.
    float duration = 0.5f;
    float targetAlpha = 0.0f;
    bool includeChildren = true;
    bool playOnStart = false;

    void FadeTo(float alpha, float seconds);
    void FadeOut() { FadeTo(targetAlpha, duration); }
    void FadeIn();
    bool IsFading() const { return fading_; }
    // The alpha the fade has reached (1 before any fade).
    float CurrentAlpha() const { return alpha_; }

    void OnStart() override;
    void OnUpdate() override;

private:
    struct Entry {
        Ref<Renderer> renderer;
        std::shared_ptr<Material> material;
        float startAlpha = 1.0f;  // the material's own alpha when first faded
        bool wasTransparent = false;
    };
    void Gather();
    void Apply(float alpha);

    std::vector<Entry> entries_;
    bool fading_ = false;
    float from_ = 1.0f, to_ = 1.0f, alpha_ = 1.0f;
    float time_ = 0.0f, elapsed_ = 0.0f;
};

}  // namespace engine
