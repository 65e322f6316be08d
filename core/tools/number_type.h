#pragma once
// Texts for the numbers the games show: money, speeds, strengths, prices,
// multipliers and times.
//
// Large numbers are shortened with "K", "M", "B" and, for 64-bit values only,
// "T". Every text uses one fixed culture: "." as decimal point, "-" for
// negatives, no group separators, whatever the process locale is.
//
// Rounding: a value is first taken to its decimal form (15 significant digits
// for doubles, 7 for floats), and that decimal form is rounded half away from
// zero. So 12345 reads "12.35K" and 1.005f with "0.##" reads "1.01": the
// digits a player sees decide, not the binary value's tail.
//
// No input is undefined: the most negative 32- and 64-bit values and floats
// beyond the 64-bit range all have a text.

#include <cstdint>
#include <string>

namespace Tools {

class NumberType {
  public:
    NumberType() = delete;

    // At most four significant digits, trailing zeros removed: 1500 -> "1.5K",
    // 999999 -> "1M", 2000000000 -> "2B". Below 1000 in magnitude: the integer.
    static std::string Format(int value);
    // Three significant digits, zeros kept: 1000 -> "1.00K", 12345 -> "12.3K",
    // 10^12 -> "1.00T", 10^15 -> "1000T".
    static std::string FormatLong(std::int64_t value);
    // Below 1000 (signed): "0.##". From 1000 on: Format of the value cut toward
    // zero; values beyond the int range get FormatFloatEnsureDecimal's texts for
    // those ranges (without its ".0"). NaN and infinities: "NaN", "Infinity",
    // "-Infinity".
    static std::string FormatFloat(float value);
    // At most two decimals, no trailing zeros: 1.5 -> "1.5", 2 -> "2".
    static std::string FormatFloat2(float value);
    // Like FormatFloat, but a short plain number always shows a decimal:
    // 5 -> "5.0", 12 -> "12.0", 123 -> "123", 1.5 -> "1.5", 1500 -> "1.5K".
    // Beyond the int range the 64-bit form is used, beyond 2^63 "0.##E+0".
    static std::string FormatFloatEnsureDecimal(float value);
    // Format's text followed by "+" when it carries a suffix: 1500 -> "1.5K+".
    static std::string FormatPlus(int value);
    // "mm:ss" below an hour, "h:mm:ss" from an hour on (hours unbounded);
    // negative counts get a leading "-".
    static std::string FormatTime(std::int64_t totalSeconds);
};

}  // namespace Tools
