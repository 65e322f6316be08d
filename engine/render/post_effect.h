#pragma once
// Full-screen effects on a camera. A component deriving from PostEffect on a
// camera's object receives the camera's image and writes the result:
//
//   void OnRenderImage(RenderTarget& source, RenderTarget& destination) override;
//
// Effects run in component order, each one's destination the next one's source;
// the last writes the screen. An effect that isn't Active() is skipped.
//
// Bloom ("Render.Bloom") is the built-in one: bright parts are blurred at a
// reduced size and added back. It is off while the setting "bloom" is false.
// `iterations` rounds of blur at 1 / `downSample` of the image, each
// (1 + i x `blurSpread`) texels wide, give the glow its width; the effect
// draws that same width at half that size again, in as few passes as keep
// the kernel's taps close (the glow is smooth, so it looks the same and costs
// a fraction).

#include "engine/component.h"
#include "engine/render/material.h"
#include "engine/render/render_target.h"

namespace engine {

class PostEffect : public Component {
public:
    virtual bool Active() const { return IsActiveAndEnabled(); }
    virtual void OnRenderImage(RenderTarget& source, RenderTarget& destination) = 0;
};

class Bloom : public PostEffect {
public:
    // Fields, in declaration order.
    int iterations = 2;
    float blurSpread = 0.6f;
    int downSample = 2;
    float luminanceThreshold = 0.6f;
    float intensity = 1.0f;

    bool Active() const override;
    void OnRenderImage(RenderTarget& source, RenderTarget& destination) override;

    // How an image of width x height is bloomed: the blur's size (1 / scale
    // of the image), its number of across-and-down passes and their
    // "_BlurSpread" (0 passes: no blur).
    struct Plan {
        int scale = 1;
        int width = 1, height = 1;
        int passes = 0;
        float spread = 1.0f;
    };
    Plan MakePlan(int width, int height) const;
    // The material of the "Bloom" shader this effect draws with.
    std::shared_ptr<Material> GetMaterial();

private:
    std::shared_ptr<Material> material_;
};

}  // namespace engine
