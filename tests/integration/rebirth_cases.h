#pragma once
// The rebirth presses that the run game and the monkey scene share (their
// rebirth follows one rule: a need of level 15 at x1, then 25 at x1.5): each
// of the two buttons from a seeded save one level below the need and at it.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "games/run/speed_hud.h"

namespace gametest {

struct RebirthCase {
    int seeded;          // the points in the seeded save (one rebirth so far)
    const char* button;  // the button pressed on the rebirth panel
    const char* prompt;
    int pointsAfter;
    int timesAfter;
    float value;  // the speed factor after the press
    const char* progress;
};

// `level14` and `level15`: the points at the top of levels 14 and 15.
inline std::array<RebirthCase, 4> RebirthCasesAroundTheNeed(int level14, int level15) {
    return {{
        {level14, "RespawnButton", Runs::kRespawnTooLow, level14, 1, 1.0f, "等级：14/15"},
        {level14, "AdRespawnButton", Runs::kRespawnTooLow, level14, 1, 1.0f, "等级：14/15"},
        {level15, "RespawnButton", Runs::kRespawnDone, 0, 2, 1.5f, "等级：1/25"},
        {level15, "AdRespawnButton", Runs::kRespawnDone, level15, 2, 1.5f, "等级：15/25"},
    }};
}

// What the press of the case's button left: the prompt, the points, the
// rebirths, the speed factor and the rebirth panel's progress text.
inline void ExpectAfterPress(const RebirthCase& c, const std::string& prompt, int points, int times, float value,
                             const std::string& progress) {
    EXPECT_EQ(prompt, c.prompt);
    EXPECT_EQ(points, c.pointsAfter) << "points";
    EXPECT_EQ(times, c.timesAfter) << "rebirths";
    EXPECT_FLOAT_EQ(value, c.value) << "speed factor";
    EXPECT_EQ(progress, c.progress);
}

}  // namespace gametest
