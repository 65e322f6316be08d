/*
 * Stores a material's named values and a process-wide set of global ones. Reads look in the
 * material first, then in the globals, then use the caller's fallback. Setters on a material raise
 * its version counter so a change can be noticed; the globals have a mutex instead and touch no
 * material's version.
 */
#include "engine/render/material.h"

#include <mutex>

#include "engine/log.h"
#include "engine/types.h"

namespace engine {

ENGINE_TYPE(engine::Material, "Render.Material") {
    type.Base<Asset>()
        .Field("shader", &Material::shader)
        .Field("color", &Material::color)
        .Field("texture", &Material::texture)
        .Field("textureOffset", &Material::textureOffset)
        .Field("textureScale", &Material::textureScale)
        .Field("transparent", &Material::transparent)
        .Field("floats", &Material::floats)
        .Field("colors", &Material::colors);
}

namespace {
struct Globals {
    std::mutex mutex;
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, glm::vec4, std::less<>> colors;
};
// Created on first use, so it is ready even for code that runs during static initialisation.
Globals& G() {
    static Globals g;
    return g;
}
// An empty name means the main texture.
bool IsMain(std::string_view name) { return name.empty() || name == "_MainTex"; }
}  // namespace

// Fields are copied one by one, so a new field must be added here too. Render targets are shared
// with the original, not duplicated, and the version counter isn't carried over.
std::shared_ptr<Material> Material::Clone() const {
    auto m = std::make_shared<Material>();
    m->shader = shader;
    m->color = color;
    m->texture = texture;
    m->textureOffset = textureOffset;
    m->textureScale = textureScale;
    m->transparent = transparent;
    m->floats = floats;
    m->colors = colors;
    m->renderTextures_ = renderTextures_;
    return m;
}

void Material::SetFloat(std::string_view name, float value) {
    floats[std::string(name)] = value;
    ++version_;
}

float Material::GetFloat(std::string_view name, float fallback) const {
    if (auto it = floats.find(std::string(name)); it != floats.end()) return it->second;
    if (auto g = GlobalFloat(name)) return *g;
    return fallback;
}

// Looks only at the material itself, unlike GetFloat. The renderer uses this to tell an own value
// from a global one.
bool Material::HasFloat(std::string_view name) const { return floats.count(std::string(name)) > 0; }

void Material::SetColor(std::string_view name, const glm::vec4& value) {
    // The main colour lives in its own field, never in the map, and GetColor and HasColor follow
    // the same rule. A global named _Color is therefore never used when a material is present.
    if (name == "_Color" || name.empty())
        color = value;
    else
        colors[std::string(name)] = value;
    ++version_;
}

glm::vec4 Material::GetColor(std::string_view name, const glm::vec4& fallback) const {
    if (name == "_Color" || name.empty()) return color;
    if (auto it = colors.find(std::string(name)); it != colors.end()) return it->second;
    if (auto g = GlobalColor(name)) return *g;
    return fallback;
}

bool Material::HasColor(std::string_view name) const {
    return name == "_Color" || name.empty() || colors.count(std::string(name)) > 0;
}

void Material::SetTextureOffset(std::string_view name, const glm::vec2& offset) {
    // A refused name changes nothing, so the version stays as it was.
    if (!IsMain(name)) {
        LogWarningF("Material: no texture offset '{}' (only _MainTex has one)", name);
        return;
    }
    textureOffset = offset;
    ++version_;
}

glm::vec2 Material::GetTextureOffset(std::string_view name) const {
    return IsMain(name) ? textureOffset : glm::vec2(0.0f);
}

void Material::SetTexture(std::string_view name, std::shared_ptr<RenderTarget> target) {
    // Passing null removes the entry, so GetRenderTexture then returns null as if it had never
    // been set.
    if (target)
        renderTextures_[std::string(name)] = std::move(target);
    else if (auto it = renderTextures_.find(name); it != renderTextures_.end())
        renderTextures_.erase(it);
    ++version_;
}

std::shared_ptr<RenderTarget> Material::GetRenderTexture(std::string_view name) const {
    auto it = renderTextures_.find(name);
    return it == renderTextures_.end() ? nullptr : it->second;
}

void Material::SetGlobalFloat(std::string_view name, float value) {
    std::lock_guard lock(G().mutex);
    G().floats[std::string(name)] = value;
}
// Returns a copy, so no reference into the map outlives the lock. An empty result means never set,
// which differs from a stored 0.
std::optional<float> Material::GlobalFloat(std::string_view name) {
    std::lock_guard lock(G().mutex);
    auto it = G().floats.find(name);
    if (it == G().floats.end()) return std::nullopt;
    return it->second;
}
void Material::SetGlobalColor(std::string_view name, const glm::vec4& value) {
    std::lock_guard lock(G().mutex);
    G().colors[std::string(name)] = value;
}
std::optional<glm::vec4> Material::GlobalColor(std::string_view name) {
    std::lock_guard lock(G().mutex);
    auto it = G().colors.find(name);
    if (it == G().colors.end()) return std::nullopt;
    return it->second;
}
// Builds a snapshot under the lock; later changes don't reach it.
std::map<std::string, float> Material::GlobalFloats() {
    std::lock_guard lock(G().mutex);
    return {G().floats.begin(), G().floats.end()};
}
std::map<std::string, glm::vec4> Material::GlobalColors() {
    std::lock_guard lock(G().mutex);
    return {G().colors.begin(), G().colors.end()};
}
void Material::ClearGlobals() {
    std::lock_guard lock(G().mutex);
    G().floats.clear();
    G().colors.clear();
}

}  // namespace engine
