/*
 * Keeps the run-time descriptions of destination types and does the numeric, text and enumeration
 * conversions that don't depend on the source template. MakeConverter asks DescribeType for a
 * destination once, while building a converter, and the resulting closure calls the detail
 * functions for each value. Built-in types enter the table on first use, enumerations through
 * RegisterEnumType, and one mutex guards later access to both maps.
 */
#include "ui/binding/value_convert.h"

#include <fmt/format.h>

#include <mutex>
#include <unordered_map>

#include "engine/ui/graphic.h"

namespace UIFrame::Binding {

namespace {

// `enums` owns the enumeration tables, while the descriptions in `types` only point to them.
struct Table {
    std::mutex mutex;
    std::unordered_map<std::type_index, TypeDesc> types;
    std::unordered_map<std::type_index, std::unique_ptr<EnumTable>> enums;
};

// Enters T and std::optional<T> with descriptions that differ only in the optional flag. A 2-byte
// short gets 16 bits; floating-point and text types keep 0.
template <class T>
void AddPlain(Table& t, ValueKind kind) {
    TypeDesc d;
    d.kind = kind;
    if constexpr (std::is_integral_v<T>) d.bits = static_cast<int>(sizeof(T) * 8);
    t.types[typeid(T)] = d;
    d.optional = true;
    t.types[typeid(std::optional<T>)] = d;
}

template <class T>
void AddInteger(Table& t) {
    AddPlain<T>(t, std::is_signed_v<T> ? ValueKind::Signed : ValueKind::Unsigned);
}

// Enumerations register from static initializers, so the table must exist whenever the first of
// them runs. It is never deleted.
Table& Types() {
    static Table* table = [] {
        auto* t = new Table;
        AddPlain<bool>(*t, ValueKind::Bool);
        AddPlain<char>(*t, ValueKind::Char);
        AddInteger<signed char>(*t);
        AddInteger<unsigned char>(*t);
        AddInteger<short>(*t);
        AddInteger<unsigned short>(*t);
        AddInteger<int>(*t);
        AddInteger<unsigned>(*t);
        AddInteger<long>(*t);
        AddInteger<unsigned long>(*t);
        AddInteger<long long>(*t);
        AddInteger<unsigned long long>(*t);
        AddPlain<float>(*t, ValueKind::Float);
        AddPlain<double>(*t, ValueKind::Double);
        AddPlain<std::string>(*t, ValueKind::Text);
        TypeDesc json;
        json.kind = ValueKind::Json;
        t->types[typeid(engine::Json)] = json;
        return t;
    }();
    return *table;
}

// Integer bounds of a destination kind as long double (exact for 64-bit bounds
// on x86 long double; the clamps below compare before converting).
void Bounds(const TypeDesc& d, long double& lo, long double& hi) {
    // These are the limits of the underlying type, not of the named members, so a number that
    // matches no member can still pass.
    if (d.kind == ValueKind::Enum) {
        lo = static_cast<long double>(d.enumTable->min);
        hi = static_cast<long double>(d.enumTable->max);
    } else if (d.kind == ValueKind::Unsigned || (d.kind == ValueKind::Char && !std::is_signed_v<char>)) {
        lo = 0;
        // Shifting by 64 would be undefined, so that width takes the maximum directly; 8 bits give
        // 0 to 255.
        hi = d.bits >= 64 ? static_cast<long double>(std::numeric_limits<unsigned long long>::max())
                          : static_cast<long double>((1ULL << d.bits) - 1);
    } else {
        // For 8 bits this gives -128 to 127.
        lo = -std::ldexp(1.0L, d.bits - 1);
        hi = std::ldexp(1.0L, d.bits - 1) - 1;
    }
}

bool IsUnsignedDest(const TypeDesc& d) {
    if (d.kind == ValueKind::Enum) return d.enumTable->min >= 0;
    return d.kind == ValueKind::Unsigned || (d.kind == ValueKind::Char && !std::is_signed_v<char>);
}

}  // namespace

TypeDesc DescribeType(std::type_index type) {
    Table& t = Types();
    std::lock_guard lock(t.mutex);
    auto it = t.types.find(type);
    return it == t.types.end() ? TypeDesc{} : it->second;
}

// Converters keep copies of the description with its raw table pointer, so the table has to
// outlive them.
void RegisterEnumType(std::type_index type, std::type_index optionalType, EnumTable table) {
    Table& t = Types();
    std::lock_guard lock(t.mutex);
    auto& slot = t.enums[type];
    slot = std::make_unique<EnumTable>(std::move(table));
    TypeDesc d;
    d.kind = ValueKind::Enum;
    d.enumTable = slot.get();
    t.types[type] = d;
    d.optional = true;
    t.types[optionalType] = d;
}

namespace detail {

engine::Json NumberToKind(long double v, bool isNaN, const TypeDesc& d) {
    if (d.kind == ValueKind::Float) {
        // NaN and infinities pass unchanged; only finite values are clamped, since casting one
        // beyond float's range would be undefined.
        if (isNaN || std::isinf(v)) return engine::Json(static_cast<double>(v));
        constexpr long double maxF = std::numeric_limits<float>::max();
        return engine::Json(static_cast<double>(static_cast<float>(v > maxF ? maxF : v < -maxF ? -maxF : v)));
    }
    if (d.kind == ValueKind::Double) return engine::Json(static_cast<double>(v));
    // Integer destinations: NaN is 0, fractions go toward zero, the rest saturates.
    if (isNaN) return engine::Json(0);
    long double lo, hi;
    Bounds(d, lo, hi);
    long double t = std::trunc(v);
    // Infinity is clamped too. For an 8-bit unsigned destination, 300.7 becomes 300 and then 255,
    // and -1.5 becomes 0.
    if (t <= lo) t = lo;
    if (t >= hi) t = hi;
    if (IsUnsignedDest(d)) {
        // Where long double is no wider than double, this maximum rounds up to 2^64, which the
        // cast below could not hold.
        if (t >= static_cast<long double>(std::numeric_limits<unsigned long long>::max()))
            return engine::Json(std::numeric_limits<unsigned long long>::max());
        return engine::Json(static_cast<unsigned long long>(t));
    }
    if (t >= static_cast<long double>(std::numeric_limits<long long>::max()))
        return engine::Json(std::numeric_limits<long long>::max());
    return engine::Json(static_cast<long long>(t));
}

// long double holds every 64-bit integer exactly (x86-64), so integers take the same path.
engine::Json IntegerToKind(long long v, const TypeDesc& d) {
    return NumberToKind(static_cast<long double>(v), false, d);
}

engine::Json UnsignedToKind(unsigned long long v, const TypeDesc& d) {
    return NumberToKind(static_cast<long double>(v), false, d);
}

// Special values are spelled out because fmt would write "nan" and "inf".
std::string FloatText(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    return fmt::format("{}", v);
}

// The match is exact, including case. The exception arises when a value is converted, not when the
// converter is built.
engine::Json EnumFromName(std::string_view text, const TypeDesc& d) {
    auto it = d.enumTable->members.find(text);
    if (it == d.enumTable->members.end())
        throw std::runtime_error("'" + std::string(text) + "' names no member of " + d.enumTable->name);
    return engine::Json(it->second);
}

}  // namespace detail

// Enumerations of the UI toolkit that UI members expose.
UI_BINDABLE_ENUM(engine::ui::TextAnchor, "TextAnchor");

}  // namespace UIFrame::Binding
