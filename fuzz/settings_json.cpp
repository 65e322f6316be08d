// Any bytes as the settings file, and as a --set override: reading every
// setting must neither crash nor leak.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/settings.h"
#include "engine/storage/data_folder.h"

namespace {

void ReadAll(std::string_view key) {
    (void)engine::Settings::GetString(key, "x");
    (void)engine::Settings::GetInt(key, 1);
    (void)engine::Settings::GetFloat(key, 1.0f);
    (void)engine::Settings::GetBool(key, true);
    (void)engine::Settings::GetStringList(key);
    (void)engine::Settings::Has(key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Settings::LoadText(text, "fuzz input");

    for (const char* key : {"productName", "companyName", "hostChannel", "cityLookupUrl", "holidayLookupUrl",
                            "legalLines", "audioVolume", "bloom", "vsync"})
        ReadAll(key);
    (void)engine::Settings::AudioVolume();
    (void)engine::Settings::LegalLines();
    (void)engine::DataFolder();  // the product name becomes a folder name

    // Every key the input itself names, whatever its value.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_object())
        for (const auto& [key, value] : j.items()) ReadAll(key);

    // The same bytes as a command-line override.
    if (engine::Settings::OverrideFromText(text)) {
        const auto eq = text.find('=');
        ReadAll(text.substr(0, eq));
    }
    engine::Settings::ClearOverrides();
    return 0;
}
