#pragma once
// Full-screen effects on a camera. A component deriving from PostEffect on a
// camera's object receives the camera's image and writes the result:
//
//   void OnRenderImage(RenderTarget& source, RenderTarget& destination) override;
//
// Effects run in component order, each one's destination the next one's source;
// the last writes the screen. An effect that isn't Active() is skipped.
//
// An effect that can work on the picture where it is drawn says so with
// WorksInPlace(); as a camera's only effect it then gets OnRenderInPlace(target)
// instead: the camera draws straight to the screen, with no full-size copy of
// its picture (in software GL a full-screen pass costs about as much as the
// whole scene).
//
// Bloom ("Render.Bloom") is the built-in one: bright parts are blurred at a
// reduced size and added back. It is off while the setting "bloom" is false.
// `iterations` rounds of blur at 1 / `downSample` of the image, each
// (1 + i x `blurSpread`) texels wide, give the glow its width; the effect
// draws that same width at half that size again, in as few passes as keep
// the kernel's taps close (the glow is smooth, so it looks the same and costs
// a fraction).

#include <glm/glm.hpp>

#include <vector>

#include "engine/component.h"
#include "engine/render/material.h"
#include "engine/render/render_target.h"

namespace engine {

class PostEffect : public Component {
public:
    virtual bool Active() const { return IsActiveAndEnabled(); }
    virtual void OnRenderImage(RenderTarget& source, RenderTarget& destination) = 0;
    virtual bool WorksInPlace() const { return false; }
    virtual void OnRenderInPlace(RenderTarget& /*target*/) {}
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
    // In place the picture is read at half size (a box average), the bright
    // parts are taken from that, and the glow is added back only over the
    // tiles of the picture it reaches (it is nothing elsewhere).
    bool WorksInPlace() const override { return true; }
    void OnRenderInPlace(RenderTarget& target) override;

    // The screen rectangles (x, y, width, height) of a target of
    // targetWidth x targetHeight that the glow image (glowWidth x glowHeight,
    // RGBA bytes, rows bottom up) adds to: every pixel whose bilinear sample of
    // the glow can be above zero is in one, in few rectangles.
    static std::vector<glm::ivec4> LitRects(const std::vector<unsigned char>& glow, int glowWidth, int glowHeight,
                                            int targetWidth, int targetHeight);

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
    std::vector<unsigned char> glow_;  // the glow read back, reused
};

}  // namespace engine
