#pragma once
// The preferences store: typed key-value pairs (int, float, text) in one small
// SQLite table (WAL journal, synchronous=FULL). Every Set is its own committed
// transaction, so a value is on disk when Set returns; Save() additionally
// folds the journal into the main file. Reading a key with another type than
// it was stored with gives the default, as a phone's key-value store does.
//
// A file that isn't a readable store is renamed aside to
// "<file>.broken-<time>" (never deleted) with one "Preferences: ..." log line,
// and a fresh store is opened in its place. A store that can be read but not
// written (a read-only file or folder, another user's file, an immutable file,
// one that another process keeps locked) is read into memory: its values are
// there, changes stay in memory for this run, and the log line says so;
// IsReadOnly() tells. When even reading fails (a busy or failing disk), the
// store keeps its values in memory for this run and says so in the log.
//
// The process-wide store (Default()) reads through the write queue
// (engine/storage/write_queue.h): an entry a queued job is about to store
// reads as that job's text, and setting or deleting it waits for the job.
//
// Keys are any text without a NUL character; values may hold any bytes.

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Preferences {
  public:
    // Opens (creating folders and file when missing) the store at `path`.
    // ":memory:" opens a store that lives only in memory.
    explicit Preferences(std::filesystem::path path);
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // The process-wide store at DataFolder()/prefs.sqlite, opened on first use.
    static Preferences& Default();
    // Closes the process-wide store and makes the next Default() open `path`
    // (an empty path: the data-folder default again). References obtained from
    // Default() before this call must not be used afterwards.
    static void SetDefaultPath(const std::filesystem::path& path);

    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    bool HasKey(std::string_view key) const;

    // Each returns false (after a log line) when the value couldn't be stored.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    // Makes sure everything set so far is in the main database file.
    bool Save();

    const std::filesystem::path& Path() const { return path_; }
    // False when the values live only in memory for this run.
    bool IsPersistent() const { return persistent_; }
    // True when the file could be read but not written: its values were read
    // into memory, where changes stay for this run.
    bool IsReadOnly() const { return readOnly_; }

    // Tests: act as if every store file opened from now on could not be
    // written (a root user can write any file, whatever its mode).
    static void FailWritesForTesting(bool fail);

  private:
    enum class Kind { Int = 0, Float = 1, Text = 2 };
    bool Open(const std::filesystem::path& file, bool& broken);
    // Reads the store at `file` without writing to it into a store in memory.
    bool OpenReadOnlyCopy(const std::filesystem::path& file, std::string& why);
    bool Prepare(bool& broken, const std::filesystem::path& file);
    // The write queue's text for `key`, when this is the process-wide store.
    bool Pending(std::string_view key, std::string* text) const;
    void WaitForPending(std::string_view key) const;
    void Close();
    bool Set(std::string_view key, Kind kind, const void* value);
    bool Step(sqlite3_stmt* stmt, std::string_view what, std::string_view key) const;
    // Looks `key` up; hands its row to `read` and returns true when it exists.
    bool Find(std::string_view key, const std::function<void(sqlite3_stmt*)>& read) const;

    std::filesystem::path path_;
    bool persistent_ = false;
    bool readOnly_ = false;
    bool processDefault_ = false;
    std::string openError_;  // why the last Open failed, when SQLite's own message doesn't say
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    mutable std::mutex mutex_;
};

}  // namespace engine
