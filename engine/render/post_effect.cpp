#include "engine/render/post_effect.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/render/gl_context.h"
#include "engine/settings.h"
#include "engine/types.h"

namespace engine {

ENGINE_TYPE(engine::Bloom, "Render.Bloom") {
    type.Base<Component>()
        .Field("iterations", &Bloom::iterations)
        .Field("blurSpread", &Bloom::blurSpread)
        .Field("downSample", &Bloom::downSample)
        .Field("luminanceThreshold", &Bloom::luminanceThreshold)
        .Field("intensity", &Bloom::intensity);
}

bool Bloom::Active() const { return IsActiveAndEnabled() && intensity > 0.0f && Settings::Bloom(); }

std::shared_ptr<Material> Bloom::GetMaterial() {
    if (!material_) {
        material_ = std::make_shared<Material>();
        material_->shader = "Bloom";
    }
    return material_;
}

Bloom::Plan Bloom::MakePlan(int width, int height) const {
    Plan p;
    const int down = std::max(1, downSample);
    // Gaussian blurs in a row add up by their variances: the rounds asked for,
    // in pixels of the image.
    float variance = 0.0f;
    for (int i = 0; i < iterations; ++i) {
        float s = static_cast<float>(down) * (1.0f + static_cast<float>(i) * blurSpread);
        variance += s * s;
    }
    p.scale = iterations > 0 ? down * 2 : down;
    p.width = std::max(1, width / p.scale);
    p.height = std::max(1, height / p.scale);
    if (iterations > 0 && variance > 0.0f) {
        // In texels of the blur's size; a pass spreads its taps at most this far.
        constexpr float kMaxSpread = 1.5f;
        const float texels = variance / static_cast<float>(p.scale * p.scale);
        p.passes = std::clamp(static_cast<int>(std::ceil(texels / (kMaxSpread * kMaxSpread))), 1, iterations);
        p.spread = std::sqrt(texels / static_cast<float>(p.passes));
    }
    return p;
}

namespace {
// `passes` rounds of blur (across, then down) of `glow`, a width x height
// temporary, each through a fresh temporary of that size.
void BlurRounds(Material& m, int width, int height, int passes, float spread, std::shared_ptr<RenderTarget>& glow) {
    for (int i = 0; i < passes; ++i) {
        m.SetFloat("_BlurSpread", spread);
        auto b = RenderTarget::GetTemporary(width, height);
        Blit(*glow, *b, &m, 1);
        RenderTarget::ReleaseTemporary(glow);
        glow = RenderTarget::GetTemporary(width, height);
        Blit(*b, *glow, &m, 2);
        RenderTarget::ReleaseTemporary(b);
    }
}
}  // namespace

void Bloom::OnRenderImage(RenderTarget& source, RenderTarget& destination) {
    auto m = GetMaterial();
    m->SetFloat("_LuminanceThreshold", luminanceThreshold);
    m->SetFloat("_BloomIntensity", intensity);
    const Plan plan = MakePlan(source.Width(), source.Height());
    auto a = RenderTarget::GetTemporary(plan.width, plan.height);
    Blit(source, *a, m.get(), 0);
    BlurRounds(*m, plan.width, plan.height, plan.passes, plan.spread, a);
    m->SetTexture("_Bloom", a);
    Blit(source, destination, m.get(), 3);
    m->SetTexture("_Bloom", nullptr);
    RenderTarget::ReleaseTemporary(a);
}

namespace {
// The glow is looked at in square tiles of this many of its texels (a
// rasteriser tile of the screen at a quarter size).
constexpr int kGlowTile = 16;
}  // namespace

std::vector<glm::ivec4> Bloom::LitRects(const std::vector<unsigned char>& glow, int glowWidth, int glowHeight,
                                        int targetWidth, int targetHeight) {
    std::vector<glm::ivec4> rects;
    if (glowWidth <= 0 || glowHeight <= 0 || targetWidth <= 0 || targetHeight <= 0 ||
        glow.size() < static_cast<std::size_t>(glowWidth) * static_cast<std::size_t>(glowHeight) * 4u)
        return rects;
    const int cols = (glowWidth + kGlowTile - 1) / kGlowTile, rows = (glowHeight + kGlowTile - 1) / kGlowTile;
    // A pixel samples the glow up to a texel beyond its own tile: a tile is
    // drawn when a texel above zero lies in it or within a texel of it.
    std::vector<char> lit(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows), 0);
    for (int y = 0; y < glowHeight; ++y) {
        const unsigned char* row = glow.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(glowWidth) * 4u;
        for (int x = 0; x < glowWidth; ++x) {
            if (!(row[4 * x] | row[4 * x + 1] | row[4 * x + 2])) continue;
            const int c0 = std::max(0, x - 1) / kGlowTile, c1 = std::min(glowWidth - 1, x + 1) / kGlowTile;
            const int r0 = std::max(0, y - 1) / kGlowTile, r1 = std::min(glowHeight - 1, y + 1) / kGlowTile;
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c)
                    lit[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(c)] = 1;
        }
    }
    auto isLit = [&](int c, int r) {
        return lit[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(c)] != 0;
    };
    // Screen pixels of tile edge i (texel i * kGlowTile), clamped to the target.
    auto edgeX = [&](int i) {
        return std::clamp(static_cast<int>(static_cast<long long>(i) * kGlowTile * targetWidth / glowWidth), 0,
                          targetWidth);
    };
    auto edgeY = [&](int i) {
        return std::clamp(static_cast<int>(static_cast<long long>(i) * kGlowTile * targetHeight / glowHeight), 0,
                          targetHeight);
    };
    // Runs of lit tiles along each row; a run that repeats the one right
    // below it grows that rectangle upwards.
    std::vector<std::pair<glm::ivec2, std::size_t>> below, here;  // tile columns [begin, end), rect index
    for (int r = 0; r < rows; ++r) {
        here.clear();
        for (int c = 0; c < cols;) {
            if (!isLit(c, r)) {
                ++c;
                continue;
            }
            int end = c;
            while (end < cols && isLit(end, r)) ++end;
            const int x0 = edgeX(c), x1 = end == cols ? targetWidth : edgeX(end);
            const int y0 = edgeY(r), y1 = r + 1 == rows ? targetHeight : edgeY(r + 1);
            auto same = std::find_if(below.begin(), below.end(), [&](const auto& b) { return b.first == glm::ivec2(c, end); });
            if (same != below.end()) {
                glm::ivec4& grown = rects[same->second];
                grown.w = y1 - grown.y;
                here.push_back({{c, end}, same->second});
            } else {
                rects.push_back({x0, y0, x1 - x0, y1 - y0});
                here.push_back({{c, end}, rects.size() - 1});
            }
            c = end;
        }
        std::swap(below, here);
    }
    return rects;
}

void Bloom::OnRenderInPlace(RenderTarget& target) {
    if (!gl::Attached()) return;
    auto m = GetMaterial();
    m->SetFloat("_LuminanceThreshold", luminanceThreshold);
    m->SetFloat("_BloomIntensity", intensity);
    const Plan plan = MakePlan(target.Width(), target.Height());
    // The picture at twice the glow's size: a blit at half size is a 2 x 2
    // box average, and the bright pass's four taps then average 2 x 2 of
    // those, as they would 4 x 4 of the full picture.
    const int step = std::max(1, plan.scale / 2);
    auto picture = RenderTarget::GetTemporary(std::max(1, target.Width() / step), std::max(1, target.Height() / step));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.Framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, picture->Framebuffer());
    glBlitFramebuffer(0, 0, target.Width(), target.Height(), 0, 0, picture->Width(), picture->Height(),
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    auto a = RenderTarget::GetTemporary(plan.width, plan.height);
    Blit(*picture, *a, m.get(), 0);
    RenderTarget::ReleaseTemporary(picture);
    BlurRounds(*m, plan.width, plan.height, plan.passes, plan.spread, a);
    // Where the glow is nothing the picture stays as it is: read the small
    // image back and add it only over the tiles it reaches.
    glow_.resize(static_cast<std::size_t>(plan.width) * static_cast<std::size_t>(plan.height) * 4u);
    glBindFramebuffer(GL_FRAMEBUFFER, a->Framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, plan.width, plan.height, GL_RGBA, GL_UNSIGNED_BYTE, glow_.data());
    const std::vector<glm::ivec4> rects = LitRects(glow_, plan.width, plan.height, target.Width(), target.Height());
    const bool whole = rects.size() == 1 && rects[0] == glm::ivec4(0, 0, target.Width(), target.Height());
    for (const glm::ivec4& r : rects) {
        if (!whole) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(r.x, r.y, r.z, r.w);
        }
        Blit(*a, target, m.get(), 4);
    }
    glDisable(GL_SCISSOR_TEST);
    RenderTarget::ReleaseTemporary(a);
}

}  // namespace engine
