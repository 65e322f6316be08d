#pragma once
// Private to engine/physics: conversions and shared Bullet callbacks.

#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/physics.h"

namespace engine::physics_detail {

inline btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform Pose(const glm::vec3& p, const glm::quat& q) { return btTransform(ToBt(q), ToBt(p)); }

inline Collider* ColliderOf(const btCollisionObject* o) {
    return o ? static_cast<Collider*>(o->getUserPointer()) : nullptr;
}

inline int LayerBit(int layer) { return layer >= 0 && layer < 32 ? static_cast<int>(1u << layer) : 1; }

// Accepts colliders on the mask's layers, triggers only when asked for.
// The layer is read from the collider's object as it is now: a collider is
// synced only when it moves, and a change of layer alone doesn't move it.
inline bool Accept(const btBroadphaseProxy* proxy, int mask, bool hitTriggers, const btCollisionObject* self) {
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj == self) return false;
    Collider* c = ColliderOf(obj);
    if (!c) return false;
    if (!(LayerBit(c->GetEntity() ? c->GetEntity()->Layer() : 0) & mask)) return false;
    if (c->isTrigger && !hitTriggers) return false;
    return true;
}

}  // namespace engine::physics_detail
