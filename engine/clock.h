#pragma once
// The game clock. The world advances it once per frame; game code reads it
// through engine::Time(). Scaled values stand still while timeScale is 0.

#include <cstdint>

namespace engine {

struct Clock {
    // Scaled seconds of this frame; inside physics-step calls it is fixedDeltaTime.
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;  // real seconds of this frame
    float timeScale = 1.0f;
    double time = 0.0;               // scaled seconds since start (at the start of this frame)
    double unscaledTime = 0.0;       // real seconds since start
    float fixedDeltaTime = 0.02f;    // physics step
    int maxStepsPerFrame = 8;        // cap on physics steps in one frame
    double fixedTime = 0.0;          // scaled time of the last physics step
    std::int64_t frameCount = 0;
    std::int64_t fixedStepCount = 0;  // physics steps run so far
    bool inFixedStep = false;        // true while physics-step calls run
};

// The clock of the running world (one per process; tests reset it with a new World).
Clock& Time();

}  // namespace engine
