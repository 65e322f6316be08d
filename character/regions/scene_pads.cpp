/*
 * Filters contacts by tag and passes the work to a component under the entering object:
 * TrapVelocity for a push, CharacterTelesport for a jump. Objects without that component are left
 * alone.
 */
#include "character/regions/scene_pads.h"

#include "character/motion/motion.h"
#include "character/regions/regions.h"
#include "character/rig_common.h"
#include "engine/types.h"

namespace Characters {

void TrapPushRegion::Push(engine::Collider& other) {
    engine::Entity* e = other.GetEntity();
    if (!e || !e->CompareTag(enterTag)) return;
    // The same full push is passed on every call, not scaled by the step time.
    if (auto* trap = e->GetComponentInChildren<TrapVelocity>()) trap->SetVelocity(push);
}

void TeleportPad::OnTriggerEnter(engine::Collider& other) {
    engine::Entity* e = other.GetEntity();
    if (!e || !e->CompareTag(enterTag)) return;
    engine::Entity* d = destination.Get();
    // Comes after the tag check, so a missing destination is logged only once a matching object
    // enters.
    if (!Needed(d, reported_, *this, "destination")) return;
    if (auto* tp = e->GetComponentInChildren<CharacterTelesport>()) tp->Telesport(d->GetTransform().Position());
}

}  // namespace Characters

ENGINE_TYPE(Characters::TrapPushRegion, "Characters.TrapPushRegion") {
    type.Base<engine::Component>()
        .Field("enterTag", &Characters::TrapPushRegion::enterTag)
        .Field("push", &Characters::TrapPushRegion::push);
}
ENGINE_TYPE(Characters::TeleportPad, "Characters.TeleportPad") {
    type.Base<engine::Component>()
        .Field("enterTag", &Characters::TeleportPad::enterTag)
        .Field("destination", &Characters::TeleportPad::destination);
}
