/*
 * Works out where user data and documents go by trying a chain of sources and returning the first
 * that applies. The override from the command line is shared state behind a mutex; the environment
 * and the product name are looked up again on each call, so a later change to them moves the
 * answer. No folder is created here. The documents lookup builds on the data folder whenever that
 * one was given explicitly.
 */
#include "engine/storage/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "engine/settings.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

std::mutex overrideMutex;
fs::path dataOverride;

const char* Env(const char* name) {
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as unset, so the lookup moves on to the next source.
    return v && *v ? v : nullptr;
}

fs::path HomeFolder() {
    if (const char* home = Env("HOME")) return fs::path(home);
    // Without HOME the account database is asked, and the current folder is the last resort.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return fs::path(pw->pw_dir);
    std::error_code ec;
    return fs::current_path(ec);
}

}  // namespace

std::string FolderNameOf(std::string_view name, std::string_view fallback) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        // "a/b" becomes "a_b". Bytes from 0x80 up pass through, so UTF-8 names survive.
        out.push_back(c == '/' || c == '\\' || u < 0x20 || u == 0x7f ? '_' : c);
    }
    if (out.empty() || out == "." || out == "..") return std::string(fallback);
    return out;
}

fs::path DataFolder() {
    {
        std::lock_guard lock(overrideMutex);
        if (!dataOverride.empty()) return dataOverride;
    }
    if (const char* dir = Env("GAME_DATA_DIR")) return fs::path(dir);
    const std::string product = FolderNameOf(Settings::ProductName(), "PlayGround");
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = Env("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / product;
    return HomeFolder() / ".local" / "share" / product;
}

void SetDataDirOverride(const fs::path& dir) {
    std::lock_guard lock(overrideMutex);
    std::error_code ec;
    // Made absolute now, so a later change of the working folder can't move the data; if that
    // fails, the path is kept as given.
    dataOverride = dir.empty() ? fs::path() : fs::absolute(dir, ec);
    if (ec) dataOverride = dir;
}

fs::path DocumentsFolder() {
    if (const char* dir = Env("GAME_DOCUMENTS_DIR")) return fs::path(dir);
    // A run given its own data folder keeps everything in it: two runs with
    // different folders never share the desktop copy of a save.
    bool given = Env("GAME_DATA_DIR") != nullptr;
    {
        // This lock must end before DataFolder() is called below, which takes the same
        // non-recursive mutex.
        std::lock_guard lock(overrideMutex);
        given = given || !dataOverride.empty();
    }
    if (given) return DataFolder() / "Documents";
    if (const char* xdg = Env("XDG_DOCUMENTS_DIR"); xdg && fs::path(xdg).is_absolute()) return fs::path(xdg);
    return HomeFolder() / "Documents";
}

}  // namespace engine
