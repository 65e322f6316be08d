#pragma once
// SaveSystem: where a scene's save object is stored and how it is read back.
//
// A save object with save name N is one compact JSON object, its fields by name
// in declaration order (engine::ToRecord), stored
//   - in the preferences store under "SaveData_" + N,
//   - in the file <data folder>/SaveData/N.json (written atomically),
//   - on desktop only, as a shared copy in
//     <documents>/<company or "DefaultCompany">/<product>/SaveData/N.json;
//     without a product name there is no shared copy, so two products never
//     share a folder.
// Save gathers the save object on the calling thread and hands it to the write
// queue (engine/storage/write_queue.h). A save object of plain values only
// (engine::RecordIsPlain) goes as it is, and the worker builds its record;
// one that refers to objects or assets has its record built on the calling
// thread first. A worker thread makes the JSON text, stores the
// preferences entry (one committed, synced transaction), then the file and the
// shared copy (each written atomically). A newer record replaces one not yet
// written. Reads through this class and through the preferences store see the
// newest record at once; Flush() waits until it is on disk (the game does so
// before it exits).
// Load takes the first readable copy of: the preferences entry, the file, the
// shared copy, the legacy file <content folder>/SaveData/N.json (read only).
// When the preferences store can't be written in this run (it is read-only),
// the file is read before the preferences entry, since saves went there.
// A copy that isn't a readable JSON object is logged as a warning naming it,
// kept aside (the preferences entry under "SaveData_N.broken-<time>", a file
// renamed to "N.json.broken-<time>"; never deleted) and the next copy is tried.
// A copy that loads with keys skipped for their shape (a text where a number
// belongs) is loaded, and a copy of it is kept ("SaveData_N.skipped-<time>",
// "N.json.skipped-<time>") because the next save replaces it.
// With no copy at all the manager's initial data is loaded and the line
//   SaveData "N" not found in preferences, <shared folder> or <file folder>. Use initial save data.
// is logged. A read copy is never written back until the next save.
//
// Save<T> and Load<T> (defined in core/save/save_manager.h) work through the
// scene's SaveManager<T>; they throw SaveError when there is none. A file
// under the data folder that can't be written is an error line
// "SaveSystem: SaveData "N" could not be written to <folder>: <why>" from the
// worker (the preferences entry is written by then). Main thread only.

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/json.h"

namespace LoadSaveSystem {

class SaveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SaveSystem {
public:
    SaveSystem() = delete;

    static constexpr std::string_view prefsKeyPrefix = "SaveData_";
    // <data folder>/SaveData and <content folder>/SaveData, read when used (the
    // folders can be moved by flags and tests).
    static std::filesystem::path path();
    static std::filesystem::path legacyPath();

    template <class T>
    static void Save(const std::string& fileName);
    template <class T>
    static void Load(const std::string& fileName);

    static std::string GetPrefsKey(std::string_view fileName);
    static std::filesystem::path GetFilePath(const std::filesystem::path& basePath, std::string_view fileName);
    // Writes atomically, creating the folder; throws SaveError on failure.
    static void SaveToFile(const std::filesystem::path& basePath, std::string_view fileName, std::string_view json);
    // The same; a failure is the warning
    // "Failed to save optional SaveData "N" to <folder>: <why>" and false.
    static bool TrySaveToFile(const std::filesystem::path& basePath, std::string_view fileName, std::string_view json);
    static bool CanUseSharedFilePath();
    // The shared copy's folder (empty when shared copies aren't used).
    static std::filesystem::path GetSharedPath();
    // `value` made safe as a folder name, or `fallback` when it is empty.
    static std::string GetFolderName(std::string_view value, std::string_view fallback);
    // A fresh T overwritten from the JSON text; throws SaveError when the text
    // isn't a JSON object.
    template <class T>
    static T CreateSaveData(std::string_view json);
    // Reads and converts the file when it exists and is readable.
    template <class T>
    static bool TryLoadFromFile(const std::filesystem::path& filePath, T& data);

    // Tests: force shared copies on or off (nullopt: the platform decides).
    static void SetSharedCopyAllowed(std::optional<bool> allowed);

    // ---- the untyped half ----------------------------------------------------
    // Compact text of a save record.
    static std::string ToText(const engine::Json& record);
    // Queues the preferences entry, the file and the shared copy.
    static void WriteStored(const std::string& fileName, std::string_view json);
    // The same for a record whose text (ToText) the worker makes: the caller's
    // thread only hands the record over. What Save<T> uses.
    static void WriteStoredRecord(const std::string& fileName, engine::Json record);
    // The same for text that `makeText` makes on the worker (or on the first
    // read of the entry before it): it must own what it reads.
    static void WriteStoredText(const std::string& fileName, std::function<std::string()> makeText);
    // Waits until every queued save is written.
    static void Flush();
    // The first readable stored copy (setting unreadable ones aside), or
    // nothing; a queued record counts as stored.
    static std::optional<engine::Json> ReadStored(const std::string& fileName);
    struct StoredCopy {
        engine::Json record;
        std::string text;
        std::string where;  // "the preferences entry <key>", "the file <path>", ...
        enum class Source { Queued, Preferences, File, Shared, Legacy } source = Source::Queued;
    };
    static std::optional<StoredCopy> ReadStoredCopy(const std::string& fileName);
    // Keeps a copy of a stored copy that loaded with `skipped` keys skipped.
    static void KeepSkippedCopy(const std::string& fileName, const StoredCopy& copy, int skipped);
    // Parses a stored copy; nothing (and `error`) when it isn't a JSON object.
    static std::optional<engine::Json> Parse(std::string_view text, std::string& error);
    static void LogNotFound(const std::string& fileName);
    // The whole file as text; throws SaveError when it can't be read.
    static std::string ReadFileText(const std::filesystem::path& filePath);
};

}  // namespace LoadSaveSystem
