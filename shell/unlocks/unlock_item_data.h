#pragma once
// Levelled design data read by level: the price list of an unlock progression
// (UnlockItemData) and, in shell/generals/upgrade_values.h, the upgrade curves.

#include <vector>

#include "engine/asset.h"

namespace UpgradeDatas {

class IGetValueData {
  public:
    virtual ~IGetValueData() = default;
    virtual float GetValue(int currentLevel) const = 0;
};

// Nearest integer, halves to the even neighbour; clamped to the int range, NaN gives `nanValue`.
int RoundHalfEven(float value, int nanValue = 0);

// unlockCosts[i] is the price of the step from level i to level i + 1.
class UnlockItemData : public engine::Asset, public IGetValueData {
  public:
    std::vector<int> unlockCosts;

    // The price as a float, or -1 when there is no step from that level.
    float GetValue(int currentLevel) const override;
};

}  // namespace UpgradeDatas
