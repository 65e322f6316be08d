/*
 * Stores one clock reading at reset and subtracts it from later ones, narrowing to float only
 * after the subtraction.
 */
#include "core/tools/game_timer.h"

#include "engine/clock.h"

namespace Tools {

double GameTimer::Now() {
    const engine::Clock& clock = engine::Time();
    return clock.inFixedStep ? clock.fixedTime : clock.time;
}

void GameTimer::Reset() { startTime = Now(); }

float GameTimer::Elapsed() const { return static_cast<float>(Now() - startTime); }

}  // namespace Tools
