#pragma once
// MyBloom: a full-screen bloom on a camera, drawn with a four-pass full-screen
// shader (BloomShader, the built-in "Bloom" by default): 0 keeps the parts
// brighter than "_LuminanceThreshold", 1 and 2 blur with "_BlurSpread", 3 adds
// the blurred image ("_Bloom") to the source. It works at 1 / downSample of
// the image size (downSample below 1 counts as 1) and returns each temporary
// target as soon as the next pass has used it. Without a usable shader the
// image passes through unchanged.

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/render/material.h"
#include "engine/render/post_effect.h"
#include "engine/render/render_target.h"

class MyBloom : public engine::PostEffect {
  public:
    std::string BloomShader = "Bloom";
    std::shared_ptr<engine::Material> BloomMaterial;
    int iterations = 0;
    float blurSpread = 0.6f;
    int downSample = 2;
    float luminanceTreshold = 0.6f;

    // The material for BloomShader (made on first use).
    std::shared_ptr<engine::Material> material();
    // None without a usable full-screen shader of that name; the given material
    // when it already uses the shader; else a new material using it.
    static std::shared_ptr<engine::Material> CheckShaderAndCreateMaterial(
        const std::string& shader, const std::shared_ptr<engine::Material>& material);
    static bool IsSupported(const std::string& shader);

    // The size the blur works at for an image of w x h.
    glm::ivec2 WorkSize(int width, int height) const;

    void OnRenderImage(engine::RenderTarget& source, engine::RenderTarget& destination) override;

  protected:
    // One full-screen pass (a plain copy when pass < 0).
    virtual void RunPass(const engine::RenderTarget& source, engine::RenderTarget& destination,
                         const engine::Material* material, int pass);
};
