#pragma once
// Components: behaviour attached to an entity, called by the world at fixed
// moments.
//
// Lifecycle, in this order for one component:
//   OnCreate   when its object is first active (inside AddComponent when it is);
//   OnEnable   each time it becomes enabled on an active object;
//   OnStart    once, after the created calls of its scene, before its first frame;
//   OnFixedUpdate / OnUpdate / OnLateUpdate  while enabled on an active object;
//   OnDisable  when disabled or its object deactivated;
//   OnDestroy  when destroyed (only if OnCreate ran).
// Within one moment components are called in hierarchy order. Every call is
// guarded: an exception is logged with the class and object, and the others
// go on.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {

class Entity;
class Transform;
class World;
class Collider;
class TypeInfo;

class Component : public Object {
public:
    Component();
    ~Component() override;

    Entity* GetEntity() const { return entity_; }
    Transform& GetTransform() const;
    World* GetWorld() const;
    const std::string& Name() const;  // the object's name

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool Created() const { return created_; }
    bool Started() const { return started_; }

    // The registered type, if any.
    const TypeInfo* Type() const;
    // Short name of the class, for log lines ("AudioManager").
    std::string ClassName() const;

    // ---- routines ----------------------------------------------------------
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // ---- calls by method name ---------------------------------------------
    // Calls the registered method after `delay` game seconds (and every `rate`
    // seconds after that for a repeating call). Delayed calls run while the
    // component exists, also when its object is inactive.
    void Invoke(std::string_view method, float delay);
    void InvokeRepeating(std::string_view method, float delay, float rate);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking(std::string_view method) const;
    // Calls the method on every component of this object that has one.
    // Returns false when none had it.
    bool SendMessage(std::string_view method, const std::vector<Json>& args = {}) const;

    // ---- lifecycle ---------------------------------------------------------
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnFixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Trigger volumes (both the trigger's and the other collider's components).
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    // Solid contacts of a character controller or body.
    virtual void OnCollision(Collider& other) {}
    // The game is closing (before the world is torn down).
    virtual void OnQuit() {}

private:
    friend class Entity;
    friend class World;
    friend class SceneBuilder;
    Entity* entity_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
    bool startQueued_ = false;
    // The world's slot for this component's class (see World::ComponentsOfType).
    std::uint32_t classWorld_ = 0;
    std::uint32_t classSlot_ = 0;
};

}  // namespace engine
