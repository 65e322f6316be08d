#pragma once
// The run game's enumerations and plain records, saved as integers and JSON
// objects; their values never change.

#include <functional>

namespace Runs {

// The attribute of the speed value.
enum class AttributeName : int { None = 0, Speed = 1 };

// The buff groups of the speed attribute, folded in ascending order.
enum class MultiplierType : int { None = 0, Base = 1, Pet = 2, Respawn = 3, Tail = 4, Potion = 5, AdBuff = 6 };

// The tails the player can wear.
enum class TailType : int { None = 0, Normal = 1, Rare = 2, Star1 = 3, Gold = 4, Star2 = 5, Star3 = 6 };

// One placed pick-up that is collected once per save.
struct OneTimeCollectionData {
    int id = 0;
    bool isCollected = false;
    std::function<void()> RefreshAction;  // not saved
};

}  // namespace Runs
