#include "engine/render/billboard.h"

#include <cmath>

#include "engine/entity.h"
#include "engine/render/camera.h"
#include "engine/types.h"

namespace engine {

ENGINE_TYPE(engine::Billboard, "Render.Billboard") {
    type.Base<Component>()
        .Field("camera", &Billboard::camera)
        .Field("upright", &Billboard::upright)
        .Method("Face", &Billboard::Face);
}

glm::quat Billboard::FacingRotation(const glm::vec3& position, const glm::vec3& cameraPosition,
                                    const glm::quat& cameraRotation, bool upright) {
    if (!upright) return cameraRotation;
    // Turn about +Y only: forward is the way from the camera to the sprite on the ground plane.
    glm::vec3 ahead = position - cameraPosition;
    ahead.y = 0.0f;
    if (glm::dot(ahead, ahead) < 1e-10f) {
        ahead = cameraRotation * glm::vec3(0, 0, 1);
        ahead.y = 0.0f;
        if (glm::dot(ahead, ahead) < 1e-10f) return glm::quat(1, 0, 0, 0);
    }
    ahead = glm::normalize(ahead);
    // Left-handed, heading 0 looks along +Z, +90 along +X.
    float heading = std::atan2(ahead.x, ahead.z);
    return glm::angleAxis(heading, glm::vec3(0, 1, 0));
}

void Billboard::Face() {
    Camera* cam = camera.Get();
    if (!cam) cam = Camera::Main();
    if (!cam) return;
    Transform& t = GetTransform();
    const Transform& c = cam->GetTransform();
    t.SetRotation(FacingRotation(t.Position(), c.Position(), c.Rotation(), upright));
}

}  // namespace engine
