#include "engine/render/post_effect.h"

#include <algorithm>
#include <cmath>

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

void Bloom::OnRenderImage(RenderTarget& source, RenderTarget& destination) {
    auto m = GetMaterial();
    m->SetFloat("_LuminanceThreshold", luminanceThreshold);
    m->SetFloat("_BloomIntensity", intensity);
    const Plan plan = MakePlan(source.Width(), source.Height());
    auto a = RenderTarget::GetTemporary(plan.width, plan.height);
    Blit(source, *a, m.get(), 0);
    for (int i = 0; i < plan.passes; ++i) {
        m->SetFloat("_BlurSpread", plan.spread);
        auto b = RenderTarget::GetTemporary(plan.width, plan.height);
        Blit(*a, *b, m.get(), 1);
        RenderTarget::ReleaseTemporary(a);
        a = RenderTarget::GetTemporary(plan.width, plan.height);
        Blit(*b, *a, m.get(), 2);
        RenderTarget::ReleaseTemporary(b);
    }
    m->SetTexture("_Bloom", a);
    Blit(source, destination, m.get(), 3);
    m->SetTexture("_Bloom", nullptr);
    RenderTarget::ReleaseTemporary(a);
}

}  // namespace engine
