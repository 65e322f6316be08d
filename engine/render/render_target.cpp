/*
 * Turns sizes into GL framebuffers with a colour texture, keeps released ones in a process-wide
 * pool, and draws one image into another through a shader pass. Creation runs through Access::Make
 * into Allocate, which records the context generation so that Free deletes names only in the
 * context that made them. GetTemporary takes a pool entry, ReleaseTemporary hands it back, and
 * EndFrame ages the free entries and drops the old ones. Blit then works on whatever targets it is
 * given, pooled or not. With no context attached, the names stay 0 and only the sizes count.
 */
#include "engine/render/render_target.h"

#include <algorithm>
#include <vector>

#include "engine/log.h"
#include "engine/render/gl_backend.h"
#include "engine/render/gl_context.h"
#include "engine/render/material.h"
#include "engine/render/screen.h"

namespace engine {

namespace {
struct PoolEntry {
    std::shared_ptr<RenderTarget> target;
    // True between GetTemporary and ReleaseTemporary; a taken entry is neither handed out again
    // nor aged.
    bool taken = false;
    int idleFrames = 0;
};
// Never destroyed: a window closed from a static destructor still finds it.
std::vector<PoolEntry>& Pool() {
    static auto* pool = new std::vector<PoolEntry>();
    return *pool;
}
// An entry goes once its count exceeds this, so a released target survives four EndFrame calls and
// is dropped by the fifth.
constexpr int kIdleFramesBeforeFree = 4;
}  // namespace

// Nested so that it can reach the private constructor and Allocate, which std::make_shared could
// not.
struct RenderTarget::Access {
    static std::shared_ptr<RenderTarget> Make(int w, int h, bool depth) {
        std::shared_ptr<RenderTarget> t(new RenderTarget());
        t->width_ = std::max(1, w);
        t->height_ = std::max(1, h);
        t->depth_ = depth;
        t->Allocate();
        return t;
    }
};

RenderTarget::~RenderTarget() { Free(); }

// Leaves the new texture and framebuffer 0 bound, not what was bound before, so code that makes a
// target in the middle of drawing must bind its own framebuffer again.
void RenderTarget::Allocate() {
    if (screen_ || !gl::Attached()) return;
    generation_ = gl::Generation();
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    // The null pointer reserves storage without filling it: the pixels are undefined until
    // something draws or clears.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL's default minifying filter expects mipmaps, and this texture has none, so without this
    // line it could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    // Depth goes to a renderbuffer, which serves depth testing but cannot be sampled by a shader.
    if (depth_) {
        glGenRenderbuffers(1, &depthBuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        LogErrorF("RenderTarget: {}x{} target is incomplete", width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::Free() {
    // Names of an older (destroyed) context are gone with it.
    if (!screen_ && gl::Attached() && generation_ == gl::Generation()) {
        if (fbo_) glDeleteFramebuffers(1, &fbo_);
        if (color_) glDeleteTextures(1, &color_);
        if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
    }
    // Zeroed even when nothing was deleted, so a second call, such as the destructor's after
    // ReleaseAll, finds no names to delete.
    fbo_ = color_ = depthBuffer_ = 0;
}

// Only an exact match of size and depth flag is reused, and its pixels are left from the last
// user, so draw over or clear the whole image first.
std::shared_ptr<RenderTarget> RenderTarget::GetTemporary(int width, int height, bool depth) {
    // Clamped before the search, so that a request for 0 x 0 matches a pooled 1 x 1 target.
    width = std::max(1, width);
    height = std::max(1, height);
    for (auto& e : Pool()) {
        // The last condition wants GL names exactly when a context is attached: a target made
        // headless is not reused for real drawing, nor the reverse.
        if (!e.taken && e.target->width_ == width && e.target->height_ == height && e.target->depth_ == depth &&
            (e.target->fbo_ != 0) == gl::Attached()) {
            e.taken = true;
            e.idleFrames = 0;
            return e.target;
        }
    }
    Pool().push_back({Access::Make(width, height, depth), true, 0});
    return Pool().back().target;
}

// A target that is not in the pool, such as one from Create, is ignored. The caller's pointer
// stays valid after release, but the next GetTemporary may give the same image to someone else.
void RenderTarget::ReleaseTemporary(const std::shared_ptr<RenderTarget>& target) {
    if (!target) return;
    for (auto& e : Pool())
        if (e.target == target) {
            e.taken = false;
            e.idleFrames = 0;
            return;
        }
}

std::shared_ptr<RenderTarget> RenderTarget::Create(int width, int height, bool depth) {
    return Access::Make(width, height, depth);
}

// One shared object whose size is refreshed here, so a pointer kept across a window resize shows
// the old size until the next call. Its names stay 0, which makes Framebuffer() the window's own
// framebuffer.
std::shared_ptr<RenderTarget> RenderTarget::Screen() {
    static std::shared_ptr<RenderTarget> screen = [] {
        std::shared_ptr<RenderTarget> t(new RenderTarget());
        t->screen_ = true;
        t->depth_ = true;
        return t;
    }();
    screen->width_ = engine::Screen::Width();
    screen->height_ = engine::Screen::Height();
    return screen;
}

int RenderTarget::PooledCount() { return static_cast<int>(Pool().size()); }

void RenderTarget::EndFrame() {
    auto& pool = Pool();
    for (auto& e : pool)
        if (!e.taken) ++e.idleFrames;
    pool.erase(std::remove_if(pool.begin(), pool.end(),
                              [](const PoolEntry& e) {
                                  // Also drop targets made under another context state.
                                  return !e.taken && (e.idleFrames > kIdleFramesBeforeFree ||
                                                      (e.target->fbo_ != 0) != gl::Attached());
                              }),
               pool.end());
}

// Frees explicitly before clearing, because a caller may still hold a pooled target; it is left
// with its size and names of 0. Targets from Create are not reached.
void RenderTarget::ReleaseAll() {
    for (auto& e : Pool()) e.target->Free();
    Pool().clear();
}

void Blit(const RenderTarget& source, RenderTarget& destination, const Material* material, int pass) {
    if (!gl::Attached()) return;
    // Sampling a texture while drawing into it is undefined in GL.
    if (&source == &destination) {
        LogWarning("RenderTarget: Blit with the same source and destination skipped");
        return;
    }
    const gl::Program* program = nullptr;
    if (material) program = gl::GetProgram(material->shader, pass, true);
    if (!program) {
        // The material is dropped along with its program, so its values are not applied to the
        // plain copy.
        material = nullptr;
        program = gl::GetProgram("Copy", 0, true);
    }
    if (!program) return;
    glBindFramebuffer(GL_FRAMEBUFFER, destination.Framebuffer());
    glViewport(0, 0, destination.Width(), destination.Height());
    glUseProgram(program->id);
    gl::ApplyPassState(program->pass, false);
    gl::ApplyMaterial(*program, material);
    // Drawn at its own size, every pixel samples a texel centre: nearest
    // filtering gives the same image for less work (software rasterisers).
    const bool sameSize = source.Width() == destination.Width() && source.Height() == destination.Height() &&
                          source.ColorTexture() != 0;
    // Looked up rather than assumed, since a pass need not have this uniform.
    if (auto it = program->uniforms.find("_MainTex"); it != program->uniforms.end()) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(it->second.unit));
        glBindTexture(GL_TEXTURE_2D, source.ColorTexture());
        if (sameSize) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
        glActiveTexture(GL_TEXTURE0);
    }
    // For a 640 x 360 source this is (1/640, 1/360, 640, 360), so a shader can step by whole
    // texels.
    if (GLint texel = program->Location("_MainTex_TexelSize"); texel >= 0)
        glUniform4f(texel, 1.0f / float(source.Width()), 1.0f / float(source.Height()), float(source.Width()),
                    float(source.Height()));
    gl::DrawFullScreen();
    // Filtering is stored in the texture itself, so linear is put back for later readers. Unit 0
    // is active here and may hold another texture, hence the second bind.
    if (sameSize) {
        glBindTexture(GL_TEXTURE_2D, source.ColorTexture());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
}

}  // namespace engine
