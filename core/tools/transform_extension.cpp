/*
 * Places an object tree by correcting its ancestor with the difference between the descendant's
 * present and wanted world pose, empties a transform of its children, and tests a point against a
 * box. The two placement overloads share one ancestry check, which also rejects null pointers, and
 * leave the objects untouched when it fails.
 */
#include "core/tools/transform_extension.h"

#include <cmath>

#include "engine/entity.h"
#include "engine/physics/physics.h"
#include "engine/world.h"

namespace Tools {

namespace {
bool IsAncestor(engine::Transform* ancestor, engine::Transform* descendant) {
    return ancestor && descendant && descendant->Owner().IsDescendantOf(&ancestor->Owner());
}
}  // namespace

void TransformExtension::MoveAncestorSoDescendantMatches(engine::Transform* ancestor,
                                                         engine::Transform* descendant,
                                                         const glm::vec3& targetPosition,
                                                         const glm::quat& targetRotation) {
    if (!IsAncestor(ancestor, descendant)) return;
    // The turn still missing, target times inverse of present, is applied on the left because
    // these are world rotations. About one axis: descendant at 90 degrees, target 30, ancestor 50
    // gives a turn of -60 and an ancestor at -10. Normalizing keeps rounding from building up over
    // repeated calls.
    ancestor->SetRotation(
        glm::normalize(targetRotation * glm::inverse(descendant->Rotation()) * ancestor->Rotation()));
    // The turn moved the descendant: read its position again.
    ancestor->SetPosition(ancestor->Position() + (targetPosition - descendant->Position()));
}

void TransformExtension::MoveAncestorSoDescendantMatches(engine::Transform* ancestor,
                                                         engine::Transform* descendant,
                                                         const glm::vec3& targetPosition) {
    if (!IsAncestor(ancestor, descendant)) return;
    ancestor->SetPosition(ancestor->Position() + (targetPosition - descendant->Position()));
}

void TransformExtension::ClearChildren(engine::Transform* t) {
    if (!t) return;
    engine::Entity& owner = t->Owner();
    engine::World* world = owner.GetWorld();
    if (!world) world = engine::World::Current();
    if (!world) return;
    // A copy: destroying outside a frame takes the child out of the list at once.
    auto children = owner.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) world->Destroy(it->get());
}

bool BoxColliderExtension::ContainsPoint(const engine::BoxCollider* collider, const glm::vec3& worldPoint) {
    if (!collider || !collider->GetEntity()) return false;
    // Size and centre are in local units, so scale counts: with size 2, centre 0 and object scale
    // 3, a point 2.4 away along an axis becomes 0.8, within the half size of 1.
    const glm::vec3 local = collider->GetEntity()->GetTransform().InverseTransformPoint(worldPoint);
    const glm::vec3 d = glm::abs(local - collider->center);
    const glm::vec3 half = collider->size * 0.5f;
    return d.x <= half.x && d.y <= half.y && d.z <= half.z;
}

}  // namespace Tools
