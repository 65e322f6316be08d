/*
 * Sends each log line to stderr, to an optional file and to every live LogCapture, under one mutex
 * in a shared state built on first use. Captures join its list when constructed and leave it when
 * destroyed, and each guards its own entries with a second mutex. The shared mutex is taken first,
 * then the capture's, so code holding a capture's mutex must not log. LogText stands apart: it
 * turns outside text into one line that a caller can then log.
 */
#include "engine/log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    std::vector<LogCapture*> captures;
};

// The state is allocated once and never deleted, so it outlives static objects whose destructors
// still log or end a capture.
LogState& State() {
    static LogState* state = [] {
        auto* s = new LogState();
        s->console = spdlog::stderr_color_mt("game");
        s->console->set_pattern("%^[%L]%$ %v");
        s->console->set_level(spdlog::level::info);
        return s;
    }();
    return *state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

std::string LogText(std::string_view text, std::size_t maxBytes) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The length of a well-formed UTF-8 sequence starting here, 0 when there is none.
        std::size_t n = 0;
        if (c >= 0x20 && c < 0x7f) {
            n = 1;
        } else if (c >= 0xc2 && c <= 0xf4) {
            // The lead byte gives the length: two below 0xe0, three below 0xf0, otherwise four. If
            // a check fails, n is 0, so only this one byte is escaped and scanning resumes at the
            // next: e2 82 41 becomes \xe2\x82A.
            const std::size_t want = c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
            if (i + want <= text.size()) {
                n = want;
                for (std::size_t k = 1; k < want; ++k)
                    if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) n = 0;
                const auto c1 = static_cast<unsigned char>(text[i + 1]);
                // Overlong forms, surrogates and values above U+10FFFF.
                if ((c == 0xe0 && c1 < 0xa0) || (c == 0xed && c1 >= 0xa0) || (c == 0xf0 && c1 < 0x90) ||
                    (c == 0xf4 && c1 >= 0x90))
                    n = 0;
            }
        }
        std::string piece;
        if (n == 1 && c == '\\') {
            piece = "\\\\";
        } else if (n > 0) {
            piece.assign(text.substr(i, n));
        } else {
            switch (c) {
                case '\n': piece = "\\n"; break;
                case '\r': piece = "\\r"; break;
                case '\t': piece = "\\t"; break;
                default: piece = fmt::format("\\x{:02x}", c); break;
            }
            n = 1;
        }
        // The limit counts bytes as written, escapes included, and the dots come on top. With
        // maxBytes 4, abc and a newline would need 5, so the result is abc...
        if (out.size() + piece.size() > maxBytes) {
            out += "...";
            return out;
        }
        out += piece;
        i += n;
    }
    return out;
}

void Log(LogLevel level, std::string_view message) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // The message is an argument, not the format, so braces in it are printed as they are.
    s.console->log(ToSpd(level), "{}", message);
    if (s.file) s.file->log(ToSpd(level), "{}", message);
    for (LogCapture* c : s.captures) c->Add(level, message);
}

void SetLogFile(const std::filesystem::path& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) {
        s.file->flush();
        // spdlog's registry refuses a second logger of the same name, so the old one is dropped
        // before another is made.
        spdlog::drop("game-file");
        s.file.reset();
    }
    if (path.empty()) return;
    try {
        std::filesystem::create_directories(path.parent_path());
        s.file = spdlog::basic_logger_mt("game-file", path.string());
        s.file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
        s.file->set_level(spdlog::level::info);
        s.file->flush_on(spdlog::level::info);
    } catch (const std::exception& e) {
        // Written straight to the console logger because Log would lock the mutex already held
        // here.
        s.console->error("Log: cannot open log file {}: {}", path.string(), e.what());
    }
}

void SetStderrLevel(LogLevel level) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.console->set_level(ToSpd(level));
}

LogCapture::LogCapture() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

// Waits for a Log in progress on another thread; once removed, no later one can reach this object.
LogCapture::~LogCapture() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

void LogCapture::Add(LogLevel level, std::string_view message) {
    std::lock_guard lock(mutex_);
    entries_.push_back({level, std::string(message)});
}

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

// Counts lines, not occurrences; an empty text matches every line.
int LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.message.find(text) != std::string::npos;
    }));
}

int LogCapture::Count(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.level == level && e.message.find(text) != std::string::npos;
    }));
}

int LogCapture::CountLevel(LogLevel level) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.level == level; }));
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace engine
