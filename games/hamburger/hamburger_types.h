#pragma once
// The cooking game's enumerations. Saves store their integers: the values
// never change.

#include <memory>
#include <string>

namespace Hamburgers {

enum class HamburgerItemType {
    None = 0,
    WhiteBread = 1,
    Butter = 2,
    Egg = 3,
    WholeWheat = 4,
    Onion = 5,
    PumpkinBread = 6,
    Sourdough = 7,
    HamburgerPatty = 8,
    Waffle = 9,
    Tomato = 10,
    LegendBacon = 11,
    Steak = 12,
    Ham = 13,
    Cheese = 14,
    Brioche = 15,
    BlackBread = 16,
    BananaBread = 17,
};

enum class CookingMethod { BreadMaker = 0, FryingPan = 1 };

enum class Rarity { Common = 0, Rare = 1, Epic = 2, Legendary = 3, Mythic = 4 };

enum class RarityChange { None = 0, Upgraded = 1, Downgraded = 2 };

// "WhiteBread" for the log; the integer for a value outside the list.
std::string ItemTypeName(HamburgerItemType type);

// The random numbers of the game (the gacha draw, the flicker). Tests put a
// scripted source in place with SetRandomSource; nullptr restores the default
// (a Mersenne twister seeded from the system's random device).
class RandomSource {
  public:
    virtual ~RandomSource() = default;
    // A float in [min, max], both ends included.
    virtual float Range(float min, float max) = 0;
    // An integer in [min, maxExclusive); min when the range is empty.
    virtual int Range(int min, int maxExclusive) = 0;
};

RandomSource& Random();
void SetRandomSource(std::shared_ptr<RandomSource> source);

}  // namespace Hamburgers
