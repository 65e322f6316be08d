#pragma once
// Logging. Lines are written as the game gives them ("ClassName: message") at
// one of three levels, to stderr and, once a log file is set, to that file.
// Tests capture lines with LogCapture.

#include <fmt/format.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

void Log(LogLevel level, std::string_view message);

inline void LogInfo(std::string_view message) { Log(LogLevel::Info, message); }
inline void LogWarning(std::string_view message) { Log(LogLevel::Warning, message); }
inline void LogError(std::string_view message) { Log(LogLevel::Error, message); }

template <class... A>
void LogInfoF(fmt::format_string<A...> f, A&&... args) {
    Log(LogLevel::Info, fmt::format(f, std::forward<A>(args)...));
}
template <class... A>
void LogWarningF(fmt::format_string<A...> f, A&&... args) {
    Log(LogLevel::Warning, fmt::format(f, std::forward<A>(args)...));
}
template <class... A>
void LogErrorF(fmt::format_string<A...> f, A&&... args) {
    Log(LogLevel::Error, fmt::format(f, std::forward<A>(args)...));
}

// Outside text (from the host, the network, a file) made safe for one log
// line: at most `maxBytes` bytes of it, cut at a character boundary with "..."
// after a cut; control bytes, backslashes and bytes that are not UTF-8 are
// written as escapes (\n, \t, \\, \xNN), so the line stays one line.
std::string LogText(std::string_view text, std::size_t maxBytes = 64);

// Also write every line to this file (appending). An empty path stops it.
void SetLogFile(const std::filesystem::path& path);
// Lines below this level are not written to stderr (they still reach captures
// and the log file). Default: Info.
void SetStderrLevel(LogLevel level);

struct LogEntry {
    LogLevel level;
    std::string message;
};

// Records every line logged while it lives (on any thread). Captures nest.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    // Number of lines containing the text (at the level, if given).
    int Count(std::string_view text) const;
    int Count(LogLevel level, std::string_view text) const;
    bool Contains(std::string_view text) const { return Count(text) > 0; }
    bool Contains(LogLevel level, std::string_view text) const { return Count(level, text) > 0; }
    int CountLevel(LogLevel level) const;
    void Clear();

private:
    friend void Log(LogLevel, std::string_view);
    void Add(LogLevel level, std::string_view message);
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

}  // namespace engine
