#pragma once
// UnlockProgress: a numbered sequence of UnlockObjects opened one after
// another: at level n the first n of `unlocks` are unlocked, the rest locked.
// The step from level i costs UnlockItemData's unlockCosts[i].

#include <string>
#include <vector>

#include "core/events/multicast.h"
#include "engine/asset.h"
#include "engine/component.h"
#include "shell/unlocks/unlock_item_data.h"
#include "shell/unlocks/unlock_object.h"

namespace Unlocks {

class UnlockProgress : public engine::Component {
  public:
    // Fields, in declaration order.
    std::string progressName;  // the key under which the manager registers and saves it
    engine::AssetRef<UpgradeDatas::UnlockItemData> UnlockItemData;
    int level = 0;
    events::Multicast<void(int)> OnLevelChanged;
    std::vector<engine::Ref<UnlockObject>> unlocks;  // position i is unlocked from level i + 1 on

    int Level() const { return level; }
    // Unlocks and locks the objects for the new level, stores it and raises
    // OnLevelChanged, also when it is the same level. A negative level is refused.
    void SetLevel(int value);

    // The price of the next step (rounded, halves to even), -1 when there is none.
    int GetUnlockCost() const;
    bool CanUnlock() const;
};

}  // namespace Unlocks
