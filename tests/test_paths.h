#pragma once
// Paths of this build, fixed when the build folder was configured. They live in
// the shared test main alone, so that the other test sources compile the same in
// every checkout (and a compiler cache shared between checkouts serves them).

namespace gametest {

// The build folder (where the game executable and copied screenshots are).
const char* BinaryDir();
// The content folder the engine was built to read by default.
const char* BuiltContentDir();

}  // namespace gametest
