#pragma once
// Materials: which shader draws a surface and with what values.
//
// A material is a data asset ("Render.Material"), written inline in a scene or
// as a file under content/assets/:
//   {"type": "Render.Material", "fields": {"shader": "Lit", "color": [1, 0.5, 0.2, 1],
//    "texture": "textures/stripes.png", "textureOffset": [0, 0], "textureScale": [1, 1],
//    "transparent": false, "floats": {"_Glossiness": 0.5}, "colors": {"_Tint": [1, 1, 1, 1]}}}
// Named floats and colours reach the shader as uniforms of the same name;
// global values (SetGlobalFloat/SetGlobalColor) are the fallback for every
// material that doesn't set the name itself.
//
// Built-in shaders: "Lit" (directional + ambient light), "Unlit", "Particle"
// (vertex colour, soft round sprite without a texture), "Copy" and "Bloom"
// (full-screen passes, see render_target.h). More can be registered with
// RegisterShader (shader.h).

#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/asset.h"

namespace engine {

class RenderTarget;

class Material : public Asset {
public:
    // Fields, in declaration order.
    std::string shader = "Lit";
    glm::vec4 color{1.0f};
    std::string texture;  // content path of an image ("" = none)
    glm::vec2 textureOffset{0.0f};
    glm::vec2 textureScale{1.0f};
    bool transparent = false;  // alpha-blended, drawn after the opaque objects
    std::map<std::string, float> floats;
    std::map<std::string, glm::vec4> colors;

    // A copy with the same values (a renderer's own material).
    std::shared_ptr<Material> Clone() const;

    void SetFloat(std::string_view name, float value);
    // The material's value, else the global one, else `fallback`.
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    bool HasFloat(std::string_view name) const;
    void SetColor(std::string_view name, const glm::vec4& value);
    glm::vec4 GetColor(std::string_view name, const glm::vec4& fallback = glm::vec4(1.0f)) const;
    bool HasColor(std::string_view name) const;

    // "_MainTex" (or "") is the material's own texture; other names are extra
    // textures a shader samples by that uniform name (full-screen passes).
    void SetTextureOffset(std::string_view name, const glm::vec2& offset);
    glm::vec2 GetTextureOffset(std::string_view name = "_MainTex") const;
    void SetTexture(std::string_view name, std::shared_ptr<RenderTarget> target);
    std::shared_ptr<RenderTarget> GetRenderTexture(std::string_view name) const;
    const std::map<std::string, std::shared_ptr<RenderTarget>, std::less<>>& RenderTextures() const {
        return renderTextures_;
    }

    // Grows on every change made through the setters (fields written directly don't count).
    std::uint64_t Version() const { return version_; }

    // ---- global values -------------------------------------------------------
    static void SetGlobalFloat(std::string_view name, float value);
    static std::optional<float> GlobalFloat(std::string_view name);
    static void SetGlobalColor(std::string_view name, const glm::vec4& value);
    static std::optional<glm::vec4> GlobalColor(std::string_view name);
    static std::map<std::string, float> GlobalFloats();
    static std::map<std::string, glm::vec4> GlobalColors();
    static void ClearGlobals();

private:
    std::map<std::string, std::shared_ptr<RenderTarget>, std::less<>> renderTextures_;
    std::uint64_t version_ = 1;
};

}  // namespace engine
