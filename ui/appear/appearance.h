#pragma once
// IAppearance: the show-and-hide animation of one panel or element.
//
// Appear() activates the element's object and animates it into view;
// Disappear() animates it out and ends with the object deactivated;
// GetAppearDuration() is the length of one animation. There is no completion
// notice: a caller that must act after an animation waits that long itself.
//
// Implementations (appearances.h): MoveAppearance (slides), StretchAppearance
// (grows vertically), UIFadeAppearance (fades a canvas group, unscaled time),
// UIScaleApearance (scales, optionally hiding itself after a stay). AppearMany
// (appear_many.h) plays several elements' appearances as one group.

#include "engine/component.h"
#include "engine/entity.h"
#include "engine/routine.h"

namespace UI {

class IAppearance {
  public:
    virtual ~IAppearance() = default;
    virtual float GetAppearDuration() const = 0;
    virtual void Appear() = 0;
    virtual void Disappear() = 0;
};

// The appearance on an object (the first one), or nullptr.
inline IAppearance* FindAppearance(const engine::Entity* e) {
    return e ? e->GetComponent<IAppearance>() : nullptr;
}

// The scene object an appearance sits on (nullptr for a non-component).
inline engine::Entity* AppearanceObject(IAppearance* a) {
    auto* c = dynamic_cast<engine::Component*>(a);
    return c ? c->GetEntity() : nullptr;
}

// Starts a routine on `owner` and returns its handle only while it still runs
// after its first step (a routine that ended at once leaves no handle). An
// inactive owner starts nothing and gets an empty handle.
engine::RoutineHandle StartKept(engine::Component& owner, engine::Routine routine);
bool IsRoutineRunning(const engine::Component& owner, engine::RoutineHandle handle);

}  // namespace UI
