#pragma once
// The countdown shared by the games' timed potions.
//
// PotionTimer<Clock, WriteSave> keeps `potionRemainTime` (seconds) and counts
// it down in the online seconds of `Clock` (an Online::OnlineClock): every
// counted second publishes what is left on `onPotionRemainingChanged` (an int64
// channel) and calls RefreshPotionBuff(). A grant adds to the remaining time,
// publishes it, calls OnGranted() and writes the save (WriteSave(who), see
// online_clock.h). Each game derives its potion classes from it and registers
// the fields with ENGINE_TYPE.
//
// Choices made here:
// - A clock that stands behind the mark (it was set back) is followed and
//   charges nothing.
// - A grant of 0 or fewer seconds is refused (logged); a grant saturates at the
//   largest remaining time instead of overflowing.
// - A negative remaining time from a damaged save is read as 0 (logged), and
//   the countdown starts from the save record's own online time, so it doesn't
//   matter whether the clock has loaded yet.

#include <cstdint>
#include <limits>

#include "core/events/event_so.h"
#include "core/tools/saturating.h"
#include "engine/asset.h"
#include "engine/component.h"
#include "engine/log.h"
#include "engine/object.h"
#include "shell/online/online_clock.h"

namespace Online {

template <class Clock, SaveWriter WriteSave>
class PotionTimer : public engine::Component {
  public:
    std::int64_t potionRemainTime = 0;
    engine::AssetRef<EventSystems::EventSO> onPotionRemainingChanged;  // typed: std::int64_t
    std::int64_t _lastOnlineTime = 0;
    engine::Ref<Clock> onlineTimeManager;

    void OnUpdate() override { CountDown(); }

    void PublishRemaining() {
        if (onPotionRemainingChanged) onPotionRemainingChanged->Invoke<std::int64_t>(GetRemainingSeconds());
    }
    std::int64_t GetRemainingSeconds() const { return potionRemainTime > 0 ? potionRemainTime : 0; }

    void GetPotion(int potionDuration) {
        if (potionDuration <= 0) {
            engine::LogWarningF("{}: a potion of {} s was refused", this->ClassName(), potionDuration);
            return;
        }
        potionRemainTime = Tools::SaturatingAdd(GetRemainingSeconds(), potionDuration);
        MarkNow();
        PublishRemaining();
        OnGranted();
        WriteSave(this->ClassName().c_str());
    }

    // The buff's strength from the remaining time.
    virtual void RefreshPotionBuff() = 0;

    // One countdown step against the clock.
    void CountDown() {
        Clock* m = onlineTimeManager.Get();
        if (!m) return;
        const std::int64_t d = m->onlineTime - _lastOnlineTime;
        if (d < 0) {
            // The clock stands behind the mark (a clock that was set back): follow it, charge nothing.
            _lastOnlineTime = m->onlineTime;
            return;
        }
        if (d == 0) return;
        _lastOnlineTime = m->onlineTime;
        potionRemainTime = potionRemainTime > d ? potionRemainTime - d : 0;
        PublishRemaining();
        RefreshPotionBuff();
    }

  protected:
    PotionTimer() = default;

    // Called by a grant after the new time is published, before the save.
    virtual void OnGranted() {}

    void TakeManager() {
        if (!onlineTimeManager.Get()) onlineTimeManager = Clock::Instance();
    }
    // Takes the clock and starts the countdown from its time now.
    void MarkNow() {
        TakeManager();
        if (Clock* m = onlineTimeManager.Get()) _lastOnlineTime = m->onlineTime;
    }
    void LoadRemaining(std::int64_t saved, std::int64_t savedOnlineTime) {
        if (saved < 0)
            engine::LogWarningF("{}: the saved remaining time was negative ({}); read as 0",
                                this->ClassName(), saved);
        potionRemainTime = saved > 0 ? saved : 0;
        TakeManager();
        // The record's own online time: the clock component may load after this one.
        _lastOnlineTime = savedOnlineTime > 0 ? savedOnlineTime : 0;
    }
};

}  // namespace Online
