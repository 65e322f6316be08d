#include "core/save/save_system.h"

#include <chrono>
#include <ctime>

#include "engine/log.h"
#include "engine/settings.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/files.h"
#include "engine/storage/preferences.h"

namespace fs = std::filesystem;

namespace LoadSaveSystem {

namespace {

std::optional<bool> sharedOverride;

std::string Quoted(std::string_view fileName) { return "\"" + std::string(fileName) + "\""; }

// "20240131-235959", the time a broken copy was set aside.
std::string Stamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Moves an unreadable preferences entry to a key of its own, so the next save
// doesn't overwrite the only copy of what was stored.
std::string SetPrefsAside(engine::Preferences& prefs, const std::string& key, const std::string& text) {
    std::string aside = key + ".broken-" + Stamp();
    for (int n = 2; prefs.HasKey(aside); ++n) aside = key + ".broken-" + Stamp() + "-" + std::to_string(n);
    if (!prefs.SetString(aside, text)) return {};
    prefs.DeleteKey(key);
    prefs.Save();
    return aside;
}

fs::path SetFileAside(const fs::path& file) {
    fs::path aside = file;
    aside += ".broken-" + Stamp();
    std::error_code ec;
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
    if (sharedOverride) return *sharedOverride && !GetFolderName(engine::Settings::ProductName(), "").empty();
#if defined(__ANDROID__)
    return false;
#else
    return !GetFolderName(engine::Settings::ProductName(), "").empty();
#endif
}

fs::path SaveSystem::GetSharedPath() {
    if (!CanUseSharedFilePath()) return {};
    return engine::DocumentsFolder() / GetFolderName(engine::Settings::CompanyName(), "DefaultCompany") /
           GetFolderName(engine::Settings::ProductName(), "") / "SaveData";
}

std::string SaveSystem::GetFolderName(std::string_view value, std::string_view fallback) {
    return engine::FolderNameOf(value, fallback);
}

void SaveSystem::SetSharedCopyAllowed(std::optional<bool> allowed) { sharedOverride = allowed; }

std::string SaveSystem::ToText(const engine::Json& record) {
    // Text fields may hold bytes that aren't UTF-8; they are written replaced
    // rather than failing the save.
    return record.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

std::optional<engine::Json> SaveSystem::Parse(std::string_view text, std::string& error) {
    engine::Json j;
    try {
        j = engine::Json::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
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

void SaveSystem::WriteStored(const std::string& fileName, std::string_view json) {
    engine::Preferences& prefs = engine::Preferences::Default();
    prefs.SetString(GetPrefsKey(fileName), json);
    prefs.Save();
    SaveToFile(path(), fileName, json);
    if (CanUseSharedFilePath()) TrySaveToFile(GetSharedPath(), fileName, json);
}

std::optional<engine::Json> SaveSystem::ReadStored(const std::string& fileName) {
    std::string error;
    engine::Preferences& prefs = engine::Preferences::Default();
    const std::string key = GetPrefsKey(fileName);
    if (prefs.HasKey(key)) {
        std::string text = prefs.GetString(key);
        if (auto j = Parse(text, error)) return j;
        std::string aside = SetPrefsAside(prefs, key, text);
        engine::LogWarning("SaveSystem: SaveData " + Quoted(fileName) + " in the preferences entry " + key +
                           " is not readable (" + error + "); " +
                           (aside.empty() ? std::string("it stays where it is") : "kept as " + aside) +
                           ", trying the next copy.");
    }
    auto tryFile = [&](const fs::path& base, const char* what, bool setAside) -> std::optional<engine::Json> {
        if (base.empty()) return std::nullopt;
        const fs::path file = GetFilePath(base, fileName);
        std::error_code ec;
        if (!fs::exists(file, ec)) return std::nullopt;
        auto text = engine::ReadFile(file);
        if (text) {
            if (auto j = Parse(*text, error)) return j;
        } else {
            error = "it can't be read";
        }
        // The legacy file is never written, so it needs no protecting.
        fs::path aside = text && setAside ? SetFileAside(file) : fs::path();
        engine::LogWarning("SaveSystem: SaveData " + Quoted(fileName) + " in the " + what + " " + file.string() +
                           " is not readable (" + error + "); " +
                           (aside.empty() ? std::string("it stays where it is") : "kept as " + aside.string()) +
                           ", trying the next copy.");
        return std::nullopt;
    };
    if (auto j = tryFile(path(), "file", true)) return j;
    if (CanUseSharedFilePath())
        if (auto j = tryFile(GetSharedPath(), "shared copy", true)) return j;
    if (auto j = tryFile(legacyPath(), "legacy file", false)) return j;
    return std::nullopt;
}

void SaveSystem::LogNotFound(const std::string& fileName) {
    engine::LogInfo("SaveData " + Quoted(fileName) + " not found in preferences, " + GetSharedPath().string() + " or " +
                    path().string() + ". Use initial save data.");
}

}  // namespace LoadSaveSystem
