// Any bytes as a reply of the city and of the holiday service: the readers
// must neither crash nor leak, and what they accept must be well formed.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bridge/ad_manager.h"
#include "engine/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::SetStderrLevel(engine::LogLevel::Error);
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    std::string why;
    if (auto city = AdManager::ParseCityReply(text, &why)) {
        if (size > AdManager::kMaxCityReplyBytes) __builtin_trap();
    } else if (why.empty()) {
        __builtin_trap();  // a refusal always says why
    }

    why.clear();
    if (auto days = AdManager::ParseHolidayReply(text, &why)) {
        if (size > AdManager::kMaxHolidayReplyBytes) __builtin_trap();
        for (const auto& d : *days)
            if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31) __builtin_trap();
    } else if (why.empty()) {
        __builtin_trap();
    }
    return 0;
}
