#pragma once
// Member names of enumerations as text, for log lines and messages.
//
// The name is read from the compiler's pretty function signature of a template
// instantiated per value, so no enumeration needs a hand-written table. Values
// from EnumNameMin to EnumNameMax are covered; a value outside that range, or one
// that names no member, is written as its integer.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Tools {

inline constexpr int EnumNameMin = -128;
inline constexpr int EnumNameMax = 255;

namespace detail {

template <auto V>
constexpr std::string_view PrettyName() {
    // g++/clang: "... [with auto V = Ns::Enum::Member; ...]" or "... [V = Ns::Member]";
    // a value with no member is printed as a cast: "(Ns::Enum)5".
    constexpr std::string_view sig = __PRETTY_FUNCTION__;
    constexpr std::size_t eq = sig.find("V = ");
    if constexpr (eq == std::string_view::npos) {
        return {};
    } else {
        constexpr std::string_view rest = sig.substr(eq + 4);
        constexpr std::size_t end = rest.find_first_of(";]");
        constexpr std::string_view value = rest.substr(0, end);
        if constexpr (value.empty() || value.front() == '(' || value.front() == '-' ||
                      (value.front() >= '0' && value.front() <= '9')) {
            return {};
        } else {
            constexpr std::size_t colon = value.rfind("::");
            return colon == std::string_view::npos ? value : value.substr(colon + 2);
        }
    }
}

template <class E, int... I>
constexpr std::array<std::string_view, sizeof...(I)> NameTable(std::integer_sequence<int, I...>) {
    return {PrettyName<static_cast<E>(I + EnumNameMin)>()...};
}

template <class E>
inline constexpr auto kNames =
    NameTable<E>(std::make_integer_sequence<int, EnumNameMax - EnumNameMin + 1>{});

}  // namespace detail

// The member name of v, or empty when v names no member within the covered range.
template <class E>
    requires std::is_enum_v<E>
constexpr std::string_view EnumMemberName(E v) {
    using U = std::underlying_type_t<E>;
    const auto raw = static_cast<long long>(static_cast<U>(v));
    if (raw < EnumNameMin || raw > EnumNameMax) return {};
    return detail::kNames<E>[static_cast<std::size_t>(raw - EnumNameMin)];
}

// The member name of v, or its integer value as text.
template <class E>
    requires std::is_enum_v<E>
std::string EnumName(E v) {
    std::string_view name = EnumMemberName(v);
    if (!name.empty()) return std::string(name);
    using U = std::underlying_type_t<E>;
    if constexpr (std::is_signed_v<U>) {
        return std::to_string(static_cast<long long>(static_cast<U>(v)));
    } else {
        return std::to_string(static_cast<unsigned long long>(static_cast<U>(v)));
    }
}

}  // namespace Tools
