#pragma once
// TextureMove: scrolls the main texture of its object's renderer at a constant
// speed (water, conveyor belts). The renderer gets its own copy of its
// material at creation; the offset keeps growing and the texture's repeat
// wraps it.

#include <glm/glm.hpp>
#include <memory>
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace Materials {

class TextureMove : public engine::Component {
  public:
    // The texture property that scrolls.
    static constexpr std::string_view MainTexId = "_MainTex";

    glm::vec2 speed{0.0f};  // texture offset units per second (scene data)
    engine::Ref<engine::Renderer> cachedRenderer;
    std::shared_ptr<engine::Material> runtimeMaterial;
    glm::vec2 offset{0.0f};

    void OnCreate() override;
    void OnUpdate() override;
};

}  // namespace Materials
