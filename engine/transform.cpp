/*
 * Turns local position, rotation and scale into world placement on demand. A local setter stores
 * its value and MarkDirty carries the change down to the children, telling watchers on the way;
 * the matrix is rebuilt only when LocalToWorld is next read, parents first. Setters that take
 * world values convert them into the parent's space and go through the local setters. World
 * rotation and scale are not cached but multiplied up the parent chain on each call. Watchers live
 * in one process-wide table keyed by the transform's address.
 */
#include "engine/transform.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/entity.h"
#include "engine/transform_watch.h"

namespace engine {

// QuatToEuler reads its angles out of a matrix built in this same order, so changing the product
// here breaks the round trip.
glm::quat EulerToQuat(const glm::vec3& d) {
    glm::vec3 r = glm::radians(d);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;  // Z first, then X, then Y
}

glm::vec3 QuatToEuler(const glm::quat& qIn) {
    glm::quat q = glm::normalize(qIn);
    glm::mat3 m = glm::mat3_cast(q);
    // m = Ry * Rx * Rz; m[col][row]
    float sx = -m[2][1];
    // Rounding can push the sine slightly past 1, for which asin would give NaN.
    sx = glm::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Within about 0.8 degrees of straight up or down, yaw and roll turn about the same axis
        // and can't be told apart. Roll is set to 0 and yaw takes both: (90, 30, 10) comes back as
        // (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    // Brings each angle into 0 up to but not including 360, so -30 becomes 330. A tiny negative
    // angle can round to exactly 360 in the first loop; the second then makes it 0.
    for (int i = 0; i < 3; ++i) {
        while (deg[i] < 0.0f) deg[i] += 360.0f;
        while (deg[i] >= 360.0f) deg[i] -= 360.0f;
    }
    return deg;
}

// ---- watchers ------------------------------------------------------------------
// Kept beside the transforms: most have none. A table of counts by address
// spares the look-up for the transforms nobody watches.
namespace {
struct Watch {
    TransformMoved moved;
    void* context;
};
struct Watchers {
    std::unordered_map<const Transform*, std::vector<Watch>> byTransform;
    std::array<std::uint16_t, 4096> counts{};
    // Addresses 65536 bytes apart share a bucket: 0x10010 and 0x20010 both give 1. A zero count
    // therefore proves that nobody watches, while a nonzero one still needs the look-up in the
    // map.
    static std::size_t Bucket(const Transform* t) {
        return (reinterpret_cast<std::uintptr_t>(t) >> 4) & 4095u;
    }
};
Watchers& TheWatchers() {
    static Watchers* w = new Watchers();  // used until the process ends
    return *w;
}

void TellWatchers(const Transform* t) {
    Watchers& w = TheWatchers();
    if (w.counts[Watchers::Bucket(t)] == 0) return;
    auto it = w.byTransform.find(t);
    if (it == w.byTransform.end()) return;
    // A callback only notes the change; it doesn't watch or unwatch.
    for (const Watch& watch : it->second) watch.moved(watch.context);
}
}  // namespace

void WatchTransform(const Transform& transform, TransformMoved moved, void* context) {
    Watchers& w = TheWatchers();
    auto& list = w.byTransform[&transform];
    // A context already on the list only gets its callback replaced. The count stays as it is,
    // because UnwatchTransform takes off one for each entry it removes.
    for (Watch& watch : list)
        if (watch.context == context) {
            watch.moved = moved;
            return;
        }
    list.push_back({moved, context});
    ++w.counts[Watchers::Bucket(&transform)];
}

void UnwatchTransform(const Transform* transform, void* context) {
    Watchers& w = TheWatchers();
    auto it = w.byTransform.find(transform);
    if (it == w.byTransform.end()) return;
    auto& list = it->second;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].context == context) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            --w.counts[Watchers::Bucket(transform)];
            break;
        }
    // Dropping the empty list keeps the map to watched addresses. The key is only an address, so a
    // watch left behind would apply to a later transform placed there.
    if (list.empty()) w.byTransform.erase(it);
}

void Transform::MarkDirty() {
    // A transform that is already dirty has told its watchers, and its
    // children are dirty too: nobody has read its placement since.
    if (dirty_) return;
    dirty_ = true;
    TellWatchers(this);
    // The walk stops at children that are already dirty, which relies on a clean transform having
    // only clean ancestors; LocalToWorld keeps that true by cleaning the parents first.
    for (const auto& c : owner_.Children()) c->GetTransform().MarkDirty();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    // Clearing the flag makes MarkDirty do its work even if the transform was already dirty, as a
    // new one is, so its watchers hear of every set.
    dirty_ = false;
    MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    // Unit length keeps the rotation from adding scale to the matrix and stops products of many
    // small turns from drifting.
    localRotation_ = glm::normalize(q);
    dirty_ = false;
    MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    dirty_ = false;
    MarkDirty();
}
glm::vec3 Transform::LocalEulerAngles() const { return QuatToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) { SetLocalRotation(EulerToQuat(d)); }

// Scale applies first, then rotation, then translation, so an entity's own scale doesn't stretch
// its position.
glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    m = glm::scale(m, localScale_);
    return m;
}

// The result refers to the cached matrix, so its contents change when a later call rebuilds it.
// Clearing the flag also lets the next change of an ancestor reach this transform's watchers
// again.
const glm::mat4& Transform::LocalToWorld() const {
    if (dirty_) {
        Entity* p = owner_.Parent();
        world_ = p ? p->GetTransform().LocalToWorld() * LocalMatrix() : LocalMatrix();
        dirty_ = false;
    }
    return world_;
}

glm::mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

glm::vec3 Transform::Position() const { return glm::vec3(LocalToWorld()[3]); }

// Works from the quaternions alone and leaves the dirty flag as it is, so reading the rotation
// doesn't count as reading the placement.
glm::quat Transform::Rotation() const {
    Entity* p = owner_.Parent();
    return p ? p->GetTransform().Rotation() * localRotation_ : localRotation_;
}

glm::vec3 Transform::LossyScale() const {
    Entity* p = owner_.Parent();
    return p ? p->GetTransform().LossyScale() * localScale_ : localScale_;
}

// Needs a parent matrix that can be inverted, so no zero scale above. With an unrotated parent at
// (10, 0, 0) scaled by 2, world (14, 0, 0) is stored as local (2, 0, 0).
void Transform::SetPosition(const glm::vec3& pos) {
    Entity* p = owner_.Parent();
    SetLocalPosition(p ? glm::vec3(p->GetTransform().WorldToLocal() * glm::vec4(pos, 1.0f)) : pos);
}

void Transform::SetRotation(const glm::quat& q) {
    Entity* p = owner_.Parent();
    SetLocalRotation(p ? glm::inverse(p->GetTransform().Rotation()) * q : q);
}

glm::vec3 Transform::EulerAngles() const { return QuatToEuler(Rotation()); }
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(EulerToQuat(d)); }

glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }

void Transform::SetForward(const glm::vec3& f) {
    if (glm::length(f) < 1e-6f) return;
    glm::vec3 dir = glm::normalize(f);
    glm::vec3 up(0, 1, 0);
    // An up vector parallel to the direction leaves the roll undefined. Near vertical, Z stands
    // in, with its sign chosen so that the top tips backwards when facing up and forwards when
    // facing down.
    if (std::abs(glm::dot(dir, up)) > 0.9999f) up = glm::vec3(0, 0, dir.y > 0 ? -1 : 1);
    SetRotation(glm::quatLookAtLH(dir, up));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(LocalToWorld() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(WorldToLocal() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return Rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(Rotation()) * d;
}
// The zero w leaves out the translation but keeps rotation and scale; TransformDirection applies
// rotation only and so keeps the length.
glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
    return glm::vec3(LocalToWorld() * glm::vec4(v, 0.0f));
}

// In its own space the delta is turned by the world rotation but not scaled, so its length is in
// world units.
void Transform::Translate(const glm::vec3& delta, bool worldSpace) {
    SetPosition(Position() + (worldSpace ? delta : Rotation() * delta));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
    glm::quat r = EulerToQuat(eulerDegrees);
    if (worldSpace)
        SetRotation(r * Rotation());
    else
        SetLocalRotation(localRotation_ * r);
}

// Swings the position around the point and turns the entity by the same angle. The axis must not
// be zero. From (1, 0, 0), 90 degrees about +Y through the origin leads to (0, 0, -1).
void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    glm::quat r = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    SetPosition(point + r * (Position() - point));
    SetRotation(r * Rotation());
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& up) {
    glm::vec3 d = target - Position();
    if (glm::length(d) < 1e-6f) return;
    d = glm::normalize(d);
    glm::vec3 u = up;
    if (std::abs(glm::dot(d, glm::normalize(u))) > 0.9999f) u = glm::vec3(0, 0, 1);
    SetRotation(glm::quatLookAtLH(d, u));
}

}  // namespace engine
