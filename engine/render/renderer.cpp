/*
 * Decides which material and mesh a renderer draws with, sharing them until code asks for its own.
 * GetMaterial clones the shared material once, and GetMesh does the same for a primitive.
 * MeshRenderer finds its mesh through the MeshFilter on its entity.
 */
#include "engine/render/renderer.h"

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"

namespace engine {

ENGINE_TYPE(engine::Renderer, "Render.Renderer") {
    type.Base<Component>().Field("material", &Renderer::material).Field("sortingOrder", &Renderer::sortingOrder);
}

ENGINE_TYPE(engine::MeshFilter, "Render.MeshFilter") {
    type.Base<Component>().Field("primitive", &MeshFilter::primitive);
}

ENGINE_TYPE(engine::MeshRenderer, "Render.MeshRenderer") { type.Base<Renderer>(); }

std::shared_ptr<Material> Renderer::DefaultMaterial() {
    // One object for all renderers without a material: changing it changes them all.
    static std::shared_ptr<Material> m = std::make_shared<Material>();
    return m;
}

std::shared_ptr<Material> Renderer::SharedMaterial() const { return material ? material : DefaultMaterial(); }

std::shared_ptr<Material> Renderer::GetMaterial() {
    if (!ownMaterial_) {
        material = SharedMaterial()->Clone();
        ownMaterial_ = true;
    }
    return material;
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
    material = std::move(m);
    // Makes the next GetMaterial clone again, so the material passed in stays unchanged.
    ownMaterial_ = false;
}

std::shared_ptr<const Mesh> MeshFilter::SharedMesh() const {
    if (own_) return own_;
    if (primitive.empty()) return nullptr;
    PrimitiveType type;
    if (!PrimitiveFromName(primitive, type)) {
        // Warns once per bad name rather than on every call.
        if (warnedFor_ != primitive) {
            warnedFor_ = primitive;
            LogWarningF("MeshFilter: unknown primitive '{}' on '{}'", primitive, Name());
        }
        return nullptr;
    }
    return Mesh::SharedPrimitive(type);
}

// Returns a mesh given to SetMesh as it is, without copying; with no usable primitive it starts an
// empty one.
std::shared_ptr<Mesh> MeshFilter::GetMesh() {
    if (!own_) {
        auto shared = SharedMesh();
        own_ = shared ? std::make_shared<Mesh>(*shared) : std::make_shared<Mesh>("Mesh");
    }
    return own_;
}

// Null goes back to the primitive.
void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) { own_ = std::move(mesh); }

std::shared_ptr<const Mesh> MeshRenderer::DrawnMesh() const {
    MeshFilter* f = GetEntity() ? GetEntity()->GetComponent<MeshFilter>() : nullptr;
    return f ? f->SharedMesh() : nullptr;
}

}  // namespace engine
