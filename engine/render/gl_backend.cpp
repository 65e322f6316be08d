/*
 * Turns meshes, shader passes, materials and image files into GL objects and issues the draw
 * calls. One shared State holds the caches and helper objects: Attach must succeed before anything
 * draws, and Detach frees the lot while the context is still current. A draw takes a program from
 * GetProgram, makes it current, sets ApplyPassState and ApplyMaterial, then calls one of the draw
 * functions. Programs, meshes and textures are created on first use and then found in their
 * caches; a changed shader registry version empties the program cache, and Prune drops meshes that
 * no longer exist.
 */
#include "engine/render/gl_backend.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cmath>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cstring>
#include <set>
#include <unordered_map>

#include "engine/log.h"
#include "engine/render/driver_allocations.h"
#include "engine/render/gl_context.h"
#include "engine/render/material.h"
#include "engine/render/render_target.h"
#include "engine/settings.h"

namespace engine::gl {

namespace {

// Makes one oversized triangle from the vertex index alone, with no vertex buffer. Indices 0, 1, 2
// give p = (0,0), (2,0), (0,2), hence clip positions (-1,-1), (3,-1), (-1,3). The part inside the
// screen has v_UV running from 0 to 1 on both axes.
const char* kFullScreenVertex = R"(#version 330 core
out vec2 v_UV;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_UV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The uploaded copy of one Mesh. The weak pointer lets the cache notice a freed mesh without
// keeping it alive. An entry with drawable false is still useful: it remembers that this version
// of the mesh was rejected.
struct GpuMesh {
    std::weak_ptr<const Mesh> mesh;
    std::uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    bool drawable = false;
};

// All GL names here belong to the attached context. The mesh cache is keyed by raw address, which
// a new Mesh may reuse, so an entry counts only if its weak pointer still leads to the same mesh.
// A texture entry of 0 records a failed load.
struct State {
    bool attached = false;
    unsigned generation = 0;
    unsigned shaderVersion = 0;
    std::map<std::pair<std::string, int>, Program> programs;
    std::set<std::pair<std::string, int>> warnedPrograms;
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::map<std::string, GLuint, std::less<>> textures;
    GLuint instanceVbo = 0;
    GLuint streamVao = 0, streamVbo = 0;
    GLuint emptyVao = 0;
    GLuint whiteTexture = 0;
};

// Never destroyed: a window closed from a static destructor still finds it.
State& S() {
    static auto* s = new State();
    return *s;
}

// Resets the entry after deleting its GL objects, so it can be filled again and a second call
// deletes nothing.
void FreeMesh(GpuMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ebo) glDeleteBuffers(1, &m.ebo);
    m = GpuMesh{};
}

// Describes Vertex as attributes 0 to 3 (position, normal, uv, colour). The pointers are recorded
// in the bound vertex array and refer to the buffer bound to GL_ARRAY_BUFFER at this moment, so
// both must be bound before the call.
void VertexLayout() {
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
}

// Adds the per-instance attributes to the bound vertex array. A matrix takes one attribute per
// column: the model uses 4 to 7, the normal matrix 10 to 12. Model column 2, for example, is
// attribute 6 at byte offset 2 * 16 = 32. Divisor 1 advances an attribute once per instance
// instead of once per vertex. It leaves the instance buffer bound in place of the vertex buffer,
// so VertexLayout has to run first.
void InstanceLayout() {
    glBindBuffer(GL_ARRAY_BUFFER, S().instanceVbo);
    const GLsizei stride = sizeof(Instance);
    for (int c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(4 + c);
        glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Instance, model) + sizeof(glm::vec4) * c));
        glVertexAttribDivisor(4 + c, 1);
    }
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Instance, color)));
    glVertexAttribDivisor(8, 1);
    glEnableVertexAttribArray(9);
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Instance, uvTransform)));
    glVertexAttribDivisor(9, 1);
    for (int c = 0; c < 3; ++c) {
        glEnableVertexAttribArray(10 + c);
        glVertexAttribPointer(10 + c, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Instance, normalMatrix) + sizeof(glm::vec3) * c));
        glVertexAttribDivisor(10 + c, 1);
    }
}

// Returns the GPU copy of a mesh, rebuilding it when the mesh's version changed or its address now
// belongs to another mesh. Returns nullptr for a mesh that can't be drawn. The pointer leads into
// the cache and stays good until Prune or Detach erases the entry.
GpuMesh* Upload(const std::shared_ptr<const Mesh>& mesh) {
    auto& slot = S().meshes[mesh.get()];
    auto held = slot.mesh.lock();
    if (held == mesh && slot.version == mesh->Version()) return slot.drawable ? &slot : nullptr;
    FreeMesh(slot);
    // Stored before the checks below, so a rejected mesh is remembered with its version: later
    // draws return early and the warning isn't repeated until the mesh changes.
    slot.mesh = mesh;
    slot.version = mesh->Version();
    std::string problem;
    if (!mesh->Valid(&problem)) {
        LogWarningF("Renderer: mesh '{}' not drawn: {}", mesh->Name(), problem);
        return nullptr;
    }
    if (mesh->VertexCount() == 0 || mesh->TriangleCount() == 0) return nullptr;
    const std::size_t n = mesh->VertexCount();
    const bool hasNormals = mesh->Normals().size() == n, hasUV = mesh->UV().size() == n,
               hasColors = mesh->Colors().size() == n;
    std::vector<Vertex> vertices(n);
    for (std::size_t i = 0; i < n; ++i) {
        vertices[i].position = mesh->Vertices()[i];
        vertices[i].normal = hasNormals ? mesh->Normals()[i] : glm::vec3(0, 1, 0);
        vertices[i].uv = hasUV ? mesh->UV()[i] : glm::vec2(0.0f);
        vertices[i].color = hasColors ? mesh->Colors()[i] : glm::vec4(1.0f);
    }
    glGenVertexArrays(1, &slot.vao);
    glBindVertexArray(slot.vao);
    glGenBuffers(1, &slot.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, slot.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    VertexLayout();
    InstanceLayout();
    glGenBuffers(1, &slot.ebo);
    // The element buffer binding is part of the vertex array's state. It must be made while the
    // array is bound, and draws then need to bind only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->Triangles().size() * sizeof(std::uint32_t)),
                 mesh->Triangles().data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    slot.indexCount = static_cast<GLsizei>(mesh->Triangles().size());
    slot.drawable = true;
    return &slot;
}

// Returns the shader's name, or 0 with the driver's message in log. The message is cut to fit the
// buffer, and the failed shader is deleted here, so the caller has nothing to free.
GLuint Compile(GLenum kind, const std::string& source, std::string& log) {
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buffer[2048] = {};
        glGetShaderInfoLog(s, sizeof buffer, nullptr, buffer);
        log = buffer;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

void ReadUniforms(Program& p) {
    GLint count = 0;
    glGetProgramiv(p.id, GL_ACTIVE_UNIFORMS, &count);
    // The glUniform1i calls below act on the current program, so it has to be made current first.
    // It stays current afterwards: building a program changes the GL state its caller sees.
    glUseProgram(p.id);
    int unit = 0;
    for (GLint i = 0; i < count; ++i) {
        char name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(p.id, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        Uniform u;
        u.location = glGetUniformLocation(p.id, name);
        u.type = type;
        // Members of uniform blocks are listed as active but have no location; they can't be set
        // one by one.
        if (u.location < 0) continue;
        if (type == GL_SAMPLER_2D) {
            // Units are handed out in the order the samplers are listed, starting at 0. The
            // sampler keeps its unit for the program's life, so drawing only has to bind textures.
            u.unit = unit++;
            glUniform1i(u.location, u.unit);
        } else if (type == GL_FLOAT || type == GL_FLOAT_VEC2 || type == GL_FLOAT_VEC3 || type == GL_FLOAT_VEC4) {
            float v[4] = {0, 0, 0, 0};
            // Right after linking, a uniform holds the initial value written in the shader, or
            // zero. ApplyMaterial goes back to this value when neither the material nor a global
            // gives one.
            glGetUniformfv(p.id, u.location, v);
            u.defaultValue = {v[0], v[1], v[2], v[3]};
        } else if (type == GL_INT || type == GL_BOOL) {
            glGetUniformiv(p.id, u.location, &u.defaultInt);
        }
        p.uniforms[name] = u;
    }
}

Program Build(const std::string& shader, int passIndex, const ShaderPass& pass, bool fullScreen) {
    DriverAllocations unchecked;  // the compiler's one-off tables
    Program p;
    p.pass = pass;
    std::string log;
    const std::string& vsText = fullScreen || pass.vertex.empty() ? std::string(kFullScreenVertex) : pass.vertex;
    GLuint vs = Compile(GL_VERTEX_SHADER, vsText, log);
    // The fragment shader is compiled only if the vertex shader was accepted, so log holds the
    // message of the first stage that failed.
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, pass.fragment, log) : 0;
    if (vs && fs) {
        p.id = glCreateProgram();
        glAttachShader(p.id, vs);
        glAttachShader(p.id, fs);
        glLinkProgram(p.id);
        GLint ok = 0;
        glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
        if (ok) {
            p.ok = true;
            ReadUniforms(p);
        } else {
            char buffer[2048] = {};
            glGetProgramInfoLog(p.id, sizeof buffer, nullptr, buffer);
            log = buffer;
            glDeleteProgram(p.id);
            p.id = 0;
        }
    }
    // Shaders attached to a linked program are only marked here; GL frees them together with the
    // program.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (!p.ok) LogErrorF("Renderer: shader '{}' pass {} doesn't build: {}", shader, passIndex, log);
    return p;
}

void FreePrograms() {
    for (auto& [key, p] : S().programs)
        if (p.id) glDeleteProgram(p.id);
    S().programs.clear();
}

// Writes to the current program and uses as many components as the type has: a vec3 drops w. Other
// types are left alone.
void SetUniformValue(const Uniform& u, const glm::vec4& v) {
    switch (u.type) {
        case GL_FLOAT: glUniform1f(u.location, v.x); break;
        case GL_FLOAT_VEC2: glUniform2f(u.location, v.x, v.y); break;
        case GL_FLOAT_VEC3: glUniform3f(u.location, v.x, v.y, v.z); break;
        case GL_FLOAT_VEC4: glUniform4f(u.location, v.x, v.y, v.z, v.w); break;
        default: break;
    }
}

// A software rasteriser (Mesa's llvmpipe) mallocs and frees several megabytes
// of vertex and bin memory per draw. glibc hands the top of the heap back to
// the kernel whenever more than 128 KB is free there, so every frame
// page-faults the same memory in again: with bloom that was more than half of
// the frame's CPU time. Keep up to 256 MB of freed heap instead.
void KeepFreedHeap() {
#if defined(__GLIBC__)
    // A function-local static is initialised once, so attaching again doesn't repeat the call.
    static const bool once = [] {
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
        return true;
    }();
    (void)once;
#endif
}

}  // namespace

// Normals need the inverse transpose to stay perpendicular under uneven scale. With scale (2, 1,
// 1), a surface along (1, -1, 0) becomes (2, -1, 0), and its normal (1, 1, 0) becomes (0.5, 1, 0):
// their dot product is still 0. The result isn't unit length. Taking the 3x3 part drops the
// translation, which must not affect directions.
Instance MakeInstance(const glm::mat4& model, const glm::vec4& color, const glm::vec4& uvTransform) {
    Instance i{model, color, uvTransform, {}};
    glm::mat3 m(model);
    // A flattened (zero-scale) object has no inverse: its normals keep the plain rotation.
    glm::mat3 n = std::abs(glm::determinant(m)) > 1e-12f ? glm::transpose(glm::inverse(m)) : m;
    for (int c = 0; c < 3; ++c) i.normalMatrix[c] = n[c];
    return i;
}

// ---- context -------------------------------------------------------------------

bool Attach() {
    if (S().attached) Detach();
    // The version comes as ten times the major number plus the minor one: 3.2 is 32, which fails
    // the test and is logged as 32 / 10 = 3 and 32 % 10 = 2.
    if (epoxy_gl_version() < 33) {
        LogErrorF("Renderer: OpenGL {}.{} is too old (3.3 needed)", epoxy_gl_version() / 10, epoxy_gl_version() % 10);
        return false;
    }
    KeepFreedHeap();
    State& s = S();
    s.attached = true;
    // Counted only once the version is accepted, so a refused context doesn't make older
    // generation numbers stale.
    ++s.generation;
    s.shaderVersion = ShaderRegistryVersion();
    // Must exist before the first mesh upload, because InstanceLayout records this buffer's name
    // in each mesh's vertex array.
    glGenBuffers(1, &s.instanceVbo);
    glGenVertexArrays(1, &s.streamVao);
    glBindVertexArray(s.streamVao);
    glGenBuffers(1, &s.streamVbo);
    glBindBuffer(GL_ARRAY_BUFFER, s.streamVbo);
    VertexLayout();
    glBindVertexArray(0);
    glGenVertexArrays(1, &s.emptyVao);
    glGenTextures(1, &s.whiteTexture);
    glBindTexture(GL_TEXTURE_2D, s.whiteTexture);
    const unsigned char white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps. With a single level the texture would be
    // incomplete and wouldn't sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

void Detach() {
    State& s = S();
    // Makes a second call, or one without a successful Attach, do nothing.
    if (!s.attached) return;
    RenderTarget::ReleaseAll();
    FreePrograms();
    for (auto& [ptr, m] : s.meshes) FreeMesh(m);
    s.meshes.clear();
    for (auto& [path, t] : s.textures)
        if (t) glDeleteTextures(1, &t);
    s.textures.clear();
    glDeleteBuffers(1, &s.instanceVbo);
    glDeleteBuffers(1, &s.streamVbo);
    glDeleteVertexArrays(1, &s.streamVao);
    glDeleteVertexArrays(1, &s.emptyVao);
    glDeleteTextures(1, &s.whiteTexture);
    s.instanceVbo = s.streamVbo = s.streamVao = s.emptyVao = s.whiteTexture = 0;
    s.warnedPrograms.clear();
    s.attached = false;
}

bool Attached() { return S().attached; }
unsigned Generation() { return S().generation; }

// ---- drawing -------------------------------------------------------------------

const Program* GetProgram(const std::string& shader, int pass, bool fullScreen) {
    State& s = S();
    // Any change in the shader registry discards every program, so pointers returned earlier are
    // good only until the next call that sees a new version or until Detach. Warnings are cleared
    // too, since a missing shader may exist now.
    if (s.shaderVersion != ShaderRegistryVersion()) {
        FreePrograms();
        s.warnedPrograms.clear();
        s.shaderVersion = ShaderRegistryVersion();
    }
    auto key = std::make_pair(shader, pass);
    // A failed build is cached as well. Later calls return nullptr without compiling or logging
    // again.
    if (auto it = s.programs.find(key); it != s.programs.end()) return it->second.ok ? &it->second : nullptr;
    const ShaderSource* source = FindShader(shader);
    if (!source || pass < 0 || pass >= static_cast<int>(source->passes.size()) || source->fullScreen != fullScreen) {
        // These failures aren't put in the program cache, so the lookup is repeated on each call.
        // The set keeps the log to one warning per shader and pass.
        if (s.warnedPrograms.insert(key).second) {
            if (!source)
                LogWarningF("Renderer: no shader '{}'", shader);
            else if (source->fullScreen != fullScreen)
                LogWarningF("Renderer: shader '{}' is {} a full-screen shader", shader, source->fullScreen ? "" : "not");
            else
                LogWarningF("Renderer: shader '{}' has no pass {}", shader, pass);
        }
        return nullptr;
    }
    auto [it, inserted] = s.programs.emplace(key, Build(shader, pass, source->passes[static_cast<std::size_t>(pass)],
                                                        source->fullScreen));
    return it->second.ok ? &it->second : nullptr;
}

// Sets each piece of state in both directions, so nothing carries over from the previous pass. A
// transparent draw turns Opaque into Alpha but leaves Additive as it is. Alpha blending also
// accumulates coverage: source alpha 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75. Additive adds
// colour weighted by source alpha and keeps the target's alpha.
void ApplyPassState(const ShaderPass& pass, bool transparent) {
    BlendMode blend = pass.blend;
    if (transparent && blend == BlendMode::Opaque) blend = BlendMode::Alpha;
    if (blend == BlendMode::Opaque) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        if (blend == BlendMode::Additive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    if (pass.depthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    // Equal depth passes, so a later pass over the same geometry isn't rejected by the depth an
    // earlier one wrote.
    glDepthFunc(GL_LEQUAL);
    // Transparent surfaces leave depth untouched, so they don't hide what is drawn behind them
    // later. The mask also governs glClear: a depth clear needs it switched on again.
    glDepthMask(pass.depthWrite && !transparent ? GL_TRUE : GL_FALSE);
    if (pass.cullBack) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);  // our triangles are clockwise seen from the front
    } else {
        glDisable(GL_CULL_FACE);
    }
}

// The program must be current. A float or colour comes from the material if it has one, else from
// the globals, else from the linked default. Values persist in a program between draws, so they
// are written even when the material lacks them; otherwise the previous material's value would
// show. A null material gets globals and defaults.
void ApplyMaterial(const Program& program, const Material* material) {
    for (const auto& [name, u] : program.uniforms) {
        if (name.size() >= 2 && name[0] == 'u' && name[1] == '_') continue;  // the renderer's own
        if (u.type == GL_SAMPLER_2D) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
            // White is the neutral choice: a shader that multiplies by the sample is unaffected
            // when there is no render texture or it has no colour texture yet.
            GLuint tex = S().whiteTexture;
            if (material)
                if (auto rt = material->GetRenderTexture(name); rt && rt->ColorTexture()) tex = rt->ColorTexture();
            // A sampler with this name keeps the texture already bound to its unit.
            if (name != "_MainTex") glBindTexture(GL_TEXTURE_2D, tex);
            continue;
        }
        if (u.type == GL_FLOAT) {
            float v = u.defaultValue.x;
            if (material && material->HasFloat(name))
                v = material->GetFloat(name);
            else if (auto g = Material::GlobalFloat(name))
                v = *g;
            glUniform1f(u.location, v);
        } else if (u.type == GL_FLOAT_VEC4 || u.type == GL_FLOAT_VEC3) {
            glm::vec4 v = u.defaultValue;
            if (material && material->HasColor(name))
                v = material->GetColor(name);
            else if (auto g = Material::GlobalColor(name))
                v = *g;
            SetUniformValue(u, v);
        }
    }
    // The material's own image for mesh shaders.
    if (auto it = program.uniforms.find("u_MainTex"); it != program.uniforms.end()) {
        GLuint tex = material && !material->texture.empty() ? Texture(material->texture) : 0;
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(it->second.unit));
        // An unset or unreadable image gives 0 and falls back to white, and u_HasTexture tells the
        // shader which case it got.
        glBindTexture(GL_TEXTURE_2D, tex ? tex : S().whiteTexture);
        if (GLint has = program.Location("u_HasTexture"); has >= 0) glUniform1i(has, tex ? 1 : 0);
    }
    // Leaves unit 0 active, so later texture binds that don't choose a unit land there.
    glActiveTexture(GL_TEXTURE0);
}

void DrawMeshInstanced(const std::shared_ptr<const Mesh>& mesh, const std::vector<Instance>& instances) {
    if (instances.empty()) return;
    // Runs before the vertex array is bound, because an upload ends with none bound.
    GpuMesh* m = Upload(mesh);
    if (!m) return;
    glBindVertexArray(m->vao);
    glBindBuffer(GL_ARRAY_BUFFER, S().instanceVbo);
    // One instance buffer serves every mesh. Its whole content is replaced for each draw, while
    // its name stays the same, so the pointers stored in the vertex arrays remain right.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
                 GL_STREAM_DRAW);
    glDrawElementsInstanced(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(instances.size()));
    glBindVertexArray(0);
}

void DrawStream(const std::vector<Vertex>& vertices) {
    if (vertices.empty()) return;
    glBindVertexArray(S().streamVao);
    // Attributes 4-9 aren't arrays here: their constant values stand in.
    glVertexAttrib4f(4, 1, 0, 0, 0);
    // Constant attribute values belong to the context, not to the vertex array, so they are set
    // for each streamed draw. Attributes 4 to 7 form the identity model matrix and 10 to 12 the
    // identity normal matrix.
    glVertexAttrib4f(5, 0, 1, 0, 0);
    glVertexAttrib4f(6, 0, 0, 1, 0);
    glVertexAttrib4f(7, 0, 0, 0, 1);
    glVertexAttrib4f(8, 1, 1, 1, 1);
    glVertexAttrib4f(9, 0, 0, 1, 1);
    glVertexAttrib3f(10, 1, 0, 0);
    glVertexAttrib3f(11, 0, 1, 0);
    glVertexAttrib3f(12, 0, 0, 1);
    glBindBuffer(GL_ARRAY_BUFFER, S().streamVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glBindVertexArray(0);
}

void DrawFullScreen() {
    // The core profile refuses to draw without a bound vertex array, even when the vertex shader
    // reads no attributes.
    glBindVertexArray(S().emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

GLuint Texture(const std::string& path) {
    auto& textures = S().textures;
    if (auto it = textures.find(path); it != textures.end()) return it->second;
    GLuint id = 0;
    std::string file = ContentPath(path).string();
    int w = 0, h = 0, channels = 0;
    stbi_set_flip_vertically_on_load(1);  // texture coordinate (0, 0) is the image's bottom-left
    // Asking for 4 channels makes stb_image convert grey or RGB files, so the upload below can
    // always use RGBA.
    unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        LogWarningF("Renderer: can't read texture '{}': {}", path, stbi_failure_reason() ? stbi_failure_reason() : "?");
    } else {
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        stbi_image_free(pixels);
    }
    // Failures are stored as 0, so a missing file is neither opened nor reported again until
    // Detach clears the cache.
    textures[path] = id;
    return id;
}

void Prune() {
    auto& meshes = S().meshes;
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (it->second.mesh.expired()) {
            FreeMesh(it->second);
            // erase returns the following entry; advancing the erased iterator would be invalid.
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
}

bool SavePng(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom-up; PNG rows top-down. The window is opaque.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<unsigned char> flipped(pixels.size());
    // Row y is taken from row height - 1 - y. For an image 2 wide and 3 high a row is 8 bytes, and
    // output row 0 comes from byte offset 2 * 8 = 16.
    for (int y = 0; y < height; ++y)
        std::memcpy(&flipped[static_cast<std::size_t>(y) * row],
                    &pixels[static_cast<std::size_t>(height - 1 - y) * row], row);
    for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    return stbi_write_png(path.c_str(), width, height, 4, flipped.data(), static_cast<int>(row)) != 0;
}

}  // namespace engine::gl
