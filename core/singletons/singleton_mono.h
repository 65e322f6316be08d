#pragma once
// Component singletons: one shared instance of a scene component type.
//
// SingletonMono<T>: the base of the scene-wide managers.
//   class AudioManager : public core::SingletonMono<AudioManager> {
//       void OnCreate() override { SingletonMono::OnCreate(); ... }
//   };
//   AudioManager* a = AudioManager::Instance();
// Instance() keeps the stored component while it lives; otherwise it takes the
// first active T of the loaded scenes, and when there is none it creates a
// persistent object named after the type holding a new T (a placeholder; an
// abstract T can't be created, Instance() then gives nullptr).
// The creation step (call the base OnCreate first): the first T created is the
// instance; a later one removes its own component (its object stays) - unless
// the stored instance is a placeholder made on demand, which the scene's own T
// then replaces (the placeholder's object is destroyed). IsDuplicate() tells a
// subclass that its component is on its way out.
//
// MonoSingleton<T>: the simpler kind. Instance() searches the loaded scenes on
// every read (active objects only) and stores what it finds, also nothing; when
// nothing is found it creates a persistent object with a new T. Its creation
// step stores the T on its own object while nothing live is stored; duplicates
// stay. Init() writes "<Type>初始化".
//
// Main thread only.

#include <string>
#include <type_traits>

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"

namespace core {

namespace detail {
// "Managers::GameSceneManager" -> "GameSceneManager"; template arguments are kept
// ("LoadSaveSystem::SaveManager<X>" -> "SaveManager<X>").
std::string ShortTypeName(const std::type_info& type);
}  // namespace detail

template <class T>
class SingletonMono : public engine::Component {
public:
    static T* Instance() {
        if (T* live = instance_.Live()) return live;
        instance_.Reset();
        placeholder_ = false;
        engine::World* world = engine::World::Current();
        if (!world) return nullptr;
        if (T* found = world->FindObjectOfType<T>(false)) {
            instance_.Reset(found);
            return found;
        }
        if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>) {
            return nullptr;
        } else {
            engine::Entity* holder = world->CreateEntity(detail::ShortTypeName(typeid(T)));
            world->MarkPersistent(holder);
            T* created = holder->AddComponent<T>();
            // Its creation step stored it already, unless something went wrong there.
            instance_.Reset(created);
            placeholder_ = true;
            return instance_.Live();
        }
    }

    // True once this component has lost to another instance and removes itself.
    bool IsDuplicate() const { return duplicate_; }

    void OnCreate() override {
        T* self = dynamic_cast<T*>(this);
        T* stored = instance_.Live();
        if (!stored) {
            instance_.Reset(self);
            placeholder_ = false;
            return;
        }
        if (stored == self) return;
        if (placeholder_ && !IsOnPlaceholderOf(stored)) {
            // The scene's own instance wins over one made on demand before it existed.
            engine::Entity* holder = stored->GetEntity();
            instance_.Reset(self);
            placeholder_ = false;
            if (engine::World* w = GetWorld()) w->Destroy(holder);
            return;
        }
        duplicate_ = true;
        if (engine::World* w = GetWorld()) w->Destroy(static_cast<engine::Component*>(this));
    }

protected:
    SingletonMono() = default;

private:
    bool IsOnPlaceholderOf(T* stored) const { return stored && stored->GetEntity() == GetEntity(); }

    static inline engine::Ref<T> instance_;
    static inline bool placeholder_ = false;  // the stored instance was created on demand
    bool duplicate_ = false;
};

template <class T>
class MonoSingleton : public engine::Component {
public:
    static T* Instance() {
        engine::World* world = engine::World::Current();
        if (!world) {
            instance_.Reset();
            return nullptr;
        }
        instance_.Reset(world->FindObjectOfType<T>(false));
        if (!instance_.Live()) {
            if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>) {
                return nullptr;
            } else {
                engine::Entity* holder = world->CreateEntity(detail::ShortTypeName(typeid(T)));
                world->MarkPersistent(holder);
                T* created = holder->AddComponent<T>();
                if (!instance_.Live()) instance_.Reset(created);
            }
        }
        return instance_.Live();
    }
    // Kept for callers that assign the instance: it changes nothing.
    static void SetInstance(T*) {}

    virtual void Init() { engine::LogInfo(detail::ShortTypeName(typeid(T)) + "初始化"); }

    void OnCreate() override {
        if (!instance_.Live()) instance_.Reset(GetEntity() ? GetEntity()->template GetComponent<T>() : nullptr);
    }

protected:
    MonoSingleton() = default;

private:
    static inline engine::Ref<T> instance_;
};

}  // namespace core
