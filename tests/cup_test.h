#pragma once
// The rule that every game's trophy count follows (its manager derives from
// the count template of games/run/cup_bases.h), checked the same way for each.

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "core/events/multicast.h"

namespace cuptest {

// Adding and removing trophies saturates at 0 and at the int limit, raises
// every change (also one to 0) and saves at once; the developer button sets
// 1000. `saved()` reads the stored record.
template <class Cups, class Saved>
void ExpectCountStepsSaturateRaiseAndSave(Cups& cups, Saved saved) {
    std::vector<int> seen;
    const auto listener = events::ListenerId::Keyed(&cups, &seen);
    cups.onCupCountChanged.Add(listener, [&](int c) { seen.push_back(c); });
    struct Step {
        bool add;
        int amount;
        int after;
    };
    const Step steps[] = {{true, 5, 5},        {false, 2, 3},        {false, 10, 0},
                          {true, INT_MAX, INT_MAX}, {true, 7, INT_MAX}, {false, INT_MAX, 0}};
    for (const Step& s : steps) {
        if (s.add)
            cups.AddCup(s.amount);
        else
            cups.RemoveCup(s.amount);
        EXPECT_EQ(cups.cupCount, s.after) << (s.add ? "+" : "-") << s.amount;
        EXPECT_EQ(saved()["cups"], s.after) << "saved at once";
    }
    EXPECT_EQ(seen, (std::vector<int>{5, 3, 0, INT_MAX, INT_MAX, 0})) << "every change raised, also at 0";
    cups.Get1000Cup();
    EXPECT_EQ(cups.cupCount, 1000);
    cups.onCupCountChanged.Remove(listener);
}

}  // namespace cuptest
