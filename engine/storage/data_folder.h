#pragma once
// The user data folder: where preferences and save files live.
// Resolution order: the --data-dir flag (SetDataDirOverride), the environment
// variable GAME_DATA_DIR, $XDG_DATA_HOME/<product>, ~/.local/share/<product>.
// <product> is the "productName" setting.

#include <filesystem>

namespace engine {

std::filesystem::path DataFolder();
// What --data-dir gave; an empty path removes the override.
void SetDataDirOverride(const std::filesystem::path& dir);

// The user's documents folder ($XDG_DOCUMENTS_DIR, default ~/Documents),
// overridable by the environment variable GAME_DOCUMENTS_DIR (tests point it
// into a temporary folder so they never touch the real one).
std::filesystem::path DocumentsFolder();

// A product or company name made safe as one folder name: path separators and
// control characters become '_'; empty, "." and ".." give `fallback`.
std::string FolderNameOf(std::string_view name, std::string_view fallback);

}  // namespace engine
