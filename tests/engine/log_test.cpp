#include <gtest/gtest.h>

#include "engine/log.h"

TEST(Log, CaptureSeesLinesByLevel) {
    engine::LogCapture capture;
    engine::LogWarning("Thing: bad value");
    engine::LogInfoF("Thing: {} items", 3);
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning, "Thing: bad value"), 1);
    EXPECT_TRUE(capture.Contains("Thing: 3 items"));
    EXPECT_EQ(capture.CountLevel(engine::LogLevel::Error), 0);
}
