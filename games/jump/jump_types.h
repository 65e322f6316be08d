#pragma once
// Enumerations shared by the Jump game's save object and its components.
// Every one is saved as its integer value, so the values never change.

namespace Jumps {

// The animals the player evolves through, in evolution order.
enum class AnimalType : int {
    None = 0,
    Cricket = 1,
    Frog = 2,
    Rabbit = 3,
    Rooster = 4,
    Cat = 5,
    Penguin = 6,
    Kangaroo = 7,
};

// The shoes of the shoe shop.
enum class ShooseType : int {
    None = 0,
    Yellow = 1,
    Red = 2,
    Foot = 3,
    Slipper = 4,
    Wood = 5,
    Crayon = 6,
    Fish = 7,
    Duck = 8,
};

// The pets of the Jump game; None stands for no pet.
enum class JumpPetEnum : int {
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

}  // namespace Jumps
