#include "core/events/string_id.h"

#include "core/events/event_errors.h"

namespace EventSystems {

namespace {

// Decodes one code point from s at i (advancing i); invalid input yields U+FFFD
// and consumes one byte.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    constexpr char32_t kReplacement = 0xFFFD;
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        ++i;
        return kReplacement;
    }
    if (i + len > s.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k < len; ++k) {
        unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not valid UTF-8.
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += len;
    return cp;
}

}  // namespace

std::int32_t StringHash(std::string_view utf8) {
    std::uint32_t h = 0;  // unsigned: the wrap-around is the point
    auto add = [&h](std::uint32_t unit) { h = h * 31u + unit; };
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = NextCodePoint(utf8, i);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            add(0xD800 + (cp >> 10));
            add(0xDC00 + (cp & 0x3FF));
        } else {
            add(cp);
        }
    }
    return static_cast<std::int32_t>(h);
}

int StringId::GetId(EventName str) {
    if (str.IsNull()) throw ArgumentNullException("str");
    std::lock_guard<std::mutex> lock(_lock);
    if (auto it = _stringToId.find(str.View()); it != _stringToId.end()) return it->second;
    std::uint32_t id = static_cast<std::uint32_t>(hash_(str.View()));
    // Every id taken here belongs to a known name, and names are fewer than ids,
    // so the walk ends.
    while (_idToString.count(static_cast<int>(id))) ++id;
    int result = static_cast<int>(id);
    std::string name(str.View());
    _stringToId.emplace(name, result);
    _idToString.emplace(result, std::move(name));
    return result;
}

std::optional<std::string> StringId::FindString(int id) const {
    std::lock_guard<std::mutex> lock(_lock);
    if (auto it = _idToString.find(id); it != _idToString.end()) return it->second;
    return std::nullopt;
}

}  // namespace EventSystems
