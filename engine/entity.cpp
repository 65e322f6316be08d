/*
 * Keeps the scene tree and turns changes in it into lifecycle calls on components. Parents own
 * their children and scenes their roots through shared pointers, while the links back are plain
 * pointers, so a move has to update both sides. The active state is cached per object and passed
 * down the tree, and components are called only where it changes. Those calls may alter the tree
 * or the component list, so the activation loops go by index and hold a shared pointer to the
 * current item.
 */
#include "engine/entity.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"

namespace engine {

Entity::Entity(std::string name) : name_(std::move(name)), transform_(*this) {}

Entity::~Entity() = default;

World* Entity::GetWorld() const { return scene_ ? &scene_->GetWorld() : World::Current(); }

Entity* Entity::Child(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

// An empty path returns this object itself. Among siblings with the same name only the first is
// followed: "A/B" gives nullptr when the first A has no B, even if a second A has one.
Entity* Entity::FindChild(std::string_view path) const {
    const Entity* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        const Entity* next = nullptr;
        for (const auto& c : cur->children_)
            if (c->name_ == head) {
                next = c.get();
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Entity*>(cur);
}

bool Entity::IsDescendantOf(const Entity* ancestor) const {
    for (const Entity* e = parent_; e; e = e->parent_)
        if (e == ancestor) return true;
    return false;
}

Entity* Entity::Root() {
    Entity* e = this;
    while (e->parent_) e = e->parent_;
    return e;
}

void Entity::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_) c->SetSceneRecursive(scene);
}

void Entity::SetParent(Entity* parent, bool keepWorld) {
    if (parent == parent_) return;
    // A cycle would cut the subtree off from its scene and make upward walks such as Root()
    // endless.
    if (parent == this || (parent && parent->IsDescendantOf(this))) {
        LogError("Entity: cannot parent '" + name_ + "' under its own descendant");
        return;
    }
    // Read before relinking, because afterwards the same local values would give a pose under the
    // new parent.
    glm::vec3 pos = transform_.Position();
    glm::quat rot = transform_.Rotation();
    glm::vec3 scale = transform_.LossyScale();

    // Taken before the erase, since the list may hold the last owning pointer to this object.
    std::shared_ptr<Entity> self = std::static_pointer_cast<Entity>(shared_from_this());
    // Take it out of its current list.
    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    from.erase(std::remove(from.begin(), from.end(), self), from.end());

    Scene* target = parent ? parent->scene_ : scene_;
    parent_ = parent;
    if (parent)
        parent->children_.push_back(self);
    else
        target->roots_.push_back(self);
    if (target != scene_) SetSceneRecursive(target);

    if (keepWorld) {
        glm::vec3 ps = parent ? parent->transform_.LossyScale() : glm::vec3(1.0f);
        transform_.SetLocalScale(scale / glm::max(ps, glm::vec3(1e-6f)));
        transform_.SetPosition(pos);
        transform_.SetRotation(rot);
    }
    transform_.SetLocalPosition(transform_.LocalPosition());  // refresh cached world values below
    if (World* w = GetWorld()) w->StructureChanged();
    // Done last, so OnEnable and OnDisable see the finished tree and pose.
    UpdateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
}

int Entity::SiblingIndex() const {
    // Without a parent or scene there is no sibling list; children_ stands in, never contains this
    // object, and the result is 0.
    const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Entity::SetSiblingIndex(int index) {
    auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
    if (!list) return;
    auto it = std::find_if(list->begin(), list->end(), [&](const auto& p) { return p.get() == this; });
    if (it == list->end()) return;
    auto self = *it;
    list->erase(it);
    // The index counts positions after the removal: in [A, B, C], moving A to 1 gives [B, A, C].
    index = std::clamp(index, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + index, self);
    if (World* w = GetWorld()) w->StructureChanged();
}

// Relies on the clamp, which cuts 1 << 30 down to the end of the list.
void Entity::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Entity::SetAsFirstSibling() { SetSiblingIndex(0); }

// ---- activation ----------------------------------------------------------------

void Entity::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Outside a scene only the flag is stored; it takes effect when the active state is next
    // worked out in a scene.
    if (!scene_) return;
    World::BusyScope busy(GetWorld());
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void Entity::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_ && scene_ != nullptr && !destroying_;
    if (now == activeInHierarchy_) {
        // Children may still differ (a new parent).
        for (std::size_t i = 0; i < children_.size(); ++i) {
            auto c = children_[i];
            c->UpdateActiveInHierarchy(now);
        }
        return;
    }
    if (World* w = GetWorld()) w->HierarchyChanged();
    if (now) {
        // Set before Activate, which stops as soon as a component call turns it false again.
        activeInHierarchy_ = true;
        Activate();
        for (std::size_t i = 0; i < children_.size(); ++i) {
            auto c = children_[i];
            if (!activeInHierarchy_) break;  // a created call deactivated us again
            c->UpdateActiveInHierarchy(true);
        }
    } else {
        // Children first go quiet, then this object.
        activeInHierarchy_ = false;
        for (std::size_t i = 0; i < children_.size(); ++i) {
            auto c = children_[i];
            c->UpdateActiveInHierarchy(false);
        }
        Deactivate();
    }
}

void Entity::Activate() {
    World* w = GetWorld();
    // Index loop: created calls may add components.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        auto c = components_[i];
        // Checked again for each component: an earlier call may have deactivated the object, and
        // the rest then wait for the next activation.
        if (!activeInHierarchy_) return;
        if (c->IsDestroying()) continue;
        if (!c->created_) {
            // Set before the call, so an activation nested inside OnCreate can't run it twice.
            c->created_ = true;
            w->Guard(*c, "OnCreate", [&] { c->OnCreate(); });
        }
        if (!activeInHierarchy_) return;
        // OnCreate may have switched the component off and on again, in which case SetEnabled has
        // already called OnEnable.
        if (c->enabled_ && !c->enableCalled_ && !c->IsDestroying()) {
            c->enableCalled_ = true;
            w->Guard(*c, "OnEnable", [&] { c->OnEnable(); });
            w->ComponentAdded(*c);
        }
    }
}

void Entity::Deactivate() {
    World* w = GetWorld();
    for (std::size_t i = 0; i < components_.size(); ++i) {
        auto c = components_[i];
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            w->Guard(*c, "OnDisable", [&] { c->OnDisable(); });
        }
        // Runs for disabled components too, since SetEnabled(false) itself makes no such call.
        w->Routines().StopAll(c.get());
    }
}

// ---- components ------------------------------------------------------------------

Component* Entity::AddComponent(const TypeInfo& type) {
    if (!type.isComponent || !type.createObject) {
        LogError("Entity: type '" + type.name + "' can't be added as a component");
        return nullptr;
    }
    auto obj = type.createObject();
    auto comp = std::dynamic_pointer_cast<Component>(obj);
    if (!comp) return nullptr;
    return AddComponent(std::move(comp));
}

Component* Entity::AddComponent(std::shared_ptr<Component> component) {
    Component* raw = component.get();
    // Set first, so registration and OnCreate can already reach the object.
    raw->entity_ = this;
    // Keeps the component alive through its created call, which may destroy it
    // (immediately, outside a frame).
    std::shared_ptr<Component> keep = component;
    components_.push_back(std::move(component));
    World* w = GetWorld();
    World::BusyScope busy(w);
    if (w) {
        w->RegisterObject(*raw);
        w->StructureChanged();
    }
    // On an inactive object nothing is called now; Activate makes both calls later, in the same
    // order.
    if (activeInHierarchy_ && w) {
        raw->created_ = true;
        w->Guard(*raw, "OnCreate", [&] { raw->OnCreate(); });
        // OnCreate may have disabled, deactivated, destroyed or already enabled the component, so
        // each condition is read afresh.
        if (raw->enabled_ && activeInHierarchy_ && !raw->IsDestroying() && !raw->enableCalled_) {
            raw->enableCalled_ = true;
            w->Guard(*raw, "OnEnable", [&] { raw->OnEnable(); });
            w->ComponentAdded(*raw);
        }
    }
    return raw;
}

}  // namespace engine
