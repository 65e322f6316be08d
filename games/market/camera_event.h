#pragma once
// The aim ray: every physics step one ray from the camera through the cross
// tells the listeners what the player points at, once per change.
//
// Choices made here:
// - `hitTriggers` (false by default) decides whether trigger volumes stop the
//   ray; regions and pick-up volumes of the shop are triggers and must not
//   hide the goods and shelves inside them.

#include <vector>

#include "core/singletons/singleton_mono.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace CameraEvent {

class ICameraListener {
  public:
    virtual ~ICameraListener() = default;
    virtual void OnCameraTargetChanged(engine::Collider* currentTarget) = 0;
};

class CameraEventSender : public core::SingletonMono<CameraEventSender> {
  public:
    // Fields, in declaration order.
    engine::Ref<engine::Entity> cross;
    float raycastDistance = 5.0f;
    bool hitTriggers = false;
    engine::Ref<engine::Camera> mainCamera;  // found at creation

    void OnCreate() override;
    void OnEnable() override;
    void OnFixedUpdate() override;

    void RegisterListener(ICameraListener* listener);
    void UnregisterListener(ICameraListener* listener);
    void ClearListeners() { cameraListeners_.clear(); }
    std::size_t ListenerCount() const { return cameraListeners_.size(); }

    engine::Collider* CurrentTarget() const { return currentTarget_.Get(); }
    // The ray's layers: all but "Character" (or all but layer 2 without that layer).
    int RayMask() const;
    // One cast now (what the physics step does).
    void CastOnce();

  private:
    void SetTarget(engine::Collider* target);
    std::vector<engine::Ref<ICameraListener>> cameraListeners_;
    engine::Ref<engine::Collider> currentTarget_;
};

}  // namespace CameraEvent
