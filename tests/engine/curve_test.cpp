/*
 * Checks curve evaluation over smooth, linear and stepped segments, beyond the end keys, and with
 * no key or one. The constructor and AddKey keep keys in time order by themselves, while keys read
 * from a record are put in order with SortKeys before Evaluate.
 */
#include "engine/curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/json.h"
#include "engine/types.h"

namespace {

using engine::Curve;
using engine::CurveKey;

TEST(Curve, EaseInOutIsSlowAtBothEndsAndHeldOutside) {
    Curve c = Curve::EaseInOut(0, 0, 1, 1);
    struct Case {
        float t, v;
    };
    // With zero slope at both ends the value is 3t² - 2t³, so t = 0.25 gives 0.1875 - 0.03125 =
    // 0.15625.
    for (Case k : {Case{-1, 0}, Case{0, 0}, Case{0.25f, 0.15625f}, Case{0.5f, 0.5f}, Case{0.75f, 0.84375f},
                   Case{1, 1}, Case{3, 1}})
        EXPECT_NEAR(c.Evaluate(k.t), k.v, 1e-6f) << k.t;
    EXPECT_EQ(c.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0.0f);

    Curve scaled = Curve::EaseInOut(2, 10, 4, 20);  // over any span
    EXPECT_NEAR(scaled.Evaluate(3), 15.0f, 1e-5f);
    // 2.5 lies a quarter of the way from 2 to 4, so the result is 10 + 10 * 0.15625.
    EXPECT_NEAR(scaled.Evaluate(2.5f), 11.5625f, 1e-5f);
}

TEST(Curve, LinearStepsAndDegenerateCurves) {
    EXPECT_NEAR(Curve::Linear(0, 1, 2, 5).Evaluate(0.5f), 2.0f, 1e-6f);
    EXPECT_EQ(Curve().Evaluate(0.3f), 0.0f);
    EXPECT_EQ(Curve::EaseInOut(1, 7, 1, 9).Evaluate(5), 7.0f);  // one key

    float inf = std::numeric_limits<float>::infinity();
    // An infinite tangent makes the segment a step: 0 holds until the key at time 1 is reached.
    Curve step({{0, 0, 0, inf}, {1, 1, inf, 0}});
    EXPECT_EQ(step.Evaluate(0.99f), 0.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 1.0f);
}

TEST(Curve, KeysStayInTimeOrderAndReadFromRecords) {
    Curve c({{1, 10, 0, 0}, {0, 0, 0, 0}});
    EXPECT_EQ(c.keys.front().time, 0.0f);
    EXPECT_EQ(c.AddKey({0.5f, 4, 0, 0}), 1);
    EXPECT_EQ(c.AddKey({0.5f, 6, 0, 0}), 1);  // replaces
    EXPECT_EQ(c.keys.size(), 3u);
    EXPECT_NEAR(c.Evaluate(0.5f), 6.0f, 1e-6f);

    Curve read;
    engine::FromRecord(engine::Json::parse(R"({"keys": [{"time": 1, "value": 2}, {"time": 0, "value": 0}]})"),
                       read);
    read.SortKeys();
    EXPECT_NEAR(read.Evaluate(0.5f), 1.0f, 1e-6f);
    EXPECT_EQ(engine::ToRecord(read)["keys"][1]["value"], 2.0);
}

}  // namespace
