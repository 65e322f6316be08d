/*
 * Holds the locked state of an object and tells listeners about it, and lets another object show
 * or hide itself in answer. InitUI only subscribes: visibility first changes at the next Unlock or
 * Lock call.
 */
#include "shell/unlocks/unlock_object.h"

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"

namespace Unlocks {

void UnlockObject::Unlock() {
    // The state is set before the event is raised, so a listener that reads IsUnlocked sees the
    // new value.
    isUnlocked_ = true;
    OnUnlock();
}

void UnlockObject::Lock() {
    isUnlocked_ = false;
    OnLock();
}

void ActiveOnUnlock::InitUI() {
    UnlockObject* target = unlockObject.Get();
    if (!target) {
        std::string path = Name();
        // The parent's name goes in front, since the object's own name alone may not be enough to
        // find it in the scene.
        if (engine::Entity* parent = GetEntity() ? GetEntity()->Parent() : nullptr)
            path = parent->Name() + "/" + path;
        engine::LogWarning("UnlockObject is not assigned. Object: " + path);
        return;
    }
    // Through a weak handle: this component may go before the object it watches.
    engine::Ref<ActiveOnUnlock> self(this);
    // The id is made from this component and the method, so the show and hide listeners have
    // different ids.
    target->OnUnlock.Add(events::ListenerId::Of(this, &ActiveOnUnlock::Show), [self] {
        if (ActiveOnUnlock* s = self.Get()) s->Show();
    });
    target->OnLock.Add(events::ListenerId::Of(this, &ActiveOnUnlock::Hide), [self] {
        if (ActiveOnUnlock* s = self.Get()) s->Hide();
    });
}

void ActiveOnUnlock::Show() {
    if (GetEntity()) GetEntity()->SetActive(true);
}

void ActiveOnUnlock::Hide() {
    if (GetEntity()) GetEntity()->SetActive(false);
}

}  // namespace Unlocks

ENGINE_TYPE(Unlocks::UnlockObject, "Unlocks.UnlockObject") {
    type.Base<engine::Component>()
        .Method("Unlock", &Unlocks::UnlockObject::Unlock)
        .Method("Lock", &Unlocks::UnlockObject::Lock);
}

ENGINE_TYPE(Unlocks::ActiveOnUnlock, "Unlocks.ActiveOnUnlock") {
    type.Base<engine::Component>()
        .Field("unlockObject", &Unlocks::ActiveOnUnlock::unlockObject)
        .Method("InitUI", &Unlocks::ActiveOnUnlock::InitUI);
}
