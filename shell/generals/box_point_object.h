#pragma once
// Generals::BoxPointObject measures its object's solid collider along the
// object's three local axes when created: rays cast at the collider from
// outside find its surface, a child point is placed at each of the six ends
// ("axis_x_pos", "axis_x_neg", ... "axis_z_neg"), and the axes are ranked by
// length into long, middle and short. A ray that misses (hollow shapes, a
// collider not yet in the physics scene) falls back to the bounding box.
//
// GetPointWithMaxDot(dir) gives the point lying farthest along a world
// direction; SetRotation turns the object so the long and short axes point
// along given directions. Nothing is measured again after creation.

#include <glm/glm.hpp>
#include <map>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"
#include "engine/physics/physics.h"

namespace Generals {

class BoxPointObject : public engine::Component {
  public:
    enum class Axis { X = 0, Y = 1, Z = 2 };

    struct PointMessage {
        Axis axis = Axis::X;
        float localDiff = 0.0f;  // signed distance from the origin along the object's world axis
        engine::Ref<engine::Entity> pointTransform;
    };

    // Fields, in declaration order.
    engine::Ref<engine::Entity> longPoint1, longPoint2;  // positive / negative end
    engine::Ref<engine::Entity> midPoint1, midPoint2;
    engine::Ref<engine::Entity> shortPoint1, shortPoint2;
    std::map<const engine::Entity*, PointMessage> pointAxisDict;
    engine::Ref<engine::Collider> col;
    bool ignoreThisCollider = false;

    void OnCreate() override;

    // The point farthest along worldDir (the first of equal ones), nullptr for a zero direction.
    engine::Entity* GetPointWithMaxDot(const glm::vec3& worldDir) const;
    void SetRotation(const glm::vec3& longAxisForward, const glm::vec3& shortAxisFoward);

    // The measuring steps.
    std::pair<glm::vec3, glm::vec3> GetAxisEndpoints(engine::Collider& targetCol,
                                                     const glm::vec3& localDir) const;
    static glm::vec3 FindHitForCollider(std::vector<engine::RaycastHit> hits, const engine::Collider& target);
    static glm::vec3 ApproximateBoundPoint(const engine::Collider& target, const glm::vec3& localDir,
                                           bool positive);
    engine::Entity* CreateChildPoint(const std::string& name, const glm::vec3& worldPos, Axis axis);
    glm::vec3 GetAxisDirection(Axis axis) const;

  private:
    engine::Collider* ChooseCollider() const;
};

}  // namespace Generals
