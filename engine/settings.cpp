/*
 * Answers typed settings lookups from three layers: command-line overrides first, then environment
 * variables, then settings.json in the content folder, with the caller's fallback last. The
 * getters pass a converter to Lookup, which moves on to the next layer when a value doesn't
 * convert. File and environment are read on the first lookup, and again after Reload or a change
 * of content folder; overrides survive both. One mutex guards the layers and a second one the
 * content folder. ApplyPlatformFlags feeds the command line into these stores and returns the
 * arguments it doesn't handle.
 */
#include "engine/settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/log.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/files.h"

#ifndef GAME_CONTENT_DIR
#define GAME_CONTENT_DIR "content"
#endif

extern char** environ;

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The rest of the variable name is the key: GAME_SET_vsync=0 gives "vsync" the text "0".
constexpr std::string_view kEnvPrefix = "GAME_SET_";

// A value of one layer: the file gives JSON, overrides give text.
struct Value {
    // Exactly one pointer is set. Both point into State, so a Value is good only while Lookup
    // holds the mutex.
    const json* file = nullptr;
    const std::string* text = nullptr;
};

struct State {
    std::mutex mutex;
    // False makes the next lookup read the environment and the file again.
    bool loaded = false;
    json file = json::object();
    std::map<std::string, std::string, std::less<>> env;
    std::map<std::string, std::string, std::less<>> flags;
    std::set<std::string, std::less<>> warned;  // "key|layer" already reported as mistyped
};

State& S() {
    static State* s = new State();  // never destroyed: read from late static destructors too
    return *s;
}

// Separate from State::mutex because LoadLocked asks for the content folder while holding that
// one; a single non-recursive mutex would deadlock.
std::mutex contentMutex;
fs::path contentOverride;

bool IEquals(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters of b as a has. The
    // casts matter since std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// An exact match wins; otherwise the first key in map order that differs only in case is taken.
// This serves the two text layers, while keys in the settings file must match exactly.
const std::string* FindText(const std::map<std::string, std::string, std::less<>>& layer,
                            std::string_view key) {
    if (auto it = layer.find(key); it != layer.end()) return &it->second;
    for (const auto& [k, v] : layer)
        if (IEquals(k, key)) return &v;
    return nullptr;
}

void LoadEnvironment(State& s) {
    s.env.clear();
    for (char** e = environ; e && *e; ++e) {
        std::string_view entry(*e);
        if (entry.substr(0, kEnvPrefix.size()) != kEnvPrefix) continue;
        entry.remove_prefix(kEnvPrefix.size());
        const auto eq = entry.find('=');
        // Skips entries without a name after the prefix. The split is at the first '=', so a value
        // may contain more of them.
        if (eq == std::string_view::npos || eq == 0) continue;
        s.env[std::string(entry.substr(0, eq))] = std::string(entry.substr(eq + 1));
    }
}

// On failure the file layer becomes an empty object instead of keeping its old content. It is thus
// an object in every case, which the key search in Lookup relies on.
bool ParseFileLayer(State& s, std::string_view text, std::string_view origin) {
    json parsed = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) {
        LogErrorF("Settings: {} is not valid JSON; using defaults", origin);
        s.file = json::object();
        return false;
    }
    if (!parsed.is_object()) {
        LogErrorF("Settings: {} is not a JSON object; using defaults", origin);
        s.file = json::object();
        return false;
    }
    s.file = std::move(parsed);
    return true;
}

// The caller must hold s.mutex. `loaded` is set even when the file can't be read, so a missing
// file is reported once and not on each lookup.
void LoadLocked(State& s) {
    s.loaded = true;
    s.warned.clear();
    LoadEnvironment(s);
    const fs::path path = ContentPath("settings.json");
    if (auto text = ReadFile(path)) {
        ParseFileLayer(s, *text, path.string());
    } else {
        LogWarningF("Settings: cannot read {}; using defaults", path.string());
        s.file = json::object();
    }
}

// Walks the layers from the highest; `convert` turns one layer's value into T
// or refuses it, in which case the next layer is tried.
template <class T, class F>
std::optional<T> Lookup(std::string_view key, F convert) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.loaded) LoadLocked(s);
    // A refused value is reported once per key and layer. With the override vsync=maybe and
    // GAME_SET_vsync=0, the first is refused with a warning and the second gives false.
    auto attempt = [&](Value v, std::string_view layer) -> std::optional<T> {
        std::optional<T> r = convert(v);
        if (!r) {
            std::string id = std::string(key) + "|" + std::string(layer);
            if (s.warned.insert(id).second)
                LogWarningF("Settings: value of '{}' from the {} has the wrong type; ignored", key, layer);
        }
        return r;
    };
    if (const std::string* t = FindText(s.flags, key))
        if (auto r = attempt(Value{nullptr, t}, "command line")) return r;
    if (const std::string* t = FindText(s.env, key))
        if (auto r = attempt(Value{nullptr, t}, "environment")) return r;
    if (auto it = s.file.find(std::string(key)); it != s.file.end())
        if (auto r = attempt(Value{&*it, nullptr}, "settings file")) return r;
    return std::nullopt;
}

std::optional<long long> IntFromText(std::string_view t) {
    t = Trim(t);
    // std::from_chars takes no leading plus sign, so it is removed here.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    long long v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole text must be used up: "12px" and "12.0" are refused, as is a number too large for
    // long long.
    if (ec != std::errc() || p != t.data() + t.size() || t.empty()) return std::nullopt;
    return v;
}

std::optional<double> FloatFromText(std::string_view t) {
    t = Trim(t);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    double v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // std::from_chars also reads "inf" and "nan", which the finite check refuses.
    if (ec != std::errc() || p != t.data() + t.size() || t.empty() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<bool> BoolFromText(std::string_view t) {
    t = Trim(t);
    for (auto yes : {"true", "1", "yes", "on"})
        if (IEquals(t, yes)) return true;
    for (auto no : {"false", "0", "no", "off"})
        if (IEquals(t, no)) return false;
    return std::nullopt;
}

std::optional<long long> IntOf(Value v) {
    if (v.text) return IntFromText(*v.text);
    const json& j = *v.file;
    if (j.is_number_integer()) {
        // The JSON library stores non-negative integers as unsigned, so one above the long long
        // maximum would turn negative in the conversion below.
        if (j.is_number_unsigned() &&
            j.get<unsigned long long>() >
                static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
            return std::nullopt;
        return j.get<long long>();
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // Whole floats count as integers: 3.0 gives 3 and 3.5 is refused. The bound lies below
        // 2^63, about 9.22e18, which keeps the cast in range.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e18) return static_cast<long long>(d);
        return std::nullopt;
    }
    if (j.is_string()) return IntFromText(j.get_ref<const std::string&>());
    return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------- content folder

fs::path ContentDir() {
    {
        std::lock_guard lock(contentMutex);
        // The override wins over the environment variable, and that over the built-in path. A copy
        // is returned, so the caller needs no lock.
        if (!contentOverride.empty()) return contentOverride;
    }
    if (const char* env = std::getenv("GAME_CONTENT_DIR"); env && *env) return fs::path(env);
    return fs::path(GAME_CONTENT_DIR);
}

fs::path ContentPath(std::string_view relative) {
    // An absolute argument replaces the content folder, as the path operator defines.
    return ContentDir() / fs::path(relative);
}

void SetContentDirOverride(const fs::path& dir) {
    {
        std::lock_guard lock(contentMutex);
        std::error_code ec;
        // Made absolute so that a later change of working directory doesn't move the folder. An
        // empty path removes the override.
        contentOverride = dir.empty() ? fs::path() : fs::absolute(dir, ec);
        if (ec) contentOverride = dir;
    }
    // contentMutex is released by now. Holding it here would take the two locks in the opposite
    // order to LoadLocked and could deadlock.
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.loaded = false;  // the settings file lives in the content folder
}

// ---------------------------------------------------------------- settings

std::string Settings::GetString(std::string_view key, std::string_view fallback) {
    auto r = Lookup<std::string>(key, [](Value v) -> std::optional<std::string> {
        if (v.text) return *v.text;
        const json& j = *v.file;
        if (j.is_string()) return j.get<std::string>();
        // Numbers and booleans from the file are returned as their JSON text, such as "3" or
        // "true". Null, arrays and objects are refused.
        if (j.is_number() || j.is_boolean()) return j.dump();
        return std::nullopt;
    });
    return r ? *r : std::string(fallback);
}

int Settings::GetInt(std::string_view key, int fallback) {
    auto r = Lookup<int>(key, [](Value v) -> std::optional<int> {
        auto i = IntOf(v);
        // A value outside int is refused, not wrapped: 3000000000 falls through to the next layer
        // or the fallback.
        if (!i || *i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<int>(*i);
    });
    return r ? *r : fallback;
}

float Settings::GetFloat(std::string_view key, float fallback) {
    auto r = Lookup<float>(key, [](Value v) -> std::optional<float> {
        std::optional<double> d;
        if (v.text) {
            d = FloatFromText(*v.text);
        } else if (v.file->is_number()) {
            d = v.file->get<double>();
        } else if (v.file->is_string()) {
            d = FloatFromText(v.file->get_ref<const std::string&>());
        }
        // Checked before narrowing, because converting a double beyond float's range is undefined.
        if (!d || std::fabs(*d) > std::numeric_limits<float>::max()) return std::nullopt;
        return static_cast<float>(*d);
    });
    return r ? *r : fallback;
}

bool Settings::GetBool(std::string_view key, bool fallback) {
    auto r = Lookup<bool>(key, [](Value v) -> std::optional<bool> {
        if (v.text) return BoolFromText(*v.text);
        const json& j = *v.file;
        if (j.is_boolean()) return j.get<bool>();
        if (j.is_number_integer()) {
            auto i = IntOf(v);
            // Only 0 and 1 pass, so 2 is refused; an empty result from IntOf equals neither.
            if (i == 0 || i == 1) return *i == 1;
            return std::nullopt;
        }
        if (j.is_string()) return BoolFromText(j.get_ref<const std::string&>());
        return std::nullopt;
    });
    return r ? *r : fallback;
}

std::vector<std::string> Settings::GetStringList(std::string_view key) {
    auto fromJson = [](const json& j) -> std::optional<std::vector<std::string>> {
        if (!j.is_array()) return std::nullopt;
        std::vector<std::string> out;
        for (const auto& e : j) {
            // One element that isn't a string refuses the whole list.
            if (!e.is_string()) return std::nullopt;
            out.push_back(e.get<std::string>());
        }
        return out;
    };
    auto r = Lookup<std::vector<std::string>>(key, [&](Value v) -> std::optional<std::vector<std::string>> {
        if (v.file) return fromJson(*v.file);
        const std::string& t = *v.text;
        // Blank text is a valid empty list, so it hides a list from a lower layer.
        if (Trim(t).empty()) return std::vector<std::string>{};
        if (Trim(t).front() == '[') {
            json parsed = json::parse(t, nullptr, false);
            // Text that starts with '[' but doesn't parse is kept as a single item below. So
            // ["a","b"] gives two items, while a,b gives the one item "a,b".
            if (!parsed.is_discarded()) return fromJson(parsed);
        }
        return std::vector<std::string>{t};
    });
    return r ? *r : std::vector<std::string>{};
}

bool Settings::Has(std::string_view key) {
    // The converter accepts whatever it gets, so a key counts as present even if its value is null
    // or of a type the getters would refuse, and no warning is logged.
    return Lookup<bool>(key, [](Value) -> std::optional<bool> { return true; }).has_value();
}

std::string Settings::ProductName() {
    return GetString("productName", "PlayGround");
}
std::string Settings::CompanyName() {
    return GetString("companyName", "");
}
std::string Settings::HostChannel() {
    return GetString("hostChannel", "");
}
std::string Settings::CityLookupUrl() {
    return GetString("cityLookupUrl", "");
}
std::string Settings::HolidayLookupUrl() {
    return GetString("holidayLookupUrl", "");
}
std::vector<std::string> Settings::LegalLines() {
    return GetStringList("legalLines");
}
float Settings::AudioVolume() {
    // Out-of-range settings are limited, not refused: 1.5 plays as 1.
    return std::clamp(GetFloat("audioVolume", 1.0f), 0.0f, 1.0f);
}
bool Settings::Bloom() {
    return GetBool("bloom", true);
}
bool Settings::Vsync() {
    return GetBool("vsync", true);
}

void Settings::Override(std::string_view key, std::string_view value) {
    if (key.empty()) {
        LogWarning("Settings: --set needs a key (key=value); ignored");
        return;
    }
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.flags[std::string(key)] = std::string(value);
    // Forgetting past reports lets a new value of the wrong type be reported again.
    s.warned.clear();
}

bool Settings::OverrideFromText(std::string_view keyEqualsValue) {
    // Splits at the first '=': "a=b=c" sets a to "b=c", and "a=" sets it to empty text.
    const auto eq = keyEqualsValue.find('=');
    if (eq == std::string_view::npos || eq == 0) {
        LogWarningF("Settings: --set expects key=value, got '{}'; ignored", keyEqualsValue);
        return false;
    }
    Override(keyEqualsValue.substr(0, eq), keyEqualsValue.substr(eq + 1));
    return true;
}

void Settings::ClearOverrides() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.flags.clear();
    s.warned.clear();
}

void Settings::Reload() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // Reads at once instead of waiting for the next lookup.
    LoadLocked(s);
}

bool Settings::LoadText(std::string_view text, std::string_view origin) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // The environment is read here because marking the state as loaded keeps the next lookup from
    // calling LoadLocked, which would also replace this text with the file on disk.
    if (!s.loaded) LoadEnvironment(s);
    s.loaded = true;
    s.warned.clear();
    return ParseFileLayer(s, text, origin);
}

// ---------------------------------------------------------------- flags

std::vector<std::string> ApplyPlatformFlags(int argc, const char* const* argv) {
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i] ? argv[i] : "";
        std::string_view name = arg;
        std::optional<std::string_view> value;
        // Only arguments starting with "--" are split. --set=vsync=0 gives the value "vsync=0",
        // which OverrideFromText splits again.
        if (const auto eq = arg.find('='); arg.substr(0, 2) == "--" && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        if (name != "--data-dir" && name != "--content-dir" && name != "--set") {
            // Passed on whole, including any "=value" part.
            rest.emplace_back(arg);
            continue;
        }
        if (!value) {
            if (i + 1 >= argc || !argv[i + 1]) {
                LogWarningF("Settings: {} needs a value; ignored", name);
                continue;
            }
            // The form without '=' takes the next argument as its value, whatever it looks like,
            // and the increment keeps the loop from seeing it again.
            value = std::string_view(argv[++i]);
        }
        if (name == "--data-dir") {
            SetDataDirOverride(fs::path(*value));
        } else if (name == "--content-dir") {
            SetContentDirOverride(fs::path(*value));
        } else {
            Settings::OverrideFromText(*value);
        }
    }
    return rest;
}

}  // namespace engine
