// Any bytes split into a key and values: what is stored must come back
// unchanged, of its own type only.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/storage/preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::Preferences prefs(":memory:");
    if (size < 1) return 0;
    // First byte: key length; then the key, then the value bytes.
    const std::size_t keyLength = data[0] % 64 < size - 1 ? data[0] % 64 : size - 1;
    const std::string key(reinterpret_cast<const char*>(data + 1), keyLength);
    const std::string value(reinterpret_cast<const char*>(data + 1 + keyLength), size - 1 - keyLength);
    if (key.find('\0') != std::string::npos) {
        if (prefs.SetString(key, value)) std::abort();
        return 0;
    }

    if (!prefs.SetString(key, value) || prefs.GetString(key, "-") != value) std::abort();
    if (prefs.GetInt(key, 7) != 7 || !prefs.HasKey(key)) std::abort();

    int i = 0;
    float f = 0;
    std::memcpy(&i, value.data(), value.size() < sizeof i ? value.size() : sizeof i);
    std::memcpy(&f, value.data(), value.size() < sizeof f ? value.size() : sizeof f);
    if (!prefs.SetInt(key, i) || prefs.GetInt(key, i ^ 1) != i || prefs.GetString(key, "-") != "-")
        std::abort();
    if (!prefs.SetFloat(key, f)) std::abort();
    const float back = prefs.GetFloat(key, 0.5f);
    if (std::isnan(f) ? !std::isnan(back) : back != f) std::abort();

    if (!prefs.DeleteKey(key) || prefs.HasKey(key)) std::abort();
    return 0;
}
