/*
 * Looks up the price of a level step and turns float values into ints with a fixed rule for ties,
 * NaN and overflow.
 */
#include "shell/unlocks/unlock_item_data.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include "engine/types.h"

namespace UpgradeDatas {

int RoundHalfEven(float value, int nanValue) {
    if (std::isnan(value)) return nanValue;
    double d = static_cast<double>(value);
    // Clamped before the cast, because casting a double outside the int range is undefined.
    if (d >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (d <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    // Not nearbyint: a caller may have changed the rounding mode.
    double r = std::round(d);
    // An exact half is halved, rounded and doubled, which lands on an even number: 2.5 gives 2 *
    // round(1.25) = 2, and 3.5 gives 2 * round(1.75) = 4.
    if (std::abs(d - std::trunc(d)) == 0.5) r = 2.0 * std::round(d / 2.0);
    return static_cast<int>(r);
}

float UnlockItemData::GetValue(int currentLevel) const {
    if (currentLevel < 0 || static_cast<std::size_t>(currentLevel) >= unlockCosts.size()) return -1.0f;
    return static_cast<float>(unlockCosts[static_cast<std::size_t>(currentLevel)]);
}

}  // namespace UpgradeDatas

ENGINE_TYPE(UpgradeDatas::UnlockItemData, "UpgradeDatas.UnlockItemData") {
    type.Base<engine::Asset>().Field("unlockCosts", &UpgradeDatas::UnlockItemData::unlockCosts);
}
