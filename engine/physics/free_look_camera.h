#pragma once
// A third-person camera rig that orbits a follow target on horizontal rings
// stacked from top to bottom (three by default). Two values steer it: the
// heading around the target (degrees, wrapped to [-180, 180]; 0 puts the
// camera behind the target, on its -Z side, looking along +Z) and the vertical
// value (clamped to [0, 1]; 1 is the top ring, 0 the bottom one, in between it
// moves along the rings). It only moves its own entity's transform in
// OnLateUpdate; the camera that draws sits on the same entity.
//
// ForceCameraPosition puts the camera at a pose now; the heading and vertical
// values are taken from that pose, so the rig goes on from there.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"

namespace engine {

struct FreeLookOrbit {
    float height = 0.0f;  // above the target
    float radius = 1.0f;
    glm::vec3 trackedObjectOffset{0.0f};  // added to the look-at point on this ring
};

class FreeLookCamera : public Component {
public:
    FreeLookCamera();

    Ref<Entity> follow;
    Ref<Entity> lookAt;  // the follow target when unset
    std::vector<FreeLookOrbit> orbits;  // top to bottom
    float xAxisValue = 0.0f;  // heading, degrees
    float yAxisValue = 0.5f;  // vertical value
    float farClipPlane = 5000.0f;
    float nearClipPlane = 0.1f;
    float fieldOfView = 50.0f;

    void ForceCameraPosition(const glm::vec3& position, const glm::quat& rotation);
    // The ring (height, radius, offset) at the vertical value v, interpolated.
    FreeLookOrbit OrbitAt(float v) const;
    // Where the camera stands for the current values (the pivot is the follow
    // target's position, or this object's when there is none).
    glm::vec3 DesiredPosition() const;
    glm::vec3 Pivot() const;
    // Recomputes the pose from the values now.
    void UpdatePose();

    void OnLateUpdate() override;

private:
    std::int64_t forcedFrame_ = -1;
};

}  // namespace engine
