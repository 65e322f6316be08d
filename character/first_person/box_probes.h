#pragma once
// Box probes of the first-person body.
//
// BoxRayCast: an overlap box in the object's frame (boxCenter, boxSize, scaled
// with the object when affectedByScale), used as the headroom test before
// standing up. Colliders in ignoreList don't count; with ignoreChildren the
// colliders of the object's descendants are added to it at start.
// CharacterRayCast: the ground test, a thin box just below the object's
// origin, on the "Ground" layer when that layer exists; triggers never count.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/physics/physics.h"

namespace Characters {

class BoxRayCast : public engine::Component {
  public:
    // Fields, in declaration order.
    std::vector<engine::Ref<engine::Collider>> ignoreList;
    bool ignoreChildren = false;
    glm::vec3 boxCenter{0.0f};
    glm::vec3 boxSize{1.0f};
    bool affectedByScale = false;
    int layerMask = engine::kAllLayers;
    bool includeTriggers = false;

    void OnStart() override { UpdateIgnoreChildren(); }

    bool IsAnyObjectInBox(engine::Collider*& hit) const;
    bool IsAnyObjectInBox() const {
        engine::Collider* hit = nullptr;
        return IsAnyObjectInBox(hit);
    }
    // Every counted collider in the box, in query order.
    std::vector<engine::Collider*> GetOverlappingColliders() const;
    // Every collider a ray from a to b meets (all layers, triggers too), each once.
    static std::vector<engine::Collider*> GetCollidersOnLine(const glm::vec3& a, const glm::vec3& b);
    // Adds the descendants' colliders to ignoreList (ignoreChildren), or takes
    // them and gone entries out again.
    void UpdateIgnoreChildren();

    glm::vec3 BoxWorldCenter() const;
    glm::vec3 HalfExtents() const;

  private:
    bool Ignored(const engine::Collider* c) const;
};

class CharacterRayCast : public engine::Component {
  public:
    // Fields, in declaration order.
    glm::vec3 boxCenter{0.0f};
    glm::vec3 boxSize{0.5f, 0.1f, 0.5f};
    float maxDistance = 0.1f;
    std::string groundLayerName = "Ground";
    int layerMask = engine::kAllLayers;

    // True when anything solid overlaps the box; `hit` stays empty.
    bool CheckGround(engine::RaycastHit& hit) const;
    bool CheckGround() const {
        engine::RaycastHit hit;
        return CheckGround(hit);
    }
    bool IsGrounded() const { return CheckGround(); }

    glm::vec3 BoxWorldCenter() const;
    int GroundMask() const;
};

}  // namespace Characters
