#pragma once
// Helpers on scene objects: placing an object tree by one of its descendants,
// removing children, and testing points against box volumes.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/transform.h"

namespace engine {
class BoxCollider;
}

namespace Tools {

struct TransformExtension {
    // Turns and moves `ancestor` so that `descendant` ends at the given world
    // pose. Nothing happens when either is missing or `ancestor` is not above
    // `descendant` (an object is not its own ancestor).
    static void MoveAncestorSoDescendantMatches(engine::Transform* ancestor, engine::Transform* descendant,
                                                const glm::vec3& targetPosition,
                                                const glm::quat& targetRotation);
    // The same for the position only: `ancestor` is moved, not turned.
    static void MoveAncestorSoDescendantMatches(engine::Transform* ancestor, engine::Transform* descendant,
                                                const glm::vec3& targetPosition);
    // Destroys every child object of t, from the last to the first (at the end
    // of the frame while a frame runs, else at once). A missing t does nothing.
    static void ClearChildren(engine::Transform* t);
};

struct BoxColliderExtension {
    // Whether the world point lies in the box (its faces included), tested in
    // the collider's own space: its object's position, rotation and scale
    // undone, then the box's centre and size. False for a missing collider.
    static bool ContainsPoint(const engine::BoxCollider* collider, const glm::vec3& worldPoint);
};

}  // namespace Tools
