// The capsule character controller: our own collide-and-slide on Bullet's
// convex sweeps, in three passes per move:
//   1. up: the upward part of the motion, plus stepOffset when it stood on
//      ground and moves sideways (so it can climb a step or a slope);
//   2. sideways: sweep, stop skinWidth short of what it meets, slide along it
//      (walls are treated as vertical, so sliding never lifts it), four times;
//   3. down: what step 1 lifted plus the downward part of the motion. Landing
//      on a surface marks CollisionBelow; landing higher than it started on a
//      slope steeper than slopeLimit undoes the sideways pass.
// Before moving it pushes itself out of anything it overlaps (things that
// moved into it). The capsule floats skinWidth above what it stands on.

#include <algorithm>
#include <cmath>

#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/physics/bullet_glue.h"
#include "engine/physics/physics.h"
#include "engine/types.h"

namespace engine {

CharacterController::CharacterController() = default;
CharacterController::~CharacterController() = default;


using namespace physics_detail;

struct CharacterController::SweepHit {
    float distance = 0.0f;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    Collider* collider = nullptr;
};

namespace {

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* self;
    int mask;
    btVector3 dir;
    SweepCallback(const btVector3& a, const btVector3& b, const btCollisionObject* self, int mask, const btVector3& dir)
        : ClosestConvexResultCallback(a, b), self(self), mask(mask), dir(dir) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Accept(proxy, mask, false, self); }
    // Only hits that face the motion count. For a sweep along +x, a floor normal (0, 1, 0) gives a
    // dot product of 0 and is skipped, while a wall normal (-1, 0, 0) gives -1 and is kept.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces it is moving away from don't stop it (it may start touching them).
        if (n.dot(dir) > -1e-4f) return 1.0f;
        return ClosestConvexResultCallback::addSingleResult(r, true);
    }
};

// Sums the overlaps found by one contactTest: push adds each way out scaled by its depth, and
// deepest keeps the largest depth. Bullet reports an overlap as a negative distance, hence the
// sign changes.
struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    int mask;
    glm::vec3 push{0.0f};
    int count = 0;
    float deepest = 0.0f;
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Accept(proxy, mask, false, self); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        float d = cp.getDistance();
        if (d >= -1e-4f) return 0;
        // The normal points from B toward A.
        glm::vec3 n = ToGlm(cp.m_normalWorldOnB);
        // The character may be either side of the pair; when it is B, the normal is turned so that
        // it leads away from the other object.
        if (w1->getCollisionObject() == self) n = -n;
        push += n * (-d);
        ++count;
        deepest = std::max(deepest, -d);
        return 0;
    }
};

}  // namespace

std::unique_ptr<btCollisionShape> CharacterController::MakeShape(const glm::vec3&) const {
    float r = std::max(radius, 1e-3f);
    float cyl = std::max(height - 2.0f * r, 0.0f);
    return std::make_unique<btCapsuleShape>(r, cyl);
}

// No rotation or scale is applied to center, which lets Move get the position back by plain
// subtraction.
glm::vec3 CharacterController::WorldCenter() const { return GetTransform().Position() + center; }

void CharacterController::SetRadius(float r) {
    radius = r;
    Rebuild();
}
void CharacterController::SetHeight(float h) {
    height = h;
    Rebuild();
}
void CharacterController::SetCenter(const glm::vec3& c) {
    center = c;
    lastMatrix_ = glm::mat4(0.0f);
    SyncToPhysics();
}

// The capsule stays upright whatever the entity's rotation. The bounding box is refreshed at once
// so that queries made before the next physics step find the character at its new place.
void CharacterController::Place(const glm::vec3& p) {
    lastPos_ = p;
    object_->setWorldTransform(Pose(p, glm::quat(1, 0, 0, 0)));
    physics_->Bullet()->updateSingleAabb(object_);
}

bool CharacterController::Sweep(const glm::vec3& from, const glm::vec3& dir, float distance, SweepHit& hit) const {
    // The negated test turns away NaN along with zero and negative lengths.
    if (!(distance > 1e-7f)) return false;
    auto* convex = static_cast<btConvexShape*>(shape_.get());
    btTransform a = Pose(from, glm::quat(1, 0, 0, 0));
    btTransform b = Pose(from + dir * distance, glm::quat(1, 0, 0, 0));
    SweepCallback cb(a.getOrigin(), b.getOrigin(), object_, collisionMask, ToBt(dir));
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = collisionMask;
    physics_->Bullet()->convexSweepTest(convex, a, b, cb, 0.0f);
    if (!cb.hasHit()) return false;
    hit.distance = cb.m_closestHitFraction * distance;
    glm::vec3 n = ToGlm(cb.m_hitNormalWorld);
    hit.normal = glm::length(n) > 1e-6f ? glm::normalize(n) : -dir;
    hit.collider = ColliderOf(cb.m_hitCollisionObject);
    hit.point = ToGlm(cb.m_hitPointWorld);
    return true;
}

glm::vec3 CharacterController::SurfaceNormalBelow(const glm::vec3& capsuleCenter, const glm::vec3& contact,
                                                  const glm::vec3& fallback) const {
    // A sweep that lands on an edge reports the normal of the edge; the surface
    // the character stands on is what a short ray finds just inside the contact.
    glm::vec3 toAxis(capsuleCenter.x - contact.x, 0.0f, capsuleCenter.z - contact.z);
    float l = glm::length(toAxis);
    // The ray starts 0.1 above the contact, moved at most 0.05 toward the capsule's axis, and ends
    // 0.2 below it.
    glm::vec3 origin = contact + (l > 1e-5f ? toAxis / l * std::min(l, 0.05f) : glm::vec3(0.0f)) + glm::vec3(0, 0.1f, 0);
    struct Ray : btCollisionWorld::ClosestRayResultCallback {
        const btCollisionObject* self;
        int mask;
        Ray(const btVector3& a, const btVector3& b, const btCollisionObject* self, int mask)
            : ClosestRayResultCallback(a, b), self(self), mask(mask) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override { return Accept(proxy, mask, false, self); }
    };
    btVector3 a = ToBt(origin), b = ToBt(origin - glm::vec3(0, 0.3f, 0));
    Ray cb(a, b, object_, collisionMask);
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = collisionMask;
    physics_->Bullet()->rayTest(a, b, cb);
    if (!cb.hasHit()) return fallback;
    glm::vec3 n = ToGlm(cb.m_hitNormalWorld);
    if (glm::length(n) < 1e-6f) return fallback;
    n = glm::normalize(n);
    if (n.y < 0.0f) n = -n;
    // The ray's normal is used only if it is flatter than the sweep's, so this can turn a steep
    // reading into level ground but not the reverse: an edge normal with y 0.6 on a flat step
    // becomes y 1.
    return n.y > fallback.y ? n : fallback;
}

// Each round tests the overlaps at the current pos and moves out along their average; a later
// round deals with what that move ran into. object_ is left at a trial pose, so Move must call
// Place afterwards.
void CharacterController::Recover(glm::vec3& pos) const {
    for (int i = 0; i < 4; ++i) {
        object_->setWorldTransform(Pose(pos, glm::quat(1, 0, 0, 0)));
        PenetrationCallback cb;
        cb.self = object_;
        cb.mask = collisionMask;
        cb.m_collisionFilterGroup = -1;
        cb.m_collisionFilterMask = collisionMask;
        physics_->Bullet()->contactTest(object_, cb);
        if (cb.count == 0) break;
        glm::vec3 step = cb.push / static_cast<float>(cb.count);
        float len = glm::length(step);
        // Pushes from opposite sides can cancel out; with no direction left, it stays where it is.
        if (len < 1e-6f) break;
        // Out by the deepest contact along the mean direction, plus the skin.
        pos += step / len * (std::min(cb.deepest, 1.0f) + skinWidth * 0.5f);
    }
}

// Keeps one entry per collider, so a wall met in several passes is reported once per move.
void CharacterController::Touched(const Collider* c) {
    if (!c) return;
    for (auto& r : touched_)
        if (r.Get() == c) return;
    touched_.emplace_back(const_cast<Collider*>(c));
}

void CharacterController::SlideHorizontal(glm::vec3& pos, glm::vec3 motion) {
    for (int iter = 0; iter < 4; ++iter) {
        float dist = glm::length(motion);
        if (dist < 1e-6f) return;
        glm::vec3 dir = motion / dist;
        SweepHit hit;
        // The sweep looks skinWidth further than the motion, so a wall just past the end still
        // keeps its gap. With motion 0.5, skin 0.08 and a wall at 0.54, the sweep of 0.58 hits and
        // move is 0.46.
        if (!Sweep(pos, dir, dist + skinWidth, hit)) {
            pos += motion;
            return;
        }
        float move = std::clamp(hit.distance - skinWidth, 0.0f, dist);
        pos += dir * move;
        flags_ |= CollisionSides;
        Touched(hit.collider);
        glm::vec3 n(hit.normal.x, 0.0f, hit.normal.z);
        float nl = glm::length(n);
        if (nl < 1e-4f) return;
        n /= nl;
        motion = dir * (dist - move);
        // Removes the part that goes into the wall: (0.3, 0, 0.4) left over against normal (-1, 0,
        // 0) becomes (0, 0, 0.4). The next round sweeps that, and what remains after the fourth is
        // dropped.
        motion -= n * glm::dot(motion, n);
        motion.y = 0.0f;
    }
}

CollisionFlags CharacterController::Move(const glm::vec3& motion) {
    if (!object_ || !physics_ || !shape_) return CollisionNone;
    // A NaN or infinity would spread into the position and stay there, so the character keeps its
    // place and the flags of its last move are returned.
    if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) {
        LogWarning("CharacterController: ignored a move that is not a number on '" + Name() + "'");
        return static_cast<CollisionFlags>(flags_);
    }
    physics_->SyncTransforms();
    const glm::vec3 start = WorldCenter();
    glm::vec3 pos = start;
    bool wasGrounded = isGrounded();
    flags_ = CollisionNone;
    touched_.clear();
    groundNormal_ = glm::vec3(0, 1, 0);
    Recover(pos);

    // A shorter move still clears the flags and pushes out of overlaps but sweeps nothing, so it
    // returns CollisionNone even on the ground.
    if (glm::length(motion) >= minMoveDistance) {
        const glm::vec3 before = pos;
        const glm::vec3 side(motion.x, 0.0f, motion.z);
        const float dy = motion.y;
        const bool moving = glm::length(side) > 1e-6f;
        const float stepAmount = wasGrounded && moving ? std::max(stepOffset, 0.0f) : 0.0f;
        const float cosLimit = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f)));

        auto vertical = [&](float up) {
            float lifted = 0.0f;
            if (up > 0.0f) {
                SweepHit hit;
                if (Sweep(pos, glm::vec3(0, 1, 0), up + skinWidth, hit)) {
                    lifted = std::clamp(hit.distance - skinWidth, 0.0f, up);
                    // Without upward motion of its own the lift is only step height, and a low
                    // ceiling cutting that short is no CollisionAbove.
                    if (dy > 0.0f && lifted < up) {
                        flags_ |= CollisionAbove;
                        Touched(hit.collider);
                    }
                } else {
                    lifted = up;
                }
                pos.y += lifted;
            }
            return lifted;
        };
        auto down = [&](float amount) {
            if (amount <= 0.0f) return;
            SweepHit hit;
            if (Sweep(pos, glm::vec3(0, -1, 0), amount + skinWidth, hit)) {
                pos.y -= std::clamp(hit.distance - skinWidth, 0.0f, amount);
                if (hit.normal.y > 1e-3f) {
                    flags_ |= CollisionBelow;
                    groundNormal_ = hit.normal.y < cosLimit ? SurfaceNormalBelow(pos, hit.point, hit.normal) : hit.normal;
                }
                Touched(hit.collider);
            } else {
                pos.y -= amount;
            }
        };

        float lifted = vertical(std::max(dy, 0.0f) + stepAmount);
        if (moving) SlideHorizontal(pos, side);
        // Takes back the lift that was really gained, plus any fall. Walking with dy -0.1 and a
        // lift of 0.3 goes down 0.4; with dy 0.2 and a lift of 0.5 it goes down 0.3, a net rise of
        // 0.2.
        down(std::max(0.0f, lifted - dy));

        // With slopeLimit 45, cosLimit is about 0.707, so a 60 degree slope, normal y 0.5, counts
        // as steep. Ground no higher than the start doesn't count, so walking down is not undone.
        bool climbedSteep = stepAmount > 0.0f && (flags_ & CollisionBelow) && groundNormal_.y < cosLimit - 1e-4f &&
                            pos.y > before.y + 1e-4f;
        if (climbedSteep) {
            // Too steep to walk up: stay where it was, keep only the vertical motion.
            pos = before;
            flags_ = CollisionSides;
            groundNormal_ = glm::vec3(0, 1, 0);
            float up2 = vertical(std::max(dy, 0.0f));
            down(std::max(0.0f, up2 - dy));
        }
    }

    Place(pos);
    GetTransform().SetPosition(pos - center);
    float dt = Time().deltaTime;
    // Measured from the real displacement, including any push out of overlaps, so walking straight
    // against a wall gives no speed into it.
    velocity_ = dt > 0.0f ? (pos - start) / dt : glm::vec3(0.0f);

    if (!touched_.empty()) {
        World* world = GetWorld();
        // A callback may call Move, which clears touched_, so the loop runs on a copy. Live skips
        // colliders that an earlier callback destroyed.
        auto touched = touched_;
        for (auto& r : touched) {
            Collider* other = r.Live();
            if (!other || !world || !GetEntity()) continue;
            auto comps = GetEntity()->Components();
            for (auto& comp : comps) {
                // Checked for each component in turn because an earlier callback may have disabled
                // or destroyed it.
                if (comp->IsDestroying() || !comp->IsActiveAndEnabled()) continue;
                world->Guard(*comp, "OnCollision", [&] { comp->OnCollision(*other); });
            }
        }
    }
    return static_cast<CollisionFlags>(flags_);
}

}  // namespace engine

ENGINE_TYPE(engine::CharacterController, "CharacterController") {
    // Records written from the type registry list these fields in the order given here.
    type.Base<engine::Collider>()
        .Field("radius", &engine::CharacterController::radius)
        .Field("height", &engine::CharacterController::height)
        .Field("slopeLimit", &engine::CharacterController::slopeLimit)
        .Field("stepOffset", &engine::CharacterController::stepOffset)
        .Field("skinWidth", &engine::CharacterController::skinWidth)
        .Field("minMoveDistance", &engine::CharacterController::minMoveDistance)
        .Field("collisionMask", &engine::CharacterController::collisionMask);
}
