#pragma once
// The world: loaded scenes, the frame loop, deferred destruction, scene
// loading, templates, data assets, delayed calls and host messages.
//
// One world runs at a time (World::Current()); tests make a fresh one each.
//
// A frame (Step):
//   1. finish a requested scene load;  2. deliver queued messages;
//   3. start calls of components not yet started;
//   4. physics steps (accumulated scaled time, capped): OnFixedUpdate, the
//      physics systems, routines waiting for the step;
//   5. OnUpdate;  6. routines and delayed calls;  7. OnLateUpdate;
//   8. systems' frame work (drawing);  9. end-of-frame routines;
//   10. deferred destruction.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/asset.h"
#include "engine/clock.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/json.h"
#include "engine/routine.h"
#include "engine/value.h"

namespace engine {

class World;

namespace detail {
// Every type asked for by FindObjectsOfType gets a small number of its own.
std::size_t NewComponentQueryId();
template <class T>
std::size_t ComponentQueryId() {
    static const std::size_t id = NewComponentQueryId();
    return id;
}
template <class T>
bool ComponentIs(const Component& c) {
    return dynamic_cast<const T*>(&c) != nullptr;
}
template <class T>
T* ComponentAs(Component* c) {
    if constexpr (requires { static_cast<T*>(c); })
        return static_cast<T*>(c);
    else
        return dynamic_cast<T*>(c);  // an interface
}
}  // namespace detail

class Scene {
public:
    const std::string& Name() const { return name_; }
    int BuildIndex() const { return buildIndex_; }
    bool IsPersistent() const { return persistent_; }
    const std::vector<std::shared_ptr<Entity>>& Roots() const { return roots_; }
    World& GetWorld() const { return *world_; }

private:
    friend class World;
    friend class Entity;
    friend class SceneBuilder;
    std::string name_;
    int buildIndex_ = -1;
    bool persistent_ = false;
    World* world_ = nullptr;
    std::vector<std::shared_ptr<Entity>> roots_;
};

// Services the world drives (physics, drawing, audio, input). Each hook runs
// at its point of the frame.
class System {
public:
    virtual ~System() = default;
    virtual void BeginFrame(World&) {}
    virtual void FixedStep(World&) {}  // after the components' physics-step calls
    virtual void Frame(World&) {}      // after the late frame calls: drawing
    virtual void SceneUnloading(World&) {}
    virtual void SceneLoaded(World&, Scene&) {}
};

class World : public ValueContext {
public:
    World();
    ~World() override;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();

    // ---- frame -------------------------------------------------------------
    // Runs one frame that lasted `realSeconds`.
    void Step(float realSeconds);
    // Runs frames of a fixed length (headless runs and tests).
    void Run(int frames, float frameSeconds = 1.0f / 60.0f);
    void RunFor(float seconds, float frameSeconds = 1.0f / 60.0f);
    Clock& GetClock() { return Time(); }
    RoutineScheduler& Routines() { return routines_; }

    // ---- scenes ------------------------------------------------------------
    // The build list (content/build.json, {"scenes": [names]}).
    const std::vector<std::string>& BuildList() const { return buildList_; }
    void SetBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
    int BuildIndexOf(std::string_view name) const;
    bool SceneExists(std::string_view name) const;
    // Asks for a scene; the load replaces every loaded scene (persistent
    // objects stay) and completes at the start of the next frame. Returns
    // false (and logs) when there is no such scene.
    bool LoadScene(std::string_view name);
    bool LoadScene(int buildIndex);
    // Loads now, for tools and tests. Returns the scene or nullptr.
    Scene* LoadSceneNow(std::string_view name);
    // A scene built from JSON in memory (tests, tools).
    Scene* LoadSceneFromJson(const Json& scene, std::string name);
    bool LoadPending() const { return pendingLoad_.has_value(); }
    Scene* ActiveScene() const { return active_; }
    Scene* PersistentScene() const { return persistent_.get(); }
    // Loaded scenes, the persistent one last.
    std::vector<Scene*> Scenes() const;
    // An empty scene that is the active one (tests).
    Scene* CreateEmptyScene(std::string name);

    // ---- objects -----------------------------------------------------------
    // A new root object in the active scene (or under parent).
    Entity* CreateEntity(std::string name = "Object", Entity* parent = nullptr);
    // Keeps the object (a root) alive across scene loads.
    void MarkPersistent(Entity* entity);
    // Deferred to the end of the frame.
    void Destroy(Entity* entity);
    void Destroy(Component* component);
    // Copies an object tree (components' fields included; references inside
    // the tree point at the copies) and runs the copies' created calls.
    Entity* Instantiate(const Entity& source, Entity* parent = nullptr);
    Entity* Instantiate(const TemplateRef& tpl, Entity* parent = nullptr);
    Entity* InstantiateJson(const Json& object, Entity* parent = nullptr);

    // Finds across loaded scenes, in hierarchy order.
    Entity* Find(std::string_view name, bool includeInactive = false) const;
    Entity* FindWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    template <class F>
    void VisitEntities(F&& f, bool includeInactive = true) const;
    Object* FindByRuntimeId(std::uint64_t id) const;

    // ---- data ----------------------------------------------------------------
    // Loads (once) a data asset file from the content folder.
    std::shared_ptr<Asset> LoadAsset(const std::string& path);
    template <class T>
    std::shared_ptr<T> LoadAsset(const std::string& path) {
        return std::dynamic_pointer_cast<T>(LoadAsset(path));
    }
    const Json* LoadTemplateJson(const std::string& path);
    // Layer names ("Ground", "Character"...) and their numbers 0-31.
    int LayerFromName(std::string_view name) const;
    std::string LayerName(int layer) const;
    int LayerMask(std::initializer_list<std::string_view> names) const;

    // ---- messages ----------------------------------------------------------
    // From any thread: delivered at the start of the next frame to every
    // component of the active objects named `objectName` that has `method`.
    void PostMessage(std::string objectName, std::string method, std::string argument);

    // ---- systems -----------------------------------------------------------
    template <class T>
    T* AddSystem(std::unique_ptr<T> system) {
        T* raw = system.get();
        systems_.push_back(std::move(system));
        return raw;
    }
    template <class T>
    T* GetSystem() const {
        for (const auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // ---- quitting ----------------------------------------------------------
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    // Sends OnQuit to every component (once).
    void NotifyQuit();

    // ---- ValueContext ------------------------------------------------------
    void* ResolveRef(const Json& ref, const std::function<void*(Object*)>& cast, const char* wanted) override;
    std::shared_ptr<Asset> LoadAsset(const Json& spec, const std::type_info& wanted) override;

    // ---- used by entities and components -----------------------------------
    // While lifecycle calls run outside a frame (activation, loading, adding a
    // component), Destroy waits until they are done instead of acting at once.
    class BusyScope {
    public:
        explicit BusyScope(World* w) : w_(w) {
            if (w_) ++w_->busy_;
        }
        ~BusyScope() {
            if (w_ && --w_->busy_ == 0 && !w_->inFrame_) w_->DestroyPending();
        }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        World* w_;
    };
    void ComponentAdded(Component& c);
    void HierarchyChanged() { orderDirty_ = true; }
    // Objects or components were added, removed, moved or reordered.
    void StructureChanged() {
        ++structureVersion_;
        orderDirty_ = true;
    }
    // Every component of the loaded scenes that is of the asked type, active
    // or not (destroyed ones excluded once gone), in hierarchy order. The
    // lists are rebuilt only after the structure changed; activation and
    // enabling are read from the components when asked.
    using ComponentTest = bool (*)(const Component&);
    const std::vector<Component*>& ComponentsOfType(std::size_t queryId, ComponentTest test) const;
    // Runs a lifecycle call inside a guard.
    template <class F>
    void Guard(Component& c, const char* what, F&& f);
    void RegisterObject(Object& o);
    void UnregisterObject(Object& o);
    struct DelayedCall {
        Component* owner;
        std::weak_ptr<Object> alive;
        std::string method;
        double at;
        float rate;  // < 0: once
        bool cancelled = false;
    };
    std::vector<DelayedCall>& DelayedCalls() { return delayed_; }

private:
    friend class Entity;
    friend class Component;
    friend class SceneBuilder;

    void FinishPendingLoad();
    void UnloadScenes();
    void DeliverMessages();
    void RunStarts();
    void RunDelayedCalls();
    void DestroyPending();
    void DestroyNow(Entity& e);
    void DestroyNow(Component& c);
    void RebuildOrder();
    // Marks the trees active first, then runs created and enabled calls in
    // hierarchy order, so every object of a new tree can be found from the
    // created call of the first one.
    void ActivateTrees(const std::vector<Entity*>& roots, bool parentActive);
    template <class F>
    void ForEachLive(F&& f);
    std::optional<Json> ReadSceneFile(std::string_view name) const;

    std::vector<std::string> buildList_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    Scene* active_ = nullptr;
    std::optional<std::string> pendingLoad_;

    void RefreshComponentLists() const;

    std::vector<Component*> order_;  // live components in hierarchy order
    // Every component in hierarchy order and the per-type lists drawn from it.
    std::uint64_t structureVersion_ = 1;
    mutable std::uint64_t listsVersion_ = 0;
    mutable std::vector<Component*> hierarchy_;
    struct TypeList {
        ComponentTest test = nullptr;
        std::vector<Component*> items;
    };
    mutable std::vector<TypeList> typeLists_;  // by query id
    mutable std::vector<std::size_t> queried_;  // query ids asked for in this world
    // Which queried types a class of component is: tested once per class.
    struct ClassMatches {
        std::size_t tested = 0;  // entries of queried_ already tested
        std::vector<std::size_t> matches;
    };
    mutable std::vector<ClassMatches> classes_;
    mutable std::unordered_map<std::type_index, std::uint32_t> classSlots_;
    std::uint32_t serial_ = 0;  // tells this world's class slots from another's
    bool orderDirty_ = true;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<Entity>> destroyEntities_;
    std::vector<Ref<Component>> destroyComponents_;

    RoutineScheduler routines_;
    std::vector<DelayedCall> delayed_;
    std::vector<std::unique_ptr<System>> systems_;

    std::mutex messageMutex_;
    struct Message {
        std::string object, method, argument;
    };
    std::vector<Message> messages_;

    std::map<std::string, std::shared_ptr<Asset>, std::less<>> assets_;
    std::map<std::string, Json, std::less<>> templates_;
    std::vector<std::string> layers_;
    std::unordered_map<std::uint64_t, std::weak_ptr<Object>> objects_;
    bool quitRequested_ = false;
    bool quitNotified_ = false;
    double fixedAccumulator_ = 0.0;
    bool inFrame_ = false;
    int busy_ = 0;
};

// ---- templates ---------------------------------------------------------------

template <class F>
void World::VisitEntities(F&& f, bool includeInactive) const {
    for (Scene* s : Scenes()) {
        auto roots = s->roots_;
        for (auto& r : roots) r->Visit(f, includeInactive);
    }
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (Component* c : ComponentsOfType(detail::ComponentQueryId<T>(), &detail::ComponentIs<T>))
        if (!c->IsDestroying() && (includeInactive || c->GetEntity()->ActiveInHierarchy()))
            return detail::ComponentAs<T>(c);
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    const auto& list = ComponentsOfType(detail::ComponentQueryId<T>(), &detail::ComponentIs<T>);
    std::vector<T*> out;
    out.reserve(list.size());
    for (Component* c : list)
        if (!c->IsDestroying() && (includeInactive || c->GetEntity()->ActiveInHierarchy()))
            out.push_back(detail::ComponentAs<T>(c));
    return out;
}

void LogGuardFailure(Component& c, const char* what, const char* message);

template <class F>
void World::Guard(Component& c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogGuardFailure(c, what, e.what());
    } catch (...) {
        LogGuardFailure(c, what, "unknown exception");
    }
}

}  // namespace engine
