#pragma once
// The player's side of a minute of Jump play, shared by the benchmarks that
// play it: it steers toward a point running round a circle under the coin
// cubes of the first stage and taps jump about every 0.7 s.

#include <cmath>

#include "bench/frame_stats.h"

namespace benchplay {

class JumpCircleBot : public StickBot {
  public:
    explicit JumpCircleBot(engine::World& w) : StickBot(w) {}
    bool Ready() const { return HasPlayer(); }

    void Frame(int i) {
        const float t = static_cast<float>(i) * (1.0f / 60.0f);
        const glm::vec3 target(2.5f * std::sin(t * 0.8f), 0.0f, 5.0f + 2.5f * std::cos(t * 0.8f));
        SteerFrom(Feet(), target);
        if (i % 42 == 0)
            input_.Press("Jump");
        else
            input_.Release("Jump");
    }
};

}  // namespace benchplay
