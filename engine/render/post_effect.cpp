#include "engine/render/post_effect.h"

#include <algorithm>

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

void Bloom::OnRenderImage(RenderTarget& source, RenderTarget& destination) {
    auto m = GetMaterial();
    m->SetFloat("_LuminanceThreshold", luminanceThreshold);
    m->SetFloat("_BloomIntensity", intensity);
    int down = std::max(1, downSample);
    int w = std::max(1, source.Width() / down), h = std::max(1, source.Height() / down);
    auto a = RenderTarget::GetTemporary(w, h);
    Blit(source, *a, m.get(), 0);
    for (int i = 0; i < iterations; ++i) {
        m->SetFloat("_BlurSpread", 1.0f + static_cast<float>(i) * blurSpread);
        auto b = RenderTarget::GetTemporary(w, h);
        Blit(*a, *b, m.get(), 1);
        RenderTarget::ReleaseTemporary(a);
        a = RenderTarget::GetTemporary(w, h);
        Blit(*b, *a, m.get(), 2);
        RenderTarget::ReleaseTemporary(b);
    }
    m->SetTexture("_Bloom", a);
    Blit(source, destination, m.get(), 3);
    m->SetTexture("_Bloom", nullptr);
    RenderTarget::ReleaseTemporary(a);
}

}  // namespace engine
