#pragma once
// A quad that faces the camera ("Render.Billboard"), for glows and other
// sprites in the 3D world:
//
//   {"components": [{"type": "Render.MeshFilter", "fields": {"primitive": "Quad"}},
//     {"type": "Render.MeshRenderer", "fields": {"material": {"type": "Render.Material",
//        "fields": {"shader": "ParticleAdditive", "texture": "textures/glow.png",
//                   "color": [1, 0.8, 0.2, 1]}}}},
//     {"type": "Render.Billboard", "fields": {"upright": false}}]}
//
// In its OnLateUpdate it turns its object so that the object's +Z runs along
// the camera's view (the quad's front, which faces -Z, is seen head on) and
// its +Y along the camera's up. `upright` keeps the object's +Y pointing up
// the world and only turns it about that axis (a standing sprite). The camera
// is `camera` when set, else the main camera. The object's scale is kept.
// "ParticleAdditive" adds the texture (times colour, times alpha) onto what is
// behind and writes no depth: glows brighten and never hide each other.

#include <glm/gtc/quaternion.hpp>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {

class Camera;

class Billboard : public Component {
public:
    // Fields, in declaration order.
    Ref<Camera> camera;
    bool upright = false;

    // The world rotation that faces a camera at `cameraRotation` / `cameraPosition`
    // from `position`.
    static glm::quat FacingRotation(const glm::vec3& position, const glm::vec3& cameraPosition,
                                    const glm::quat& cameraRotation, bool upright);
    // Turns the object now (also done every frame).
    void Face();

    void OnLateUpdate() override { Face(); }
};

}  // namespace engine
