/*
 * Checks that LogCapture collects what is logged while it is in scope, and that LogText turns
 * outside text into one bounded line. A table covers escapes, broken UTF-8 and cuts, then a sweep
 * over every byte value checks the general rule.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"

TEST(Log, CaptureSeesLinesByLevel) {
    engine::LogCapture capture;
    engine::LogWarning("Thing: bad value");
    engine::LogInfoF("Thing: {} items", 3);
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning, "Thing: bad value"), 1);
    EXPECT_TRUE(capture.Contains("Thing: 3 items"));
    EXPECT_EQ(capture.CountLevel(engine::LogLevel::Error), 0);
}

TEST(Log, OutsideTextIsCutAndEscapedForOneLine) {
    struct Case {
        const char* name;
        std::string in;
        std::size_t max;
        std::string out;
    };
    // The limit counts bytes of the escaped result, without the "...". In "ab当前" with limit 6, 当
    // ends at byte 5 and 前 would end at byte 8, so it is dropped whole.
    const Case cases[] = {
        {"plain", "VIVO", 64, "VIVO"},
        {"empty", "", 64, ""},
        {"line breaks and tabs", "a\nb\rc\td", 64, "a\\nb\\rc\\td"},
        {"other control bytes", std::string("a\0b\x1b[2J\x7f", 8), 64, "a\\x00b\\x1b[2J\\x7f"},
        {"backslash", "a\\n", 64, "a\\\\n"},
        {"UTF-8 kept", "当前平台", 64, "当前平台"},
        {"bad UTF-8 escaped", "a\xff\xc3(\xed\xa0\x80", 64, "a\\xff\\xc3(\\xed\\xa0\\x80"},
        {"truncated UTF-8 at the end", "ab\xe5\xbd", 64, "ab\\xe5\\xbd"},
        {"cut at the limit", std::string(100, 'x'), 10, std::string(10, 'x') + "..."},
        {"exactly the limit", std::string(10, 'x'), 10, std::string(10, 'x')},
        {"cut never splits a character", "ab当前", 6, "ab当..."},
        {"cut never splits an escape", "abcd\n", 5, "abcd..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::LogText(c.in, c.max), c.out);
    }
    // Whatever the input, the result is one line of printable text within the limit (plus "...").
    std::string all;
    // In rising order no lead byte is followed by a continuation byte, so each byte from 0x80 up
    // must be escaped.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    // Escaping grows the 256 bytes to 734, so this limit cuts nothing.
    const std::string safe = engine::LogText(all, 4096);
    for (char ch : safe) {
        const auto u = static_cast<unsigned char>(ch);
        EXPECT_TRUE(u >= 0x20 && u != 0x7f) << int(u);
        EXPECT_LT(u, 0x80) << "no byte above 0x7f stands alone in this input";
    }
    EXPECT_LE(engine::LogText(all).size(), 64u + 3u);
}
