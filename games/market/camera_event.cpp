/*
 * Casts one aim ray per physics step and tells registered listeners when the collider it hits
 * changes. OnFixedUpdate calls CastOnce, which passes the hit, or null, to SetTarget; SetTarget
 * compares it with the stored target and informs the listeners. Without a camera the cast is
 * skipped and the last target stays.
 */
#include "games/market/camera_event.h"

#include <algorithm>

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"

namespace CameraEvent {

void CameraEventSender::OnCreate() {
    SingletonMono::OnCreate();
    // A duplicate stops here, before it looks for a camera.
    if (IsDuplicate()) return;
    engine::Entity* c = cross.Get();
    if (!c) {
        engine::LogError("Cross is not assigned in CameraEventSender.");
        return;
    }
    // The walk starts at the cross itself, so the nearest camera up the tree wins.
    for (engine::Entity* e = c; e; e = e->Parent())
        if (auto* cam = e->GetComponent<engine::Camera>()) {
            mainCamera.Reset(cam);
            break;
        }
    currentTarget_.Reset();
}

// Forgets the old target, so the next cast reports a collider again even if the aim has not moved.
void CameraEventSender::OnEnable() { SetTarget(nullptr); }

void CameraEventSender::OnFixedUpdate() { CastOnce(); }

int CameraEventSender::RayMask() const {
    engine::World* w = GetWorld();
    int layer = w ? w->LayerFromName("Character") : -1;
    // The mask has 32 bits, so only layers 0 to 31 can be left out by shifting.
    if (layer >= 0 && layer < 32) return ~(1 << layer);
    return ~(1 << 2);
}

void CameraEventSender::CastOnce() {
    engine::Camera* cam = mainCamera.Get();
    if (!cam) return;
    const auto& t = cam->GetEntity()->GetTransform();
    glm::vec3 forward = t.Forward();
    engine::RaycastHit hit;
    engine::Collider* target = nullptr;
    auto* physics = engine::PhysicsWorld::Of(GetWorld());
    // With a unit forward and raycastDistance 5, the ray covers 1 to 6 units from the camera.
    if (physics && physics->Raycast(t.Position() + forward, forward, hit, raycastDistance, RayMask(),
                                    hitTriggers ? engine::QueryTriggerInteraction::Collide
                                                : engine::QueryTriggerInteraction::Ignore))
        target = hit.collider;
    SetTarget(target);
}

void CameraEventSender::SetTarget(engine::Collider* target) {
    // A destroyed collider counts as none.
    if (target == currentTarget_.Live()) return;
    // Stored before the calls, so CurrentTarget() already agrees with what listeners are told.
    currentTarget_.Reset(target);
    // A copy: listeners must not change the list, but a copy keeps the walk safe anyway.
    auto listeners = cameraListeners_;
    for (auto& l : listeners)
        if (ICameraListener* live = l.Get()) live->OnCameraTargetChanged(target);
}

void CameraEventSender::RegisterListener(ICameraListener* listener) {
    if (!listener) return;
    for (auto& l : cameraListeners_)
        if (l.Get() == listener) return;
    cameraListeners_.emplace_back(listener);
}

void CameraEventSender::UnregisterListener(ICameraListener* listener) {
    // Entries whose listener has been destroyed are dropped here too.
    cameraListeners_.erase(std::remove_if(cameraListeners_.begin(), cameraListeners_.end(),
                                          [&](const engine::Ref<ICameraListener>& l) {
                                              return !l.Get() || l.Get() == listener;
                                          }),
                           cameraListeners_.end());
}

}  // namespace CameraEvent

ENGINE_TYPE(CameraEvent::CameraEventSender, "CameraEvent.CameraEventSender") {
    using S = CameraEvent::CameraEventSender;
    type.Base<engine::Component>()
        .Field("cross", &S::cross)
        .Field("raycastDistance", &S::raycastDistance)
        .Field("hitTriggers", &S::hitTriggers)
        .Field("mainCamera", &S::mainCamera);
}
