#pragma once
// A scene object: name, tag, layer, active flag, transform, children in
// sibling order and components.

#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/transform.h"

namespace engine {

class Component;
class Scene;
class World;
class TypeInfo;

class Entity final : public Object {
public:
    explicit Entity(std::string name = "Object");
    ~Entity() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Activating runs the created call of components that never had it, then
    // enabled calls; deactivating runs disabled calls and ends routines.
    void SetActive(bool active);

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    Entity* Parent() const { return parent_; }
    const std::vector<std::shared_ptr<Entity>>& Children() const { return children_; }
    std::size_t ChildCount() const { return children_.size(); }
    Entity* Child(std::size_t index) const;
    // A descendant by a path of names ("Body/Head").
    Entity* FindChild(std::string_view path) const;
    // Moves under another parent (nullptr: a root of the same scene). With
    // keepWorld the world pose stays as it was.
    void SetParent(Entity* parent, bool keepWorld = true);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsDescendantOf(const Entity* ancestor) const;
    Entity* Root();

    Scene* GetScene() const { return scene_; }
    World* GetWorld() const;

    // ---- components --------------------------------------------------------
    template <class T>
    T* AddComponent();
    Component* AddComponent(const TypeInfo& type);
    Component* AddComponent(std::shared_ptr<Component> component);
    const std::vector<std::shared_ptr<Component>>& Components() const { return components_; }

    // The first component of type T on this object (interfaces work too).
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    bool TryGetComponent(T*& out) const {
        out = GetComponent<T>();
        return out != nullptr;
    }
    // This object first, then its children depth-first in sibling order;
    // inactive objects only when asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

    // Visits this object and its descendants depth-first, in sibling order.
    template <class F>
    void Visit(F&& f, bool includeInactive = true);

private:
    friend class World;
    friend class Component;
    friend class Scene;
    friend class SceneBuilder;
    void UpdateActiveInHierarchy(bool parentActive);
    void Activate();    // became active in hierarchy
    void Deactivate();  // became inactive in hierarchy
    void SetSceneRecursive(Scene* scene);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // true once placed in a scene under active parents
    Transform transform_;
    Entity* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::shared_ptr<Entity>> children_;
    std::vector<std::shared_ptr<Component>> components_;
};

}  // namespace engine

#include "engine/component.h"
#include "engine/frame_calls.h"

namespace engine {

template <class T>
T* Entity::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    detail::NoteFrameCallsOnce<T>();
    auto c = std::make_shared<T>();
    T* raw = c.get();
    AddComponent(std::static_pointer_cast<Component>(std::move(c)));
    return raw;
}

template <class T>
T* Entity::GetComponent() const {
    for (const auto& c : components_)
        if (!c->IsDestroying())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Entity::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->IsDestroying())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class F>
void Entity::Visit(F&& f, bool includeInactive) {
    if (!includeInactive && !activeInHierarchy_) return;
    f(*this);
    // Index loop: a visitor may add children.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        auto child = children_[i];
        child->Visit(f, includeInactive);
    }
}

template <class T>
T* Entity::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Entity::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    const_cast<Entity*>(this)->Visit(
        [&](Entity& e) {
            auto v = e.GetComponents<T>();
            out.insert(out.end(), v.begin(), v.end());
        },
        includeInactive);
    return out;
}

template <class T>
T* Entity::GetComponentInParent(bool includeInactive) const {
    for (const Entity* e = this; e; e = e->parent_)
        if (includeInactive || e->activeInHierarchy_)
            if (T* t = e->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Entity::GetComponentsInParent(bool includeInactive) const {
    std::vector<T*> out;
    for (const Entity* e = this; e; e = e->parent_)
        if (includeInactive || e->activeInHierarchy_) {
            auto v = e->GetComponents<T>();
            out.insert(out.end(), v.begin(), v.end());
        }
    return out;
}

}  // namespace engine
