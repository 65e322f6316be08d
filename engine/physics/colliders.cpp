/*
 * Gives collider components their Bullet collision objects and keeps those in step with the
 * entities' transforms. Register picks a kind, builds the shape at the current world scale and
 * hands the object to the PhysicsWorld; SyncToPhysics then pushes later moves, and Unregister
 * takes everything down again. A Rigidbody owns no Bullet body: its calls go through BodyCollider
 * to the body held by a collider on the same entity, and motion set while no body exists waits in
 * its pending fields for the next Register. Properties baked into the shape or object take effect
 * only through a rebuild.
 */
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include <algorithm>
#include <cmath>

#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/physics/bullet_glue.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/types.h"

namespace engine {

using namespace physics_detail;

// ---- Collider --------------------------------------------------------------------

Collider::Collider() = default;
BoxCollider::BoxCollider() = default;
BoxCollider::~BoxCollider() = default;
SphereCollider::SphereCollider() = default;
SphereCollider::~SphereCollider() = default;
CapsuleCollider::CapsuleCollider() = default;
CapsuleCollider::~CapsuleCollider() = default;
MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

// The derived part is already gone here, so MakeShape can no longer be called. Unregister only
// tears down and needs no new shape.
Collider::~Collider() {
    if (object_) Unregister();
}

void Collider::OnEnable() { Register(); }
void Collider::OnDisable() { Unregister(); }

Rigidbody* Collider::AttachedRigidbody() const {
    Entity* e = GetEntity();
    if (!e) return nullptr;
    // Disabled bodies are passed over, so a collider whose Rigidbody is switched off registers as
    // static.
    for (auto* rb : e->GetComponents<Rigidbody>())
        if (rb->Enabled()) return rb;
    return nullptr;
}

bool Collider::IsStaticObject() const { return kind_ == Kind::Static; }

glm::vec3 Collider::WorldCenter() const { return GetTransform().TransformPoint(center); }
glm::quat Collider::WorldRotation() const { return GetTransform().Rotation(); }

void Collider::Register() {
    // Registering twice is harmless: a second call leaves the existing object alone.
    if (object_) return;
    World* world = GetWorld();
    if (!world || !GetEntity()) return;
    physics_ = PhysicsWorld::Of(world);
    // A character controller ignores a Rigidbody on its entity and is never built as a dynamic
    // body.
    Rigidbody* rb = dynamic_cast<CharacterController*>(this) ? nullptr : AttachedRigidbody();
    if (dynamic_cast<CharacterController*>(this))
        kind_ = Kind::Character;
    else if (rb)
        kind_ = rb->isKinematic ? Kind::Kinematic : Kind::Dynamic;
    else
        kind_ = Kind::Static;

    // kind_ must be settled before this point, because MeshCollider::MakeShape reads it to choose
    // between a hull and the exact mesh.
    shapeScale_ = FollowsScale() ? GetTransform().LossyScale() : glm::vec3(1.0f);
    shape_ = MakeShape(shapeScale_);
    // This snapshot is what SyncToPhysics compares against, so the first sync of an unmoved entity
    // does nothing.
    lastPos_ = WorldCenter();
    lastRot_ = WorldRotation();
    lastLayer_ = GetEntity()->Layer();
    lastMatrix_ = GetTransform().LocalToWorld();
    btTransform pose = Pose(lastPos_, lastRot_);

    if (kind_ == Kind::Dynamic || kind_ == Kind::Kinematic) {
        // Bullet treats mass 0 as immovable, so a dynamic body gets at least 0.0001, even with a
        // mass of 0 or below. Kinematic bodies need exactly 0.
        float mass = kind_ == Kind::Dynamic ? std::max(rb->mass, 1e-4f) : 0.0f;
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape_->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape_.get(), inertia);
        // With no motion state, Bullet takes the body's first pose from this field.
        info.m_startWorldTransform = pose;
        auto body = std::make_unique<btRigidBody>(info);
        if (kind_ == Kind::Kinematic) {
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // A kinematic body is moved from outside, so it must not fall asleep.
            body->setActivationState(DISABLE_DEACTIVATION);
        } else {
            body->setDamping(std::max(0.0f, rb->drag), std::max(0.0f, rb->angularDrag));
            if (rb->freezeRotation) body->setAngularFactor(0);
            // Restores the motion saved by Unregister or set while there was no body. The impulse
            // has to come after this, since setting the velocity would overwrite it: with mass 2,
            // a pending impulse of (4, 0, 0) adds (2, 0, 0) to the restored velocity.
            body->setLinearVelocity(ToBt(rb->pendingVelocity_));
            body->setAngularVelocity(ToBt(rb->pendingAngular_));
            if (rb->pendingImpulse_ != glm::vec3(0.0f)) body->applyCentralImpulse(ToBt(rb->pendingImpulse_));
            // Cleared once applied, or each later rebuild would push the body again.
            rb->pendingImpulse_ = glm::vec3(0.0f);
        }
        ownedObject_ = std::move(body);
    } else {
        ownedObject_ = std::make_unique<btCollisionObject>();
        ownedObject_->setCollisionShape(shape_.get());
        ownedObject_->setWorldTransform(pose);
        if (kind_ == Kind::Character)
            ownedObject_->setCollisionFlags(ownedObject_->getCollisionFlags() |
                                            btCollisionObject::CF_KINEMATIC_OBJECT);
        else
            ownedObject_->setCollisionFlags(ownedObject_->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    }
    // Contacts with a trigger are still detected but push nothing apart. The flag is read only
    // here, so changing isTrigger on a registered collider needs Rebuild.
    if (isTrigger)
        ownedObject_->setCollisionFlags(ownedObject_->getCollisionFlags() |
                                        btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Leads from a Bullet object back to its collider.
    ownedObject_->setUserPointer(this);
    object_ = ownedObject_.get();
    physics_->Add(*this);
    physics_->Bullet()->updateSingleAabb(object_);
}

void Collider::Unregister() {
    if (!object_) return;
    if (kind_ == Kind::Dynamic) {
        // Keep the motion for a body that comes back (a rebuild after a scale change).
        if (auto* body = btRigidBody::upcast(object_))
            if (Rigidbody* rb = AttachedRigidbody()) {
                // Only an enabled Rigidbody is found here; without one the velocities are dropped.
                rb->pendingVelocity_ = ToGlm(body->getLinearVelocity());
                rb->pendingAngular_ = ToGlm(body->getAngularVelocity());
            }
    }
    // The order matters: the object leaves the physics world before it is freed, and it is freed
    // before the shape it points to.
    if (physics_) physics_->Remove(*this);
    object_ = nullptr;
    ownedObject_.reset();
    shape_.reset();
    physics_ = nullptr;
}

void Collider::Rebuild() {
    // An unregistered collider is left alone. It picks up the current settings, including any
    // enabled Rigidbody, when it registers.
    if (!object_) return;
    Unregister();
    Register();
}

void Collider::SyncToPhysics() {
    if (!object_ || !GetEntity()) return;
    // Most colliders don't move: one matrix compare (the entity caches it) ends the check.
    const glm::mat4& m = GetTransform().LocalToWorld();
    if (m == lastMatrix_ && GetEntity()->Layer() == lastLayer_) return;
    lastMatrix_ = m;
    // Scale is baked into the shape, so a new scale needs a new object. Rebuild also takes fresh
    // pose and layer snapshots, so nothing is left to do after it.
    if (FollowsScale() && GetTransform().LossyScale() != shapeScale_) {
        Rebuild();
        return;
    }
    int layer = GetEntity()->Layer();
    if (layer != lastLayer_) {
        lastLayer_ = layer;
        // The filter group is changed in place, so a layer change needs no rebuild.
        if (auto* h = object_->getBroadphaseHandle()) h->m_collisionFilterGroup = LayerBit(layer);
    }
    glm::vec3 p = WorldCenter();
    glm::quat r = WorldRotation();
    // Ends the work when only the layer changed, or when the matrix change doesn't reach the
    // shape, such as turning a character controller's entity.
    if (p == lastPos_ && r == lastRot_) return;
    lastPos_ = p;
    lastRot_ = r;
    object_->setWorldTransform(Pose(p, r));
    if (auto* body = btRigidBody::upcast(object_)) {
        // Bullet keeps a second pose for interpolation. Setting both makes this a jump instead of
        // a motion from the old place.
        body->setInterpolationWorldTransform(object_->getWorldTransform());
        // A sleeping body would otherwise stay where it was put, even in mid-air. Kinematic bodies
        // never sleep and need no wake-up.
        if (kind_ == Kind::Dynamic) body->activate(true);
    }
    if (physics_) physics_->Bullet()->updateSingleAabb(object_);
}

// A registered collider answers from the pose Bullet holds, which is as recent as the last sync or
// step. An unregistered one builds a temporary shape from the transform, which for a large mesh
// costs far more.
Bounds Collider::GetBounds() const {
    btVector3 lo, hi;
    if (object_ && shape_) {
        shape_->getAabb(object_->getWorldTransform(), lo, hi);
    } else {
        auto shape = MakeShape(FollowsScale() ? GetTransform().LossyScale() : glm::vec3(1.0f));
        shape->getAabb(Pose(WorldCenter(), WorldRotation()), lo, hi);
    }
    return Bounds::FromMinMax(ToGlm(lo), ToGlm(hi));
}

// ---- shapes -------------------------------------------------------------------------

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const glm::vec3& scale) const {
    // Bullet takes half extents. Size (2, 1, 4) at scale (1, 1, -1) gives (1, 0.5, 2): mirroring
    // is dropped, and a flat side keeps a half extent of 0.0001.
    glm::vec3 he = glm::max(glm::abs(size * scale) * 0.5f, glm::vec3(1e-4f));
    auto box = std::make_unique<btBoxShape>(ToBt(he));
    return box;
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const glm::vec3& scale) const {
    glm::vec3 s = glm::abs(scale);
    // A sphere can't be stretched, so the largest axis wins: radius 0.5 at scale (1, 3, 2) becomes
    // 1.5.
    float r = std::max(std::abs(radius) * std::max({s.x, s.y, s.z}), 1e-4f);
    return std::make_unique<btSphereShape>(r);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const glm::vec3& scale) const {
    glm::vec3 s = glm::abs(scale);
    int axis = std::clamp(direction, 0, 2);
    float along = s[axis];
    float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    float r = std::max(std::abs(radius) * across, 1e-4f);
    // Bullet wants the length between the cap centres, while height is end to end. Radius 0.5 and
    // height 2 along Y at scale (1, 2, 1) give r = 0.5 and cyl = 4 - 1 = 3. When the caps alone
    // fill the height, cyl is 0 and the capsule becomes a sphere.
    float cyl = std::max(std::abs(height) * along - 2.0f * r, 0.0f);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
    return std::make_unique<btCapsuleShape>(r, cyl);
}

struct MeshCollider::MeshData {
    btTriangleMesh mesh;
};

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(const glm::vec3& scale) const {
    // No triangles of its own: the mesh its object's MeshFilter draws, as it
    // stands when the collider is enabled or rebuilt (put the filter first, and
    // call Rebuild after giving the filter another mesh).
    const std::vector<glm::vec3>* source = &vertices;
    std::vector<int> fromMesh;
    const std::vector<int>* indices = &triangles;
    std::shared_ptr<const Mesh> held;  // keeps the object's mesh alive while read
    // Setting either list turns the fallback off, so vertices without triangles end in the warning
    // below.
    if (vertices.empty() && triangles.empty()) {
        if (const MeshFilter* filter = GetEntity() ? GetEntity()->GetComponent<MeshFilter>() : nullptr) {
            if ((held = filter->SharedMesh())) {
                source = &held->Vertices();
                fromMesh.assign(held->Triangles().begin(), held->Triangles().end());
                indices = &fromMesh;
            }
        }
    }
    // Leftover indices are dropped (7 indices make 2 triangles), but the range check below still
    // covers them: one bad index rejects the whole mesh.
    std::size_t n = indices->size() / 3;
    std::vector<glm::vec3> points;
    points.reserve(source->size());
    for (const auto& v : *source) points.push_back(v * scale);
    bool valid = n > 0;
    for (int i : *indices)
        if (i < 0 || static_cast<std::size_t>(i) >= points.size()) valid = false;
    if (!valid) {
        LogWarning("MeshCollider: no usable triangles on '" + Name() + "'");
        // An empty compound touches nothing, yet gives Register a valid shape to work with.
        return std::make_unique<btCompoundShape>();
    }
    // Bullet's triangle mesh shape can't be used for moving dynamic bodies, so those get the hull.
    // It wraps every point, including ones no triangle uses.
    if (convex || kind_ == Kind::Dynamic) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (const auto& p : points) hull->addPoint(ToBt(p), false);
        hull->recalcLocalAabb();
        // Bullet's default margin would pad the hull beyond its points.
        hull->setMargin(0.0f);
        return hull;
    }
    mesh_ = std::make_shared<MeshData>();
    for (std::size_t t = 0; t < n; ++t)
        mesh_->mesh.addTriangle(ToBt(points[(*indices)[3 * t]]), ToBt(points[(*indices)[3 * t + 1]]),
                                ToBt(points[(*indices)[3 * t + 2]]));
    // The shape keeps a pointer to the mesh; the mesh lives as long as mesh_.
    struct OwningMeshShape : btBvhTriangleMeshShape {
        // The shape needs its own share: a MeshCollider's mesh_ is destroyed before the base
        // destructor releases the shape, and a later MakeShape replaces mesh_.
        std::shared_ptr<MeshData> data;
        OwningMeshShape(std::shared_ptr<MeshData> d) : btBvhTriangleMeshShape(&d->mesh, true), data(d) {}
    };
    return std::make_unique<OwningMeshShape>(mesh_);
}

// ---- Rigidbody --------------------------------------------------------------------

Collider* Rigidbody::BodyCollider() const {
    Entity* e = GetEntity();
    if (!e) return nullptr;
    // Takes the first match, enabled or not. With several colliders on the entity, the Rigidbody's
    // calls reach only this one.
    for (auto* c : e->GetComponents<Collider>())
        if (!dynamic_cast<CharacterController*>(c)) return c;
    return nullptr;
}

void Rigidbody::OnEnable() {
    // Turns a collider already registered as static into a body. If it isn't registered yet, its
    // own Register finds this Rigidbody, so either can be enabled first.
    if (Collider* c = BodyCollider()) c->Rebuild();
}

void Rigidbody::OnDisable() {
    // The collider stays, as static scenery, unless it is going too
    // (Register() only counts enabled bodies that are not being destroyed).
    Collider* c = BodyCollider();
    if (!c || !c->object_) return;
    c->Unregister();
    // The collider returns only if it is itself still active and this body is disabled or being
    // destroyed. Otherwise it stays out until its own OnEnable.
    if (c->IsActiveAndEnabled() && !c->IsDestroying() && Enabled() == false) c->Register();
    else if (c->IsActiveAndEnabled() && !c->IsDestroying() && IsDestroying()) c->Register();
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (isKinematic == kinematic) return;
    isKinematic = kinematic;
    // Going kinematic saves the dynamic velocities in the pending fields, and going back restores
    // them unless they were set anew meanwhile.
    if (Collider* c = BodyCollider()) c->Rebuild();
}

namespace {
btRigidBody* BodyOf(const Rigidbody& rb, Collider* c) {
    // upcast gives null for static and character objects, so callers then fall back to the pending
    // values.
    return c && c->BulletObject() ? btRigidBody::upcast(c->BulletObject()) : nullptr;
}
}  // namespace

glm::vec3 Rigidbody::Velocity() const {
    if (auto* b = BodyOf(*this, BodyCollider())) return ToGlm(b->getLinearVelocity());
    return pendingVelocity_;
}
void Rigidbody::SetVelocity(const glm::vec3& v) {
    pendingVelocity_ = v;
    if (auto* b = BodyOf(*this, BodyCollider())) {
        b->setLinearVelocity(ToBt(v));
        // A sleeping body isn't moved by the step, so a new velocity must also wake it.
        b->activate(true);
    }
}
glm::vec3 Rigidbody::AngularVelocity() const {
    if (auto* b = BodyOf(*this, BodyCollider())) return ToGlm(b->getAngularVelocity());
    return pendingAngular_;
}
void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    pendingAngular_ = w;
    if (auto* b = BodyOf(*this, BodyCollider())) {
        b->setAngularVelocity(ToBt(w));
        b->activate(true);
    }
}
void Rigidbody::AddImpulse(const glm::vec3& impulse) {
    auto* b = BodyOf(*this, BodyCollider());
    if (b && !isKinematic) {
        b->activate(true);
        b->applyCentralImpulse(ToBt(impulse));
    } else if (!isKinematic) {
        // Impulses add up until Register applies them; for a kinematic body they are dropped.
        pendingImpulse_ += impulse;
    }
}
void Rigidbody::AddForce(const glm::vec3& force) {
    if (!isKinematic) pendingForce_ += force;
}
void Rigidbody::MovePosition(const glm::vec3& position) {
    GetTransform().SetPosition(position);
    // Pushes the new pose to Bullet at once, without waiting for the next step's sync.
    if (Collider* c = BodyCollider()) c->SyncToPhysics();
}
bool Rigidbody::IsSleeping() const {
    auto* b = BodyOf(*this, BodyCollider());
    return b && !b->isActive();
}
void Rigidbody::WakeUp() {
    if (auto* b = BodyOf(*this, BodyCollider())) b->activate(true);
}

}  // namespace engine

// ---- registration -----------------------------------------------------------------

ENGINE_TYPE(engine::Collider, "Collider") {
    // Fields are written directly, without a rebuild. A new center on an entity that doesn't move
    // also goes unnoticed by SyncToPhysics, whose matrix check ends first.
    type.Base<engine::Component>()
        .Field("isTrigger", &engine::Collider::isTrigger)
        .Field("center", &engine::Collider::center)
        .Method("Rebuild", &engine::Collider::Rebuild);
}
ENGINE_TYPE(engine::BoxCollider, "BoxCollider") {
    type.Base<engine::Collider>().Field("size", &engine::BoxCollider::size);
}
ENGINE_TYPE(engine::SphereCollider, "SphereCollider") {
    type.Base<engine::Collider>().Field("radius", &engine::SphereCollider::radius);
}
ENGINE_TYPE(engine::CapsuleCollider, "CapsuleCollider") {
    type.Base<engine::Collider>()
        .Field("radius", &engine::CapsuleCollider::radius)
        .Field("height", &engine::CapsuleCollider::height)
        .Field("direction", &engine::CapsuleCollider::direction);
}
ENGINE_TYPE(engine::MeshCollider, "MeshCollider") {
    type.Base<engine::Collider>()
        .Field("vertices", &engine::MeshCollider::vertices)
        .Field("triangles", &engine::MeshCollider::triangles)
        .Field("convex", &engine::MeshCollider::convex);
}
// Writing isKinematic as a field skips the rebuild in SetKinematic, and a later SetKinematic with
// the same value returns early.
ENGINE_TYPE(engine::Rigidbody, "Rigidbody") {
    type.Base<engine::Component>()
        .Field("mass", &engine::Rigidbody::mass)
        .Field("isKinematic", &engine::Rigidbody::isKinematic)
        .Field("useGravity", &engine::Rigidbody::useGravity)
        .Field("drag", &engine::Rigidbody::drag)
        .Field("angularDrag", &engine::Rigidbody::angularDrag)
        .Field("freezeRotation", &engine::Rigidbody::freezeRotation);
}
