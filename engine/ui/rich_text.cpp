/*
 * Splits tagged text into styled runs in one pass from left to right. Open tags are kept as two
 * counters (bold, italic) and two stacks (size, colour) rather than as a tree, so tags of
 * different kinds may overlap without nesting properly. Each piece of text takes the style in
 * force when it is reached and joins the previous run if the styles match. StripRichText runs the
 * same parser, so it drops just the tags that the parser accepts.
 */
#include "engine/ui/rich_text.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace engine::ui {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, which bytes of UTF-8 text can be where char is
    // signed; hence the cast.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Spaces and quotes come off in any mix and needn't pair up, so both "red" in quotes and a lone
// leading quote work. The result still points into the caller's text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '"' || s.front() == '\'')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '"' || s.back() == '\'')) s.remove_suffix(1);
    return s;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts sizes above 0 and up to 10000, with an optional px suffix in either case; `out` is
// untouched on failure.
bool ParseSize(std::string_view v, float& out) {
    v = Trim(v);
    if (v.size() > 2 && Lower(v.substr(v.size() - 2)) == "px") v.remove_suffix(2);
    if (v.empty() || v.size() > 16) return false;
    // strtof needs a terminated string, which a view into the middle of a tag is not.
    std::string s(v);
    char* end = nullptr;
    float f = std::strtof(s.c_str(), &end);
    // The whole value must be consumed, so "24abc" fails, and so does "24 px", which keeps its
    // space once the suffix is gone. Writing the test as !(f > 0) also rejects the NaN that strtof
    // can return.
    if (end != s.c_str() + s.size() || !(f > 0.0f) || f > 10000.0f) return false;
    out = f;
    return true;
}

bool SameStyle(const TextRun& a, const TextRun& b) {
    return a.size == b.size && a.bold == b.bold && a.italic == b.italic && a.color == b.color;
}

}  // namespace

// `out` is written only on success, for hex and names alike.
bool ParseColor(std::string_view text, glm::vec4& out) {
    std::string_view v = Trim(text);
    if (!v.empty() && v.front() == '#') {
        v.remove_prefix(1);
        std::string d;
        if (v.size() == 3 || v.size() == 4) {
            // Short forms double each digit: "#f80" becomes "ff8800", which is (1, 0.533, 0). A
            // fourth digit is alpha.
            for (char c : v) d += std::string(2, c);
        } else if (v.size() == 6 || v.size() == 8) {
            d = std::string(v);
        } else {
            return false;
        }
        // Alpha stays 1 when only three pairs are given.
        float comp[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < d.size() / 2; ++i) {
            int hi = Hex(d[2 * i]), lo = Hex(d[2 * i + 1]);
            if (hi < 0 || lo < 0) return false;
            comp[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {comp[0], comp[1], comp[2], comp[3]};
        return true;
    }
    struct Named {
        const char* name;
        glm::vec4 c;
    };
    // As in CSS, "green" is the half-bright one and "lime" is full green.
    static const Named names[] = {
        {"red", {1, 0, 0, 1}},       {"green", {0, 0.5f, 0, 1}},     {"lime", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},      {"white", {1, 1, 1, 1}},        {"black", {0, 0, 0, 1}},
        {"yellow", {1, 1, 0, 1}},    {"cyan", {0, 1, 1, 1}},         {"magenta", {1, 0, 1, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.65f, 0, 1}},
    };
    std::string l = Lower(v);
    for (const auto& n : names)
        if (l == n.name) {
            out = n.c;
            return true;
        }
    return false;
}

std::vector<TextRun> ParseRichText(std::string_view text, float baseSize, glm::vec4 baseColor, bool rich) {
    std::vector<TextRun> runs;
    TextRun base;
    base.size = baseSize;
    base.color = baseColor;
    if (!rich) {
        base.text = std::string(text);
        // Empty text gives no runs at all, so callers can't count on a first element.
        if (!base.text.empty()) runs.push_back(std::move(base));
        return runs;
    }
    // Counters, not flags: in <b><b>x</b>y</b> the y is still bold.
    int bold = 0, italic = 0;
    std::vector<float> sizes;
    std::vector<glm::vec4> colors;
    auto current = [&] {
        TextRun r;
        r.size = sizes.empty() ? baseSize : sizes.back();
        r.color = colors.empty() ? baseColor : colors.back();
        r.bold = bold > 0;
        r.italic = italic > 0;
        return r;
    };
    // Merging happens here, so a tag pair around nothing leaves no trace: "a<b></b>c" comes out as
    // the single run "ac".
    auto append = [&](std::string_view piece) {
        if (piece.empty()) return;
        TextRun r = current();
        if (!runs.empty() && SameStyle(runs.back(), r)) {
            runs.back().text += piece;
        } else {
            r.text = std::string(piece);
            runs.push_back(std::move(r));
        }
    };

    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t lt = text.find('<', i);
        if (lt == std::string_view::npos) {
            append(text.substr(i));
            break;
        }
        append(text.substr(i, lt - i));
        std::size_t gt = text.find('>', lt + 1);
        std::size_t nextLt = text.find('<', lt + 1);
        // Another '<' before the next '>' means this one opens nothing. In "a < b <i>c</i>" the
        // first '<' is kept as text and the scan resumes right after it, so <i> is still found.
        if (gt == std::string_view::npos || (nextLt != std::string_view::npos && nextLt < gt)) {
            // No tag here: the '<' is text.
            append(text.substr(lt, 1));
            i = lt + 1;
            continue;
        }
        std::string_view body = text.substr(lt + 1, gt - lt - 1);
        // The name ends at the first '='; for "size=24" the name is "size" and the value "24".
        // Without '=' the whole body is the name.
        std::string name = Lower(Trim(body.substr(0, body.find('='))));
        std::string_view value = body.find('=') == std::string_view::npos ? std::string_view{}
                                                                            : body.substr(body.find('=') + 1);
        bool handled = true;
        if (name == "b" && value.empty()) {
            ++bold;
        } else if (name == "/b") {
            // The count must not go below zero, or a stray closer would cancel the next opener.
            if (bold > 0) --bold;
        } else if (name == "i" && value.empty()) {
            ++italic;
        } else if (name == "/i") {
            if (italic > 0) --italic;
        } else if (name == "size" && !value.empty()) {
            // A rejected size pushes nothing, so a later </size> closes the next size out, if
            // there is one.
            float f;
            if (ParseSize(value, f))
                sizes.push_back(f);
            else
                handled = false;
        } else if (name == "/size") {
            if (!sizes.empty()) sizes.pop_back();
        } else if (name == "color" && !value.empty()) {
            glm::vec4 c;
            if (ParseColor(value, c))
                colors.push_back(c);
            else
                handled = false;
        } else if (name == "/color") {
            if (!colors.empty()) colors.pop_back();
        } else {
            handled = false;
        }
        // Unknown tags go out exactly as typed, brackets and letter case included, in the current
        // style.
        if (!handled) append(text.substr(lt, gt - lt + 1));
        i = gt + 1;
    }
    return runs;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    // The size and colour passed here don't matter, since only the text of the runs is joined.
    for (const auto& r : ParseRichText(text, 1.0f, glm::vec4(1.0f), true)) out += r.text;
    return out;
}

}  // namespace engine::ui
