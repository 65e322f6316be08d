/*
 * Places, scales and shows or hides the shadow from one downward ray per late update. The result
 * starts as not grounded each time, so a missing target also hides it.
 */
#include "character/shadow/blob_shadow.h"

#include <algorithm>

#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/transform.h"
#include "engine/types.h"

namespace Characters {

namespace {
constexpr float kPlaneSide = 10.0f;  // the built-in plane's side

// True for root itself and anything below it.
bool Within(const engine::Entity* e, const engine::Entity* root) {
    for (; e; e = e->Parent())
        if (e == root) return true;
    return false;
}
}  // namespace

void BlobShadow::OnLateUpdate() {
    engine::Entity* who = target.Get();
    engine::Entity* self = GetEntity();
    auto* renderer = self->GetComponent<engine::MeshRenderer>();
    grounded_ = false;
    if (who) {
        const glm::vec3 feet = who->GetTransform().Position();
        // Starts above the feet so that ground level with them, or slightly higher, is still hit.
        const glm::vec3 from = feet + glm::vec3(0.0f, 0.5f, 0.0f);
        auto hits = engine::Physics::RaycastAll(from, glm::vec3(0, -1, 0), maxDistance, engine::kAllLayers,
                                                engine::QueryTriggerInteraction::Ignore);
        for (const auto& h : hits) {
            if (!h.collider || Within(h.collider->GetEntity(), who) || Within(h.collider->GetEntity(), self)) continue;
            const float height = std::max(0.0f, feet.y - h.point.y);
            // With fadeHeight 6, a height of 3 gives 0.5, and from 3.9 up it stays at 0.35. A
            // fadeHeight of 0 or less keeps full size and avoids the division.
            const float k = fadeHeight > 0.0f ? std::clamp(1.0f - height / fadeHeight, 0.35f, 1.0f) : 1.0f;
            engine::Transform& t = GetTransform();
            t.SetPosition(h.point + glm::vec3(0.0f, lift, 0.0f));
            t.SetRotation(glm::quat(1, 0, 0, 0));
            // Size 1 at k 0.5 gives a scale of 0.05, which is 0.5 across on the 10-unit plane.
            const float s = size * k / kPlaneSide;
            t.SetLocalScale(glm::vec3(s, 1.0f, s));
            grounded_ = true;
            break;
        }
    }
    if (renderer && renderer->Enabled() != grounded_) renderer->SetEnabled(grounded_);
}

}  // namespace Characters

ENGINE_TYPE(Characters::BlobShadow, "Characters.BlobShadow") {
    using B = Characters::BlobShadow;
    type.Base<engine::Component>()
        .Field("target", &B::target)
        .Field("size", &B::size)
        .Field("maxDistance", &B::maxDistance)
        .Field("fadeHeight", &B::fadeHeight)
        .Field("lift", &B::lift);
}
