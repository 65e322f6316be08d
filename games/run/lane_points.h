#pragma once
// What the trophy pick-ups, the ad trophy panel and the portals need of the
// sinking lanes, as two small interfaces: the lane manager implements
// ILaneProgress and every lane object implements ILaneRestartPoint. The parts
// that use them find them through the world (FindObjectOfType and
// GetComponentInParent work with interfaces), so they don't depend on the lane
// classes themselves.

#include "core/events/multicast.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/world.h"

namespace Runs {

// The lane that holds a pick-up: where the player is sent back after a claim.
class ILaneRestartPoint {
  public:
    virtual ~ILaneRestartPoint() = default;
    // The lane's restart point, or nullptr when it has none.
    virtual engine::Entity* LaneRestartPoint() const = 0;
};

// The lane manager: the furthest lane reached and where each lane starts.
class ILaneProgress {
  public:
    virtual ~ILaneProgress() = default;
    // The highest lane index reached (the saved `maxLevelIndex`).
    virtual int FurthestLevelIndex() const = 0;
    // The point where a portal puts the player for lane `levelIndex`, or
    // nullptr when no lane has that index.
    virtual engine::Entity* LaneTeleportPoint(int levelIndex) const = 0;
    // Raised with the new furthest index when it grows.
    virtual events::Multicast<void(int)>& FurthestLevelChanged() = 0;
    // Raised after the lane indices were loaded.
    virtual events::Multicast<void()>& LanesLoaded() = 0;
};

// The scene's lane manager (inactive objects included), or nullptr.
inline ILaneProgress* FindLaneProgress(const engine::Component& from) {
    engine::World* w = from.GetWorld();
    return w ? w->FindObjectOfType<ILaneProgress>(true) : nullptr;
}

// The lane above `e` (inactive ones included), or nullptr.
inline ILaneRestartPoint* LaneAbove(const engine::Entity* e) {
    return e ? e->GetComponentInParent<ILaneRestartPoint>(true) : nullptr;
}

}  // namespace Runs
