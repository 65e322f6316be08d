// The main of every test executable: SDL's dummy drivers and a private data
// folder (preferences, saves, the desktop copy of saves) for this process, so
// tests never touch the real ones and never share files with each other.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/storage/write_queue.h"
#include "test_paths.h"

namespace gametest {

const char* BinaryDir() { return GAME_TEST_BINARY_DIR; }
const char* BuiltContentDir() { return GAME_CONTENT_DIR; }

}  // namespace gametest

namespace {

void SetDefault(const char* name, const std::string& value) {
    const char* v = std::getenv(name);
    if (!v || !*v) setenv(name, value.c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    SetDefault("SDL_VIDEODRIVER", "dummy");
    SetDefault("SDL_AUDIODRIVER", "dummy");

    std::string pattern = (std::filesystem::temp_directory_path() / "game-test-XXXXXX").string();
    std::filesystem::path own;
    if (char* dir = mkdtemp(pattern.data())) {
        own = dir;
        SetDefault("GAME_DATA_DIR", (own / "data").string());
        SetDefault("GAME_DOCUMENTS_DIR", (own / "documents").string());
    }
    int result = RUN_ALL_TESTS();
    engine::WriteQueue::Flush();  // saves queued by the last test land before their folder goes
    if (!own.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(own, ec);
    }
    return result;
}
