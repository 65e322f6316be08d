// Headless audio for this test binary: SDL's dummy driver, unless the caller
// chose another one.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {
struct DummyAudioDriver : ::testing::Environment {
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 0); }
};
const auto* const registered = ::testing::AddGlobalTestEnvironment(new DummyAudioDriver);
}  // namespace
