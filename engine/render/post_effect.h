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
    // The material of the "Bloom" shader this effect draws with.
    std::shared_ptr<Material> GetMaterial();

private:
    std::shared_ptr<Material> material_;
};

}  // namespace engine
