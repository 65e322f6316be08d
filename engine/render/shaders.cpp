// Built-in shaders and the shader registry.

#include <map>
#include <mutex>

#include "engine/render/shader.h"

namespace engine {

namespace {

// The head of the mesh vertex shaders: the mesh's attributes, then the
// instance's model matrix, colour, texture transform and normal matrix.
#define ENGINE_MESH_VERTEX_HEAD                 \
    "#version 330 core\n"                       \
    "layout(location = 0) in vec3 a_Position;\n" \
    "layout(location = 1) in vec3 a_Normal;\n"   \
    "layout(location = 2) in vec2 a_UV;\n"       \
    "layout(location = 3) in vec4 a_Color;\n"    \
    "layout(location = 4) in mat4 i_Model;\n"    \
    "layout(location = 8) in vec4 i_Color;\n"    \
    "layout(location = 9) in vec4 i_UVTransform;\n" \
    "layout(location = 10) in vec3 i_Normal0;\n" \
    "layout(location = 11) in vec3 i_Normal1;\n" \
    "layout(location = 12) in vec3 i_Normal2;\n"

const char* kMeshVertex = ENGINE_MESH_VERTEX_HEAD R"(uniform mat4 u_ViewProj;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;
out vec3 v_World;
void main() {
    vec4 world = i_Model * vec4(a_Position, 1.0);
    v_World = world.xyz;
    v_Normal = normalize(mat3(i_Normal0, i_Normal1, i_Normal2) * a_Normal);
    v_UV = a_UV * i_UVTransform.zw + i_UVTransform.xy;
    v_Color = a_Color * i_Color;
    gl_Position = u_ViewProj * world;
}
)";

// Light is worked out per vertex for both faces, as the vertex stage cannot know which one will be
// seen. With n = (0, 1, 0) and light travelling along (0, -1, 0), d is 1: the front gets
// u_AmbientUp plus the full u_LightColor, the back only u_AmbientDown. At n.y = 0.5 the front
// ambient is halfway between horizon and up.
const char* kLitVertex = ENGINE_MESH_VERTEX_HEAD R"(uniform mat4 u_ViewProj;
uniform vec3 u_LightDir;
uniform vec3 u_LightColor;
uniform vec3 u_AmbientUp;
uniform vec3 u_AmbientHorizon;
uniform vec3 u_AmbientDown;
out vec2 v_UV;
out vec4 v_Color;
out vec3 v_LightFront;
out vec3 v_LightBack;
void main() {
    vec4 world = i_Model * vec4(a_Position, 1.0);
    vec3 n = normalize(mat3(i_Normal0, i_Normal1, i_Normal2) * a_Normal);
    // Sky-to-ground ambient and the sun, for the front face and for the back
    // face (the normal turned round) of two-sided or mirrored things.
    float t = abs(n.y), d = dot(n, -u_LightDir);
    vec3 toUp = mix(u_AmbientHorizon, u_AmbientUp, t), toDown = mix(u_AmbientHorizon, u_AmbientDown, t);
    bool upward = n.y >= 0.0;
    v_LightFront = (upward ? toUp : toDown) + u_LightColor * max(d, 0.0);
    v_LightBack = (upward ? toDown : toUp) + u_LightColor * max(-d, 0.0);
    v_UV = a_UV * i_UVTransform.zw + i_UVTransform.xy;
    v_Color = a_Color * i_Color;
    gl_Position = u_ViewProj * world;
}
)";

// Emission is added to the light before the albedo multiplies it, so an emission of 1 in full
// darkness shows the plain albedo. Alpha is left out of the lighting.
const char* kLitFragment = R"(#version 330 core
in vec2 v_UV;
in vec4 v_Color;
in vec3 v_LightFront;
in vec3 v_LightBack;
uniform sampler2D u_MainTex;
uniform int u_HasTexture;
uniform float _Emission = 0.0;
out vec4 o_Color;
void main() {
    vec4 albedo = v_Color;
    if (u_HasTexture != 0) albedo *= texture(u_MainTex, v_UV);
    vec3 light = gl_FrontFacing ? v_LightFront : v_LightBack;
    o_Color = vec4(albedo.rgb * (light + _Emission), albedo.a);
}
)";

// The vertex colour tints the texture, or stands alone when u_HasTexture is 0.
const char* kUnlitFragment = R"(#version 330 core
in vec2 v_UV;
in vec4 v_Color;
uniform sampler2D u_MainTex;
uniform int u_HasTexture;
out vec4 o_Color;
void main() {
    vec4 c = v_Color;
    if (u_HasTexture != 0) c *= texture(u_MainTex, v_UV);
    o_Color = c;
}
)";

// Billboards and trails: a round soft sprite when there is no texture.
const char* kParticleFragment = R"(#version 330 core
in vec2 v_UV;
in vec4 v_Color;
uniform sampler2D u_MainTex;
uniform int u_HasTexture;
uniform float _SoftEdge = 1.0;
out vec4 o_Color;
void main() {
    vec4 c = v_Color;
    if (u_HasTexture != 0) {
        c *= texture(u_MainTex, v_UV);
    } else if (_SoftEdge > 0.5) {
        float d = length(v_UV - vec2(0.5)) * 2.0;
        c.a *= clamp(1.0 - d, 0.0, 1.0);
    }
    if (c.a <= 0.003) discard;
    o_Color = c;
}
)";

// Copies alpha as well as colour. Blit falls back to this shader when it has no material or cannot
// get the material's program.
const char* kCopyFragment = R"(#version 330 core
in vec2 v_UV;
uniform sampler2D _MainTex;
out vec4 o_Color;
void main() { o_Color = texture(_MainTex, v_UV); }
)";

// Bloom: 0 keeps what is brighter than the threshold (a box average of the
// source under each target pixel: four bilinear taps a quarter of a target
// pixel from its centre), 1 and 2 blur across and down, 3 adds the blurred
// light (_Bloom) to the image, 4 (below) adds it in place.
const char* kBloomBright = R"(#version 330 core
in vec2 v_UV;
uniform sampler2D _MainTex;
uniform float _LuminanceThreshold = 0.6;
out vec4 o_Color;
void main() {
    vec2 h = 0.25 * vec2(dFdx(v_UV.x), dFdy(v_UV.y));
    vec3 c = (texture(_MainTex, v_UV + vec2(-h.x, -h.y)).rgb + texture(_MainTex, v_UV + vec2(h.x, -h.y)).rgb +
              texture(_MainTex, v_UV + vec2(-h.x, h.y)).rgb + texture(_MainTex, v_UV + vec2(h.x, h.y)).rgb) * 0.25;
    float luminance = dot(c, vec3(0.2125, 0.7154, 0.0721));
    float keep = clamp(luminance - _LuminanceThreshold, 0.0, 1.0);
    o_Color = vec4(c * keep, 1.0);
}
)";

// A five-texel Gaussian (0.0545, 0.2442, 0.4026, 0.2442, 0.0545) in three
// bilinear taps: each outer tap lands between texels 1 and 2 in their ratio.
// `STEP` is the offset of the outer taps (a vec2 expression).
#define ENGINE_BLOOM_BLUR(STEP)                                                        \
    "#version 330 core\n"                                                              \
    "in vec2 v_UV;\n"                                                                  \
    "uniform sampler2D _MainTex;\n"                                                    \
    "uniform vec4 _MainTex_TexelSize;\n"                                               \
    "uniform float _BlurSpread = 1.0;\n"                                               \
    "out vec4 o_Color;\n"                                                              \
    "void main() {\n"                                                                  \
    "    vec2 d = " STEP ";\n"                                                         \
    "    vec3 c = texture(_MainTex, v_UV).rgb * 0.4026;\n"                             \
    "    c += (texture(_MainTex, v_UV + d).rgb + texture(_MainTex, v_UV - d).rgb) * 0.2987;\n" \
    "    o_Color = vec4(c, 1.0);\n"                                                    \
    "}\n"

// The outer offset is 1 + 0.0545 / 0.2987 = 1.18246 texels, where 0.2987 = 0.2442 + 0.0545 is the
// joint weight of the two outer texels. The weights add up to 0.4026 + 2 * 0.2987 = 1, so a flat
// area keeps its brightness. Change the weights and the offset together.
const char* kBloomBlurH = ENGINE_BLOOM_BLUR("vec2(_MainTex_TexelSize.x * _BlurSpread * 1.18246, 0.0)");
// The same kernel down the image; run after the pass across, it gives a two-dimensional blur for
// six texture reads per pixel.
const char* kBloomBlurV = ENGINE_BLOOM_BLUR("vec2(0.0, _MainTex_TexelSize.y * _BlurSpread * 1.18246)");

#undef ENGINE_BLOOM_BLUR
#undef ENGINE_MESH_VERTEX_HEAD

// Needs the blurred image bound as _Bloom besides the source. Only colour is added, so the image
// keeps its own alpha, and an intensity of 0 returns it unchanged.
const char* kBloomCombine = R"(#version 330 core
in vec2 v_UV;
uniform sampler2D _MainTex;
uniform sampler2D _Bloom;
uniform float _BloomIntensity = 1.0;
out vec4 o_Color;
void main() {
    vec4 c = texture(_MainTex, v_UV);
    o_Color = vec4(c.rgb + texture(_Bloom, v_UV).rgb * _BloomIntensity, c.a);
}
)";

// Pass 4 adds the blurred light onto the picture in place (additive blending).
const char* kBloomAdd = R"(#version 330 core
in vec2 v_UV;
uniform sampler2D _MainTex;
uniform float _BloomIntensity = 1.0;
out vec4 o_Color;
void main() { o_Color = vec4(texture(_MainTex, v_UV).rgb * _BloomIntensity, 1.0); }
)";

// The shader table with its lock and change counter; the constructor fills in the built-ins, so
// they are there before the first lookup.
struct Registry {
    std::mutex mutex;
    // std::less<> lets FindShader search with a string_view without building a std::string.
    std::map<std::string, ShaderSource, std::less<>> shaders;
    unsigned version = 1;
    Registry() {
        // Takes the ShaderPass defaults: opaque, depth tested and written, back faces culled.
        ShaderPass lit{kLitVertex, kLitFragment};
        shaders["Lit"] = {{lit}};
        ShaderPass unlit{kMeshVertex, kUnlitFragment};
        shaders["Unlit"] = {{unlit}};
        // Depth is tested but not written, so solid things hide particles while overlapping
        // particles do not cut each other out. Culling is off, so a sprite shows from both sides.
        ShaderPass particle{kMeshVertex, kParticleFragment, BlendMode::Alpha, false, true, false};
        shaders["Particle"] = {{particle}};
        ShaderPass additive = particle;
        additive.blend = BlendMode::Additive;
        shaders["ParticleAdditive"] = {{additive}};
        // The empty vertex source selects the built-in full-screen stage. Depth is neither tested
        // nor written, so old depth values cannot reject the triangle and it leaves them as they
        // were.
        auto full = [](const char* fs) { return ShaderPass{"", fs, BlendMode::Opaque, false, false, false}; };
        shaders["Copy"] = {{full(kCopyFragment)}, true};
        ShaderPass add = full(kBloomAdd);
        // Blending makes the GPU add to what the destination already holds, so this pass need not
        // read that picture, which Blit could not use as both source and destination.
        add.blend = BlendMode::Additive;
        // The position in this list is the pass number given to Blit: 0 bright, 1 across, 2 down,
        // 3 combine, 4 add. Inserting a pass anywhere but at the end renumbers those after it.
        shaders["Bloom"] = {{full(kBloomBright), full(kBloomBlurH), full(kBloomBlurV), full(kBloomCombine), add}, true};
    }
};

// Built on first use, so a RegisterShader call from another file's static initialiser already
// finds the registry and its built-ins.
Registry& R() {
    static Registry r;
    return r;
}

}  // namespace

// Registering a built-in's name, such as "Lit", replaces it. Source and version change under one
// lock, so whoever reads the new version finds the new source.
void RegisterShader(std::string name, ShaderSource source) {
    std::lock_guard lock(R().mutex);
    R().shaders[std::move(name)] = std::move(source);
    ++R().version;
}

// Returns null for an unknown name. The pointer leads to the registry's own entry, not a copy, so
// after the name is registered again it shows the new source.
const ShaderSource* FindShader(std::string_view name) {
    std::lock_guard lock(R().mutex);
    auto it = R().shaders.find(name);
    // Entries are never removed, only replaced in place (map nodes stay put).
    return it == R().shaders.end() ? nullptr : &it->second;
}

// Meant to be compared with a number saved earlier: a difference says that some shader changed,
// but not which one.
unsigned ShaderRegistryVersion() {
    std::lock_guard lock(R().mutex);
    return R().version;
}

}  // namespace engine
