#pragma once
// Physics over Bullet: colliders, bodies, the capsule character controller,
// ray and overlap queries and trigger events.
//
// - Colliders (BoxCollider, SphereCollider, CapsuleCollider, MeshCollider and
//   CharacterController) register with the world's PhysicsWorld when enabled
//   and leave it when disabled or destroyed. Each follows its entity's world
//   pose (position, rotation, scale; `center` is an offset in the entity's
//   frame). A collider's layer is its entity's layer.
// - A collider is static unless its entity has an enabled Rigidbody: kinematic
//   bodies follow the entity, dynamic ones move the entity.
// - Solid or trigger: a trigger (`isTrigger`) stops nothing and reports the
//   colliders inside it. Enter/Stay/Exit go to the enabled components of both
//   objects (Component::OnTriggerEnter/Stay/Exit), once per physics step, for
//   pairs where at least one side is a character controller or a body
//   (static scenery touching a static trigger reports nothing). A collider that
//   is disabled or destroyed leaves its pairs without an exit call.
// - Queries take a layer mask (bit n = layer n; kAllLayers for all) and a
//   trigger rule; UseGlobal follows PhysicsWorld::queriesHitTriggers (true).
// - The physics step runs in the world's FixedStep after the components'
//   OnFixedUpdate: poses of moved static and kinematic colliders are pushed to
//   Bullet, dynamic bodies are stepped and written back, then triggers are
//   checked. Queries made in between see the poses as of the first query of
//   that step (the character controller keeps its own capsule up to date).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/bounds.h"
#include "engine/component.h"
#include "engine/world.h"

class btCollisionObject;
class btCollisionShape;
class btCollisionWorld;

namespace engine {

class Rigidbody;
class PhysicsWorld;

constexpr int kAllLayers = -1;

enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

enum CollisionFlags : int { CollisionNone = 0, CollisionSides = 1, CollisionAbove = 2, CollisionBelow = 4 };

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;
    glm::vec3 center{0.0f};

    // The world-aligned box around the collider as it stands now (registered or not).
    Bounds GetBounds() const;
    // The enabled Rigidbody on this collider's object, if any.
    Rigidbody* AttachedRigidbody() const;
    bool IsRegistered() const { return object_ != nullptr; }
    // Pushes the entity's pose (and shape changes) to Bullet now.
    void SyncToPhysics();
    // Rebuilds the Bullet object (after a change of shape, trigger flag or body).
    void Rebuild();

    void OnEnable() override;
    void OnDisable() override;

    // ---- used by the physics world ---------------------------------------------
    btCollisionObject* BulletObject() const { return object_; }
    bool IsStaticObject() const;  // no body or character controller

protected:
    // The shape at the given world scale.
    virtual std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const = 0;
    // The shape's pose: the entity's pose with `center` applied.
    virtual glm::vec3 WorldCenter() const;
    virtual glm::quat WorldRotation() const;
    virtual bool FollowsScale() const { return true; }

    friend class PhysicsWorld;
    friend class Rigidbody;
    void Register();
    void Unregister();

    PhysicsWorld* physics_ = nullptr;
    btCollisionObject* object_ = nullptr;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> ownedObject_;
    glm::vec3 shapeScale_{1.0f};
    glm::vec3 lastPos_{0.0f};
    glm::quat lastRot_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::mat4 lastMatrix_{0.0f};
    int lastLayer_ = -1;
    enum class Kind { Static, Kinematic, Dynamic, Character };
    Kind kind_ = Kind::Static;
};

class BoxCollider : public Collider {
public:
    // Out of line: the Bullet types are only complete in the physics sources.
    BoxCollider();
    ~BoxCollider() override;
    glm::vec3 size{1.0f};

protected:
    std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;
};

class SphereCollider : public Collider {
public:
    // Out of line: the Bullet types are only complete in the physics sources.
    SphereCollider();
    ~SphereCollider() override;
    float radius = 0.5f;

protected:
    std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;
};

class CapsuleCollider : public Collider {
public:
    // Out of line: the Bullet types are only complete in the physics sources.
    CapsuleCollider();
    ~CapsuleCollider() override;
    float radius = 0.5f;
    float height = 2.0f;  // end to end
    int direction = 1;    // 0 X, 1 Y, 2 Z (local axis)

protected:
    std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;
};

// A triangle mesh (vertices in the entity's frame, three indices a triangle).
// Static or kinematic it is the exact mesh; under a dynamic body its convex hull.
class MeshCollider : public Collider {
public:
    // Out of line: the Bullet types are only complete in the physics sources.
    MeshCollider();
    ~MeshCollider() override;
    std::vector<glm::vec3> vertices;
    std::vector<int> triangles;
    bool convex = false;

protected:
    std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;
    struct MeshData;
    mutable std::shared_ptr<MeshData> mesh_;
};

// Makes the colliders of its object a kinematic or dynamic body.
class Rigidbody : public Component {
public:
    float mass = 1.0f;
    bool isKinematic = false;
    bool useGravity = true;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool freezeRotation = false;

    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& w);
    // A change of velocity of impulse / mass, at once.
    void AddImpulse(const glm::vec3& impulse);
    // A force applied during the next physics step.
    void AddForce(const glm::vec3& force);
    // Kinematic bodies: where the body goes at the next step (the entity moves now).
    void MovePosition(const glm::vec3& position);
    bool IsSleeping() const;
    void WakeUp();
    // Switches between kinematic and dynamic (rebuilds the body).
    void SetKinematic(bool kinematic);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Collider;
    friend class PhysicsWorld;
    Collider* BodyCollider() const;
    glm::vec3 pendingVelocity_{0.0f};
    glm::vec3 pendingAngular_{0.0f};
    glm::vec3 pendingImpulse_{0.0f};
    glm::vec3 pendingForce_{0.0f};
};

// A capsule that moves only when told to, sliding along walls, climbing steps
// and slopes up to slopeLimit, and that reports what it touched. Upright
// always (rotation and scale of its entity are ignored); `center` is an offset
// from the entity's position.
class CharacterController : public Collider {
public:
    // Out of line: the Bullet types are only complete in the physics sources.
    CharacterController();
    ~CharacterController() override;
    float radius = 0.5f;
    float height = 2.0f;  // end to end
    float slopeLimit = 45.0f;   // degrees
    float stepOffset = 0.3f;
    float skinWidth = 0.02f;
    float minMoveDistance = 0.0f;
    int collisionMask = kAllLayers;

    // Moves by a displacement (world units). Returns what it touched.
    CollisionFlags Move(const glm::vec3& motion);
    bool isGrounded() const { return (flags_ & CollisionBelow) != 0; }
    CollisionFlags collisionFlags() const { return static_cast<CollisionFlags>(flags_); }
    // The movement of the last Move divided by the frame time it ran in.
    glm::vec3 velocity() const { return velocity_; }
    // The normal of the surface under it after the last Move (world up when none).
    glm::vec3 GroundNormal() const { return groundNormal_; }

    void SetRadius(float r);
    void SetHeight(float h);
    void SetCenter(const glm::vec3& c);

protected:
    std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;
    glm::vec3 WorldCenter() const override;
    glm::quat WorldRotation() const override { return glm::quat(1.0f, 0.0f, 0.0f, 0.0f); }
    bool FollowsScale() const override { return false; }

private:
    struct SweepHit;
    bool Sweep(const glm::vec3& from, const glm::vec3& dir, float distance, SweepHit& hit) const;
    void Recover(glm::vec3& pos) const;
    glm::vec3 SurfaceNormalBelow(const glm::vec3& capsuleCenter, const glm::vec3& contact,
                                 const glm::vec3& fallback) const;
    void SlideHorizontal(glm::vec3& pos, glm::vec3 motion);
    void Place(const glm::vec3& capsuleCenter);
    void Touched(const Collider* c);
    int flags_ = CollisionNone;
    glm::vec3 velocity_{0.0f};
    glm::vec3 groundNormal_{0.0f, 1.0f, 0.0f};
    std::vector<Ref<Collider>> touched_;
};

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
};

// The physics of one world: a System created on first use.
class PhysicsWorld : public System {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The physics of `world` (the running one by default), created when missing.
    static PhysicsWorld* Of(World* world = World::Current());

    glm::vec3 gravity{0.0f, -9.8f, 0.0f};
    bool queriesHitTriggers = true;

    void FixedStep(World& world) override;

    // ---- queries -------------------------------------------------------------
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                 int layerMask = kAllLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Every collider the ray meets (one hit each, its nearest), nearest first.
    std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                       int layerMask = kAllLayers,
                                       QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Colliders overlapping the box, into `results` (at most its size); the count.
    int OverlapBoxNonAlloc(const glm::vec3& center, const glm::vec3& halfExtents, std::span<Collider*> results,
                           const glm::quat& rotation = glm::quat(1, 0, 0, 0), int layerMask = kAllLayers,
                           QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    std::vector<Collider*> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                      const glm::quat& rotation = glm::quat(1, 0, 0, 0), int layerMask = kAllLayers,
                                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

    // Pushes moved colliders' poses to Bullet (once per physics step unless forced).
    void SyncTransforms(bool force = false);
    std::size_t ColliderCount() const;

    // ---- used by colliders -----------------------------------------------------
    btCollisionWorld* Bullet() const;
    void Add(Collider& c);
    void Remove(Collider& c);
    bool HitsTriggers(QueryTriggerInteraction q) const {
        return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    }

private:
    void CheckTriggers(World& world);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Queries on the running world's physics.
namespace Physics {
bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
             int layerMask = kAllLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask = kAllLayers,
             QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                   int layerMask = kAllLayers,
                                   QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
int OverlapBoxNonAlloc(const glm::vec3& center, const glm::vec3& halfExtents, std::span<Collider*> results,
                       const glm::quat& rotation = glm::quat(1, 0, 0, 0), int layerMask = kAllLayers,
                       QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
std::vector<Collider*> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                  const glm::quat& rotation = glm::quat(1, 0, 0, 0), int layerMask = kAllLayers,
                                  QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
}  // namespace Physics

}  // namespace engine
