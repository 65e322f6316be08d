/*
 * Moves a character by adding up independent velocity sources and passing the sum to the
 * CharacterController once per physics step. RaycastBox answers overlap questions, GroundRayCast
 * turns them into a steady grounded state and a ground normal, and DropInCliff checks for ground
 * under a single point. GravityVelocity and CliffVelocity decide from those states, so they act on
 * whatever the latest probe left behind. Speeds are in units per second and are scaled by the
 * fixed step where they are applied or accumulated.
 */
#include "character/motion/motion.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"

namespace Characters {

namespace {
// The smallest positive float, so a comparison with it is in effect a test for zero.
constexpr float kTiny = std::numeric_limits<float>::denorm_min();
float FixedStep() { return engine::Time().fixedDeltaTime; }
// Never overshoots: from 1 to 0 in steps of 0.3 gives 0.7, 0.4, 0.1, 0. maxDelta must not be
// negative, or the value would move away from its target.
float MoveTowards(float from, float to, float maxDelta) {
    if (std::abs(to - from) <= maxDelta) return to;
    return from + (to > from ? maxDelta : -maxDelta);
}
}  // namespace

// ---- CharacterVelocity --------------------------------------------------------------

void CharacterVelocity::OnCreate() {
    // Sources sit on this entity or below it, the controller on it or above. Both are looked up
    // once, so a source added later has no effect until this runs again.
    velocitys.clear();
    for (IVelocity* v : GetEntity()->GetComponentsInChildren<IVelocity>()) velocitys.emplace_back(v);
    controller = GetEntity()->GetComponentInParent<engine::CharacterController>(true);
}

glm::vec3 CharacterVelocity::Sum() const {
    glm::vec3 sum(0.0f);
    for (const auto& r : velocitys)
        if (IVelocity* v = r.Get()) sum += v->Velocity();
    return sum;
}

void CharacterVelocity::OnFixedUpdate() {
    engine::CharacterController* cc = controller.Get();
    if (!Needed(cc, reported_, *this, "character controller")) return;
    // One Move for the whole sum lets opposing sources cancel out before any collision is
    // resolved.
    cc->Move(Sum() * FixedStep());
}

// ---- RaycastBox ---------------------------------------------------------------------

glm::vec3 RaycastBox::BoxCenter() const {
    const auto& t = GetTransform();
    // TransformPoint also applies the scale: at scale 2 an offset of (0, 1, 0) ends up 2 units
    // away, against 1 on the unscaled path.
    if (affectedByScale) return t.TransformPoint(centerOffset);
    return t.Position() + t.Rotation() * centerOffset;
}

glm::vec3 RaycastBox::HalfExtents() const {
    glm::vec3 he = size * 0.5f;
    if (affectedByScale) he *= GetTransform().LossyScale();
    // A mirrored (negative) scale would give negative extents.
    return glm::abs(he);
}

// UseGlobal leaves triggers to the physics setting, so overlapTrigger permits them without forcing
// them in.
engine::QueryTriggerInteraction RaycastBox::Rule() const {
    return overlapTrigger ? engine::QueryTriggerInteraction::UseGlobal : engine::QueryTriggerInteraction::Ignore;
}

// Ignored entries that no longer exist read as null and match nothing, since c is known to be
// non-null by then.
bool RaycastBox::Counts(const engine::Collider* c) const {
    if (!c) return false;
    for (const auto& r : ignoreList)
        if (r.Get() == c) return false;
    return true;
}

bool RaycastBox::HasHit() {
    auto* physics = engine::PhysicsWorld::Of(GetWorld());
    if (!physics) return false;
    // Eight slots, allocated on first use and kept for later calls.
    if (hitBuffer.empty()) hitBuffer.assign(8, nullptr);
    int n = physics->OverlapBoxNonAlloc(BoxCenter(), HalfExtents(), hitBuffer, GetTransform().Rotation(), layerMask,
                                        Rule());
    for (int i = 0; i < n; ++i)
        if (Counts(hitBuffer[i])) return true;
    // With a free slot left, the query saw everything and the answer is final. Eight hits out of
    // eight may hide a ninth that counts.
    if (n < static_cast<int>(hitBuffer.size())) return false;
    // A full buffer of ignored colliders: look at everything.
    for (engine::Collider* c : GetOverlaps())
        if (Counts(c)) return true;
    return false;
}

std::vector<engine::Collider*> RaycastBox::GetOverlaps() const {
    std::vector<engine::Collider*> out;
    auto* physics = engine::PhysicsWorld::Of(GetWorld());
    if (!physics) return out;
    for (engine::Collider* c :
         physics->OverlapBox(BoxCenter(), HalfExtents(), GetTransform().Rotation(), layerMask, Rule()))
        if (Counts(c)) out.push_back(c);
    return out;
}

// Ignored colliders still take up slots during the query, so a small span can return fewer results
// than it has room for even though more colliders overlap.
int RaycastBox::GetOverlapsNonAlloc(std::span<engine::Collider*> results) const {
    if (results.empty()) return 0;
    auto* physics = engine::PhysicsWorld::Of(GetWorld());
    if (!physics) return 0;
    int n = physics->OverlapBoxNonAlloc(BoxCenter(), HalfExtents(), results, GetTransform().Rotation(), layerMask,
                                        Rule());
    // Compacts in place; kept never passes i, so no unread entry is overwritten.
    int kept = 0;
    for (int i = 0; i < n; ++i)
        if (Counts(results[i])) results[kept++] = results[i];
    // Clears the leftovers of the compaction. Slots from n onward keep what the caller had there.
    for (int i = kept; i < n; ++i) results[i] = nullptr;
    return kept;
}

// ---- GroundRayCast ------------------------------------------------------------------

void GroundRayCast::OnCreate() {
    if (engine::World* w = GetWorld()) groundLayer = w->LayerFromName("Ground");
}

// Landing counts at once, leaving the ground only after enough misses in a row. With
// ungroundedFrameCount 3, two misses keep the character grounded and the third releases it, so a
// small bump does not start a fall.
void GroundRayCast::Probe() {
    RaycastBox* b = box.Get();
    if (!b) {
        grounded_ = false;
        currentUngroundedFrameCount = 0;
        hasInitializedGroundedState = true;
        return;
    }
    bool hit = b->HasHit();
    // The first probe sets the state directly; a character that starts in the air does not wait
    // out the miss count.
    if (!hasInitializedGroundedState) {
        hasInitializedGroundedState = true;
        grounded_ = hit;
        currentUngroundedFrameCount = hit ? 0 : 1;
    } else if (hit) {
        currentUngroundedFrameCount = 0;
        grounded_ = true;
    } else {
        ++currentUngroundedFrameCount;
        // A setting of zero or less behaves like 1: the first miss releases.
        if (currentUngroundedFrameCount >= std::max(1, ungroundedFrameCount)) grounded_ = false;
    }
    // Back to straight up before the ray, so a miss does not leave the normal of an earlier slope.
    groundNormal = glm::vec3(0, 1, 0);
    if (grounded_ && groundLayer >= 0) {
        glm::vec3 origin = b->GetTransform().TransformPoint(b->centerOffset);
        engine::RaycastHit h;
        // The shift turns the layer index into a mask, so layer 3 becomes 8. A negative index was
        // ruled out above.
        if (engine::Physics::Raycast(origin, glm::vec3(0, -1, 0), h, rayLength, 1 << groundLayer,
                                     engine::QueryTriggerInteraction::Ignore))
            groundNormal = h.normal;
    }
}

// Projects v onto the ground plane and then restores its full speed, so slopes do not slow the
// character. On a 45 degree rise (3, 0, 0) projects to (1.5, 1.5, 0) and is stretched to about
// (2.12, 2.12, 0).
glm::vec3 GroundRayCast::GetGroundVelocity(const glm::vec3& v) const {
    glm::vec3 n = groundNormal;
    glm::vec3 p = v;
    float nl = glm::length(n);
    if (nl >= kTiny) {
        n /= nl;
        p = v - n * glm::dot(v, n);
    }
    // A velocity pointing almost straight into the ground has next to nothing left along it.
    // Stretching that remainder would turn a fall into full-speed sliding, and a zero vector
    // cannot be normalised.
    if (glm::dot(p, p) <= 1e-4f) return p;
    return glm::normalize(p) * glm::length(v);
}

// ---- DropInCliff --------------------------------------------------------------------

bool DropInCliff::CheckGround(std::vector<engine::RaycastHit>& hits) const {
    hits.clear();
    // Starts 0.1 higher so that a point resting on the surface still finds it; the reach below the
    // offset point is shorter by the same amount.
    glm::vec3 origin = GetTransform().TransformPoint(centerOffset) + glm::vec3(0, 0.1f, 0);
    engine::RaycastHit h;
    if (engine::Physics::Raycast(origin, glm::vec3(0, -1, 0), h, rayLength, groundLayerMask,
                                 engine::QueryTriggerInteraction::Ignore)) {
        hits.push_back(h);
        return true;
    }
    return false;
}

void DropInCliff::OnFixedUpdate() { grounded_ = CheckGround(lastHits); }

// ---- GravityVelocity ----------------------------------------------------------------

void GravityVelocity::Step() {
    GroundRayCast* g = ground.Get();
    // Without a ground probe there is no gravity at all.
    if (!g) {
        velocity = glm::vec3(0.0f);
        return;
    }
    bool grounded = g->isGrounded();
    // Drops the grounded push, so a fall starts from rest: at scale 1 and a 0.02 s step the speeds
    // are -0.196, then -0.392.
    if (wasGrounded && !grounded) velocity = glm::vec3(0.0f);
    if (grounded)
        velocity = glm::vec3(0, -1, 0);
    else
        velocity += glm::vec3(0, 1, 0) * (gravityScale * -9.8f * FixedStep());
    wasGrounded = grounded;
}

// ---- TrapVelocity -------------------------------------------------------------------

void TrapVelocity::SetVelocity(const glm::vec3& v) {
    float m = glm::length(v);
    velocity = m <= 1e-5f ? glm::vec3(0.0f) : v / m;
    // Starts the fade from the new speed, not from what an earlier push had left.
    tweenValue.SetImmediate(m);
    // With decayDuration at zero or below the speed drops to zero at once, so the push has no
    // effect.
    if (m > 0.0f && decayDuration > 0.0f)
        tweenValue.MoveTo(0.0f, m / decayDuration, true);
    else
        tweenValue.SetImmediate(0.0f);
}

// ---- AverageVelocity ----------------------------------------------------------------

void AverageVelocity::Sample() {
    // Meant to run once per fixed step, because GetAverageVelocity derives the time from the
    // number of samples. At least two are kept, the minimum for a speed.
    samples.push_back(GetTransform().Position());
    while (static_cast<int>(samples.size()) > std::max(2, sampleFrames)) samples.pop_front();
}

glm::vec3 AverageVelocity::GetAverageVelocity() const {
    if (samples.size() < 2) return glm::vec3(0.0f);
    // Five samples span four steps: at 0.02 s that is 0.08 s, and 0.4 units covered give a speed
    // of 5. Only the end points count, so moving back and forth averages out.
    float t = FixedStep() * static_cast<float>(samples.size() - 1);
    if (t <= kTiny) return glm::vec3(0.0f);
    return (samples.back() - samples.front()) / t;
}

// ---- CliffVelocity ------------------------------------------------------------------

void CliffVelocity::ResetFall() {
    // stableVelocityTimer and lastFallDirection are not reset here.
    currentFallSpeed = 0.0f;
    ungroundedTimer = 0.0f;
    velocity = glm::vec3(0.0f);
}

void CliffVelocity::Step() {
    const float dt = FixedStep();
    AverageVelocity* avg = averageVelocity.Get();
    // A single step at or above the threshold restarts the count, as does a missing
    // averageVelocity.
    if (avg && glm::length(avg->GetAverageVelocity()) < stableVelocityThreshold)
        stableVelocityTimer += dt;
    else
        stableVelocityTimer = 0.0f;

    GroundRayCast* g = groundRayCast.Get();
    DropInCliff* d = dropInCliff.Get();
    bool needed = false;
    if (g && d) {
        // Two cases need help: the box still touches a ledge while nothing lies under the
        // DropInCliff point, or both probes miss and yet the body has hardly moved for a while, so
        // it is caught on something.
        bool onEdge = g->isGrounded() && !d->isGrounded();
        bool hanging = !g->isGrounded() && !d->isGrounded() && IsAverageVelocityStable();
        needed = onEdge || hanging;
    }
    if (needed) {
        ungroundedTimer += dt;
        // Counted in fixed steps: 15 steps of 0.02 s make 0.3 s despite rounding.
        if (ungroundedTimer >= delayBeforeIncrease - 1e-5f) {
            currentFallSpeed = MoveTowards(currentFallSpeed, maxCliffFallSpeed, cliffFallAcceleration * dt);
            // Down and away from the facing direction, to slide off the ledge. The vector is not
            // unit length: with a level facing it is about 1.41 long, and the resulting speed is
            // larger than currentFallSpeed by that factor.
            lastFallDirection = glm::vec3(0, -1, 0) - GetTransform().Forward();
            velocity = lastFallDirection * currentFallSpeed;
            engine::LogInfo(fmt::format("CliffVelocity: Applied fall increase. velocity: ({:.2f}, {:.2f}, {:.2f})",
                                        velocity.x, velocity.y, velocity.z));
            return;
        }
    } else {
        // The delay has to pass without a break; one step of good footing starts it again.
        ungroundedTimer = 0.0f;
    }
    // Reached without need and also while the delay is still running, so leftover speed fades in
    // both cases.
    currentFallSpeed = MoveTowards(currentFallSpeed, 0.0f, cliffFallAcceleration * dt);
    if (currentFallSpeed <= kTiny) {
        currentFallSpeed = 0.0f;
        velocity = glm::vec3(0.0f);
    } else {
        // Fades along the last push, or straight down if there has been none.
        glm::vec3 dir = glm::length(lastFallDirection) > 0.0f ? lastFallDirection : glm::vec3(0, -1, 0);
        velocity = dir * currentFallSpeed;
    }
}

}  // namespace Characters

// No fields are listed: the sources and the controller are found in OnCreate.
ENGINE_TYPE(Characters::CharacterVelocity, "Characters.CharacterVelocity") {
    type.Base<engine::Component>();
}
ENGINE_TYPE(Characters::InputVelocity, "Characters.InputVelocity") {
    type.Base<engine::Component>().Field("velocity", &Characters::InputVelocity::velocity);
}
ENGINE_TYPE(Characters::RaycastBox, "Characters.RaycastBox") {
    type.Base<engine::Component>()
        .Field("centerOffset", &Characters::RaycastBox::centerOffset)
        .Field("size", &Characters::RaycastBox::size)
        .Field("affectedByScale", &Characters::RaycastBox::affectedByScale)
        .Field("layerMask", &Characters::RaycastBox::layerMask)
        .Field("ignoreList", &Characters::RaycastBox::ignoreList)
        .Field("overlapTrigger", &Characters::RaycastBox::overlapTrigger);
}
// groundLayer is not listed because it is looked up by name at creation.
ENGINE_TYPE(Characters::GroundRayCast, "Characters.GroundRayCast") {
    type.Base<engine::Component>()
        .Field("box", &Characters::GroundRayCast::box)
        .Field("ungroundedFrameCount", &Characters::GroundRayCast::ungroundedFrameCount)
        .Field("rayLength", &Characters::GroundRayCast::rayLength);
}
ENGINE_TYPE(Characters::DropInCliff, "Characters.DropInCliff") {
    type.Base<engine::Component>()
        .Field("centerOffset", &Characters::DropInCliff::centerOffset)
        .Field("groundLayerMask", &Characters::DropInCliff::groundLayerMask)
        .Field("rayLength", &Characters::DropInCliff::rayLength);
}
ENGINE_TYPE(Characters::GravityVelocity, "Characters.GravityVelocity") {
    type.Base<engine::Component>()
        .Field("ground", &Characters::GravityVelocity::ground)
        .Field("gravityScale", &Characters::GravityVelocity::gravityScale)
        .Method("ResetVelocity", &Characters::GravityVelocity::ResetVelocity);
}
ENGINE_TYPE(Characters::TrapVelocity, "Characters.TrapVelocity") {
    type.Base<engine::Component>().Field("decayDuration", &Characters::TrapVelocity::decayDuration);
}
ENGINE_TYPE(Characters::AverageVelocity, "Characters.AverageVelocity") {
    type.Base<engine::Component>().Field("sampleFrames", &Characters::AverageVelocity::sampleFrames);
}
// Only settings and references are listed; the timers and the current fall speed are running
// state.
ENGINE_TYPE(Characters::CliffVelocity, "Characters.CliffVelocity") {
    type.Base<engine::Component>()
        .Field("averageVelocity", &Characters::CliffVelocity::averageVelocity)
        .Field("maxCliffFallSpeed", &Characters::CliffVelocity::maxCliffFallSpeed)
        .Field("delayBeforeIncrease", &Characters::CliffVelocity::delayBeforeIncrease)
        .Field("cliffFallAcceleration", &Characters::CliffVelocity::cliffFallAcceleration)
        .Field("groundRayCast", &Characters::CliffVelocity::groundRayCast)
        .Field("dropInCliff", &Characters::CliffVelocity::dropInCliff)
        .Field("stableVelocityThreshold", &Characters::CliffVelocity::stableVelocityThreshold)
        .Method("ResetFall", &Characters::CliffVelocity::ResetFall);
}
