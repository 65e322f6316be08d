#pragma once
// Things that draw: the renderer base (a material), mesh holders and mesh
// renderers.
//
//   {"type": "Render.MeshFilter", "fields": {"primitive": "Sphere"}}
//   {"type": "Render.MeshRenderer", "fields": {"material": {"type": "Render.Material",
//        "fields": {"color": [1, 0, 0, 1]}}}}
// A mesh renderer draws the mesh of the MeshFilter on its own object.

#include <memory>
#include <string>

#include "engine/asset.h"
#include "engine/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class Renderer : public Component {
public:
    // Fields, in declaration order.
    AssetRef<Material> material;
    int sortingOrder = 0;  // transparent things: higher draws later (on top)

    // The material as set (shared with every renderer that uses it), or the
    // default white lit material.
    std::shared_ptr<Material> SharedMaterial() const;
    // This renderer's own copy: made from the shared one on first use, so
    // changing it changes this renderer only.
    std::shared_ptr<Material> GetMaterial();
    void SetMaterial(std::shared_ptr<Material> m);
    bool HasOwnMaterial() const { return ownMaterial_; }

    static std::shared_ptr<Material> DefaultMaterial();

private:
    bool ownMaterial_ = false;
};

class MeshFilter : public Component {
public:
    std::string primitive;  // "Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad" or ""

    // The mesh drawn: the one set with SetMesh, else the shared primitive.
    std::shared_ptr<const Mesh> SharedMesh() const;
    // A mesh this filter owns (a copy of the primitive on first use) for code to change.
    std::shared_ptr<Mesh> GetMesh();
    void SetMesh(std::shared_ptr<Mesh> mesh);

private:
    std::shared_ptr<Mesh> own_;
    mutable std::string warnedFor_;
};

class MeshRenderer : public Renderer {
public:
    std::shared_ptr<const Mesh> DrawnMesh() const;  // from the MeshFilter, or nullptr
};

}  // namespace engine
