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

void Log(LogLevel level, std::string_view message) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.console->log(ToSpd(level), "{}", message);
    if (s.file) s.file->log(ToSpd(level), "{}", message);
    for (LogCapture* c : s.captures) c->Add(level, message);
}

void SetLogFile(const std::filesystem::path& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) {
        s.file->flush();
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
