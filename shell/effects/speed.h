#pragma once
// Speed: the speed streaks, dropsCount long thin triangles from near the camera
// into the distance, on an object with a mesh filter and a renderer. The object
// follows cameraPoint every frame (after the frame's updates); while the game
// runs, `offset` advances by frame time x speed and wraps below 2. The streak
// material reads the global shader values "_SpeedY" (= offset) and "_SpeedA"
// (= speed - 1). Other components write `speed`.

#include <glm/glm.hpp>
#include <vector>

#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"

class Speed : public engine::Component {
  public:
    engine::Ref<engine::Entity> cameraPoint;
    int dropsCount = 50;
    float offset = 0.0f;
    std::vector<glm::vec3> vertices;
    std::vector<int> triangles;
    std::vector<glm::vec2> uv;
    float speed = 5.0f;

    void OnStart() override;
    void OnLateUpdate() override;

    // Builds the streak arrays, then the mesh.
    void Init();
    // The arrays into a new mesh of the object's mesh filter.
    void UpdateMesh();
};
