#include "core/tools/change_material.h"

#include <algorithm>

namespace Tools {

namespace {

// The old material's texture and colour under the given names, into the copy.
void CarryOver(const engine::Material& from, engine::Material& to, std::string_view textureProp,
               std::string_view colorProp) {
    if (!textureProp.empty()) {
        if (textureProp == "_MainTex") {
            to.texture = from.texture;  // every material has its main texture slot
        } else if (auto rt = from.GetRenderTexture(textureProp)) {
            to.SetTexture(textureProp, rt);
        }
    }
    if (!colorProp.empty() && from.HasColor(colorProp) && to.HasColor(colorProp))
        to.SetColor(colorProp, from.GetColor(colorProp));
}

}  // namespace

void ChangeMaterial::ReplaceMaterials(engine::Entity* root, const std::shared_ptr<engine::Material>& newMat,
                                      std::string_view textureProp, std::string_view colorProp) {
    if (!root || !newMat) return;
    // Records of roots that are gone can never be restored: let them go.
    std::erase_if(saved, [](const auto& kv) { return !kv.second.root.Get(); });
    Saved& entry = saved[root->RuntimeId()];
    entry.root.Reset(root);
    for (engine::Renderer* renderer : root->GetComponentsInChildren<engine::Renderer>(true)) {
        auto it = std::find_if(entry.records.begin(), entry.records.end(),
                               [&](const RendererMaterialRecord& r) { return r.renderer.Get() == renderer; });
        if (it == entry.records.end()) {
            RendererMaterialRecord record;
            record.renderer.Reset(renderer);
            record.originals = {renderer->material};  // the renderer's one slot, as set (maybe none)
            entry.records.push_back(std::move(record));
            it = entry.records.end() - 1;
        }
        // One slot per renderer in this engine.
        std::vector<std::shared_ptr<engine::Material>> replacements;
        auto copy = newMat->Clone();
        CarryOver(*renderer->SharedMaterial(), *copy, textureProp, colorProp);
        replacements.push_back(copy);
        renderer->SetMaterial(copy);
        it->replacements = std::move(replacements);
    }
}

void ChangeMaterial::Restore(Saved& entry) {
    for (RendererMaterialRecord& record : entry.records) {
        engine::Renderer* renderer = record.renderer.Get();
        if (!renderer) continue;
        renderer->SetMaterial(record.originals.empty() ? nullptr : record.originals.front());
    }
    // The replacement copies go with the records.
}

void ChangeMaterial::RestoreMaterials(engine::Entity* root) {
    if (!root) return;
    auto it = saved.find(root->RuntimeId());
    if (it == saved.end()) return;
    Restore(it->second);
    saved.erase(it);
}

void ChangeMaterial::RestoreAll() {
    auto all = std::move(saved);
    saved.clear();
    for (auto& [id, entry] : all) Restore(entry);
}

const std::vector<ChangeMaterial::RendererMaterialRecord>* ChangeMaterial::Records(
    const engine::Entity* root) const {
    if (!root) return nullptr;
    auto it = saved.find(root->RuntimeId());
    return it == saved.end() ? nullptr : &it->second.records;
}

}  // namespace Tools
