#pragma once
// Every enumeration of the Treasure game. Saves store their integer values, so
// the values never change.

namespace Treasures {

enum class TreasureType : int {
    None = 0,
    YellowDuck = 1,
    Dragon = 2,
    Bowling = 3,
    Anchor = 4,
    Sunshade = 5,
    Helmet = 6,
    Toilet = 7,
    Bucket = 8,
    BeachBall = 9,
    Box = 10,
    Donut = 11,
    BrokenBoat = 12,
    WhiteBoat = 13,
    PinkDonut = 14,
    WoodBoat = 15,
    Crab = 16,
    Boke = 17,
    Cat = 18,
    RedShoose = 19,
    Slipper = 20,
    DarkDragon = 21,
};

enum class Rarity : int { Common = 0, Rare = 1, Epic = 2, Legendary = 3, Mythic = 4 };

enum class ToolType : int { None = 0, Shovel = 1, Detector = 2, SprayBottle = 3 };

// The tools' attributes: the detector's search radius and luck, the shovel's
// dig points per second, the spray's damage per second to stone crust.
enum class AttributeName : int {
    None = 0,
    Detector_Rage = 1,
    Luck = 2,
    Shovel_Strength = 3,
    SprayBottle_Strength = 4,
};

// The income attribute.
enum class AttributeName1 : int { None = 0, GetMoney = 1 };

// The groups of the income attribute, folded in this order.
enum class MultiplierType : int { None = 0, Base = 1, Tail = 2 };

enum class TailType : int { None = 0, Normal = 1, Rare = 2, Star1 = 3, Gold = 4, Star2 = 5, Star3 = 6 };

// Display names of the enumerations, for log lines ("Dragon"; the number for
// an unknown value).
const char* NameOf(TreasureType type);
const char* NameOf(Rarity rarity);
const char* NameOf(ToolType type);
const char* NameOf(AttributeName name);

}  // namespace Treasures
