#pragma once
// Rich-text tags of UI texts: <b>...</b>, <i>...</i>, <size=N>...</size>,
// <color=#rrggbb[aa]>...</color> and <color=name>...</color> (red, green,
// blue, white, black, yellow, cyan, magenta, grey/gray, orange). Tags nest;
// each kind closes its own innermost opener. An opener left unclosed styles
// the rest of the text, a closer with nothing open is dropped, and anything in
// angle brackets that isn't one of these tags (a bad size or colour included)
// is shown as written.

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine::ui {

struct TextRun {
    std::string text;  // UTF-8, may hold '\n'
    float size = 0.0f; // canvas units
    bool bold = false;
    bool italic = false;
    glm::vec4 color{1.0f};
};

// Splits `text` into runs of one style. `baseSize` and `baseColor` are the
// text's own; runs of equal style are merged. Without `rich` the whole text
// is one run.
std::vector<TextRun> ParseRichText(std::string_view text, float baseSize, glm::vec4 baseColor, bool rich = true);

// "#rgb", "#rrggbb", "#rrggbbaa" or a colour name; false when it is none.
bool ParseColor(std::string_view text, glm::vec4& out);

// The text without its tags.
std::string StripRichText(std::string_view text);

}  // namespace engine::ui
