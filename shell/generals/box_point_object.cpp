/*
 * Measures a collider once and keeps the result as six child entities, which later queries read
 * back through their transforms. OnCreate picks the collider, gets two end points per axis,
 * creates the children and sorts the axes by length into the long, mid and short references.
 * GetPointWithMaxDot and SetRotation depend on those references and give up or skip when they are
 * empty. Because the points are children, they follow the object's later moves and turns, so both
 * methods work on current world positions.
 */
#include "shell/generals/box_point_object.h"

#include <algorithm>
#include <cmath>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/quaternion.hpp>

#include "engine/types.h"
#include "engine/world.h"

namespace Generals {

namespace {

// In world units, since the lengths compared are distances between world points.
constexpr float kLengthTolerance = 1e-4f;

// Compares the squared length, so 1e-10 means a length under 0.00001.
bool NearlyZero(const glm::vec3& v) {
    return glm::dot(v, v) < 1e-10f;
}
bool NearlyEqual(const glm::vec3& a, const glm::vec3& b) {
    return NearlyZero(a - b);
}

glm::vec3 NormalizedOrZero(const glm::vec3& v) {
    float len = glm::length(v);
    return len > 0.00001f ? v / len : glm::vec3(0.0f);
}

}  // namespace

// Takes the first enabled, non-trigger collider in the order the child search returns them,
// inactive children included in the search but rejected by the check below.
engine::Collider* BoxPointObject::ChooseCollider() const {
    engine::Entity* self = GetEntity();
    if (!self) return nullptr;
    engine::Collider* ownFirst = self->GetComponent<engine::Collider>();
    // Active below this object: while this object is being switched on, its
    // children may not be marked active yet, so look at their own flags.
    auto active = [self](const engine::Entity* e) {
        for (; e && e != self; e = e->Parent())
            if (!e->ActiveSelf()) return false;
        return true;
    };
    for (engine::Collider* c : self->GetComponentsInChildren<engine::Collider>(true)) {
        if (!c->Enabled() || c->isTrigger || !active(c->GetEntity())) continue;
        // Only the one collider found by GetComponent is passed over; another collider on the same
        // entity can still be chosen.
        if (ignoreThisCollider && c == ownFirst) continue;
        return c;
    }
    return nullptr;
}

void BoxPointObject::OnCreate() {
    engine::Collider* c = ChooseCollider();
    col.Reset(c);
    // Without a collider the six references stay empty, so GetPointWithMaxDot returns nullptr and
    // SetRotation leaves the object alone.
    if (!c) return;
    c->SyncToPhysics();  // measure the pose it has now

    auto [xPos, xNeg] = GetAxisEndpoints(*c, {1, 0, 0});
    auto [yPos, yNeg] = GetAxisEndpoints(*c, {0, 1, 0});
    auto [zPos, zNeg] = GetAxisEndpoints(*c, {0, 0, 1});

    engine::Entity* pxp = CreateChildPoint("axis_x_pos", xPos, Axis::X);
    engine::Entity* pxn = CreateChildPoint("axis_x_neg", xNeg, Axis::X);
    engine::Entity* pyp = CreateChildPoint("axis_y_pos", yPos, Axis::Y);
    engine::Entity* pyn = CreateChildPoint("axis_y_neg", yNeg, Axis::Y);
    engine::Entity* pzp = CreateChildPoint("axis_z_pos", zPos, Axis::Z);
    engine::Entity* pzn = CreateChildPoint("axis_z_neg", zNeg, Axis::Z);

    struct Entry {
        float length;
        engine::Entity* pos;
        engine::Entity* neg;
    };
    Entry e[3] = {{glm::distance(xPos, xNeg), pxp, pxn},
                  {glm::distance(yPos, yNeg), pyp, pyn},
                  {glm::distance(zPos, zNeg), pzp, pzn}};
    // A fixed exchange sequence, so equal lengths always end up in the same
    // order. Measured lengths carry float noise from the ray casts: an axis
    // counts as longer only by more than kLengthTolerance.
    auto longer = [](const Entry& a, const Entry& b) { return a.length > b.length + kLengthTolerance; };
    // Lengths x = 1, y = 3, z = 2 go to y, x, z in the first exchange, stay so in the second, and
    // become y, z, x in the third. With x = 2 and y = 2.00005 nothing moves, and x stays ahead.
    if (longer(e[1], e[0])) std::swap(e[0], e[1]);
    if (longer(e[2], e[0])) std::swap(e[0], e[2]);
    if (longer(e[2], e[1])) std::swap(e[1], e[2]);

    longPoint1.Reset(e[0].pos);
    longPoint2.Reset(e[0].neg);
    midPoint1.Reset(e[1].pos);
    midPoint2.Reset(e[1].neg);
    shortPoint1.Reset(e[2].pos);
    shortPoint2.Reset(e[2].neg);
}

std::pair<glm::vec3, glm::vec3> BoxPointObject::GetAxisEndpoints(engine::Collider& targetCol,
                                                                 const glm::vec3& localDir) const {
    glm::vec3 d = NormalizedOrZero(GetTransform().TransformDirection(localDir));
    engine::Bounds b = targetCol.GetBounds();
    glm::vec3 c = b.Center();
    // The half diagonal reaches every corner of the bounds, so a start beyond it is outside the
    // box in any direction. Extents of (1, 1, 1) give r = 1.932: the ray starts 1.982 from the
    // centre and is 4.364 long, enough to cross the whole box.
    float r = glm::length(b.Extents()) + 0.2f;
    auto* physics = engine::PhysicsWorld::Of(GetWorld());

    auto end = [&](float sign) {
        glm::vec3 start = c + d * sign * (r + 0.05f);
        glm::vec3 point(0.0f);
        // A zero direction puts start on the centre, where normalize would divide by zero, so the
        // ray is skipped.
        if (physics && !NearlyEqual(start, c)) {
            glm::vec3 dir = glm::normalize(c - start);
            point = FindHitForCollider(physics->RaycastAll(start, dir, 2.0f * r + 0.5f), targetCol);
        }
        // A zero vector is the signal for no hit, both from the initial value and from
        // FindHitForCollider.
        if (NearlyZero(point)) point = ApproximateBoundPoint(targetCol, localDir, sign > 0.0f);
        return point;
    };
    glm::vec3 positive = end(1.0f);
    glm::vec3 negative = end(-1.0f);
    return {positive, negative};
}

// Takes the hits by value because it sorts them. The nearest matching hit is the outer surface, as
// the ray comes from outside; other objects in the way are passed over.
glm::vec3 BoxPointObject::FindHitForCollider(std::vector<engine::RaycastHit> hits,
                                             const engine::Collider& target) {
    if (hits.empty()) return glm::vec3(0.0f);
    std::stable_sort(hits.begin(), hits.end(), [](const engine::RaycastHit& a, const engine::RaycastHit& b) {
        return a.distance < b.distance;
    });
    const engine::Entity* owner = target.GetEntity();
    for (const auto& h : hits) {
        if (!h.collider) continue;
        const engine::Entity* e = h.collider->GetEntity();
        // Colliders on the target's entity or anywhere below it count as the target too, so a
        // compound shape is measured by its outermost part.
        if (h.collider == &target || (owner && e && (e == owner || e->IsDescendantOf(owner)))) return h.point;
    }
    return glm::vec3(0.0f);
}

glm::vec3 BoxPointObject::ApproximateBoundPoint(const engine::Collider& target, const glm::vec3& localDir,
                                                bool positive) {
    const engine::Transform& t = target.GetTransform();
    engine::Bounds b = target.GetBounds();
    // With w = 0 the matrix applies rotation and scale but no translation, as suits a size.
    // Rotation can turn components negative, hence the abs below. At scale 2 without rotation, a
    // world size of 4 becomes 2 and half becomes 1, which TransformPoint turns back into 2 world
    // units.
    glm::vec3 s = glm::vec3(t.WorldToLocal() * glm::vec4(b.Size(), 0.0f));
    // Stays 0 for a direction that is not one of the three positive unit axes, and the result is
    // then the centre of the bounds.
    float half = 0.0f;
    if (NearlyEqual(localDir, {1, 0, 0}))
        half = std::abs(s.x) / 2.0f;
    else if (NearlyEqual(localDir, {0, 1, 0}))
        half = std::abs(s.y) / 2.0f;
    else if (NearlyEqual(localDir, {0, 0, 1}))
        half = std::abs(s.z) / 2.0f;
    glm::vec3 m = t.InverseTransformPoint(b.Center());
    return t.TransformPoint(positive ? m + localDir * half : m - localDir * half);
}

engine::Entity* BoxPointObject::CreateChildPoint(const std::string& name, const glm::vec3& worldPos,
                                                 Axis axis) {
    engine::World* world = GetWorld();
    if (!world || !GetEntity()) return nullptr;
    engine::Entity* point = world->CreateEntity(name);
    point->SetParent(GetEntity(), true);
    // Set after parenting, so the point ends at worldPos whatever pose it had before.
    point->GetTransform().SetPosition(worldPos);
    // The sign tells the side of the object's origin: a collider reaching from -1 to 3 along the
    // axis gives 3 and -1. Both can share a sign when the origin lies outside the collider.
    float diff = glm::dot(GetAxisDirection(axis), worldPos - GetTransform().Position());
    pointAxisDict[point] = PointMessage{axis, diff, engine::Ref<engine::Entity>(point)};
    return point;
}

glm::vec3 BoxPointObject::GetAxisDirection(Axis axis) const {
    switch (axis) {
        case Axis::X:
            return GetTransform().Right();
        case Axis::Y:
            return GetTransform().Up();
        case Axis::Z:
            return GetTransform().Forward();
    }
    return GetTransform().Forward();
}

engine::Entity* BoxPointObject::GetPointWithMaxDot(const glm::vec3& worldDir) const {
    // A near-zero direction cannot be normalized.
    if (glm::dot(worldDir, worldDir) < 1e-8f) return nullptr;
    glm::vec3 dir = glm::normalize(worldDir);
    glm::vec3 origin = GetTransform().Position();
    engine::Entity* best = nullptr;
    float bestDot = 0.0f;
    for (const auto* r : {&longPoint1, &longPoint2, &midPoint1, &midPoint2, &shortPoint1, &shortPoint2}) {
        engine::Entity* p = r->Get();
        if (!p) continue;
        float d = glm::dot(dir, p->GetTransform().Position() - origin);
        // The first live point is taken even if its dot is negative, so a result exists whenever
        // one point does. Offsets are not normalized: distance counts as well as direction.
        if (!best || d > bestDot) {
            best = p;
            bestDot = d;
        }
    }
    return best;
}

// Works in two turns: q1 brings the long axis onto its target, then q2 twists about that target
// until the short axis is as close to its own as it can get. Missing points or a zero long
// direction leave the rotation unchanged.
void BoxPointObject::SetRotation(const glm::vec3& longAxisForward, const glm::vec3& shortAxisFoward) {
    engine::Entity *l1 = longPoint1.Get(), *l2 = longPoint2.Get(), *s1 = shortPoint1.Get(),
                   *s2 = shortPoint2.Get();
    if (!l1 || !l2 || !s1 || !s2) return;
    // Point 1 is the positive end and point 2 the negative one, so it is the negative end that
    // turns towards longAxisForward; the short axis works the same way.
    glm::vec3 L = l2->GetTransform().Position() - l1->GetTransform().Position();
    glm::vec3 S = s2->GetTransform().Position() - s1->GetTransform().Position();
    if (glm::dot(L, L) < 1e-8f || glm::dot(S, S) < 1e-8f) return;
    L = glm::normalize(L);
    S = glm::normalize(S);
    if (glm::dot(longAxisForward, longAxisForward) < 1e-8f) return;
    glm::vec3 TL = glm::normalize(longAxisForward);

    auto& t = GetTransform();
    glm::quat q1 = glm::rotation(L, TL);
    if (glm::dot(shortAxisFoward, shortAxisFoward) < 1e-8f) {
        t.SetRotation(q1 * t.Rotation());
        return;
    }
    glm::vec3 TS = glm::normalize(shortAxisFoward);
    // Drops the part along TL, leaving only what a twist about TL can change.
    auto project = [&](const glm::vec3& v) { return v - TL * glm::dot(v, TL); };
    glm::vec3 a = project(q1 * S);
    glm::vec3 b = project(TS);
    // A short axis or target parallel to TL leaves no twist to measure, so only the first turn is
    // applied.
    if (glm::dot(a, a) < 1e-8f || glm::dot(b, b) < 1e-8f) {
        t.SetRotation(q1 * t.Rotation());
        return;
    }
    float angle = 0.0f;
    float denom = glm::length(a) * glm::length(b);
    if (denom >= 1e-15f) {
        // Rounding can push the quotient slightly past 1, where acos returns NaN.
        float cosA = std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f);
        angle = glm::degrees(std::acos(cosA));
        // acos gives only 0 to 180 degrees; the cross product supplies the side. With TL = z and a
        // = x, b = y gives +90 and b = -y gives -90.
        if (glm::dot(TL, glm::cross(a, b)) < 0.0f) angle = -angle;
    }
    glm::quat q2 = glm::angleAxis(glm::radians(angle), TL);
    // Read from the right: the current rotation first, then both world-space turns. Swapping q1
    // and q2 would twist before the long axis is in place.
    t.SetRotation(q2 * q1 * t.Rotation());
}

}  // namespace Generals

ENGINE_TYPE(Generals::BoxPointObject, "Generals.BoxPointObject") {
    type.Base<engine::Component>().Field("ignoreThisCollider", &Generals::BoxPointObject::ignoreThisCollider);
}
