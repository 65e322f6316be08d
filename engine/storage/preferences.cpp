/*
 * Keeps typed key-value preferences in one SQLite table, with a memory database to fall back on
 * when the file can't be used. Opening goes through several stages: use the file, copy its values
 * into memory if it can't be written, move it aside if it is damaged, and finally start empty in
 * memory. Reads and writes share three prepared statements under one mutex. The process-wide store
 * also works with the write queue: reads look at queued values first, and writes wait for a queued
 * value of the same key, so the newest one wins. Any store made separately ignores the queue.
 */
#include "engine/storage/preferences.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <ctime>
#include <functional>
#include <limits>

#include "engine/log.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/write_queue.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kMemory = ":memory:";

// Errors that say the file itself is not a usable store (as opposed to busy,
// full or failing disks, where the file must be left alone).
bool MeansBroken(int rc, const fs::path& file) {
    std::error_code ec;
    // The low byte is the primary result code; extended codes add detail above it. For example
    // 267, a special case of SQLITE_CORRUPT, masks to 11, which is SQLITE_CORRUPT itself.
    switch (rc & 0xff) {
        case SQLITE_CANTOPEN:  // something that is no file (a folder, say) stands in the way
            return file != kMemory && fs::exists(file, ec) && !fs::is_regular_file(file, ec);
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:  // our fixed statements fail only on a foreign table layout
            return true;
        default:
            return false;
    }
}

// The stamp has a resolution of one second, so a second file set aside within it gets "-2", the
// next "-3". The "-wal" name is tested too, because the journal is moved along under the same base
// name.
std::string AsideName(const fs::path& file) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = file.string() + ".broken-" + stamp;
    std::string name = base;
    std::error_code ec;
    for (int n = 2; fs::exists(name, ec) || fs::exists(name + "-wal", ec); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

// Read by Open alone, so it affects stores opened afterwards; one that is already open goes on
// writing. The read-only copy ignores it, which lets that fallback be exercised.
std::atomic<bool> failWrites{false};

// `file` as an SQLite URI (percent-encoded), with the given query.
std::string FileUri(const fs::path& file, const char* query) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file:";
    // Characters such as '?' and '#' would end the path part of a URI, so they are encoded byte by
    // byte: a space, 0x20, takes hex[2] and hex[0] and becomes "%20".
    for (unsigned char c : fs::absolute(file).string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out + "?" + query;
}

// SQLite text with an embedded NUL compares unreliably, so keys can't hold one.
bool ValidKey(std::string_view key) {
    return key.find('\0') == std::string_view::npos;
}

}  // namespace

// Tries the stages in order and returns at the first that works. Whether Open judged the file
// broken picks the branch: a broken file is renamed and replaced by a fresh one, while a locked,
// full or read-only one stays where it is and is at most copied. persistent_ is set just on the
// two paths where the real file is in use. Construction doesn't report failure to the caller; it
// logs the reason and carries on in memory.
Preferences::Preferences(fs::path path) : path_(std::move(path)) {
    const bool memory = path_ == kMemory;
    if (!memory && path_.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(path_.parent_path(), ec);
    }
    bool broken = false;
    std::string why;
    if (!memory && Open(path_, broken)) {
        persistent_ = true;
        return;
    }
    if (!memory) {
        // The reason must be fetched before Close, since SQLite's message belongs to the
        // connection. openError_ comes first because it covers failures SQLite has no message for,
        // such as a failed integrity check.
        why = !openError_.empty() ? openError_ : db_ ? sqlite3_errmsg(db_) : "cannot open";
        Close();
        std::error_code ec;
        if (!broken && fs::is_regular_file(path_, ec)) {
            // Readable but not writable: the values stay readable for this run.
            std::string readWhy;
            if (OpenReadOnlyCopy(path_, readWhy)) {
                readOnly_ = true;
                LogErrorF("Preferences: {} can't be written ({}); its values were read, and changes are kept "
                          "in memory for this run only",
                          path_.string(), why);
                return;
            }
            why += "; reading it failed too: " + readWhy;
            Close();
        }
        if (broken) {
            const std::string aside = AsideName(path_);
            // The main file goes first, and the journal follows only if that worked. A journal
            // left under the old name would sit beside the fresh store as if it were its own. A
            // store without a journal makes the second rename fail, which is harmless, so ec is
            // cleared.
            fs::rename(path_, aside, ec);
            if (!ec) {
                fs::rename(path_.string() + "-wal", aside + "-wal", ec);  // belongs to the broken file
                ec.clear();
                fs::remove(path_.string() + "-shm", ec);  // only an index of the journal
                if (Open(path_, broken)) {
                    persistent_ = true;
                    LogWarningF(
                        "Preferences: {} was not a readable store ({}); moved it to {} and started afresh",
                        path_.string(), why, aside);
                    return;
                }
                why += std::string("; the fresh store failed too: ") +
                       (db_ ? sqlite3_errmsg(db_) : "cannot open");
                Close();
            } else {
                why += "; could not move it aside: " + ec.message();
            }
        }
    }
    bool unused = false;
    // If even this fails, the statements that could not be prepared stay null, and the methods
    // using them return the fallback or false.
    Open(kMemory, unused);
    if (!memory)
        LogErrorF("Preferences: cannot use {} ({}); values are kept in memory for this run", path_.string(),
                  why);
}

Preferences::~Preferences() {
    Close();
}

// On failure the connection and any prepared statements are left in place so that the caller can
// still read the error message; it must call Close before opening again. `broken` is reset on
// entry and ends up true only if the file itself is at fault, which permits moving it aside.
bool Preferences::Open(const fs::path& file, bool& broken) {
    broken = false;
    openError_.clear();
    if (failWrites && file != kMemory) {
        openError_ = "attempt to write a readonly database (simulated)";
        return false;
    }
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        broken = MeansBroken(rc, file);
        return false;
    }
    // Another process holding the lock is waited for up to 2000 ms before a statement fails as
    // busy.
    sqlite3_busy_timeout(db_, 2000);
    auto exec = [&](const char* sql) {
        rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) broken = MeansBroken(rc, file);
        return rc == SQLITE_OK;
    };
    // A damaged page shows up here rather than at some later read.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) {
        broken = MeansBroken(rc, file);
        return false;
    }
    // A sound file yields a single row "ok", and a damaged one yields rows describing the
    // problems, of which the first is kept. No row means the check itself could not run.
    rc = sqlite3_step(check);
    const unsigned char* verdict = rc == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
    const bool ok = verdict && std::string_view(reinterpret_cast<const char*>(verdict)) == "ok";
    if (!ok)
        openError_ = "integrity check: " +
                     std::string(verdict ? reinterpret_cast<const char*>(verdict) : sqlite3_errmsg(db_));
    std::replace(openError_.begin(), openError_.end(), '\n', ' ');  // keep the log to one line
    sqlite3_finalize(check);
    if (!ok) {
        // A row other than "ok" proves damage. Without a row the result code decides, so a busy
        // file isn't mistaken for a broken one.
        broken = rc == SQLITE_ROW || MeansBroken(rc, file);
        return false;
    }

    if (!Prepare(broken, file)) return false;
    // Only now that the file is known to be ours is its journal mode changed.
    return exec("PRAGMA journal_mode=WAL") && exec("PRAGMA synchronous=FULL");
}

// An existing table is left as it is, so a foreign one called "preferences" but lacking, say, the
// kind column shows up when the statements are prepared: that gives SQLITE_ERROR, which counts as
// broken. The value column has no declared type, so SQLite keeps the type each value was bound
// with, and the getters check for it.
bool Preferences::Prepare(bool& broken, const fs::path& file) {
    int rc = sqlite3_exec(db_,
                          "CREATE TABLE IF NOT EXISTS preferences("
                          "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID",
                          nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        broken = MeansBroken(rc, file);
        return false;
    }
    auto prepare = [&](const char* sql, sqlite3_stmt** stmt) {
        // The persistent flag tells SQLite that the statement will be kept and reused for a long
        // time.
        rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        if (rc != SQLITE_OK) broken = MeansBroken(rc, file);
        return rc == SQLITE_OK;
    };
    return prepare("SELECT kind, value FROM preferences WHERE key = ?1", &get_) &&
           prepare("INSERT OR REPLACE INTO preferences(key, kind, value) VALUES(?1, ?2, ?3)", &set_) &&
           prepare("DELETE FROM preferences WHERE key = ?1", &delete_);
}

// Fills db_ with a memory copy of the file, so later writes succeed without touching the disk. The
// source has to pass the same integrity check as in Open before it is copied. On failure db_ may
// be left open, and the caller closes it.
bool Preferences::OpenReadOnlyCopy(const fs::path& file, std::string& why) {
    // Plain read-only first; a WAL store in a folder that can't take its index
    // file opens only as immutable (its last committed state in the main file).
    sqlite3* src = nullptr;
    bool ok = false;
    for (const char* query : {"mode=ro", "immutable=1"}) {
        // A handle from the previous attempt is closed first; a failed open can leave one behind
        // too, and its message was needed until now.
        if (src) sqlite3_close_v2(src);
        src = nullptr;
        if (sqlite3_open_v2(FileUri(file, query).c_str(), &src, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
            SQLITE_OK) {
            why = src ? sqlite3_errmsg(src) : "cannot open";
            continue;
        }
        sqlite3_stmt* check = nullptr;
        int rc = sqlite3_prepare_v2(src, "PRAGMA quick_check", -1, &check, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(check);
        const unsigned char* verdict = rc == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
        ok = verdict && std::string_view(reinterpret_cast<const char*>(verdict)) == "ok";
        if (!ok) why = verdict ? "integrity check: " + std::string(reinterpret_cast<const char*>(verdict))
                               : std::string(sqlite3_errmsg(src));
        sqlite3_finalize(check);
        if (ok) break;
    }
    if (!ok) {
        if (src) sqlite3_close_v2(src);
        std::replace(why.begin(), why.end(), '\n', ' ');
        return false;
    }
    if (sqlite3_open_v2(kMemory, &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
        sqlite3_backup* copy = sqlite3_backup_init(db_, "main", src, "main");
        // A step of -1 copies all remaining pages in one call.
        ok = copy && sqlite3_backup_step(copy, -1) == SQLITE_DONE;
        if (sqlite3_backup_finish(copy) != SQLITE_OK) ok = false;
        if (!ok) why = std::string("copying it: ") + sqlite3_errmsg(db_);
    } else {
        ok = false;
        why = "no memory store";
    }
    sqlite3_close_v2(src);
    bool broken = false;
    // Runs on the memory copy, so creating a missing table or rejecting a foreign layout leaves
    // the file unchanged.
    if (ok && !Prepare(broken, kMemory)) {
        why = std::string("not a store of ours: ") + sqlite3_errmsg(db_);
        ok = false;
    }
    return ok;
}

void Preferences::FailWritesForTesting(bool fail) { failWrites = fail; }

// Tells whether the write queue still holds a value for the key, and hands over its text if asked.
// Stores other than the process-wide one answer false, since the queue doesn't write to them.
bool Preferences::Pending(std::string_view key, std::string* text) const {
    if (!processDefault_) return false;
    if (!text) return WriteQueue::HasPendingPreference(key);  // its text isn't needed: not made here
    auto pending = WriteQueue::PendingPreference(key);
    if (!pending) return false;
    if (text) *text = std::move(*pending);
    return true;
}

// Callers use it before taking mutex_, because the queued jobs write to this same store and their
// writes need that lock.
void Preferences::WaitForPending(std::string_view key) const {
    if (processDefault_ && WriteQueue::HasPendingPreference(key)) WriteQueue::Flush();
}

// Statements are finalized before their connection is closed. The pointers are nulled, so calling
// it twice, or after a failed Open, does no harm.
void Preferences::Close() {
    for (sqlite3_stmt** s : {&get_, &set_, &delete_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Leaves the reset to the caller, after the message has been read. A finished write gives DONE.
bool Preferences::Step(sqlite3_stmt* stmt, std::string_view what, std::string_view key) const {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) return true;
    LogErrorF("Preferences: could not {} '{}': {}", what, key, sqlite3_errmsg(db_));
    return false;
}

// The callback runs under the lock while the row is current, so it must copy out what it needs:
// text and blob pointers die with the reset below. The result says whether the key exists, even if
// the callback turned down its type.
bool Preferences::Find(std::string_view key, const std::function<void(sqlite3_stmt*)>& read) const {
    std::lock_guard lock(mutex_);
    if (!get_ || !ValidKey(key)) return false;
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(get_);
    if (rc == SQLITE_ROW) read(get_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        LogErrorF("Preferences: could not read '{}': {}", key, sqlite3_errmsg(db_));
    // Without the reset the statement would stay active and keep its read transaction open, which
    // holds back checkpoints of the journal.
    sqlite3_reset(get_);
    sqlite3_clear_bindings(get_);
    return rc == SQLITE_ROW;
}

// The stored kind and SQLite's own type must both match, and there is no conversion between kinds.
// A number outside the range of int, such as 3000000000, gives the fallback instead of being cut
// down.
int Preferences::GetInt(std::string_view key, int fallback) const {
    if (Pending(key, nullptr)) return fallback;  // queued jobs store text
    int result = fallback;
    Find(key, [&](sqlite3_stmt* row) {
        if (sqlite3_column_int(row, 0) != static_cast<int>(Kind::Int) ||
            sqlite3_column_type(row, 1) != SQLITE_INTEGER)
            return;
        const sqlite3_int64 v = sqlite3_column_int64(row, 1);
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            result = static_cast<int>(v);
    });
    return result;
}

// A value saved with SetInt gives the fallback here, because its kind differs; the integer type is
// accepted just for rows marked as Float.
float Preferences::GetFloat(std::string_view key, float fallback) const {
    if (Pending(key, nullptr)) return fallback;
    float result = fallback;
    Find(key, [&](sqlite3_stmt* row) {
        if (sqlite3_column_int(row, 0) != static_cast<int>(Kind::Float)) return;
        const int type = sqlite3_column_type(row, 1);
        if (type == SQLITE_NULL)  // SQLite has no NaN: it stores one as NULL
            result = std::numeric_limits<float>::quiet_NaN();
        else if (type == SQLITE_FLOAT || type == SQLITE_INTEGER)
            result = static_cast<float>(sqlite3_column_double(row, 1));
    });
    return result;
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
    std::string result(fallback);
    // A queued value is newer than the stored row, so it is returned without reading the database.
    if (Pending(key, &result)) return result;
    Find(key, [&](sqlite3_stmt* row) {
        if (sqlite3_column_int(row, 0) != static_cast<int>(Kind::Text) ||
            sqlite3_column_type(row, 1) == SQLITE_NULL)
            return;
        // SQLite gives a null pointer for an empty blob, hence the "" here. The byte count is used
        // rather than a terminator, so embedded NULs are kept.
        const auto* p = static_cast<const char*>(sqlite3_column_blob(row, 1));
        result.assign(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(row, 1)));
    });
    return result;
}

bool Preferences::HasKey(std::string_view key) const {
    if (Pending(key, nullptr)) return true;
    return Find(key, [](sqlite3_stmt*) {});
}

// `value` is untyped and must point to what `kind` names: an int, a float or a string_view. The
// old row for the key is replaced whole, so a key can change its kind.
bool Preferences::Set(std::string_view key, Kind kind, const void* value) {
    WaitForPending(key);  // a queued older value must not land on top of this one
    std::lock_guard lock(mutex_);
    if (!set_) return false;
    if (!ValidKey(key)) {
        LogError("Preferences: a key may not contain a NUL character; not stored");
        return false;
    }
    sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(set_, 2, static_cast<int>(kind));
    switch (kind) {
        case Kind::Int:
            sqlite3_bind_int(set_, 3, *static_cast<const int*>(value));
            break;
        case Kind::Float: {
            const float f = *static_cast<const float*>(value);
            if (std::isnan(f))
                sqlite3_bind_null(set_, 3);
            else
                sqlite3_bind_double(set_, 3, f);
            break;
        }
        case Kind::Text: {
            // A default string_view has a null pointer, which would be bound as NULL and read back
            // as the fallback; "" keeps it a stored empty text.
            const auto* text = static_cast<const std::string_view*>(value);
            // Bound as a blob so any bytes (even NULs) come back unchanged.
            sqlite3_bind_blob64(set_, 3, text->data() ? text->data() : "", text->size(), SQLITE_TRANSIENT);
            break;
        }
    }
    const bool ok = Step(set_, "store", key);
    sqlite3_reset(set_);
    sqlite3_clear_bindings(set_);
    return ok;
}

bool Preferences::SetInt(std::string_view key, int value) {
    return Set(key, Kind::Int, &value);
}
bool Preferences::SetFloat(std::string_view key, float value) {
    return Set(key, Kind::Float, &value);
}
bool Preferences::SetString(std::string_view key, std::string_view value) {
    return Set(key, Kind::Text, &value);
}

// Deleting a key that isn't there also succeeds, since the statement finishes without touching a
// row.
bool Preferences::DeleteKey(std::string_view key) {
    WaitForPending(key);
    std::lock_guard lock(mutex_);
    if (!delete_) return false;
    if (!ValidKey(key)) return true;  // such a key can't exist
    sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const bool ok = Step(delete_, "delete", key);
    sqlite3_reset(delete_);
    sqlite3_clear_bindings(delete_);
    return ok;
}

bool Preferences::DeleteAll() {
    // The whole queue is drained, not just one key, or a job still waiting would bring its value
    // back after the delete. The queue's own worker skips this rather than wait for itself.
    if (processDefault_ && !WriteQueue::OnWorker() && WriteQueue::Pending() > 0) WriteQueue::Flush();
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    if (sqlite3_exec(db_, "DELETE FROM preferences", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    LogErrorF("Preferences: could not delete all keys: {}", sqlite3_errmsg(db_));
    return false;
}

// A memory store has nothing to flush and reports success, so true doesn't prove that the values
// are on disk.
bool Preferences::Save() {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    if (!persistent_) return true;
    // Every Set is already committed with a full sync; this only shortens the journal.
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    // A passive checkpoint doesn't wait for other connections. Busy is no failure, because the
    // data is already in the journal.
    if (rc == SQLITE_OK || rc == SQLITE_BUSY) return true;
    LogErrorF("Preferences: could not flush {}: {}", path_.string(), sqlite3_errmsg(db_));
    return false;
}

// ---------------------------------------------------------------- process-wide store

namespace {
// Guards both the store pointer and the path below.
std::mutex defaultMutex;
std::unique_ptr<Preferences> defaultStore;
fs::path defaultPath;
}  // namespace

// The store is opened on first use, so a path set before that takes effect without opening another
// file. The reference is good until SetDefaultPath destroys the store.
Preferences& Preferences::Default() {
    std::lock_guard lock(defaultMutex);
    if (!defaultStore) {
        defaultStore =
            std::make_unique<Preferences>(defaultPath.empty() ? DataFolder() / "prefs.sqlite" : defaultPath);
        defaultStore->processDefault_ = true;
    }
    return *defaultStore;
}

void Preferences::SetDefaultPath(const fs::path& path) {
    // Done before defaultMutex is taken, as a job that calls Default() needs that lock.
    WriteQueue::Flush();  // queued jobs write to the store being closed
    std::lock_guard lock(defaultMutex);
    // The next Default() call opens the new path, or prefs.sqlite in the data folder if the path
    // is empty.
    defaultStore.reset();
    defaultPath = path;
}

}  // namespace engine
