/*
 * Reads the starting offset from the renderer's material at creation, then advances it by speed
 * times frame time on each update and writes it back.
 */
#include "core/tools/texture_move.h"

#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/types.h"

namespace Materials {

void TextureMove::OnCreate() {
    engine::Renderer* renderer = GetEntity() ? GetEntity()->GetComponent<engine::Renderer>() : nullptr;
    cachedRenderer.Reset(renderer);
    if (!renderer) return;
    runtimeMaterial = renderer->GetMaterial();
    offset = runtimeMaterial->GetTextureOffset(MainTexId);
}

void TextureMove::OnUpdate() {
    // Stays null when creation found no renderer, so updates then do nothing.
    if (!runtimeMaterial) return;
    offset += speed * engine::Time().deltaTime;
    runtimeMaterial->SetTextureOffset(MainTexId, offset);
}

}  // namespace Materials

ENGINE_TYPE(Materials::TextureMove, "Materials.TextureMove") {
    type.Base<engine::Component>().Field("speed", &Materials::TextureMove::speed);
}
