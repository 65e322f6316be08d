/*
 * Makes a randomly named folder under the system temp directory, points the engine's content
 * folder at it while the object lives, then clears that override and deletes the folder.
 */
#pragma once
// A temporary content folder for tests that load scenes, templates and assets.

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/settings.h"

class TempContent {
public:
    TempContent() {
        std::random_device rd;
        dir_ = std::filesystem::temp_directory_path() / ("game-content-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(dir_ / "scenes");
        engine::SetContentDirOverride(dir_);
    }
    ~TempContent() {
        engine::SetContentDirOverride({});
        // Taking an error_code makes a failed delete report there instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void Write(const std::string& relative, const std::string& text) const {
        auto p = dir_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    const std::filesystem::path& Dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};
