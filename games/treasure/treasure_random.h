#pragma once
// The Treasure game's random numbers (the luck pick). Tests replace the source
// to make a pick certain; empty functions restore the generator.

#include "core/tools/replaceable_random.h"

namespace Treasures {

class TreasureRandom : public Tools::ReplaceableRandom<TreasureRandom> {};

}  // namespace Treasures
