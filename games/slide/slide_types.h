#pragma once
// Enumerations shared by the Slide game's save object and its components.

namespace Slides {

// The player's buffable attributes.
enum class SlideAttribute : int { AddSpeed = 0, MoneyMultiplier = 1 };

// The tools, in no particular order (the shop's order is the tool factory's list).
enum class ShopItemType : int {
    None = 0,
    Donut = 1,
    WoodBoat = 2,
    Duck = 3,
    Box = 4,
    PurpleBrid = 5,
    Crab = 6,
    Ball = 7,
    WhiteBoat = 8,
    Wood = 9,
    Snake = 10,
    PinkDonut = 11,
    Rainbow = 12,
    Swan = 13,
};

// A shop slot's state; also the drawn state of the capsule-machine slots.
enum class ShopItemState : int { Locked = 0, CanArm = 1, Armed = 2, CanBuy = 3 };

// The pets of the Slide game (saved as integers).
enum class PetEnum : int {
    None = 0,
    Boke = 1,
    Heaven = 2,
    HeihieMan = 3,
    NoEar = 4,
    GreenDwaf = 5,
    BoxMan = 6,
    Party = 7,
    Hair = 8,
    Parrot = 9,
    Bacon = 10,
    Duck = 11,
    Cat = 12,
    Robox = 13,
};

}  // namespace Slides
