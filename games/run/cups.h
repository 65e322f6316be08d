#pragma once
// The run game's trophies ("奖杯"), its currency: CupManager holds the count,
// raises onCupCountChanged with the new count after every change and after
// loading, and writes the run save after every change (not after loading).

#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "games/run/run_save.h"

namespace Runs {

class CupManager : public core::SingletonMono<CupManager>,
                   public LoadSaveSystem::ISaveable<RunSaveData>,
                   public LoadSaveSystem::ILoadable<RunSaveData> {
  public:
    int cupCount = 0;
    events::Multicast<void(int)> onCupCountChanged;

    // Adds (the sign is not checked); saturates at the ends of the int range.
    void AddCup(int amount);
    // Takes away, keeping the count at 0 or more.
    void RemoveCup(int amount);
    // Developer button: +1000.
    void Get1000Cup() { AddCup(1000); }

    RunSaveData Save(RunSaveData data) override;
    void Load(const RunSaveData& data) override;

  private:
    void Changed();
};

}  // namespace Runs
