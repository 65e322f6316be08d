#pragma once
// Tip: a self-contained toast. Show(content) makes an overlay canvas
// "MyCanvas" (sort order 1000, constant pixel size) holding a copy of the
// template "templates/Tip.json" whose "Content/Text" shows `content`; it pops
// in (0.2 s, back-out), stays 1.5 s, then rises 30 units while shrinking over
// 0.5 s, and is removed together with its canvas.

#include <string>

namespace engine {
class Entity;
}

class Tip {
  public:
    static constexpr const char* kTemplate = "templates/Tip.json";
    static constexpr int kSortOrder = 1000;
    // The toast object (nullptr, after a log line, when there is no world or template).
    static engine::Entity* Show(const std::string& content);
};
