/*
 * Answers overlap and line questions by asking the physics world anew on each call; no result is
 * kept between calls. BoxRayCast turns its settings into a world-space box, runs the query and
 * filters the answer through ignoreList, and its yes/no test is built on that filtered list.
 * CharacterRayCast has its own box and mask and only needs to know whether anything was found.
 */
#include "character/first_person/box_probes.h"

#include <algorithm>
#include <array>

#include "engine/entity.h"
#include "engine/types.h"
#include "engine/world.h"

namespace Characters {

// ---- BoxRayCast -------------------------------------------------------------------------

glm::vec3 BoxRayCast::BoxWorldCenter() const {
    const auto& t = GetTransform();
    // With an object scale of 2, a boxCenter of (0, 1, 0) lies 2 units from the origin here, but 1
    // unit in the unscaled branch below.
    if (affectedByScale) return t.TransformPoint(boxCenter);
    return t.Position() + t.Rotation() * boxCenter;
}

glm::vec3 BoxRayCast::HalfExtents() const {
    glm::vec3 he = boxSize * 0.5f;
    if (affectedByScale) he *= GetTransform().LossyScale();
    // A mirrored object has a negative scale, which would give negative extents: size 1 at scale
    // -2 makes -1, turned into 1 here.
    return glm::abs(he);
}

bool BoxRayCast::Ignored(const engine::Collider* c) const {
    return std::any_of(ignoreList.begin(), ignoreList.end(), [c](const auto& r) { return r.Get() == c; });
}

std::vector<engine::Collider*> BoxRayCast::GetOverlappingColliders() const {
    std::vector<engine::Collider*> out;
    auto* physics = engine::PhysicsWorld::Of(GetWorld());
    if (!physics) return out;
    auto rule =
        includeTriggers ? engine::QueryTriggerInteraction::Collide : engine::QueryTriggerInteraction::Ignore;
    for (engine::Collider* c :
         physics->OverlapBox(BoxWorldCenter(), HalfExtents(), GetTransform().Rotation(), layerMask, rule))
        if (c && !Ignored(c)) out.push_back(c);
    return out;
}

// Works on the filtered list, so an ignored collider can't be the answer; hit is set to null when
// nothing counts.
bool BoxRayCast::IsAnyObjectInBox(engine::Collider*& hit) const {
    auto all = GetOverlappingColliders();
    hit = all.empty() ? nullptr : all.front();
    return hit != nullptr;
}

std::vector<engine::Collider*> BoxRayCast::GetCollidersOnLine(const glm::vec3& a, const glm::vec3& b) {
    std::vector<engine::Collider*> out;
    float distance = glm::length(b - a);
    // Points this close give no usable direction, and the division by distance below needs a
    // length above zero.
    if (distance <= 1e-4f) return out;
    // A static method has no component whose world it could name, so it asks for the physics world
    // without an argument.
    auto* physics = engine::PhysicsWorld::Of();
    if (!physics) return out;
    for (const auto& h : physics->RaycastAll(a, (b - a) / distance, distance, engine::kAllLayers,
                                             engine::QueryTriggerInteraction::Collide))
        if (h.collider && std::find(out.begin(), out.end(), h.collider) == out.end())
            out.push_back(h.collider);
    return out;
}

// OnStart runs this once. Call it again after children are added or ignoreChildren changes, or the
// list stays as it was.
void BoxRayCast::UpdateIgnoreChildren() {
    engine::Entity* self = GetEntity();
    if (!self) return;
    if (ignoreChildren) {
        for (engine::Collider* c : self->GetComponentsInChildren<engine::Collider>(true)) {
            // Colliders on the object itself aren't added, so they still count unless listed by
            // hand. Skipping those already listed makes repeated calls harmless.
            if (c->GetEntity() == self || Ignored(c)) continue;
            ignoreList.emplace_back(c);
        }
    } else {
        // Entries are taken out by descent, not by who added them: a descendant's collider listed
        // by hand goes too.
        std::erase_if(ignoreList, [self](const engine::Ref<engine::Collider>& r) {
            engine::Collider* c = r.Get();
            return !c || (c->GetEntity() != self && c->GetEntity()->IsDescendantOf(self));
        });
    }
}

// ---- CharacterRayCast -------------------------------------------------------------------

glm::vec3 CharacterRayCast::BoxWorldCenter() const {
    // The shift is along world Y, whatever the object's rotation. With the defaults on an upright,
    // unscaled object the centre sits 0.05 below the origin and the box reaches from the origin
    // down to 0.1.
    return GetTransform().TransformPoint(boxCenter) - glm::vec3(0.0f, maxDistance * 0.5f, 0.0f);
}

int CharacterRayCast::GroundMask() const {
    engine::World* world = GetWorld();
    int layer = world ? world->LayerFromName(groundLayerName) : -1;
    // A layer that is found replaces layerMask entirely: layer 3 gives the mask 8. The range test
    // keeps the shift within 32 bits.
    return layer >= 0 && layer < 32 ? (1 << layer) : layerMask;
}

bool CharacterRayCast::CheckGround(engine::RaycastHit& hit) const {
    hit = {};
    auto* physics = engine::PhysicsWorld::Of(GetWorld());
    if (!physics) return false;
    // One slot is enough, since only a count above zero matters.
    std::array<engine::Collider*, 1> one{};
    return physics->OverlapBoxNonAlloc(BoxWorldCenter(), boxSize * 0.5f, one, GetTransform().Rotation(),
                                       GroundMask(), engine::QueryTriggerInteraction::Ignore) > 0;
}

}  // namespace Characters

ENGINE_TYPE(Characters::BoxRayCast, "Characters.BoxRayCast") {
    using B = Characters::BoxRayCast;
    type.Base<engine::Component>()
        .Field("ignoreList", &B::ignoreList)
        .Field("ignoreChildren", &B::ignoreChildren)
        .Field("boxCenter", &B::boxCenter)
        .Field("boxSize", &B::boxSize)
        .Field("affectedByScale", &B::affectedByScale)
        .Field("layerMask", &B::layerMask)
        .Field("includeTriggers", &B::includeTriggers)
        .Method("UpdateIgnoreChildren", &B::UpdateIgnoreChildren);
}

ENGINE_TYPE(Characters::CharacterRayCast, "Characters.CharacterRayCast") {
    using C = Characters::CharacterRayCast;
    type.Base<engine::Component>()
        .Field("boxCenter", &C::boxCenter)
        .Field("boxSize", &C::boxSize)
        .Field("maxDistance", &C::maxDistance)
        .Field("groundLayerName", &C::groundLayerName)
        .Field("layerMask", &C::layerMask);
}
