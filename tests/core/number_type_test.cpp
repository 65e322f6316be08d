/*
 * Checks the number formatters through tables that pair an input with its exact text. ExpectRows
 * runs a table against one formatter, and each test holds the table for one of them, with rows
 * placed around the points where rounding, suffix or form changes. The float formatters hand large
 * values on to the shorter integer forms and finally to scientific notation, so their tables build
 * on the rules of the integer ones. The last test repeats a few values under other process
 * locales.
 */
#include "core/tools/number_type.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using Tools::NumberType;

namespace {

template <class T>
struct Row {
    T input;
    const char* text;
};

// The caller has to name T, since nested braces give the compiler nothing to deduce it from; F
// comes from the function passed. A failing row reports the formatter and the input, and the
// remaining rows still run.
template <class T, class F>
void ExpectRows(const char* name, F format, std::initializer_list<Row<T>> rows) {
    for (const auto& row : rows) {
        EXPECT_EQ(format(row.input), row.text) << name << "(" << row.input << ")";
    }
}

// The minimum has no positive counterpart in its own type, so a formatter that simply negated its
// input would overflow on it. The tables test it and the value next to it.
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr float kInf = std::numeric_limits<float>::infinity();

}  // namespace

// The value is divided by the suffix's unit, rounded to four digits and stripped of trailing
// zeros. 123456 is 123.456K and shows as 123.5K; 999949 is 999.949K and stays at 999.9K; 1999500
// is 1.9995M and becomes 2M.
TEST(NumberType, FormatShowsFourSignificantDigitsWithoutTrailingZeros) {
    ExpectRows<int>("Format", NumberType::Format,
                    {
                        {0, "0"},
                        {999, "999"},
                        {-999, "-999"},
                        {1000, "1K"},
                        {1500, "1.5K"},
                        {12340, "12.34K"},
                        {123456, "123.5K"},
                        {999999, "1M"},  // 999.999 prints as 1000 and moves up a suffix
                        {999499, "999.5K"},
                        {999949, "999.9K"},
                        {100000, "100K"},
                        {1000000, "1M"},
                        {1234567, "1.235M"},
                        {999999999, "1B"},
                        {2000000000, "2B"},
                        {-1500, "-1.5K"},
                        {-999999, "-1M"},
                        {-1000, "-1K"},
                        // Halves of the shown digits round away from zero.
                        {12345, "12.35K"},
                        {-12345, "-12.35K"},
                        {1000500, "1.001M"},
                        {1999500, "2M"},
                        // The whole int range, the most negative value included.
                        {kIntMax, "2.147B"},
                        {kIntMin, "-2.147B"},
                        {kIntMin + 1, "-2.147B"},
                    });
}

// Three digits are kept with their zeros once there is a suffix, while values below 1000 stay
// plain. 999499 rounds to 999K, but 999500 rounds to 1000K and so moves up to 1.00M. Past T the
// number just grows: the largest 64-bit value is about 9223372.04T.
TEST(NumberType, FormatLongShowsThreeSignificantDigitsWithZeros) {
    ExpectRows<std::int64_t>("FormatLong", NumberType::FormatLong,
                             {
                                 {0, "0"},
                                 {999, "999"},
                                 {-999, "-999"},
                                 {1000, "1.00K"},
                                 {1500, "1.50K"},
                                 {12345, "12.3K"},
                                 {123456, "123K"},
                                 {999999, "1.00M"},
                                 {999500, "1.00M"},
                                 {999499, "999K"},
                                 {1005000, "1.01M"},  // half away from zero
                                 {-1500, "-1.50K"},
                                 {-999999, "-1.00M"},
                                 {2000000000, "2.00B"},
                                 {1000000000000, "1.00T"},
                                 {999999999999, "1.00T"},
                                 {1000000000000000, "1000T"},  // no suffix after T
                                 {999999999999999999, "1000000T"},
                                 {kInt64Max, "9223372T"},
                                 {kInt64Min, "-9223372T"},
                                 {kInt64Min + 1, "-9223372T"},
                             });
}

// Whole numbers of one or two digits get ".0" and longer ones don't: 12 gives "12.0" and 123 gives
// "123". The rounded value decides, so 99.999 becomes 100 and loses its decimals. A result of zero
// never shows a minus sign.
TEST(NumberType, FormatFloatEnsureDecimal) {
    // From 1000 up the fraction is cut and the int form takes over. The digit count reveals the
    // path: 2147483520 gives four digits, "2.147B", and 2147483648 gives three, "2.15B".
    // -2147483648 takes the 64-bit form too, although an int could hold it. 1e12f is really
    // 999999995904, which reaches "1.00T" only because 999.999...B rounds up a suffix.
    ExpectRows<float>("FormatFloatEnsureDecimal", NumberType::FormatFloatEnsureDecimal,
                      {
                          {5.0f, "5.0"},
                          {0.0f, "0.0"},
                          {-0.0f, "0.0"},
                          {-5.0f, "-5.0"},
                          {12.0f, "12.0"},
                          {-12.0f, "-12.0"},
                          {123.0f, "123"},
                          {-123.0f, "-123"},
                          {1.5f, "1.5"},
                          {0.001f, "0.0"},  // rounds to zero, shown without sign
                          {-0.001f, "0.0"},
                          {1.005f, "1.01"},  // the float's seven digits are 1.005000
                          {99.999f, "100"},
                          {999.999f, "1000"},  // "0.##" below 1000 rounds up to four digits
                          {1000.0f, "1K"},
                          {1500.0f, "1.5K"},
                          {1500.9f, "1.5K"},  // cut toward zero first
                          {-1500.0f, "-1.5K"},
                          {12000.0f, "12K"},
                          {2147483520.0f, "2.147B"},  // the largest float within the int range
                          // From 2^31 the 64-bit form, from 2^63 the scientific one.
                          {2147483648.0f, "2.15B"},
                          {-2147483648.0f, "-2.15B"},
                          {1e12f, "1.00T"},
                          {9.2233715e18f, "9223371T"},  // the largest float below 2^63
                          {9.223372e18f, "9.22E+18"},   // 2^63 itself
                          {-9.223372e18f, "-9.22E+18"},
                          {1e20f, "1E+20"},
                          {1.2345e20f, "1.23E+20"},
                          {9.999e20f, "1E+21"},
                          {std::numeric_limits<float>::max(), "3.4E+38"},
                          {-std::numeric_limits<float>::max(), "-3.4E+38"},
                          {kInf, "Infinity"},
                          {-kInf, "-Infinity"},
                          {std::numeric_limits<float>::quiet_NaN(), "NaN"},
                      });
}

// Differs from the form above in two ways: whole numbers get no ".0", and suffixes start at 1000
// only for positive values. -1500 is below 1000 in a signed comparison, so it prints in full,
// while 1000 becomes "1K".
TEST(NumberType, FormatFloat) {
    ExpectRows<float>("FormatFloat", NumberType::FormatFloat,
                      {
                          {5.0f, "5"},
                          {1.5f, "1.5"},
                          {1.234f, "1.23"},
                          {1.235f, "1.24"},
                          {-1.235f, "-1.24"},
                          {999.0f, "999"},
                          {1000.0f, "1K"},
                          {123456.7f, "123.5K"},
                          // The test is signed: large negatives keep "0.##".
                          {-1500.0f, "-1500"},
                          {-5e9f, "-5000000000"},
                          // Beyond the int range: the 64-bit form, then scientific.
                          {2147483648.0f, "2.15B"},
                          {5e12f, "5.00T"},
                          {1e30f, "1E+30"},
                          {kInf, "Infinity"},
                          {-kInf, "-Infinity"},
                          {std::numeric_limits<float>::quiet_NaN(), "NaN"},
                      });
}

// At most two decimals and no suffix at any size. 0.125 is exact in binary, so its rows test a
// true half, which rounds away from zero. 123456789 is first cut to seven significant digits,
// 1.234568e8, and then written out as 123456800.
TEST(NumberType, FormatFloat2) {
    ExpectRows<float>("FormatFloat2", NumberType::FormatFloat2,
                      {
                          {1.5f, "1.5"},
                          {2.0f, "2"},
                          {0.0f, "0"},
                          {0.25f, "0.25"},
                          {0.125f, "0.13"},
                          {-0.125f, "-0.13"},
                          {0.004f, "0"},
                          {0.005f, "0.01"},
                          {-0.004f, "0"},
                          {1.999f, "2"},
                          {12345.678f, "12345.68"},
                          {123456789.0f, "123456800"},  // seven significant digits of a float
                      });
}

// The text is Format's, with a plus added only when there is a suffix: 999 stays bare and 999999
// gives "1M+". Negative values get the plus too.
TEST(NumberType, FormatPlus) {
    ExpectRows<int>("FormatPlus", NumberType::FormatPlus,
                    {
                        {0, "0"},
                        {999, "999"},
                        {-999, "-999"},
                        {1500, "1.5K+"},
                        {999999, "1M+"},
                        {2000000000, "2B+"},
                        {kIntMin, "-2.147B+"},
                    });
}

// Input is in seconds. Hours appear from 3600 on, without padding, and are not turned into days:
// 90061 is 25 * 3600 + 60 + 1, so "25:01:01". The sign stands in front of the whole text, as in
// -75 giving "-01:15". The two 64-bit limits differ by one second in size, hence the endings 07
// and 08.
TEST(NumberType, FormatTime) {
    ExpectRows<std::int64_t>("FormatTime", NumberType::FormatTime,
                             {
                                 {0, "00:00"},
                                 {59, "00:59"},
                                 {61, "01:01"},
                                 {3599, "59:59"},
                                 {3600, "1:00:00"},
                                 {90061, "25:01:01"},
                                 {-75, "-01:15"},
                                 {-3600, "-1:00:00"},
                                 {kInt64Max, "2562047788015215:30:07"},
                                 {kInt64Min, "-2562047788015215:30:08"},
                             });
}

// The texts never follow the process locale: a decimal-comma locale, when the
// machine has one, must not change them.
TEST(NumberType, IgnoresTheProcessLocale) {
    const char* locales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "C.UTF-8"};
    // A null argument only queries the locale. The result is copied because later setlocale calls
    // may overwrite the buffer it points to.
    std::string previous = std::setlocale(LC_ALL, nullptr);
    for (const char* name : locales) {
        // setlocale returns null and changes nothing when the machine lacks the locale, so that
        // name is skipped.
        if (!std::setlocale(LC_ALL, name)) continue;
        EXPECT_EQ(NumberType::FormatFloat2(1.5f), "1.5") << name;
        EXPECT_EQ(NumberType::Format(1500), "1.5K") << name;
        EXPECT_EQ(NumberType::FormatLong(1500), "1.50K") << name;
        EXPECT_EQ(NumberType::FormatFloatEnsureDecimal(1.2345e20f), "1.23E+20") << name;
        EXPECT_EQ(NumberType::FormatLong(1000000), "1.00M") << name;
    }
    // The locale belongs to the whole process, so tests that run later would inherit the last one
    // set. The checks above are EXPECTs, which don't return early, so a failure still gets here.
    std::setlocale(LC_ALL, previous.c_str());
}
