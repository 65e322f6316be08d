#pragma once
// Conversion of an observable's value to the type of the UI member or method
// parameter it feeds, as JSON that the registry's setter or invoker reads.
//
// The destination is known only at run time (a FieldInfo or MethodInfo type),
// the source at compile time. The rules, in order:
//   - same type, or a JSON destination: the value itself;
//   - text destination: the value's default text form;
//   - enumeration destination: from text by member name, from a number by value;
//   - bool, integers, float, double, char among themselves: an explicit numeric
//     conversion that truncates toward zero and saturates at the destination's
//     bounds (NaN gives 0 for integers); bool converts to nothing but bool;
//   - anything else: no conversion.
// Optional destinations and sources are handled through the value they hold.
// Enumerations are known to the conversion once registered with
// RegisterBindableEnum<E>() (UI_BINDABLE_ENUM in a .cpp file).

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "core/tools/enum_name.h"
#include "engine/json.h"
#include "engine/types.h"
#include "engine/value.h"

namespace UIFrame::Binding {

// The value turned into the JSON form of the destination. Throws when the
// value can't be written (an empty optional into a plain member, a text that
// names no enumeration member).
using Converter = std::function<engine::Json(const void* value)>;

// Thrown while building a converter for a pair of types that must not convert
// (bool and a number).
class ConversionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class ValueKind { None, Bool, Char, Signed, Unsigned, Float, Double, Text, Json, Enum };

struct EnumTable {
    std::string name;
    std::map<std::string, long long, std::less<>> members;
    long long min = 0, max = 0;  // bounds of the underlying type
};

struct TypeDesc {
    ValueKind kind = ValueKind::None;
    bool optional = false;
    int bits = 0;  // integer kinds
    const EnumTable* enumTable = nullptr;
};

// What the conversion knows of a destination type; kind None when nothing.
TypeDesc DescribeType(std::type_index type);
void RegisterEnumType(std::type_index type, std::type_index optionalType, EnumTable table);

template <class E>
requires std::is_enum_v<E>
bool RegisterBindableEnum(std::string name) {
    using U = std::underlying_type_t<E>;
    EnumTable t;
    t.name = std::move(name);
    t.min = static_cast<long long>(std::numeric_limits<U>::min());
    t.max = std::is_unsigned_v<U> && sizeof(U) >= sizeof(long long)
                ? std::numeric_limits<long long>::max()
                : static_cast<long long>(std::numeric_limits<U>::max());
    for (int i = Tools::EnumNameMin; i <= Tools::EnumNameMax; ++i) {
        if (i < t.min || i > t.max) continue;
        auto member = Tools::EnumMemberName(static_cast<E>(i));
        if (!member.empty()) t.members.emplace(std::string(member), i);
    }
    RegisterEnumType(typeid(E), typeid(std::optional<E>), std::move(t));
    return true;
}

#define UI_BINDABLE_ENUM(E, NAME)                               \
    static const bool ENGINE_CAT(ui_bindable_enum_, __LINE__) = \
        ::UIFrame::Binding::RegisterBindableEnum<E>(NAME)

namespace detail {

// Explicit numeric conversion that saturates instead of wrapping or being undefined.
engine::Json NumberToKind(long double v, bool isNaN, const TypeDesc& d);
engine::Json IntegerToKind(long long v, const TypeDesc& d);
engine::Json UnsignedToKind(unsigned long long v, const TypeDesc& d);
std::string FloatText(double v);
engine::Json EnumFromName(std::string_view text, const TypeDesc& d);

template <class T>
struct Unwrap {
    using type = T;
    static constexpr bool optional = false;
};
template <class T>
struct Unwrap<std::optional<T>> {
    using type = T;
    static constexpr bool optional = true;
};

template <class S>
std::string TextOf(const S& v) {
    if constexpr (std::is_same_v<S, std::string>) {
        return v;
    } else if constexpr (std::is_same_v<S, bool>) {
        return v ? "true" : "false";
    } else if constexpr (std::is_same_v<S, char>) {
        return std::string(1, v);
    } else if constexpr (std::is_enum_v<S>) {
        return Tools::EnumName(v);
    } else if constexpr (std::is_floating_point_v<S>) {
        return FloatText(static_cast<double>(v));
    } else if constexpr (std::is_integral_v<S>) {
        return std::to_string(v);
    } else {
        return engine::ToJsonValue(v).dump();
    }
}

template <class S>
constexpr bool IsNumeric = std::is_arithmetic_v<S> && !std::is_same_v<S, bool>;

template <class S>
engine::Json NumberTo(const S& v, const TypeDesc& d) {
    if constexpr (std::is_floating_point_v<S>) {
        return NumberToKind(static_cast<long double>(v), std::isnan(v), d);
    } else if constexpr (std::is_unsigned_v<S>) {
        return UnsignedToKind(static_cast<unsigned long long>(v), d);
    } else {
        return IntegerToKind(static_cast<long long>(v), d);
    }
}

inline bool IsNumberKind(ValueKind k) {
    return k == ValueKind::Char || k == ValueKind::Signed || k == ValueKind::Unsigned ||
           k == ValueKind::Float || k == ValueKind::Double;
}

}  // namespace detail

// The converter from S to the destination type, or an empty one when no rule
// applies. Throws ConversionError for a pair that is known not to convert.
template <class S>
Converter MakeConverter(std::type_index dest) {
    using U = typename detail::Unwrap<S>::type;
    constexpr bool sourceOptional = detail::Unwrap<S>::optional;
    const TypeDesc d = DescribeType(dest);

    // Reads the held value; an empty optional source is reported by `onEmpty`.
    auto wrap = [](auto convert, auto onEmpty) -> Converter {
        return [convert, onEmpty](const void* p) -> engine::Json {
            const S& s = *static_cast<const S*>(p);
            if constexpr (sourceOptional) {
                if (!s) return onEmpty();
                return convert(*s);
            } else {
                (void)onEmpty;  // only optional sources can be empty
                return convert(s);
            }
        };
    };
    auto emptyIsNull = [optional = d.optional]() -> engine::Json {
        if (!optional) throw std::runtime_error("the value is empty");
        return engine::Json();
    };

    if (dest == std::type_index(typeid(S)) || d.kind == ValueKind::Json)
        return [](const void* p) { return engine::ToJsonValue(*static_cast<const S*>(p)); };
    if (dest == std::type_index(typeid(U)) || dest == std::type_index(typeid(std::optional<U>)))
        return wrap([](const U& u) { return engine::ToJsonValue(u); }, emptyIsNull);

    switch (d.kind) {
        case ValueKind::Text:
            return wrap([](const U& u) { return engine::Json(detail::TextOf(u)); },
                        [optional = d.optional]() { return optional ? engine::Json() : engine::Json(""); });
        case ValueKind::Enum:
            if constexpr (std::is_same_v<U, std::string>) {
                return wrap([d](const U& u) { return detail::EnumFromName(u, d); }, emptyIsNull);
            } else if constexpr (detail::IsNumeric<U> && !std::is_same_v<U, char>) {
                return wrap([d](const U& u) { return detail::NumberTo(u, d); }, emptyIsNull);
            } else {
                return {};
            }
        case ValueKind::Bool:
            if constexpr (detail::IsNumeric<U>)
                throw ConversionError("no conversion between a number and bool");
            return {};
        default:
            break;
    }
    if (detail::IsNumberKind(d.kind)) {
        if constexpr (std::is_same_v<U, bool>) {
            throw ConversionError("no conversion between bool and a number");
        } else if constexpr (detail::IsNumeric<U>) {
            return wrap([d](const U& u) { return detail::NumberTo(u, d); }, emptyIsNull);
        }
    }
    return {};
}

}  // namespace UIFrame::Binding
