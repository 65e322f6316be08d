/*
 * Gathers the code points that the UI font has to cover into one ordered set without duplicates.
 * Every source, whether fixed text, the list file, JSON strings or text shown later, passes
 * through DecodeUtf8, apart from the ASCII range, which is inserted directly. Control characters
 * are dropped on the way in.
 */
#include "engine/ui/glyphs.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/log.h"

namespace engine::ui {

std::vector<std::uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<std::uint32_t> out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // Covers stray continuation bytes and a sequence cut off by the end of the text; the check
        // also keeps the loop below inside the buffer.
        if (len == 0 || i + len > s.size()) {
            ++i;
            continue;
        }
        std::uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E4 B8 AD goes 0x4, 0x138, 0x4E2D.
            cp = (cp << 6) | (d & 0x3F);
        }
        if (!ok) {
            // Steps over the lead byte only, so in E4 41 the 'A' is still decoded.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

void GlyphSet::AddText(std::string_view utf8) {
    for (std::uint32_t cp : DecodeUtf8(utf8))
        if (cp >= 0x20) glyphs_.insert(cp);
}

bool GlyphSet::AddMissing(std::string_view utf8) {
    bool added = false;
    // Runs to the end even after a new character is found, so one call adds them all.
    for (std::uint32_t cp : DecodeUtf8(utf8))
        if (cp >= 0x20 && glyphs_.insert(cp).second) added = true;
    return added;
}

void GlyphSet::AddJsonStrings(const Json& j) {
    if (j.is_string()) {
        AddText(j.get_ref<const std::string&>());
    } else if (j.is_array()) {
        for (const auto& e : j) AddJsonStrings(e);
    } else if (j.is_object()) {
        // Only values are collected; object keys are not.
        for (auto it = j.begin(); it != j.end(); ++it) AddJsonStrings(it.value());
    }
}

GlyphSet GlyphSet::FromContent(const std::filesystem::path& dir) {
    GlyphSet g;
    for (std::uint32_t c = 0x20; c < 0x7F; ++c) g.glyphs_.insert(c);
    g.AddText("，。！？：；、“”‘’（）《》【】…—·￥％＋－×÷～　");

    std::ifstream list(dir / "fonts" / "glyphs.txt", std::ios::binary);
    if (list) {
        std::string line;
        // A carriage return left by binary mode is harmless, as AddText drops it.
        while (std::getline(list, line))
            if (!line.empty() && line[0] != '#') g.AddText(line);
    }

    std::error_code ec;
    std::filesystem::recursive_directory_iterator it(dir, std::filesystem::directory_options::skip_permission_denied, ec);
    // A directory error ends the walk without throwing, and the glyphs found so far are kept.
    for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        std::ifstream f(it->path(), std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        Json j = Json::parse(ss.str(), nullptr, false);
        // A broken file is reported by whoever loads it; its text still counts.
        if (j.is_discarded())
            g.AddText(ss.str());
        else
            g.AddJsonStrings(j);
    }
    return g;
}

}  // namespace engine::ui
