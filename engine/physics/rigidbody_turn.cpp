/*
 * Sets a body's rotation, then syncs its entity's colliders at once instead of leaving them to the
 * next SyncTransforms.
 */
#include "engine/physics/rigidbody_turn.h"

#include "engine/entity.h"
#include "engine/physics/physics.h"
#include "engine/transform.h"

namespace engine {

void MoveRotation(Rigidbody& body, const glm::quat& rotation) {
    body.GetTransform().SetRotation(rotation);
    if (Entity* e = body.GetEntity())
        for (Collider* c : e->GetComponents<Collider>()) c->SyncToPhysics();
}

}  // namespace engine
