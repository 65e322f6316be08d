/*
 * Draws one frame of a world through OpenGL and keeps frame statistics. RenderSystem::Frame
 * collects the live renderers once, then takes the cameras in depth order: DrawCamera culls and
 * batches opaque meshes, then draws blended meshes, particles and trails in sorted order. A camera
 * with effects normally draws to a temporary target that the effects pass along to the screen;
 * overlays and a pending screenshot follow. The draw helpers share one camera's values and the
 * counters through the Frame struct, and get program, pass state and material set together by Use.
 */
#include "engine/render/render_system.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <tuple>

#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/render/camera.h"
#include "engine/render/frustum.h"
#include "engine/render/gl_backend.h"
#include "engine/render/gl_context.h"
#include "engine/render/light.h"
#include "engine/render/particles.h"
#include "engine/render/post_effect.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/render/trail.h"

namespace engine {

// ---- frame stats ------------------------------------------------------------------

void FrameStats::Record(float seconds) {
    seconds = std::max(0.0f, seconds);
    frameSeconds = seconds;
    ++frames;
    window_.push_back(seconds);
    windowSum_ += seconds;
    // Keep about one second of frames (at least one, at most 240).
    while (window_.size() > 1 && (windowSum_ - window_.front() >= 1.0f || window_.size() > 240)) {
        // A frame leaves only if the rest still cover a second: at 0.25 s each, the fifth makes
        // the sum 1.25, the oldest goes and four remain, giving 4 fps.
        windowSum_ -= window_.front();
        window_.erase(window_.begin());
    }
    averageSeconds = windowSum_ / static_cast<float>(window_.size());
    fps = averageSeconds > 0.0f ? 1.0f / averageSeconds : 0.0f;
    worstSeconds = *std::max_element(window_.begin(), window_.end());
}

// ---- drawing a camera -----------------------------------------------------------------

namespace {

// Filled once per frame and shared by all cameras. The pointers don't own anything, and
// Later::index counts into these lists.
struct SceneLists {
    std::vector<MeshRenderer*> meshes;
    std::vector<ParticleSystem*> particles;
    std::vector<TrailRenderer*> trails;
};

bool InMask(const Camera& cam, const Component& c) {
    // A layer outside 0 to 31 has no bit in the mask, so every camera shows it; testing that first
    // also avoids an invalid shift. A mask of 5 shows layers 0 and 2.
    int layer = c.GetEntity()->Layer();
    return layer < 0 || layer > 31 || (static_cast<unsigned>(cam.cullingMask) >> layer) & 1u;
}

// Only the built-in values vary per instance; a material with values of its
// own (or a shader of the game's) draws in a batch of its own.
bool Batchable(const Material& m) {
    // Colour and texture offset and scale travel in each instance, and the texture name is part of
    // the batch key, so none of them has to match here.
    return m.floats.empty() && m.colors.empty() && m.RenderTextures().empty() &&
           (m.shader == "Lit" || m.shader == "Unlit");
}

// Holds references to the camera and the counters, so it must not outlive the DrawCamera call that
// builds it.
struct Frame {
    const Camera& camera;
    glm::mat4 viewProj;
    Frustum frustum;
    float pixelsPerUnitAtOne;  // screen pixels per world unit at distance 1 ahead
    glm::vec3 cameraPos;
    glm::vec3 right, up, forward;
    FrameStats& stats;
};

void SetFrameUniforms(const gl::Program& p, const Frame& f) {
    // The program has to be current first, since glUniform calls write to the current one. A
    // negative location means the shader has no such active uniform, and it is skipped.
    glUseProgram(p.id);
    if (GLint l = p.Location("u_ViewProj"); l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, &f.viewProj[0][0]);
    if (GLint l = p.Location("u_CameraPos"); l >= 0) glUniform3fv(l, 1, &f.cameraPos[0]);
    // Without a main light the colour stays black, so only the ambient values light the scene; the
    // direction still needs a length to be normalized.
    glm::vec3 dir(0.3f, -1.0f, 0.4f), color(0.0f);
    if (Light* light = Light::Main()) {
        dir = light->Direction();
        color = glm::vec3(light->color) * light->intensity;
    }
    dir = glm::normalize(dir);
    if (GLint l = p.Location("u_LightDir"); l >= 0) glUniform3fv(l, 1, &dir[0]);
    if (GLint l = p.Location("u_LightColor"); l >= 0) glUniform3fv(l, 1, &color[0]);
    AmbientLight a = CurrentAmbientLight();
    if (GLint l = p.Location("u_AmbientUp"); l >= 0) glUniform3fv(l, 1, &a.up[0]);
    if (GLint l = p.Location("u_AmbientHorizon"); l >= 0) glUniform3fv(l, 1, &a.horizon[0]);
    if (GLint l = p.Location("u_AmbientDown"); l >= 0) glUniform3fv(l, 1, &a.down[0]);
    if (GLint l = p.Location("u_Time"); l >= 0) glUniform1f(l, static_cast<float>(Time().time));
}

const gl::Program* Use(const std::string& shader, const Material& m, const Frame& f) {
    // An unavailable shader falls back to Lit with the same material. If that fails too, the null
    // result tells the caller to skip its draw.
    const gl::Program* p = gl::GetProgram(shader, 0, false);
    if (!p) p = gl::GetProgram("Lit", 0, false);
    if (!p) return nullptr;
    SetFrameUniforms(*p, f);
    gl::ApplyPassState(p->pass, m.transparent);
    gl::ApplyMaterial(*p, &m);
    return p;
}

gl::Instance InstanceOf(const glm::mat4& model, const Material& m) {
    return gl::MakeInstance(model, m.color, glm::vec4(m.textureOffset, m.textureScale));
}

// Where a mesh renderer's mesh is in the world: the bounding sphere for
// culling, the scale for the detail of round primitives.
struct Placed {
    glm::mat4 model;
    glm::vec3 center;
    float radius;
    float scale;  // the largest of the model's axis scales
};

Placed Place(const MeshRenderer& r, const Mesh& mesh) {
    Placed p;
    p.model = r.GetTransform().LocalToWorld();
    const Bounds& b = mesh.GetBounds();
    p.center = glm::vec3(p.model * glm::vec4(b.center, 1.0f));
    // Each column's length is the scale of one axis. Taking the largest keeps the sphere around
    // the mesh under uneven scale: with scales 1, 3, 1 and extents of length 2 the radius is 6.
    p.scale = std::max({glm::length(glm::vec3(p.model[0])), glm::length(glm::vec3(p.model[1])),
                        glm::length(glm::vec3(p.model[2]))});
    p.radius = glm::length(b.extents) * p.scale;
    return p;
}

void DrawParticles(ParticleSystem& ps, const Frame& f, std::vector<gl::Vertex>& v) {
    auto material = ps.SharedMaterial();
    // Particles without a material of their own use the soft sprite shader.
    const bool fallback = !ps.material;
    std::string shader = fallback ? "Particle" : material->shader;
    // The buffer is the caller's scratch space, reused from one draw to the next, so old vertices
    // must go first.
    v.clear();
    glm::vec4 tint = fallback ? glm::vec4(1.0f) : material->color;
    for (const auto& p : ps.Particles()) {
        glm::vec3 c = ps.WorldPosition(p);
        float h = ps.SizeOf(p) * 0.5f;
        // A particle that has shrunk to nothing would only add triangles without area.
        if (h <= 0.0f) continue;
        glm::vec4 col = ps.ColorOf(p) * tint;
        // The quad is spanned by the camera's own right and up, so it faces the view whatever the
        // object's rotation. A size of 0.3 reaches 0.15 each way from the centre.
        glm::vec3 r = f.right * h, u = f.up * h, n = -f.forward;
        gl::Vertex bl{c - r - u, n, {0, 0}, col}, tl{c - r + u, n, {0, 1}, col}, tr{c + r + u, n, {1, 1}, col},
            br{c + r - u, n, {1, 0}, col};
        v.insert(v.end(), {bl, tl, tr, bl, tr, br});
    }
    if (v.empty()) return;
    Material defaults;
    defaults.shader = shader;
    if (!Use(shader, fallback ? defaults : *material, f)) return;
    // Comes after Use, which applies the pass state; set earlier, it could be overwritten.
    glDisable(GL_CULL_FACE);
    gl::DrawStream(v);
    f.stats.drawCalls++;
    f.stats.particles += static_cast<int>(ps.ParticleCount());
}

void DrawTrail(TrailRenderer& tr, const Frame& f, std::vector<gl::Vertex>& v) {
    const auto& points = tr.Points();
    if (points.empty()) return;
    std::vector<std::pair<glm::vec3, float>> line;  // position, place along the trail (0 = head)
    double now = tr.Now();
    float life = std::max(1e-4f, tr.time);
    glm::vec3 head = tr.GetTransform().Position();
    // While emitting, the ribbon starts at the object itself, ahead of the newest recorded point,
    // so it doesn't lag behind.
    if (tr.emitting) line.emplace_back(head, 0.0f);
    // Walked from the back so that the line runs from head to tail.
    for (auto it = points.rbegin(); it != points.rend(); ++it) {
        // Points that coincide would make a segment without direction, so the later one in the
        // walk is dropped.
        if (!line.empty() && glm::distance(line.back().first, it->position) < 1e-5f) continue;
        // The place is the point's age over the trail's time: born 0.5 s ago with a time of 2, it
        // sits at 0.25.
        line.emplace_back(it->position, std::clamp(static_cast<float>((now - it->born) / life), 0.0f, 1.0f));
    }
    if (line.size() < 2) return;
    v.clear();
    auto sideAt = [&](std::size_t i) {
        // The direction at a point runs from its previous to its next neighbour, or to itself at
        // an end. Both segments meeting there get the same side vector, so their edges join
        // without a gap.
        glm::vec3 a = line[i > 0 ? i - 1 : i].first, b = line[i + 1 < line.size() ? i + 1 : i].first;
        glm::vec3 along = b - a;
        glm::vec3 toCam = f.cameraPos - line[i].first;
        glm::vec3 side = glm::cross(along, toCam);
        float len = glm::length(side);
        // Seen straight along the trail the cross product vanishes; the camera's right then stands
        // in and avoids a division by zero.
        return len > 1e-6f ? side / len : f.right;
    };
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        float t0 = line[i].second, t1 = line[i + 1].second;
        glm::vec3 s0 = sideAt(i) * (tr.WidthAt(t0) * 0.5f), s1 = sideAt(i + 1) * (tr.WidthAt(t1) * 0.5f);
        glm::vec4 c0 = tr.ColorAt(t0), c1 = tr.ColorAt(t1);
        glm::vec3 n = -f.forward;
        gl::Vertex a{line[i].first - s0, n, {t0, 0}, c0}, b{line[i].first + s0, n, {t0, 1}, c0},
            c{line[i + 1].first + s1, n, {t1, 1}, c1}, d{line[i + 1].first - s1, n, {t1, 0}, c1};
        v.insert(v.end(), {a, b, c, a, c, d});
    }
    const bool fallback = !tr.material;
    Material defaults;
    defaults.shader = "Particle";
    defaults.floats["_SoftEdge"] = 0.0f;
    const Material& m = fallback ? defaults : *tr.material;
    if (!Use(m.shader, m, f)) return;
    glDisable(GL_CULL_FACE);
    gl::DrawStream(v);
    f.stats.drawCalls++;
}

void DrawCamera(const Camera& cam, const SceneLists& lists, FrameStats& stats) {
    const Transform& t = cam.GetTransform();
    const glm::mat4 viewProj = cam.ViewProjection();
    // Element [1][1] scales height into clip space, and half the viewport height turns that into
    // pixels. With a perspective factor of 1 and 1080 pixels, one unit at distance 1 covers 540,
    // at distance 10 only 54.
    const float pixelsPerUnit = cam.ProjectionMatrix()[1][1] * 0.5f * cam.PixelRect().w;
    Frame f{cam, viewProj, Frustum::FromViewProjection(viewProj), pixelsPerUnit, t.Position(), t.Right(), t.Up(),
            t.Forward(), stats};

    // Opaque meshes, batched by mesh, shader and texture.
    using Key = std::tuple<const Mesh*, std::string, std::string, const Material*>;
    struct Batch {
        std::shared_ptr<const Mesh> mesh;
        std::shared_ptr<Material> material;
        std::vector<gl::Instance> instances;
    };
    std::map<Key, Batch> batches;
    struct Later {
        float distance;
        int order;
        std::size_t index;  // into the kind's own list
        int kind;           // 0 mesh, 1 particles, 2 trail
        std::shared_ptr<const Mesh> mesh;  // meshes: the one drawn
        glm::mat4 model{1.0f};
    };
    std::vector<Later> later;
    for (std::size_t i = 0; i < lists.meshes.size(); ++i) {
        MeshRenderer* r = lists.meshes[i];
        if (!InMask(cam, *r)) continue;
        auto mesh = r->DrawnMesh();
        if (!mesh || mesh->TriangleCount() == 0) continue;
        const Placed placed = Place(*r, *mesh);
        if (!f.frustum.Intersects(placed.center, placed.radius)) continue;
        // Round primitives far away are drawn with fewer segments; the
        // nearest point of the bounding sphere decides.
        const float depth = glm::dot(placed.center - f.cameraPos, f.forward) - placed.radius;
        // A depth of zero or less means the sphere reaches the camera's plane, so the mesh keeps
        // its full detail. Otherwise scale 2 at 540 pixels per unit and depth 20 asks for 54
        // pixels. The swap precedes the batch key, so different detail meshes land in different
        // batches.
        if (depth > 0.0f) mesh = Mesh::SharedPrimitiveFor(mesh, placed.scale * f.pixelsPerUnitAtOne / depth);
        auto m = r->SharedMaterial();
        const ShaderSource* src = FindShader(m->shader);
        // The material or the first pass of its shader can ask for blending. An unknown shader
        // leaves the decision to the material.
        bool blended = m->transparent || (src && !src->passes.empty() && src->passes[0].blend != BlendMode::Opaque);
        if (blended) {
            // The chosen mesh and model matrix are kept, so the sorted pass needn't place the
            // object again.
            later.push_back({glm::distance(f.cameraPos, r->GetTransform().Position()), r->sortingOrder, i, 0, mesh,
                             placed.model});
            continue;
        }
        // The material pointer is null for batchable materials, so separate ones with equal shader
        // and texture share a batch; others only join renderers using the very same material.
        Key key{mesh.get(), m->shader, m->texture, Batchable(*m) ? nullptr : m.get()};
        Batch& b = batches[key];
        if (!b.mesh) {
            b.mesh = mesh;
            b.material = m;
        }
        b.instances.push_back(InstanceOf(placed.model, *m));
    }
    for (auto& [key, b] : batches) {
        if (!Use(b.material->shader, *b.material, f)) continue;
        gl::DrawMeshInstanced(b.mesh, b.instances);
        stats.drawCalls++;
        stats.objects += static_cast<int>(b.instances.size());
        stats.triangles += static_cast<long long>(b.mesh->TriangleCount() * b.instances.size());
    }

    // Blended things, far to near.
    for (std::size_t i = 0; i < lists.particles.size(); ++i)
        if (InMask(cam, *lists.particles[i]) && lists.particles[i]->ParticleCount() > 0)
            later.push_back({glm::distance(f.cameraPos, lists.particles[i]->GetTransform().Position()),
                             lists.particles[i]->sortingOrder, i, 1, nullptr});
    // The distance is that of the object, not of its points, which may lie elsewhere; no frustum
    // test is made for particles or trails.
    for (std::size_t i = 0; i < lists.trails.size(); ++i)
        if (InMask(cam, *lists.trails[i]) && lists.trails[i]->PositionCount() > 0)
            later.push_back({glm::distance(f.cameraPos, lists.trails[i]->GetTransform().Position()),
                             lists.trails[i]->sortingOrder, i, 2, nullptr});
    // sortingOrder outranks distance: order 0 at 5 and 20 and order 1 at 50 are drawn as 20, 5,
    // 50. Ties keep the order in which they were added.
    std::stable_sort(later.begin(), later.end(), [](const Later& a, const Later& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.distance > b.distance;
    });
    std::vector<gl::Vertex> stream;
    for (const Later& l : later) {
        if (l.kind == 0) {
            MeshRenderer* r = lists.meshes[l.index];
            auto m = r->SharedMaterial();
            if (!Use(m->shader, *m, f)) continue;
            gl::DrawMeshInstanced(l.mesh, {InstanceOf(l.model, *m)});
            stats.drawCalls++;
            stats.objects++;
            stats.triangles += static_cast<long long>(l.mesh->TriangleCount());
        } else if (l.kind == 1) {
            DrawParticles(*lists.particles[l.index], f, stream);
        } else {
            DrawTrail(*lists.trails[l.index], f, stream);
        }
    }
}

template <class T>
std::vector<T*> Live(World& world) {
    std::vector<T*> out;
    for (T* c : world.FindObjectsOfType<T>())
        if (c->IsActiveAndEnabled()) out.push_back(c);
    return out;
}

}  // namespace

// ---- the system -----------------------------------------------------------------

RenderSystem::RenderSystem() = default;
RenderSystem::~RenderSystem() = default;

bool RenderSystem::HasContext() { return gl::Attached(); }

int RenderSystem::AddOverlay(std::function<void(int, int)> draw) {
    // Ids come from a counter and aren't reused on removal, so an old id can't remove a newer
    // overlay.
    int id = nextOverlay_++;
    overlays_.push_back({id, std::move(draw)});
    return id;
}

void RenderSystem::RemoveOverlay(int id) {
    overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(), [&](const Overlay& o) { return o.id == id; }),
                    overlays_.end());
}

// Only remembers the path: the picture is taken at the end of the next Frame with a context, and a
// second request before then replaces the first.
void RenderSystem::RequestScreenshot(std::filesystem::path path) { screenshot_ = std::move(path); }

void RenderSystem::Frame(World& world) {
    if (!gl::Attached()) return;
    auto started = std::chrono::steady_clock::now();
    stats_.drawCalls = 0;
    stats_.objects = 0;
    stats_.triangles = 0;
    stats_.particles = 0;
    gl::Prune();

    const int width = Screen::Width(), height = Screen::Height();
    SceneLists lists{Live<MeshRenderer>(world), Live<ParticleSystem>(world), Live<TrailRenderer>(world)};
    std::vector<Camera*> cameras = Live<Camera>(world);
    // Cameras of greater depth draw later and so end up on top; equal depths keep the order they
    // were found in.
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    // Scissor, depth mask and colour mask all limit glClear, so leftovers from earlier drawing
    // must be reset before it.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (cameras.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    for (Camera* cam : cameras) {
        std::vector<PostEffect*> effects;
        for (PostEffect* e : cam->GetEntity()->GetComponents<PostEffect>())
            if (e->Active()) effects.push_back(e);
        // A lone effect that works in place leaves the camera drawing to the screen.
        PostEffect* inPlace = effects.size() == 1 && effects[0]->WorksInPlace() ? effects[0] : nullptr;
        // With the list emptied, the target below becomes the screen and the effect chain further
        // down does nothing.
        if (inPlace) effects.clear();
        std::shared_ptr<RenderTarget> target =
            effects.empty() ? RenderTarget::Screen() : RenderTarget::GetTemporary(width, height, true);
        glBindFramebuffer(GL_FRAMEBUFFER, target->Framebuffer());
        glm::vec4 rect = cam->PixelRect();
        GLint x = static_cast<GLint>(rect.x), y = static_cast<GLint>(rect.y);
        GLsizei w = static_cast<GLsizei>(rect.z), h = static_cast<GLsizei>(rect.w);
        glViewport(x, y, w, h);
        // The viewport doesn't limit glClear; without the scissor, a camera covering part of the
        // screen would wipe the rest.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
        glDepthMask(GL_TRUE);
        // An effect's fresh target holds nothing yet: clear it whatever the camera says.
        if (cam->clearColor || !effects.empty()) {
            const glm::vec4& bg = cam->backgroundColor;
            glClearColor(bg.r, bg.g, bg.b, bg.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else {
            // Keeps the colours already on the screen but drops their depth, so this camera's
            // picture lies over earlier ones.
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
        DrawCamera(*cam, lists, stats_);
        if (inPlace) {
            try {
                inPlace->OnRenderInPlace(*target);
            } catch (const std::exception& e) {
                LogErrorF("{}: OnRenderInPlace failed on '{}': {}", inPlace->ClassName(), inPlace->Name(), e.what());
            }
            // An effect may have thrown with its scissor still on, which would clip what is drawn
            // next.
            glDisable(GL_SCISSOR_TEST);
        }

        std::shared_ptr<RenderTarget> source = target;
        for (std::size_t i = 0; i < effects.size(); ++i) {
            bool last = i + 1 == effects.size();
            // With two effects the picture goes from the camera's target to a second temporary and
            // from there to the screen.
            auto destination = last ? RenderTarget::Screen() : RenderTarget::GetTemporary(width, height);
            try {
                effects[i]->OnRenderImage(*source, *destination);
            } catch (const std::exception& e) {
                LogErrorF("{}: OnRenderImage failed on '{}': {}", effects[i]->ClassName(), effects[i]->Name(), e.what());
                // Passing the picture on unchanged keeps the chain going; otherwise the next
                // effect or the screen would miss it.
                Blit(*source, *destination);
            }
            // Released only once the effect has read it. The screen isn't a temporary and is never
            // given back.
            if (!source->IsScreen()) RenderTarget::ReleaseTemporary(source);
            source = destination;
        }
    }

    // 2D on top.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so the target's coverage holds: 0.5 over 1 gives 0.5 + 0.5 = 1,
    // where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    auto overlays = overlays_;  // an overlay may remove itself
    // Walking the copy also means that an overlay removed by an earlier one still draws this
    // frame. A failing overlay doesn't stop the others.
    for (auto& o : overlays) {
        try {
            o.draw(width, height);
        } catch (const std::exception& e) {
            LogErrorF("RenderSystem: overlay {} failed: {}", o.id, e.what());
        }
    }

    if (!screenshot_.empty()) {
        // Taken after the overlays so that they are in the picture; one of them may have left
        // another framebuffer bound.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        lastScreenshotOk_ = gl::SavePng(screenshot_.string(), width, height);
        if (lastScreenshotOk_)
            LogInfoF("RenderSystem: screenshot written to {}", screenshot_.string());
        else
            LogErrorF("RenderSystem: can't write the screenshot {}", screenshot_.string());
        // Cleared after a failure too, so a bad path is tried once and not every frame.
        screenshot_.clear();
    }
    RenderTarget::EndFrame();
    glUseProgram(0);
    stats_.renderSeconds =
        std::chrono::duration<float>(std::chrono::steady_clock::now() - started).count();
}

}  // namespace engine
