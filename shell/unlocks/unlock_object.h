#pragma once
// UnlockObject: something an unlock progression opens; ActiveOnUnlock shows
// its own object while the UnlockObject it watches is unlocked.

#include "core/events/multicast.h"
#include "engine/component.h"
#include "engine/object.h"
#include "ui/init/ui_init.h"

namespace Unlocks {

class UnlockObject : public engine::Component {
  public:
    events::Multicast<void()> OnUnlock;
    events::Multicast<void()> OnLock;

    bool IsUnlocked() const { return isUnlocked_; }
    // Sets the state only; raises nothing.
    void SetIsUnlocked(bool unlocked) { isUnlocked_ = unlocked; }

    // Both raise their event on every call, also when the state stays.
    virtual void Unlock();
    virtual void Lock();

  private:
    bool isUnlocked_ = false;
};

// Wired by the UI start-up root above it (also while its object is still
// inactive, so a hidden object is ready before it is first shown).
class ActiveOnUnlock : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<UnlockObject> unlockObject;

    void InitUI() override;

  private:
    void Show();
    void Hide();
};

}  // namespace Unlocks
