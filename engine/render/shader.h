#pragma once
// Shaders by name: GLSL 3.30 sources, one program per pass. Materials name
// their shader ("Lit"); full-screen copies name a pass by number (Blit).
//
// Mesh shaders get these inputs:
//   attributes: 0 a_Position, 1 a_Normal, 2 a_UV, 3 a_Color,
//               4-7 i_Model (mat4), 8 i_Color, 9 i_UVTransform (offset.xy, scale.xy),
//               10-12 i_Normal0..2 (columns of the normal matrix) - per instance;
//   uniforms:   u_ViewProj, u_CameraPos, u_LightDir (the way the light travels),
//               u_LightColor, u_AmbientUp/u_AmbientHorizon/u_AmbientDown, u_MainTex,
//               u_HasTexture, u_Time; plus the material's floats and colours
//               (and global ones) by their names.
// Full-screen passes get v_UV from a built-in vertex stage (leave `vertex`
// empty) and the uniforms _MainTex (the source), _MainTex_TexelSize
// (1/w, 1/h, w, h), the material's floats and colours and its render textures
// by name. Uniform initialisers in the source are the defaults used when
// neither the material nor a global value sets a name.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class BlendMode { Opaque = 0, Alpha = 1, Additive = 2 };

struct ShaderPass {
    std::string vertex;    // "" in a full-screen pass: the built-in one
    std::string fragment;
    BlendMode blend = BlendMode::Opaque;
    bool depthWrite = true;
    bool depthTest = true;
    bool cullBack = true;
};

struct ShaderSource {
    std::vector<ShaderPass> passes;
    bool fullScreen = false;  // passes draw a full-screen triangle
};

// Adds or replaces a shader; programs already built from the old source are rebuilt.
void RegisterShader(std::string name, ShaderSource source);
const ShaderSource* FindShader(std::string_view name);
// Grows on every registration (the renderer drops stale programs).
unsigned ShaderRegistryVersion();

}  // namespace engine
