/*
 * Replaces whole files so that a crash leaves the old or the new content, and reads whole files
 * back. A write fills a uniquely named temporary beside the target, syncs it, renames it over the
 * target and then syncs the folder; that order is what makes it crash-safe. After a successful
 * write, temporaries left by dead processes for the same target are cleared away. Failures come
 * back as text in the result instead of being thrown or logged here.
 */
#include "engine/storage/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {
namespace fs = std::filesystem;

namespace {

// Call it straight after the failing call, before a close or unlink can change errno.
std::string Errno(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// Temporary names: ".<name>.tmp-<pid>-<n>". The pid lets a later writer tell
// leftovers of a dead process from files another live writer is still filling.
std::string TempPrefix(const fs::path& target) {
    return "." + target.filename().string() + ".tmp-";
}

// For the target "a.json", the name ".a.json.tmp-4711-3" leaves "4711-3" after the prefix, so the
// process to test is 4711. Names without a positive number before the dash are skipped, and so are
// this process's own, which another thread may still be writing.
void RemoveStaleTemps(const fs::path& dir, const fs::path& target) {
    const std::string prefix = TempPrefix(target);
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        const auto dash = rest.find('-');
        if (dash == std::string::npos || dash == 0) continue;
        pid_t pid = 0;
        try {
            pid = static_cast<pid_t>(std::stol(rest.substr(0, dash)));
        } catch (...) {
            continue;
        }
        if (pid <= 0 || pid == getpid()) continue;
        // Signal 0 sends nothing and just tests for the process. ESRCH alone proves it is gone; a
        // refusal such as EPERM means it exists under another user.
        if (kill(pid, 0) == 0 || errno != ESRCH) continue;  // still alive (or not ours to judge)
        std::error_code rm;
        fs::remove(it->path(), rm);
    }
}

bool WriteAll(int fd, std::string_view bytes, std::string& error) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        // write may take fewer bytes than asked for, so the loop goes on from where it stopped; an
        // interrupted call is simply repeated.
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = Errno("write");
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool FsyncDir(const fs::path& dir, std::string& error) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = Errno("open folder");
        return false;
    }
    bool ok = true;
    if (::fsync(fd) != 0 && errno != EINVAL) {  // some file systems can't sync folders
        error = Errno("fsync folder");
        ok = false;
    }
    ::close(fd);
    return ok;
}

}  // namespace

WriteResult WriteFileAtomic(const fs::path& path, std::string_view bytes) {
    WriteResult result;
    if (path.empty() || !path.has_filename()) {
        result.error = "no file name in '" + path.string() + "'";
        return result;
    }
    // The temporary must be in the target's own folder, because rename can't cross file systems.
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        result.error = "create folder '" + dir.string() + "': " + ec.message();
        return result;
    }
    if (fs::is_directory(path, ec)) {
        result.error = "'" + path.string() + "' is a folder";
        return result;
    }

    static std::atomic<unsigned> counter{0};
    fs::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // The counter separates threads and successive writes within one process. O_EXCL refuses a
        // name that is already there, for instance one left by an earlier process with the same
        // pid, and the next number is tried; another error ends the loop at once.
        temp = dir / (TempPrefix(path) + std::to_string(getpid()) + "-" + std::to_string(counter++));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        result.error = Errno("create temporary file");
        return result;
    }

    std::string error;
    bool ok = WriteAll(fd, bytes, error);
    // The bytes must be on disk before the rename; otherwise a crash could leave the target's name
    // on a file with missing content.
    if (ok && ::fsync(fd) != 0) {
        error = Errno("fsync");
        ok = false;
    }
    // The descriptor is closed even after a failed write, and testing ok keeps the first error
    // from being replaced.
    if (::close(fd) != 0 && ok) {
        error = Errno("close");
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        error = Errno("rename");
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        result.error = error + " ('" + path.string() + "')";
        return result;
    }
    // The rename is only durable once the folder entry is on disk. The new file
    // is already in place, so a failure here is reported but the data stands.
    if (!FsyncDir(dir, error)) {
        result.error = error + " ('" + dir.string() + "')";
        return result;
    }
    RemoveStaleTemps(dir, path);
    result.ok = true;
    return result;
}

// Folders and devices give nothing, while an existing empty file gives an empty string, so callers
// can tell the two apart.
std::optional<std::string> ReadFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(out).str();
}

}  // namespace engine
