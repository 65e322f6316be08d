/*
 * Keeps a Bullet world in step with the engine's entities. Registered colliders are watched for
 * movement; what moved is pushed into Bullet before a step or a query, and simulated poses are
 * written back to the entities. A fixed step has a set order: sync, gravity and pending forces,
 * simulation, write-back, then the trigger check, which compares the touching pairs with those
 * remembered from earlier steps to tell enter, stay and exit. Ray and box queries read the same
 * synced world, filtered by layer and trigger setting. The free functions at the end forward to
 * the world Of() finds.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/physics/bullet_glue.h"
#include "engine/physics/physics.h"
#include "engine/transform_watch.h"

namespace engine {

using namespace physics_detail;

// `world` keeps pointers to the four Bullet parts above it. Members are built in declaration order
// and destroyed in reverse, so it must stay declared after them.
struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<Collider*> colliders;  // registration order
    // Drawn from it: the dynamic bodies; the triggers; the solid colliders that
    // can move (bodies and character controllers), the only ones a static
    // trigger can meet.
    std::vector<Collider*> dynamics, movingTriggers, staticTriggers, movers;
    // Each registered collider watches its transform (engine/transform_watch.h)
    // and is listed in `moved` when it changed since it was last synced.
    struct Tracked {
        Collider* collider = nullptr;
        const Transform* transform = nullptr;
        std::vector<Tracked*>* moved = nullptr;
        std::uint64_t serial = 0;  // registration order
        // True while the entry waits in `moved`, so ten changes between two syncs leave one entry,
        // not ten.
        bool queued = false;
    };
    // Each Tracked lives on the heap because its address is handed to the transform watch and
    // stored in `moved`; it must not change until Remove takes both away.
    std::unordered_map<const Collider*, std::unique_ptr<Tracked>> tracked;
    std::vector<Tracked*> moved;
    std::uint64_t serials = 0;
    static void Moved(void* context) {
        auto* t = static_cast<Tracked*>(context);
        if (t->queued) return;
        t->queued = true;
        t->moved->push_back(t);
    }
    struct Pair {
        Ref<Collider> trigger, other;
        // The last fixed step in which the two were found touching.
        std::int64_t seen = 0;
    };
    // Pairs that touched at the last check, keyed by runtime ids with the trigger's first. A
    // collider inside two triggers has two entries.
    std::map<std::pair<std::uint64_t, std::uint64_t>, Pair> pairs;
    std::int64_t syncedStep = -1;
    std::int64_t syncedFrame = -1;

    Impl() {
        // Static scenery doesn't move on its own: its boxes are refreshed when
        // its entity moves (SyncTransforms), not every step.
        world.setForceUpdateAllAabbs(false);
    }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Colliders outliving their physics (a world torn down) must not touch it.
    auto list = impl_->colliders;
    // The walk uses a copy because Remove erases from `colliders`, which would invalidate a loop
    // over the list itself.
    for (Collider* c : list) c->Unregister();
}

// Looking a world up also creates its physics the first time; only a null world gives null.
PhysicsWorld* PhysicsWorld::Of(World* world) {
    if (!world) return nullptr;
    if (auto* p = world->GetSystem<PhysicsWorld>()) return p;
    return world->AddSystem(std::make_unique<PhysicsWorld>());
}

btCollisionWorld* PhysicsWorld::Bullet() const { return &impl_->world; }
std::size_t PhysicsWorld::ColliderCount() const { return impl_->colliders.size(); }

namespace {
// Does nothing when `c` isn't listed, so Remove can call it on every list without working out
// which ones Add chose.
void Erase(std::vector<Collider*>& list, Collider* c) { list.erase(std::remove(list.begin(), list.end(), c), list.end()); }
}  // namespace

// Needs `object_` already built, and a collider not registered at the moment: a second Add would
// free the Tracked that the watch still points to. The lists can overlap: a dynamic trigger goes
// into `dynamics` and `movingTriggers` but not `movers`, while a solid static collider is in
// `colliders` alone.
void PhysicsWorld::Add(Collider& c) {
    impl_->colliders.push_back(&c);
    auto tracked = std::make_unique<Impl::Tracked>();
    tracked->collider = &c;
    tracked->transform = &c.GetTransform();
    tracked->moved = &impl_->moved;
    // Serials only grow, so a collider removed and added again moves to the end of the
    // registration order.
    tracked->serial = ++impl_->serials;
    // Register() has just read the placement: changes from here on are told.
    WatchTransform(*tracked->transform, &Impl::Moved, tracked.get());
    impl_->tracked[&c] = std::move(tracked);
    if (c.kind_ == Collider::Kind::Dynamic) impl_->dynamics.push_back(&c);
    if (c.isTrigger) (c.kind_ == Collider::Kind::Static ? impl_->staticTriggers : impl_->movingTriggers).push_back(&c);
    if (c.kind_ != Collider::Kind::Static && !c.isTrigger) impl_->movers.push_back(&c);
    btCollisionObject* o = c.object_;
    int group = LayerBit(c.GetEntity() ? c.GetEntity()->Layer() : 0);
    // Rigid bodies need Bullet's own call: addCollisionObject would leave a body out of the list
    // the simulation moves. Remove makes the same choice.
    if (auto* body = btRigidBody::upcast(o))
        impl_->world.addRigidBody(body, group, -1);
    else
        impl_->world.addCollisionObject(o, group, -1);
}

// Undoes Add and also forgets the collider's trigger pairs, without an exit event. If it is added
// again while still overlapping, the next check finds no pair and reports an enter, not a stay.
void PhysicsWorld::Remove(Collider& c) {
    Erase(impl_->colliders, &c);
    Erase(impl_->dynamics, &c);
    Erase(impl_->movingTriggers, &c);
    Erase(impl_->staticTriggers, &c);
    Erase(impl_->movers, &c);
    if (auto it = impl_->tracked.find(&c); it != impl_->tracked.end()) {
        Impl::Tracked* t = it->second.get();
        // The watch and the queue hold the bare pointer, so both must let go of it before the
        // erase below frees it.
        UnwatchTransform(t->transform, t);
        if (t->queued) impl_->moved.erase(std::remove(impl_->moved.begin(), impl_->moved.end(), t), impl_->moved.end());
        impl_->tracked.erase(it);
    }
    if (btCollisionObject* o = c.object_) {
        if (auto* body = btRigidBody::upcast(o))
            impl_->world.removeRigidBody(body);
        else
            impl_->world.removeCollisionObject(o);
    }
    // The collider may be the trigger of one pair and the visitor of another, so both halves of
    // the key are compared.
    std::uint64_t id = c.RuntimeId();
    for (auto it = impl_->pairs.begin(); it != impl_->pairs.end();) {
        if (it->first.first == id || it->first.second == id)
            it = impl_->pairs.erase(it);
        else
            ++it;
    }
}

void PhysicsWorld::SyncTransforms(bool force) {
    // Inside a physics step, once per step (the step begins with a full sync);
    // elsewhere (frame calls, tools, tests) before every query.
    const Clock& clock = Time();
    // Say the first query of step 41 has synced: later queries in that step return here, and a
    // transform changed in between stays in `moved` until the next sync that isn't skipped.
    // Outside a fixed step, or with `force`, nothing is skipped.
    if (!force && clock.inFixedStep && impl_->syncedStep == clock.fixedStepCount &&
        impl_->syncedFrame == clock.frameCount)
        return;
    impl_->syncedStep = clock.fixedStepCount;
    impl_->syncedFrame = clock.frameCount;
    // Only what moved (a collider that didn't keeps its pose and box). A
    // rebuild (scale change) registers the collider anew, so the walk goes by
    // collider, on a list of its own.
    std::vector<Collider*> list;
    // Syncing one collider can move or re-register others, which adds to `moved` again; the loop
    // goes on until a pass leaves it empty.
    while (!impl_->moved.empty()) {
        list.clear();
        for (Impl::Tracked* t : impl_->moved) {
            // Cleared before the sync below, so that a change made during it is queued again
            // instead of being lost.
            t->queued = false;
            list.push_back(t->collider);
        }
        impl_->moved.clear();
        // An earlier sync in this pass may have removed a later collider. The pointer is looked up
        // first and followed only if it is still registered.
        for (Collider* c : list)
            if (impl_->tracked.count(c) && c->object_) c->SyncToPhysics();
    }
}

void PhysicsWorld::FixedStep(World& world) {
    SyncTransforms(true);
    const float dt = Time().fixedDeltaTime;
    impl_->world.setGravity(ToBt(gravity));
    const bool anyDynamic = !impl_->dynamics.empty();
    for (Collider* c : impl_->dynamics) {
        auto* body = btRigidBody::upcast(c->object_);
        Rigidbody* rb = c->AttachedRigidbody();
        if (!body || !rb) continue;
        // Comes after the world's setGravity, which writes its value into the bodies too and would
        // otherwise undo the zero given to those without gravity.
        body->setGravity(rb->useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
        // The force collected since the last step becomes an impulse: 100 at a dt of 0.02 gives 2.
        // The body is woken first, as a sleeping one would not move, and the force is cleared so
        // that it acts for one step only.
        if (rb->pendingForce_ != glm::vec3(0.0f)) {
            body->activate(true);
            body->applyCentralImpulse(ToBt(rb->pendingForce_ * dt));
            rb->pendingForce_ = glm::vec3(0.0f);
        }
    }
    if (anyDynamic) {
        // Zero substeps makes Bullet advance once by exactly `dt`, with no time accumulator of its
        // own beside the engine's fixed clock.
        impl_->world.stepSimulation(dt, 0, dt);
        auto bodies = impl_->dynamics;  // moving an entity may re-register its collider
        for (Collider* c : bodies) {
            // A write-back earlier in this loop may have left the collider without its object.
            if (!c->object_) continue;
            Entity* e = c->GetEntity();
            const btTransform& t = c->object_->getWorldTransform();
            glm::quat rot = ToGlm(t.getRotation());
            glm::vec3 pos = ToGlm(t.getOrigin());
            // The body sits at the collider's center, the entity at its own origin. With center
            // (0,1,0), scale 2 and no rotation the offset is (0,2,0), so a body at height 5 puts
            // the entity at height 3.
            glm::vec3 offset = rot * (c->center * e->GetTransform().LossyScale());
            e->GetTransform().SetRotation(rot);
            e->GetTransform().SetPosition(pos - offset);
            // Read back from the transform after both setters, so the stored pose is the entity's
            // own, rounding included, rather than Bullet's.
            c->lastPos_ = c->WorldCenter();
            c->lastRot_ = c->WorldRotation();
        }
    }
    // Runs even when nothing was simulated, since character controllers and moved entities can
    // enter or leave triggers too.
    CheckTriggers(world);
}

// ---- triggers ------------------------------------------------------------------

namespace {

// Gathers the distinct colliders touching `self`, into `out` if set, otherwise into `fixedOut`.
// The fields without a default must be filled in before the test. `count` follows `fixedOut` only
// and stays 0 when `out` is used.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    int mask;
    bool hitTriggers;
    bool skipStatic;  // pairs of two static colliders report nothing
    std::vector<Collider*>* out;
    std::span<Collider*>* fixedOut = nullptr;
    int count = 0;

    // Replaces Bullet's own group and mask test. What is refused here never reaches the costlier
    // shape against shape test.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!Accept(proxy, mask, hitTriggers, self)) return false;
        if (skipStatic && ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject))->IsStaticObject())
            return false;
        return true;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet also reports points that are merely close. A gap of 0.01 is dropped; a distance
        // of 0 or -0.01 counts as touching.
        if (cp.getDistance() > 0) return 0;
        // Bullet may hand over the two objects in either order.
        const btCollisionObject* o = w0->getCollisionObject() == self ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* c = ColliderOf(o);
        if (!c) return 0;
        if (out) {
            // One pair of shapes can yield several contact points, so a collider already listed is
            // not added again.
            if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
        } else if (fixedOut) {
            auto& r = *fixedOut;
            for (int i = 0; i < count; ++i)
                if (r[i] == c) return 0;
            // When the buffer is full, further colliders are dropped and `count` stays at its
            // size.
            if (count < static_cast<int>(r.size())) r[count++] = c;
        }
        return 0;
    }
};

// Tells the components of `a` about `b`: kind 0 is enter, 1 stay, 2 exit. Each component's state
// is read just before its call, so one that a previous handler disabled is passed over.
void Dispatch(World& world, int kind, Collider& a, Collider& b) {
    Entity* e = a.GetEntity();
    if (!e) return;
    auto comps = e->Components();
    for (auto& comp : comps) {
        if (comp->IsDestroying() || !comp->IsActiveAndEnabled()) continue;
        world.Guard(*comp, kind == 0 ? "OnTriggerEnter" : kind == 1 ? "OnTriggerStay" : "OnTriggerExit", [&] {
            if (kind == 0)
                comp->OnTriggerEnter(b);
            else if (kind == 1)
                comp->OnTriggerStay(b);
            else
                comp->OnTriggerExit(b);
        });
    }
}

}  // namespace

// Works in two phases: all events are gathered first, then dispatched, because handlers may add or
// remove colliders and so change `pairs` and the lists. A pair first touching in step 10 gives
// enter, in step 11 stay; apart in step 12, its `seen` is still 11, which gives exit.
void PhysicsWorld::CheckTriggers(World& world) {
    const std::int64_t step = Time().fixedStepCount;
    struct Event {
        int kind;
        Ref<Collider> trigger, other;
    };
    std::vector<Event> events;
    std::vector<Collider*> found;
    // The triggers that can touch something: every moving one, and the static
    // ones in reach of a solid collider that can move (two static colliders
    // report nothing). The boxes kept by the broadphase hold each collider
    // with a margin, so none that touches is missed. Tested in registration
    // order, as every trigger once was.
    std::vector<Collider*> list = impl_->movingTriggers;
    if (!impl_->staticTriggers.empty()) {
        struct InReach : btBroadphaseAabbCallback {
            std::vector<Collider*>* out;
            bool process(const btBroadphaseProxy* proxy) override {
                Collider* c = ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
                if (c && c->isTrigger && c->IsStaticObject()) out->push_back(c);
                return true;
            }
        } inReach;
        inReach.out = &list;
        for (Collider* m : impl_->movers)
            if (btBroadphaseProxy* h = m->object_ ? m->object_->getBroadphaseHandle() : nullptr)
                impl_->broadphase.aabbTest(h->m_aabbMin, h->m_aabbMax, inReach);
    }
    // A static trigger is listed once for each mover in its reach. Sorting by serial restores the
    // order and puts repeats side by side, so comparing with the last one kept is enough: serials
    // 7, 4, 4 become 4, 7.
    if (list.size() > 1) {
        std::vector<std::pair<std::uint64_t, Collider*>> ordered;
        ordered.reserve(list.size());
        for (Collider* c : list)
            if (auto it = impl_->tracked.find(c); it != impl_->tracked.end()) ordered.emplace_back(it->second->serial, c);
        std::sort(ordered.begin(), ordered.end());
        list.clear();
        for (auto& [serial, c] : ordered)
            if (list.empty() || list.back() != c) list.push_back(c);
    }
    for (Collider* t : list) {
        if (!t->isTrigger || !t->object_) continue;
        found.clear();
        OverlapCallback cb;
        cb.self = t->object_;
        cb.mask = -1;
        cb.hitTriggers = false;
        cb.skipStatic = t->IsStaticObject();
        cb.out = &found;
        impl_->world.contactTest(t->object_, cb);
        for (Collider* o : found) {
            auto key = std::make_pair(t->RuntimeId(), o->RuntimeId());
            auto it = impl_->pairs.find(key);
            if (it == impl_->pairs.end()) {
                impl_->pairs.emplace(key, Impl::Pair{Ref<Collider>(t), Ref<Collider>(o), step});
                events.push_back({0, Ref<Collider>(t), Ref<Collider>(o)});
            } else {
                it->second.seen = step;
                events.push_back({1, Ref<Collider>(t), Ref<Collider>(o)});
            }
        }
    }
    // Pairs not stamped by the loop above no longer touch, or their trigger was not tested because
    // no mover was in reach. Both mean exit.
    for (auto it = impl_->pairs.begin(); it != impl_->pairs.end();) {
        if (it->second.seen != step) {
            events.push_back({2, it->second.trigger, it->second.other});
            it = impl_->pairs.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& ev : events) {
        Collider* t = ev.trigger.Live();
        Collider* o = ev.other.Live();
        if (!t || !o) continue;
        Dispatch(world, ev.kind, *t, *o);
        // The first handler may have destroyed either collider, so both are looked up again before
        // the other side is told.
        t = ev.trigger.Live();
        o = ev.other.Live();
        if (!t || !o) continue;
        Dispatch(world, ev.kind, *o, *t);
    }
}

// ---- queries -------------------------------------------------------------------

namespace {

// A ray callback of Bullet's that meets only the layers of `mask` (and triggers when asked).
template <class Callback>
struct FilteredRay : Callback {
    int mask;
    bool hitTriggers;
    FilteredRay(const btVector3& a, const btVector3& b, int mask, bool hitTriggers)
        : Callback(a, b), mask(mask), hitTriggers(hitTriggers) {
        this->m_collisionFilterGroup = -1;
        this->m_collisionFilterMask = mask;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accept(proxy, mask, hitTriggers, nullptr);
    }
};
using ClosestRay = FilteredRay<btCollisionWorld::ClosestRayResultCallback>;
using AllRay = FilteredRay<btCollisionWorld::AllHitsRayResultCallback>;

// The unit hit normal, turned to face the ray (a triangle met from behind).
glm::vec3 FacingNormal(const btVector3& normal, const glm::vec3& dir) {
    glm::vec3 n = ToGlm(normal);
    // A normal of almost no length is left as it is, since normalizing it would divide by nearly
    // zero.
    if (glm::length(n) > 1e-6f) n = glm::normalize(n);
    // A ray going down (0,-1,0) that meets a normal (0,-1,0) has a dot product of 1, so the normal
    // becomes (0,1,0).
    if (glm::dot(n, dir) > 0.0f) n = -n;
    return n;
}

// Caps the reach so that an infinite `maxDistance` still gives a finite end point for Bullet.
constexpr float kMaxRay = 1.0e6f;

// The length of `direction` doesn't affect the reach: (0,3,4) with a maximum of 100 gives `dir`
// (0,0.6,0.8) and `len` 100. On false, `dir` and `len` are not set.
bool RayEnds(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, glm::vec3& dir, float& len) {
    float l = glm::length(direction);
    // Written as negated comparisons so that NaN, which fails every comparison, is refused along
    // with zero and negative values.
    if (!(l > 1e-12f) || !(maxDistance > 0.0f) || !std::isfinite(l)) return false;
    dir = direction / l;
    len = std::min(maxDistance, kMaxRay);
    return true;
}

}  // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction q) {
    glm::vec3 dir;
    float len;
    if (!RayEnds(origin, direction, maxDistance, dir, len)) return false;
    SyncTransforms();
    btVector3 a = ToBt(origin), b = ToBt(origin + dir * len);
    ClosestRay cb(a, b, layerMask, HitsTriggers(q));
    impl_->world.rayTest(a, b, cb);
    // A miss leaves the caller's `hit` as it was.
    if (!cb.hasHit()) return false;
    hit.collider = ColliderOf(cb.m_collisionObject);
    // Bullet gives the hit as a fraction of the segment: 0.25 of a length of 40 is a distance of
    // 10.
    hit.distance = cb.m_closestHitFraction * len;
    hit.point = origin + dir * hit.distance;
    hit.normal = FacingNormal(cb.m_hitNormalWorld, dir);
    return hit.collider != nullptr;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, int layerMask, QueryTriggerInteraction q) {
    std::vector<RaycastHit> out;
    glm::vec3 dir;
    float len;
    if (!RayEnds(origin, direction, maxDistance, dir, len)) return out;
    SyncTransforms();
    btVector3 a = ToBt(origin), b = ToBt(origin + dir * len);
    AllRay cb(a, b, layerMask, HitsTriggers(q));
    impl_->world.rayTest(a, b, cb);
    for (int i = 0; i < cb.m_collisionObjects.size(); ++i) {
        Collider* c = ColliderOf(cb.m_collisionObjects[i]);
        if (!c) continue;
        float d = cb.m_hitFractions[i] * len;
        // Bullet can report a collider several times, for instance for several triangles of a
        // mesh. Only the nearest hit is kept: 7 followed by 3 leaves 3, in the same slot.
        auto it = std::find_if(out.begin(), out.end(), [&](const RaycastHit& h) { return h.collider == c; });
        if (it != out.end() && it->distance <= d) continue;
        RaycastHit h;
        h.collider = c;
        h.distance = d;
        h.point = origin + dir * d;
        h.normal = FacingNormal(cb.m_hitNormalWorld[i], dir);
        if (it != out.end())
            *it = h;
        else
            out.push_back(h);
    }
    // Bullet reports the hits in no order of distance; the nearest goes first here, and equal
    // distances keep the order they were found in.
    std::stable_sort(out.begin(), out.end(),
                     [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
    return out;
}

namespace {
// A box-shaped contact test; hits go to `out` (growing) or `fixedOut` (a caller's buffer).
int ContactBox(btCollisionWorld& world, const glm::vec3& center, const glm::vec3& halfExtents,
               const glm::quat& rotation, int layerMask, bool hitTriggers, std::vector<Collider*>* out,
               std::span<Collider*>* fixedOut) {
    // Negative sizes are mirrored and flat ones given a little thickness: (-1,0,2) becomes
    // (1,0.0001,2).
    glm::vec3 he = glm::max(glm::abs(halfExtents), glm::vec3(1e-4f));
    btBoxShape box(ToBt(he));
    // The probe is never added to the world, so it needs no removal and other queries can't meet
    // it.
    btCollisionObject probe;
    probe.setCollisionShape(&box);
    probe.setWorldTransform(Pose(center, rotation));
    OverlapCallback cb;
    cb.self = &probe;
    cb.mask = layerMask;
    cb.hitTriggers = hitTriggers;
    cb.skipStatic = false;
    cb.out = out;
    cb.fixedOut = fixedOut;
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = layerMask;
    world.contactTest(&probe, cb);
    return cb.count;
}
}  // namespace

int PhysicsWorld::OverlapBoxNonAlloc(const glm::vec3& center, const glm::vec3& halfExtents,
                                     std::span<Collider*> results, const glm::quat& rotation, int layerMask,
                                     QueryTriggerInteraction q) {
    if (results.empty()) return 0;
    SyncTransforms();
    int count = ContactBox(impl_->world, center, halfExtents, rotation, layerMask, HitsTriggers(q), nullptr, &results);
    // Unused slots are cleared so that no pointer from an earlier call remains. A count equal to
    // the buffer's size may mean that more colliders touched.
    for (std::size_t i = count; i < results.size(); ++i) results[i] = nullptr;
    return count;
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                                const glm::quat& rotation, int layerMask,
                                                QueryTriggerInteraction q) {
    std::vector<Collider*> out;
    SyncTransforms();
    ContactBox(impl_->world, center, halfExtents, rotation, layerMask, HitsTriggers(q), &out, nullptr);
    return out;
}

// ---- the running world's physics -------------------------------------------------

namespace Physics {
bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance, int layerMask,
             QueryTriggerInteraction q) {
    auto* p = PhysicsWorld::Of();
    return p && p->Raycast(origin, direction, hit, maxDistance, layerMask, q);
}
bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
             QueryTriggerInteraction q) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, q);
}
std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                   int layerMask, QueryTriggerInteraction q) {
    auto* p = PhysicsWorld::Of();
    return p ? p->RaycastAll(origin, direction, maxDistance, layerMask, q) : std::vector<RaycastHit>{};
}
// With no world the buffer is left untouched, unlike in the member function, which clears the
// unused slots.
int OverlapBoxNonAlloc(const glm::vec3& center, const glm::vec3& halfExtents, std::span<Collider*> results,
                       const glm::quat& rotation, int layerMask, QueryTriggerInteraction q) {
    auto* p = PhysicsWorld::Of();
    return p ? p->OverlapBoxNonAlloc(center, halfExtents, results, rotation, layerMask, q) : 0;
}
std::vector<Collider*> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                                  int layerMask, QueryTriggerInteraction q) {
    auto* p = PhysicsWorld::Of();
    return p ? p->OverlapBox(center, halfExtents, rotation, layerMask, q) : std::vector<Collider*>{};
}
}  // namespace Physics

}  // namespace engine
