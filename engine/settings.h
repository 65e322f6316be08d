#pragma once
// Settings of the platform layer: product and company names, the desktop host's
// channel, look-up addresses, the splash's legal lines, audio volume, bloom and
// vsync. They come from the data asset content/settings.json; each key can be
// overridden by the environment variable GAME_SET_<key>=value and, above that,
// by the command-line flag --set key=value (file < environment < flag).
// Override keys the file doesn't know are kept as text. A file that can't be
// read leaves the built-in defaults (the defaults of each getter) in force.
//
// The content folder is GAME_CONTENT_DIR (compile definition) unless the
// environment variable GAME_CONTENT_DIR or the flag --content-dir says
// otherwise (flag first).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The content folder and a path inside it.
std::filesystem::path ContentDir();
std::filesystem::path ContentPath(std::string_view relative);
// What --content-dir gave; an empty path removes the override. Settings are
// read again from the new folder on their next use.
void SetContentDirOverride(const std::filesystem::path& dir);

// Process-wide settings. Safe to read from any thread. The file and the
// environment are read on first use (and again after Reload).
class Settings {
  public:
    // Typed reads; `fallback` when the key is absent or its value has another type.
    // Numbers written as text ("0.5") and booleans written as text ("true",
    // "false", "1", "0", "yes", "no", "on", "off") are accepted.
    static std::string GetString(std::string_view key, std::string_view fallback = {});
    static int GetInt(std::string_view key, int fallback = 0);
    static float GetFloat(std::string_view key, float fallback = 0.0f);
    static bool GetBool(std::string_view key, bool fallback = false);
    // A JSON array of texts; an override may give a JSON array or a single line.
    static std::vector<std::string> GetStringList(std::string_view key);
    static bool Has(std::string_view key);

    // Named settings with their built-in defaults.
    static std::string ProductName();              // "productName"
    static std::string CompanyName();              // "companyName"
    static std::string HostChannel();              // "hostChannel"
    static std::string CityLookupUrl();            // "cityLookupUrl", empty = unset
    static std::string HolidayLookupUrl();         // "holidayLookupUrl", empty = unset
    static std::vector<std::string> LegalLines();  // "legalLines"
    static float AudioVolume();                    // "audioVolume", 0..1
    static bool Bloom();                           // "bloom"
    static bool Vsync();                           // "vsync"

    // A --set key=value flag (highest layer). An empty key is refused with a warning.
    static void Override(std::string_view key, std::string_view value);
    // Parses "key=value" as given to --set; false (with a warning) when malformed.
    static bool OverrideFromText(std::string_view keyEqualsValue);
    // Drops every flag override (tests).
    static void ClearOverrides();

    // Reads the settings file and the environment again.
    static void Reload();
    // Uses `json` as the file layer (as if read from `origin`); true when it was
    // a JSON object. Tests and fuzzing.
    static bool LoadText(std::string_view json, std::string_view origin = "settings text");
};

// Applies the platform flags --data-dir <dir>, --content-dir <dir> and
// --set key=value (each also as --flag=value) and returns the other
// arguments, in order, without argv[0]. A flag missing its value is logged and dropped.
std::vector<std::string> ApplyPlatformFlags(int argc, const char* const* argv);

}  // namespace engine
