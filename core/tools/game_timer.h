#pragma once
// A resettable stopwatch on the scaled game clock, compared with durations in
// seconds ("timer > 2.5f"). A timer never reset counts as endlessly long.
//
// "Now" is the clock's time of the current frame, or of the current physics
// step while physics-step calls run. Times are kept as doubles so that long
// sessions keep their resolution.

#include <limits>

namespace Tools {

class GameTimer {
public:
    // Starts counting from the game clock's present time.
    void Reset();
    // Seconds of game time since the last Reset (plus infinity before the first).
    float Elapsed() const;

    friend bool operator>(const GameTimer& t, float d) { return t.Elapsed() > d; }
    friend bool operator<(const GameTimer& t, float d) { return t.Elapsed() < d; }
    friend bool operator>=(const GameTimer& t, float d) { return t.Elapsed() >= d; }
    friend bool operator<=(const GameTimer& t, float d) { return t.Elapsed() <= d; }

    double startTime = -std::numeric_limits<double>::infinity();

private:
    static double Now();
};

}  // namespace Tools
