#pragma once
// Render targets (off-screen images) and full-screen copies through a pass of
// a material:
//
//   auto a = RenderTarget::GetTemporary(w / 2, h / 2);
//   Blit(source, *a, material, 0);       // draws `source` into `a` with pass 0
//   material->SetTexture("_Bloom", a);
//   Blit(source, destination, material, 3);
//   RenderTarget::ReleaseTemporary(a);
//
// Without a GL context (headless runs) targets keep their sizes and Blit does
// nothing, so effect code runs the same way.

#include <memory>

namespace engine {

class Material;

class RenderTarget {
public:
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool HasDepth() const { return depth_; }
    bool IsScreen() const { return screen_; }
    // GL names (0 without a context; the screen's framebuffer is 0).
    unsigned Framebuffer() const { return fbo_; }
    unsigned ColorTexture() const { return color_; }

    // A target of at least 1 x 1 pixels, bilinear filtering, clamped edges; from
    // a pool of released ones when one of that size is free.
    static std::shared_ptr<RenderTarget> GetTemporary(int width, int height, bool depth = false);
    static void ReleaseTemporary(const std::shared_ptr<RenderTarget>& target);
    // A target of its own (not pooled).
    static std::shared_ptr<RenderTarget> Create(int width, int height, bool depth = false);
    // The window's image (as big as the screen).
    static std::shared_ptr<RenderTarget> Screen();
    // Temporaries in the pool (taken and free): tests.
    static int PooledCount();
    // Frees pooled targets unused for a few frames; the renderer calls it once a frame.
    static void EndFrame();
    // Drops the pool and every GL name (before the context goes).
    static void ReleaseAll();

    struct Access;  // the renderer's

private:
    RenderTarget() = default;
    void Allocate();
    void Free();
    int width_ = 1, height_ = 1;
    bool depth_ = false;
    bool screen_ = false;
    unsigned fbo_ = 0, color_ = 0, depthBuffer_ = 0;
    unsigned generation_ = 0;  // of the GL context that made the names
};

// Draws `source` into `destination` through pass `pass` of the material's
// shader (a full-screen shader; a plain copy when material is null). `source`
// is bound as _MainTex. Source and destination must differ. A missing shader
// or pass copies unchanged, with a warning.
void Blit(const RenderTarget& source, RenderTarget& destination, const Material* material = nullptr, int pass = 0);

}  // namespace engine
