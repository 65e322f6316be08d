#include "core/tools/number_type.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Tools {

namespace {

constexpr const char* kIntSuffixes[] = {"", "K", "M", "B"};
constexpr const char* kLongSuffixes[] = {"", "K", "M", "B", "T"};
constexpr double kPow1000[] = {1.0, 1e3, 1e6, 1e9, 1e12};
constexpr double kLn1000 = 6.907755278982137;

// Significant digits a value is taken to before any rounding to decimals.
constexpr int kDoubleDigits = 15;
constexpr int kFloatDigits = 7;

// A decimal form: value = 0.d1 d2 d3 ... x 10^point (digits without leading
// zeros; empty for zero).
struct Decimal {
    bool negative = false;
    char digits[24] = {};
    int count = 0;
    int point = 0;

    char At(int index) const { return index >= 0 && index < count ? digits[index] : '0'; }
};

// The value correctly rounded to `significant` digits (value finite).
Decimal ToDecimal(double value, int significant) {
    Decimal d;
    d.negative = std::signbit(value);
    double mag = std::fabs(value);
    if (mag == 0.0) return d;
    char buf[48];
    auto end = fmt::format_to_n(buf, sizeof(buf) - 1, "{:.{}e}", mag, significant - 1).out;
    *end = '\0';
    // buf: "d.ddddde+XX"
    const char* p = buf;
    d.digits[d.count++] = *p++;
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9') d.digits[d.count++] = *p++;
    }
    int exponent = std::atoi(p + 1);  // skips the 'e'
    d.point = exponent + 1;
    while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
    return d;
}

// Rounds to `decimals` places, halves away from zero.
void RoundTo(Decimal& d, int decimals) {
    int keep = d.point + decimals;
    if (keep >= d.count) return;
    if (keep < 0) {
        d.count = 0;
        return;
    }
    bool up = d.digits[keep] >= '5';
    d.count = keep;
    if (up) {
        int i = d.count - 1;
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            // Every kept digit rolled over (or none was kept): 0.999 -> 1.00.
            std::copy_backward(d.digits, d.digits + d.count, d.digits + d.count + 1);
            d.digits[0] = '1';
            ++d.count;
            ++d.point;
        }
    }
    while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
}

// Fixed text with exactly `decimals` places. A value that rounded to zero has
// no sign.
std::string Fixed(const Decimal& d, int decimals) {
    std::string out;
    out.reserve(24);
    if (d.negative && d.count > 0) out.push_back('-');
    if (d.point <= 0) {
        out.push_back('0');
    } else {
        for (int i = 0; i < d.point; ++i) out.push_back(d.At(i));
    }
    if (decimals > 0) {
        out.push_back('.');
        for (int i = 0; i < decimals; ++i) out.push_back(d.At(d.point + i));
    }
    return out;
}

// Drops trailing zeros of the fraction, then a bare ".". Integer digits stay,
// so "1000" is never read as "1".
void StripFraction(std::string& text) {
    if (text.find('.') == std::string::npos) return;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
}

std::string NonFinite(float value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

// The "0.##" pattern.
std::string UpToTwoDecimals(float value) {
    if (!std::isfinite(value)) return NonFinite(value);
    Decimal d = ToDecimal(value, kFloatDigits);
    RoundTo(d, 2);
    std::string text = Fixed(d, 2);
    StripFraction(text);
    return text;
}

// The "0.##E+0" pattern: one integer digit, at most two decimals.
std::string Scientific(float value) {
    Decimal d = ToDecimal(value, kFloatDigits);
    if (d.count == 0) return "0E+0";
    int exponent = d.point - 1;
    d.point = 1;
    RoundTo(d, 2);
    if (d.point == 2) {  // 9.995 -> 10.0: renormalise
        d.point = 1;
        ++exponent;
    }
    std::string text = Fixed(d, 2);
    StripFraction(text);
    return fmt::format("{}E{}{}", text, exponent < 0 ? '-' : '+', std::abs(exponent));
}

int IntegerDigits(double magnitude) {
    int e = 1;
    for (double p = 10.0; magnitude >= p; p *= 10.0) ++e;
    return e;
}

// Shortens a value of magnitude 1000 or more with the suffix list: `significant`
// digits shown, the first suffix from the logarithm, one step up whenever the
// printed number reaches 1000 and a larger suffix exists.
//
// `magnitude` is |value| as an integer. Below 10^15 the quotient by 1000^i has
// at most 15 significant digits, so its 15-digit decimal form is exactly the
// integer's digits with the point moved: taken straight from the integer.
std::string Shorten(std::int64_t value, std::uint64_t magnitude, const char* const* suffixes, int maxIndex,
                    int significant, bool strip) {
    constexpr std::uint64_t kExactBelow = 1'000'000'000'000'000;
    Decimal exact;
    if (magnitude < kExactBelow) {
        char buf[24];
        char* end = fmt::format_to(buf, "{}", magnitude);
        exact.negative = value < 0;
        exact.count = static_cast<int>(end - buf);
        exact.point = exact.count;
        std::copy(buf, end, exact.digits);
        while (exact.count > 0 && exact.digits[exact.count - 1] == '0') --exact.count;
    }
    double v = static_cast<double>(value);
    int i = static_cast<int>(std::floor(std::log(std::fabs(v)) / kLn1000));
    i = std::clamp(i, 0, maxIndex);
    for (;;) {
        double s = v / kPow1000[i];
        double sMag = std::fabs(s);
        int e = sMag < 1.0 ? 1 : IntegerDigits(sMag);
        int decimals = std::max(0, significant - e);
        Decimal d = exact;
        if (magnitude < kExactBelow)
            d.point -= 3 * i;
        else
            d = ToDecimal(s, kDoubleDigits);
        RoundTo(d, decimals);
        std::string text = Fixed(d, decimals);
        if (strip) StripFraction(text);
        // The printed number reads back as 1000 or more exactly when its integer
        // part has four digits or more.
        if (d.point >= 4 && i < maxIndex) {
            ++i;
            continue;
        }
        text += suffixes[i];
        return text;
    }
}

constexpr double kTwoPow63 = 9223372036854775808.0;

// Values of magnitude 1000 or more, cut toward zero, by the widest form that
// holds them: int, then 64-bit, then scientific.
std::string LargeFloat(float value) {
    double v = value;
    double mag = std::fabs(v);
    if (mag <= 2147483647.0) return NumberType::Format(static_cast<int>(v));
    if (mag < kTwoPow63) return NumberType::FormatLong(static_cast<std::int64_t>(v));
    return Scientific(value);
}

}  // namespace

std::string NumberType::Format(int value) {
    // The magnitude is taken in 64 bits: the most negative int has none in 32.
    std::uint64_t magnitude = static_cast<std::uint64_t>(std::llabs(static_cast<long long>(value)));
    if (magnitude < 1000) return fmt::format("{}", value);
    return Shorten(value, magnitude, kIntSuffixes, 3, 4, true);
}

std::string NumberType::FormatLong(std::int64_t value) {
    std::uint64_t magnitude =
        value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    if (magnitude < 1000) return fmt::format("{}", value);
    return Shorten(value, magnitude, kLongSuffixes, 4, 3, false);
}

std::string NumberType::FormatFloat(float value) {
    if (std::isnan(value)) return NonFinite(value);
    if (value < 1000.0f) return UpToTwoDecimals(value);
    if (std::isinf(value)) return NonFinite(value);
    return LargeFloat(value);
}

std::string NumberType::FormatFloat2(float value) {
    return UpToTwoDecimals(value);
}

std::string NumberType::FormatFloatEnsureDecimal(float value) {
    std::string text;
    if (!std::isfinite(value))
        text = NonFinite(value);
    else if (std::fabs(value) < 1000.0f)
        text = UpToTwoDecimals(value);
    else
        text = LargeFloat(value);

    int digits = 0;
    bool letter = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') ++digits;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) letter = true;
    }
    if (text.find('.') == std::string::npos && !letter && digits <= 2) text += ".0";
    return text;
}

std::string NumberType::FormatPlus(int value) {
    std::string text = Format(value);
    if (text.find_first_of("KMB") != std::string::npos) return text + "+";
    return fmt::format("{}", value);
}

std::string NumberType::FormatTime(std::int64_t totalSeconds) {
    std::uint64_t m = totalSeconds < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(totalSeconds)
                                       : static_cast<std::uint64_t>(totalSeconds);
    std::uint64_t hours = m / 3600;
    std::uint64_t minutes = (m % 3600) / 60;
    std::uint64_t seconds = m % 60;
    const char* sign = totalSeconds < 0 ? "-" : "";
    if (m < 3600) return fmt::format("{}{:02}:{:02}", sign, minutes, seconds);
    return fmt::format("{}{}:{:02}:{:02}", sign, hours, minutes, seconds);
}

}  // namespace Tools
