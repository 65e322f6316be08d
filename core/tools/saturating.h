#pragma once
// Sums that stop at the ends of their type instead of overflowing. Clocks and
// counters that add to a value read from a save use them: a save may hold any
// number (one at the top of the range reads as the maximum), and the sum must
// stay defined and keep the value it reached.

#include <cstdint>
#include <limits>

namespace Tools {

inline std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

}  // namespace Tools
