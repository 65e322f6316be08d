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

// The user's documents folder: the environment variable GAME_DOCUMENTS_DIR;
// else, when a data folder is given (--data-dir or GAME_DATA_DIR), its
// "Documents" folder; else $XDG_DOCUMENTS_DIR, default ~/Documents.
std::filesystem::path DocumentsFolder();

// A product or company name made safe as one folder name: path separators and
// control characters become '_'; empty, "." and ".." give `fallback`.
std::string FolderNameOf(std::string_view name, std::string_view fallback);

}  // namespace engine
