#pragma once
// Inside the renderer: GL programs, uploaded meshes, textures and the draw
// calls. Only render_system.cpp and render_target.cpp use it.

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/shader.h"

namespace engine {
class Material;
class RenderTarget;
}

namespace engine::gl {

struct Uniform {
    GLint location = -1;
    GLenum type = 0;
    int unit = -1;                 // samplers: the texture unit
    glm::vec4 defaultValue{0.0f};  // floats and vectors as linked
    int defaultInt = 0;
};

struct Program {
    GLuint id = 0;
    bool ok = false;
    ShaderPass pass;
    std::map<std::string, Uniform, std::less<>> uniforms;
    GLint Location(std::string_view name) const {
        auto it = uniforms.find(name);
        return it == uniforms.end() ? -1 : it->second.location;
    }
};

// Per-instance data of a mesh draw (matches attributes 4-12).
struct Instance {
    glm::mat4 model;
    glm::vec4 color;
    glm::vec4 uvTransform;
    glm::vec3 normalMatrix[3];  // columns of the inverse transpose of the model's 3x3 part
};
// The instance of an object with this world matrix.
Instance MakeInstance(const glm::mat4& model, const glm::vec4& color, const glm::vec4& uvTransform);

// One vertex of the streamed geometry (billboards, trails) and of meshes.
struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    glm::vec4 color;
};

// The program of a pass of a named shader (nullptr when the shader or pass is
// missing or doesn't compile; the failure is logged once).
const Program* GetProgram(const std::string& shader, int pass, bool fullScreen);
// Applies a pass's fixed state (blend, depth, culling); `transparent` forces alpha blending.
void ApplyPassState(const ShaderPass& pass, bool transparent);
// Sets the program's material and global uniforms; binds textures (the
// material's main texture to u_MainTex, render textures by name).
void ApplyMaterial(const Program& program, const Material* material);
// Draws a mesh `instances.size()` times.
void DrawMeshInstanced(const std::shared_ptr<const Mesh>& mesh, const std::vector<Instance>& instances);
// Draws triangles of streamed vertices (model = identity, instance colour white).
void DrawStream(const std::vector<Vertex>& vertices);
// Draws the full-screen triangle.
void DrawFullScreen();
// The GL texture of a content image (0 when it can't be read; warned once).
GLuint Texture(const std::string& path);
// Forgets meshes whose Mesh was freed. Called once a frame.
void Prune();
// Writes the bound read framebuffer (w x h from the bottom-left) to a PNG.
bool SavePng(const std::string& path, int width, int height);

}  // namespace engine::gl
