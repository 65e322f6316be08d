/*
 * Stores save records as JSON text in several places and finds the first usable one again. Writes
 * turn a file name into a queue job (StoredJob) whose closure puts the same text into the
 * preferences entry, then the file, then the shared copy where one is allowed. Reads go through
 * ReadStoredCopy, which asks the queue first and then tries the stored copies in turn, moving
 * broken ones out of the way. Its result carries the raw text and the source, which
 * KeepSkippedCopy needs to preserve exactly what was read. The only state kept here is the
 * shared-copy override.
 */
#include "core/save/save_system.h"

#include <chrono>
#include <ctime>

#include "engine/log.h"
#include "engine/settings.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/files.h"
#include "engine/storage/preferences.h"
#include "engine/storage/write_queue.h"

namespace fs = std::filesystem;

namespace LoadSaveSystem {

namespace {

// Empty means the platform decides. A forced true still needs a product name, see
// CanUseSharedFilePath.
std::optional<bool> sharedOverride;

std::string Quoted(std::string_view fileName) { return "\"" + std::string(fileName) + "\""; }

// "20240131-235959", the time a broken copy was set aside.
std::string Stamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    // Local time, to the second: two calls within one second give the same text, so callers must
    // look for a free name themselves.
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Moves an unreadable preferences entry to a key of its own, so the next save
// doesn't overwrite the only copy of what was stored.
std::string SetPrefsAside(engine::Preferences& prefs, const std::string& key, const std::string& text) {
    std::string aside = key + ".broken-" + Stamp();
    // A second broken copy in the same second would land on the same key and replace the first, so
    // a counter is added: key.broken-20240131-235959, then the same with -2, then -3.
    for (int n = 2; prefs.HasKey(aside); ++n) aside = key + ".broken-" + Stamp() + "-" + std::to_string(n);
    // The original entry is deleted only once its copy is stored. On failure the empty result
    // tells ReadStoredCopy that the entry stays where it is.
    if (!prefs.SetString(aside, text)) return {};
    prefs.DeleteKey(key);
    prefs.Save();
    return aside;
}

// Renames the file within its own folder, so its bytes are never rewritten. An empty path means
// the rename failed and the file is still in place.
fs::path SetFileAside(const fs::path& file) {
    fs::path aside = file;
    aside += ".broken-" + Stamp();
    std::error_code ec;
    // rename would replace an existing file of that name, so a free one is looked for first. An
    // error from exists counts as free and ends the loop.
    for (int n = 2; fs::exists(aside, ec); ++n) {
        aside = file;
        aside += ".broken-" + Stamp() + "-" + std::to_string(n);
    }
    fs::rename(file, aside, ec);
    if (ec) return {};
    return aside;
}

}  // namespace

fs::path SaveSystem::path() { return engine::DataFolder() / "SaveData"; }
fs::path SaveSystem::legacyPath() { return engine::ContentDir() / "SaveData"; }

std::string SaveSystem::GetPrefsKey(std::string_view fileName) {
    return std::string(prefsKeyPrefix) + std::string(fileName);
}

// The extension is appended as text, so a dot in the name survives: "a.b" becomes "a.b.json".
fs::path SaveSystem::GetFilePath(const fs::path& basePath, std::string_view fileName) {
    return basePath / (std::string(fileName) + ".json");
}

void SaveSystem::SaveToFile(const fs::path& basePath, std::string_view fileName, std::string_view json) {
    auto result = engine::WriteFileAtomic(GetFilePath(basePath, fileName), json);
    if (!result)
        throw SaveError("SaveSystem: SaveData " + Quoted(fileName) + " could not be written to " + basePath.string() +
                        ": " + result.error);
}

bool SaveSystem::TrySaveToFile(const fs::path& basePath, std::string_view fileName, std::string_view json) {
    auto result = engine::WriteFileAtomic(GetFilePath(basePath, fileName), json);
    if (result) return true;
    engine::LogWarning("Failed to save optional SaveData " + Quoted(fileName) + " to " + basePath.string() + ": " +
                       result.error);
    return false;
}

bool SaveSystem::CanUseSharedFilePath() {
    // The override replaces only the platform check. The empty fallback makes GetFolderName return
    // nothing for a missing product name, which rules the shared copy out in both cases.
    if (sharedOverride) return *sharedOverride && !GetFolderName(engine::Settings::ProductName(), "").empty();
#if defined(__ANDROID__)
    return false;
#else
    return !GetFolderName(engine::Settings::ProductName(), "").empty();
#endif
}

fs::path SaveSystem::GetSharedPath() {
    if (!CanUseSharedFilePath()) return {};
    // The product's empty fallback can't be reached here, because the check above has already
    // refused a missing product name; a missing company gets a default folder instead.
    return engine::DocumentsFolder() / GetFolderName(engine::Settings::CompanyName(), "DefaultCompany") /
           GetFolderName(engine::Settings::ProductName(), "") / "SaveData";
}

std::string SaveSystem::GetFolderName(std::string_view value, std::string_view fallback) {
    return engine::FolderNameOf(value, fallback);
}

void SaveSystem::SetSharedCopyAllowed(std::optional<bool> allowed) { sharedOverride = allowed; }

// Indent -1 puts everything on one line, and the false leaves non-ASCII characters unescaped.
std::string SaveSystem::ToText(const engine::Json& record) {
    // Text fields may hold bytes that aren't UTF-8; they are written replaced
    // rather than failing the save.
    return record.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

// Turns the parser's exceptions into a message, so callers can move on to another copy. `error` is
// written only on failure.
std::optional<engine::Json> SaveSystem::Parse(std::string_view text, std::string& error) {
    engine::Json j;
    try {
        j = engine::Json::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
    // Text such as [1,2] or null is valid JSON but holds no named fields; the first gives
    // "expected a JSON object, found array".
    if (!j.is_object()) {
        error = std::string("expected a JSON object, found ") + j.type_name();
        return std::nullopt;
    }
    return j;
}

std::string SaveSystem::ReadFileText(const fs::path& filePath) {
    auto text = engine::ReadFile(filePath);
    if (!text) throw SaveError("SaveSystem: " + filePath.string() + " could not be read.");
    return *text;
}

namespace {
// Where the copies go is fixed now, on the calling thread: the folders can be
// moved (flags, tests) before the worker gets to them.
engine::WriteJob StoredJob(const std::string& fileName) {
    engine::WriteJob job;
    job.name = "SaveData " + fileName;
    // ReadStoredCopy asks the queue for pending text by this same key, so both must come from
    // GetPrefsKey.
    job.prefsKey = SaveSystem::GetPrefsKey(fileName);
    // The store is the one open now: moving it (SetDefaultPath) waits for the queue.
    job.write = [fileName, key = job.prefsKey, store = &engine::Preferences::Default(), file = SaveSystem::path(),
                 shared = SaveSystem::CanUseSharedFilePath() ? SaveSystem::GetSharedPath()
                                                             : fs::path()](const std::string& text) {
        // One committed transaction, synced to the journal: no checkpoint per save.
        store->SetString(key, text);
        // A failure here is logged rather than thrown: this runs on the worker, where the caller
        // of Save can't catch it, and the shared copy is still tried afterwards.
        auto result = engine::WriteFileAtomic(SaveSystem::GetFilePath(file, fileName), text);
        if (!result)
            engine::LogError("SaveSystem: SaveData " + Quoted(fileName) + " could not be written to " + file.string() +
                             ": " + result.error);
        // An empty path was captured when shared copies weren't allowed at the time of the call.
        if (!shared.empty()) SaveSystem::TrySaveToFile(shared, fileName, text);
    };
    return job;
}
}  // namespace

void SaveSystem::WriteStored(const std::string& fileName, std::string_view json) {
    engine::WriteJob job = StoredJob(fileName);
    // The view's owner may be gone by the time the worker writes, so the job takes its own copy.
    job.text = std::string(json);
    engine::WriteQueue::Post(std::move(job));
}

// Takes the record by value so it can be moved into shared ownership; copying the closure then
// doesn't copy the record.
void SaveSystem::WriteStoredRecord(const std::string& fileName, engine::Json record) {
    engine::WriteJob job = StoredJob(fileName);
    // The worker owns the record from here: nothing else reads or changes it.
    job.makeText = [record = std::make_shared<const engine::Json>(std::move(record))] { return ToText(*record); };
    engine::WriteQueue::Post(std::move(job));
}

void SaveSystem::WriteStoredText(const std::string& fileName, std::function<std::string()> makeText) {
    engine::WriteJob job = StoredJob(fileName);
    job.makeText = std::move(makeText);
    engine::WriteQueue::Post(std::move(job));
}

void SaveSystem::Flush() { engine::WriteQueue::Flush(); }

// For callers that need only the record; the text and source are dropped.
std::optional<engine::Json> SaveSystem::ReadStored(const std::string& fileName) {
    if (auto copy = ReadStoredCopy(fileName)) return std::move(copy->record);
    return std::nullopt;
}

std::optional<SaveSystem::StoredCopy> SaveSystem::ReadStoredCopy(const std::string& fileName) {
    using Source = StoredCopy::Source;
    // Shared by the queue check and both lambdas below; each failed attempt overwrites it before
    // it is logged.
    std::string error;
    engine::Preferences& prefs = engine::Preferences::Default();
    const std::string key = GetPrefsKey(fileName);
    // A record still on its way to disk is the newest there is.
    if (auto queued = engine::WriteQueue::PendingPreference(key))
        if (auto j = Parse(*queued, error)) return StoredCopy{std::move(*j), std::move(*queued), "the queued save", Source::Queued};

    // A broken entry is moved away before the next copy is tried, since a later save would write
    // over the same key.
    auto tryPrefs = [&]() -> std::optional<StoredCopy> {
        if (!prefs.HasKey(key)) return std::nullopt;
        std::string text = prefs.GetString(key);
        if (auto j = Parse(text, error))
            return StoredCopy{std::move(*j), std::move(text), "the preferences entry " + key, Source::Preferences};
        std::string aside = SetPrefsAside(prefs, key, text);
        engine::LogWarning("SaveSystem: SaveData " + Quoted(fileName) + " in the preferences entry " + key +
                           " is not readable (" + error + "); " +
                           (aside.empty() ? std::string("it stays where it is") : "kept as " + aside) +
                           ", trying the next copy.");
        return std::nullopt;
    };
    auto tryFile = [&](const fs::path& base, const char* what, Source source) -> std::optional<StoredCopy> {
        // With an empty base the path would be just "N.json", relative to the working directory.
        if (base.empty()) return std::nullopt;
        const fs::path file = GetFilePath(base, fileName);
        std::error_code ec;
        if (!fs::exists(file, ec)) return std::nullopt;
        auto text = engine::ReadFile(file);
        if (text) {
            if (auto j = Parse(*text, error))
                return StoredCopy{std::move(*j), std::move(*text), std::string("the ") + what + " " + file.string(),
                                  source};
        } else {
            // `text` is empty in this case, so the file isn't renamed below: a failed read doesn't
            // show that its contents are broken.
            error = "it can't be read";
        }
        // The legacy file is never written, so it needs no protecting.
        fs::path aside = text && source != Source::Legacy ? SetFileAside(file) : fs::path();
        engine::LogWarning("SaveSystem: SaveData " + Quoted(fileName) + " in the " + what + " " + file.string() +
                           " is not readable (" + error + "); " +
                           (aside.empty() ? std::string("it stays where it is") : "kept as " + aside.string()) +
                           ", trying the next copy.");
        return std::nullopt;
    };
    // A store asked to live in memory (":memory:") is no fallback.
    if (!prefs.IsPersistent() && prefs.Path() != ":memory:") {
        // Saves of this run (and of earlier runs that couldn't write the store)
        // went to the file: it comes first.
        engine::LogWarning("SaveSystem: the preferences store " + prefs.Path().string() +
                           " can't be written in this run; SaveData " + Quoted(fileName) + " is saved to " +
                           path().string() + " (read first) and the shared copy only.");
        if (auto c = tryFile(path(), "file", Source::File)) return c;
        if (auto c = tryPrefs()) return c;
    } else {
        if (auto c = tryPrefs()) return c;
        if (auto c = tryFile(path(), "file", Source::File)) return c;
    }
    if (CanUseSharedFilePath())
        if (auto c = tryFile(GetSharedPath(), "shared copy", Source::Shared)) return c;
    // Last, because saves never update it: any copy above is at least as recent as this program's
    // own writes.
    if (auto c = tryFile(legacyPath(), "legacy file", Source::Legacy)) return c;
    return std::nullopt;
}

// Load calls this before handing the data to the manager, since a save deferred during that load
// could already replace the stored copy. Unlike a broken copy, the original stays in place and a
// duplicate is made from the text as it was read, not from the parsed record, so the skipped
// values are still in it.
void SaveSystem::KeepSkippedCopy(const std::string& fileName, const StoredCopy& copy, int skipped) {
    using Source = StoredCopy::Source;
    std::string kept;
    switch (copy.source) {
        case Source::Preferences: {
            engine::Preferences& prefs = engine::Preferences::Default();
            const std::string key = GetPrefsKey(fileName);
            std::string aside = key + ".skipped-" + Stamp();
            for (int n = 2; prefs.HasKey(aside); ++n) aside = key + ".skipped-" + Stamp() + "-" + std::to_string(n);
            // If this fails, `kept` stays empty and the warning below says that keeping a copy
            // failed.
            if (prefs.SetString(aside, copy.text)) kept = "the preferences entry " + aside;
            break;
        }
        case Source::File:
        case Source::Shared: {
            // Picks the folder the copy was read from, so the duplicate lands beside its original.
            const fs::path file = GetFilePath(copy.source == Source::File ? path() : GetSharedPath(), fileName);
            fs::path aside = file;
            aside += ".skipped-" + Stamp();
            std::error_code ec;
            for (int n = 2; fs::exists(aside, ec); ++n) {
                aside = file;
                aside += ".skipped-" + Stamp() + "-" + std::to_string(n);
            }
            // Written as a new file instead of renaming, so the original can still be loaded if no
            // save follows.
            if (engine::WriteFileAtomic(aside, copy.text)) kept = aside.string();
            break;
        }
        case Source::Legacy:  // never written: the original stays
        case Source::Queued:  // written by this run
            // Leaves before the warning, which would otherwise report a failed copy where none was
            // needed.
            return;
    }
    engine::LogWarning("SaveSystem: SaveData " + Quoted(fileName) + " in " + copy.where + " loaded with " +
                       std::to_string(skipped) + (skipped == 1 ? " key" : " keys") +
                       " skipped; the next save replaces it, so " +
                       (kept.empty() ? std::string("keeping a copy failed") : "a copy is kept as " + kept) + ".");
}

// Load calls this after the initial data has been loaded. GetSharedPath() is empty when shared
// copies are off, so that place in the line is blank.
void SaveSystem::LogNotFound(const std::string& fileName) {
    engine::LogInfo("SaveData " + Quoted(fileName) + " not found in preferences, " + GetSharedPath().string() + " or " +
                    path().string() + ". Use initial save data.");
}

}  // namespace LoadSaveSystem
