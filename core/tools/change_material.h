#pragma once
// ChangeMaterial: swaps the materials of a whole object tree for copies of
// one material and puts the originals back later (a highlight, a ghost look).
//
//   Tools::ChangeMaterial::Instance().ReplaceMaterials(root, ghost);
//   Tools::ChangeMaterial::Instance().RestoreMaterials(root);
//
// Every renderer under the root, inactive ones included, gets its own copy of
// the new material, into which the old material's texture and colour are
// carried over (by property name; an empty name skips it). The materials from
// before the first replacement are kept per root, so replacing twice and
// restoring once brings back the very first ones. Roots and renderers are held
// weakly: one that is gone by the time of the restore is passed over.
// Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/singletons/singleton.h"
#include "engine/entity.h"
#include "engine/object.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace Tools {

class ChangeMaterial : public core::Singleton<ChangeMaterial> {
  public:
    static constexpr std::string_view DefaultTextureProp = "_MainTex";
    static constexpr std::string_view DefaultColorProp = "_Color";

    struct RendererMaterialRecord {
        engine::Ref<engine::Renderer> renderer;
        std::vector<std::shared_ptr<engine::Material>> originals;     // before the first replacement
        std::vector<std::shared_ptr<engine::Material>> replacements;  // made by the last replacement
    };

    void ReplaceMaterials(engine::Entity* root, const std::shared_ptr<engine::Material>& newMat) {
        ReplaceMaterials(root, newMat, DefaultTextureProp, DefaultColorProp);
    }
    void ReplaceMaterials(engine::Entity* root, const std::shared_ptr<engine::Material>& newMat,
                          std::string_view textureProp, std::string_view colorProp);
    void RestoreMaterials(engine::Entity* root);
    void RestoreAll();

    // The records kept for a root (nullptr when it has none).
    const std::vector<RendererMaterialRecord>* Records(const engine::Entity* root) const;
    std::size_t SavedRootCount() const { return saved.size(); }

  private:
    friend class core::Singleton<ChangeMaterial>;
    ChangeMaterial() = default;

    struct Saved {
        engine::Ref<engine::Entity> root;
        std::vector<RendererMaterialRecord> records;
    };
    // By the root's run-time id (never reused, so a freed root can't be mistaken for a new one).
    std::map<std::uint64_t, Saved> saved;

    void Restore(Saved& entry);
};

}  // namespace Tools
