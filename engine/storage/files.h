#pragma once
// Whole-file reads and crash-safe writes. A write goes to a temporary file in
// the target's folder, is flushed to the disk and then renamed over the target,
// so the target always holds either the old or the new bytes, never a part.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct WriteResult {
    bool ok = false;
    std::string error;  // why it failed (empty on success)
    explicit operator bool() const { return ok; }
};

// Replaces `path` with `bytes` atomically and durably. Missing parent folders
// are created. On failure the file under `path` is untouched and no temporary
// file is left behind. Temporary files of earlier writers that were killed
// mid-write are removed by the next write to the same target.
WriteResult WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// The whole file, or nothing when it is missing or unreadable.
std::optional<std::string> ReadFile(const std::filesystem::path& path);

}  // namespace engine
