#pragma once
// Turning a body from code: the rotation counterpart of Rigidbody::MovePosition.

#include <glm/gtc/quaternion.hpp>

namespace engine {

class Rigidbody;

// Kinematic bodies: turns the body to the world `rotation` (the entity turns
// now and its colliders follow in the physics world at once), as
// Rigidbody::MovePosition moves it. A dynamic body is set to that rotation too.
void MoveRotation(Rigidbody& body, const glm::quat& rotation);

}  // namespace engine
