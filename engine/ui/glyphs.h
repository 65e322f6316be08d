#pragma once
// The glyph set of the UI font: which characters the font atlas holds.
//
// The atlas is built from the characters the game uses, not the whole CJK
// range: printable ASCII and common punctuation, the list content/fonts/glyphs.txt
// (the characters of the C++ sources, written by tools/update-glyphs), and
// every string of content/**.json, read at start. A text that shows a
// character missing from the set adds it, and the atlas is rebuilt before the
// next frame is drawn, so a stale list costs one rebuild, never a missing glyph.

#include <cstdint>
#include <filesystem>
#include <set>
#include <string_view>
#include <vector>

#include "engine/json.h"

namespace engine::ui {

// UTF-8 to code points; a malformed byte is skipped.
std::vector<std::uint32_t> DecodeUtf8(std::string_view text);

class GlyphSet {
public:
    // The base set plus the list file and the content strings of `contentDir`.
    static GlyphSet FromContent(const std::filesystem::path& contentDir);

    void AddText(std::string_view utf8);
    void AddJsonStrings(const Json& j);
    // Adds the characters not yet in the set; true when any was new.
    bool AddMissing(std::string_view utf8);
    bool Contains(std::uint32_t cp) const { return glyphs_.count(cp) > 0; }
    const std::set<std::uint32_t>& All() const { return glyphs_; }
    std::size_t Size() const { return glyphs_.size(); }

private:
    std::set<std::uint32_t> glyphs_;
};

}  // namespace engine::ui
