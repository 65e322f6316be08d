/*
 * Holds the one process-wide clock, built on the first Time() call.
 */
#include "engine/clock.h"

namespace engine {

Clock& Time() {
    static Clock clock;
    return clock;
}

}  // namespace engine
