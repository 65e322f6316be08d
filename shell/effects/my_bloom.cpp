/*
 * OnRenderImage keeps the shrunken image in one running target, a: pass 0 fills it, each iteration
 * blurs it into b and back, and pass 3 joins it with the full-size source. The material is kept
 * between frames and checked again by shader name on each one.
 */
#include "shell/effects/my_bloom.h"

#include <algorithm>

#include "engine/render/shader.h"
#include "engine/types.h"

bool MyBloom::IsSupported(const std::string& shader) {
    const engine::ShaderSource* src = engine::FindShader(shader);
    // Four passes are required because OnRenderImage draws with indices 0 to 3.
    return src && src->fullScreen && src->passes.size() >= 4;
}

std::shared_ptr<engine::Material> MyBloom::CheckShaderAndCreateMaterial(
    const std::string& shader, const std::shared_ptr<engine::Material>& material) {
    if (shader.empty()) return nullptr;
    if (!IsSupported(shader)) return nullptr;
    // Changing BloomShader while running fails this test, so the next image gets a new material.
    if (material && material->shader == shader) return material;
    auto made = std::make_shared<engine::Material>();
    made->shader = shader;
    return made;
}

std::shared_ptr<engine::Material> MyBloom::material() {
    BloomMaterial = CheckShaderAndCreateMaterial(BloomShader, BloomMaterial);
    return BloomMaterial;
}

glm::ivec2 MyBloom::WorkSize(int width, int height) const {
    // A down-sampling below 1 would divide by zero or grow the image.
    const int d = std::max(1, downSample);
    // Integer division can reach 0 for a tiny image, for example 1 / 2, so each side is held at 1
    // or more. 1920 x 1080 with downSample 2 becomes 960 x 540.
    return {std::max(1, width / d), std::max(1, height / d)};
}

void MyBloom::RunPass(const engine::RenderTarget& source, engine::RenderTarget& destination,
                      const engine::Material* m, int pass) {
    // OnRenderImage draws everything through here, so an override sees each pass, the plain copy
    // included.
    if (pass < 0)
        engine::Blit(source, destination);
    else
        engine::Blit(source, destination, m, pass);
}

void MyBloom::OnRenderImage(engine::RenderTarget& source, engine::RenderTarget& destination) {
    std::shared_ptr<engine::Material> m = material();
    if (!m) {
        RunPass(source, destination, nullptr, -1);
        return;
    }
    m->SetFloat("_LuminanceThreshold", luminanceTreshold);
    const glm::ivec2 size = WorkSize(source.Width(), source.Height());
    auto a = engine::RenderTarget::GetTemporary(size.x, size.y);
    RunPass(source, *a, m.get(), 0);
    for (int i = 0; i < iterations; ++i) {
        // The spread widens with each round: at blurSpread 0.6 it is 1, 1.6, then 2.2. With 0
        // iterations the bright parts are added unblurred.
        m->SetFloat("_BlurSpread", 1.0f + float(i) * blurSpread);
        auto b = engine::RenderTarget::GetTemporary(size.x, size.y);
        RunPass(*a, *b, m.get(), 1);
        // Released before the next request, so no more than two temporaries are held at once.
        engine::RenderTarget::ReleaseTemporary(a);
        a = engine::RenderTarget::GetTemporary(size.x, size.y);
        RunPass(*b, *a, m.get(), 2);
        engine::RenderTarget::ReleaseTemporary(b);
    }
    m->SetTexture("_Bloom", a);
    RunPass(source, destination, m.get(), 3);
    // The material outlives this call, so it must let go of the target before that is released.
    m->SetTexture("_Bloom", nullptr);
    engine::RenderTarget::ReleaseTemporary(a);
}

ENGINE_TYPE(MyBloom, "MyBloom") {
    type.Base<engine::Component>()
        .Field("BloomShader", &MyBloom::BloomShader)
        .Field("iterations", &MyBloom::iterations)
        .Field("blurSpread", &MyBloom::blurSpread)
        .Field("downSample", &MyBloom::downSample)
        .Field("luminanceTreshold", &MyBloom::luminanceTreshold);
}
