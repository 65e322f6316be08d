#pragma once
// The strength game's enumerations and plain records, saved as integers and
// JSON objects; their values never change.

#include "games/run/run_types.h"

namespace Strongs {

// The attribute of the strength gain.
enum class AttributeName : int { None = 0, Strong = 1 };

// The buff groups of the strength attribute, folded in ascending order.
enum class MultiplierType : int { None = 0, Base = 1, Pet = 2, Respawn = 3, Tail = 4, Potion = 5, AdBuff = 6, Fitness = 7 };

// The tails the player can wear.
enum class TailType : int { None = 0, Normal = 1, Rare = 2, Star1 = 3, Gold = 4, Star2 = 5, Star3 = 6 };

// One placed pick-up that is collected once per save: the same record as the
// run game's (its RefreshAction is not saved).
using OneTimeCollectionData = Runs::OneTimeCollectionData;

}  // namespace Strongs
