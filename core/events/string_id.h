#pragma once
// StringId: turns event names into integer ids for the run.
//
// A name's id starts from its hash code (StringHash below); when that id already
// belongs to another name, the next free id upwards is taken (wrapping from the
// largest int to the smallest). Equal names always get the same id within a run,
// different names never share one, and ids are never stored: two runs that see
// names in a different order may number colliding names differently.
//
// GetId may be called from any thread.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/singletons/singleton.h"

namespace EventSystems {

// The hash code of a name: h = 31 * h + c over the name's UTF-16 code units, in
// 32-bit two's-complement arithmetic, starting from 0 (the classic string hash of
// Java and of Mono's runtime: "" is 0, "hello" is 99162322, and "Aa", "BB" and
// "C#" all share 2112). Names are UTF-8; a byte that does not start a valid UTF-8
// sequence counts as U+FFFD.
std::int32_t StringHash(std::string_view utf8);

// A name as the bus takes it: any string, or a null C string (which GetId refuses).
class EventName {
  public:
    EventName(std::nullptr_t) {}
    EventName(const char* s) : isNull_(s == nullptr), view_(s ? std::string_view(s) : std::string_view()) {}
    EventName(std::string_view s) : isNull_(false), view_(s) {}
    EventName(const std::string& s) : isNull_(false), view_(s) {}

    bool IsNull() const { return isNull_; }
    std::string_view View() const { return view_; }

  private:
    bool isNull_ = true;
    std::string_view view_;
};

class StringId : public core::Singleton<StringId> {
  public:
    using HashFunction = std::function<std::int32_t(std::string_view)>;

    StringId() : StringId(StringHash) {}
    // A registry with another hash, for checking the collision rule.
    explicit StringId(HashFunction hash) : hash_(std::move(hash)) {}

    // The id of the name. A null name throws ArgumentNullException("str").
    int GetId(EventName str);

    // The name that holds the id, if any (for logs and developer tools).
    std::optional<std::string> FindString(int id) const;

  private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    HashFunction hash_;
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> _stringToId;
    std::unordered_map<int, std::string> _idToString;
    mutable std::mutex _lock;
};

}  // namespace EventSystems
