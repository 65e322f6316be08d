// Filled-image geometry and rich-text parsing.

#include <gtest/gtest.h>

#include "engine/ui/cover.h"
#include "engine/ui/fill.h"
#include "engine/ui/rich_text.h"

namespace {

using namespace engine::ui;

// Tells whether p lies in at least one triangle of a flat list read three vertices at a time; one
// or two leftover vertices are ignored. A point on an edge counts as inside, so the tests below
// probe well away from the fill's boundary.
bool Covers(const std::vector<glm::vec2>& tris, glm::vec2 p) {
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        glm::vec2 a = tris[i], b = tris[i + 1], c = tris[i + 2];
        auto cross = [](glm::vec2 u, glm::vec2 v) { return u.x * v.y - u.y * v.x; };
        float d1 = cross(b - a, p - a), d2 = cross(c - b, p - b), d3 = cross(a - c, p - c);
        bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
        // Inside a triangle the three cross products share a sign, positive or negative depending
        // on the winding, so only a mix of signs rejects the point. That lets one helper check
        // clockwise and counter-clockwise fills alike.
        if (!(neg && pos)) return true;
    }
    return false;
}

TEST(FillAmount, AreaOfTheFilledPartFollowsTheAmount) {
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        float area;
    };
    // Areas are fractions of a unit square. Radial180 is the one method here whose area can differ
    // from its amount: a quarter of the half turn is 45 degrees around the middle of a side, which
    // cuts off a triangle with legs of 0.5, so 0.125. Amounts outside 0..1 are clamped: -1 gives
    // nothing and 7 gives the full square.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.3f, 0.3f},   {FillMethod::Horizontal, 1, 0.3f, 0.3f},
        {FillMethod::Vertical, 0, 0.75f, 0.75f},   {FillMethod::Radial360, 0, 0.125f, 0.125f},
        {FillMethod::Radial360, 2, 0.25f, 0.25f},  {FillMethod::Radial360, 1, 0.5f, 0.5f},
        {FillMethod::Radial360, 3, 1.0f, 1.0f},    {FillMethod::Radial90, 0, 0.5f, 0.5f},
        {FillMethod::Radial90, 2, 1.0f, 1.0f},     {FillMethod::Radial180, 0, 0.5f, 0.5f},
        {FillMethod::Radial180, 1, 0.25f, 0.125f},  {FillMethod::Horizontal, 0, 0.0f, 0.0f},
        {FillMethod::Radial360, 0, -1.0f, 0.0f},   {FillMethod::Vertical, 1, 7.0f, 1.0f},
    };
    for (const auto& c : cases) {
        auto tris = FillTriangles(c.method, c.origin, c.amount, true);
        EXPECT_NEAR(TrianglesArea(tris), c.area, 1e-4f)
            << "method " << static_cast<int>(c.method) << " origin " << c.origin << " amount " << c.amount;
    }
    // Comparisons with NaN are false, so a plain range clamp can let it through; the fill must
    // come out empty instead of holding NaN vertices.
    EXPECT_TRUE(FillTriangles(FillMethod::Radial360, 0, std::nanf(""), true).empty());
}

// Equal areas can't tell a left fill from a right one, so each case probes one point that must be
// filled and one that must not. The y axis points up: the top fill holds y = 0.8.
TEST(FillAmount, OriginAndDirectionChooseWhichPartIsShown) {
    auto leftFill = FillTriangles(FillMethod::Horizontal, 0, 0.5f, true);
    EXPECT_TRUE(Covers(leftFill, {0.2f, 0.5f}));
    EXPECT_FALSE(Covers(leftFill, {0.8f, 0.5f}));
    auto topFill = FillTriangles(FillMethod::Vertical, 1, 0.5f, true);
    EXPECT_TRUE(Covers(topFill, {0.5f, 0.8f}));
    EXPECT_FALSE(Covers(topFill, {0.5f, 0.2f}));
    // Radial 360 from the bottom, a quarter: clockwise covers the bottom-left, counter-clockwise the bottom-right.
    auto cw = FillTriangles(FillMethod::Radial360, 0, 0.25f, true);
    auto ccw = FillTriangles(FillMethod::Radial360, 0, 0.25f, false);
    EXPECT_TRUE(Covers(cw, {0.2f, 0.2f}));
    EXPECT_FALSE(Covers(cw, {0.8f, 0.2f}));
    EXPECT_TRUE(Covers(ccw, {0.8f, 0.2f}));
    EXPECT_FALSE(Covers(ccw, {0.2f, 0.2f}));
    // Radial 90 from the bottom-left corner, clockwise: starts along the left edge.
    auto r90 = FillTriangles(FillMethod::Radial90, 0, 0.3f, true);
    // An amount of 0.3 sweeps 27 degrees from the left edge. This point is about 6 degrees from
    // that edge and the next one about 84, so they fall on either side of the sweep.
    EXPECT_TRUE(Covers(r90, {0.1f, 0.9f}));
    EXPECT_FALSE(Covers(r90, {0.9f, 0.1f}));
}

// What an opaque rectangle drawn later leaves of an earlier one: every point
// outside the covers lies in exactly one piece, and none inside a cover
// (unless the piece limit stopped the cutting).
TEST(UncoveredRects, PiecesHoldExactlyThePointsNoCoverHides) {
    struct Case {
        const char* what;
        // Rectangles hold the minimum corner in x, y and the maximum corner in z, w.
        glm::vec4 rect;
        std::vector<glm::vec4> covers;
        std::size_t pieces;  // expected count
        float area;          // expected uncovered area
    };
    const glm::vec4 screen(0, 0, 1280, 720);
    // The window case cuts a hole in the middle, which leaves four pieces around it: 921600 -
    // 547324 = 374276 units of area.
    const Case cases[] = {
        {"no cover", screen, {}, 1, 1280.0f * 720.0f},
        {"cover beside it", {0, 0, 100, 100}, {{100, 0, 200, 100}}, 1, 100.0f * 100.0f},
        {"window over a backdrop", screen, {{173, 67, 1107, 653}}, 4, 1280.0f * 720.0f - 934.0f * 586.0f},
        {"wholly hidden", {10, 10, 20, 20}, {{0, 0, 1280, 720}}, 0, 0.0f},
        {"cover across the top edge", {0, 0, 100, 100}, {{-10, 50, 110, 200}}, 1, 100.0f * 50.0f},
        {"two covers side by side", {0, 0, 100, 100}, {{0, 0, 50, 100}, {50, 0, 100, 100}}, 0, 0.0f},
        {"empty rectangle", {5, 5, 5, 9}, {}, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<glm::vec4> pieces = UncoveredRects(c.rect, c.covers);
        EXPECT_EQ(pieces.size(), c.pieces);
        float area = 0.0f;
        for (const glm::vec4& p : pieces) area += (p.z - p.x) * (p.w - p.y);
        // Floats near 921600 are 1/16 apart, so the summed area gets a tolerance of a whole unit.
        EXPECT_NEAR(area, c.area, 1.0f);
        // The half-unit offset keeps samples off the edges, which all have whole coordinates. The
        // empty rectangle gets no samples, because x starts at 5.5, already past its right side.
        for (float y = c.rect.y + 0.5f; y < c.rect.w; y += 7.0f)
            for (float x = c.rect.x + 0.5f; x < c.rect.z; x += 7.0f) {
                int in = 0;
                // The half-open test gives an edge shared by two pieces to just one of them, so
                // touching pieces don't count a point twice.
                for (const glm::vec4& p : pieces) in += x >= p.x && x < p.z && y >= p.y && y < p.w;
                bool hidden = false;
                for (const glm::vec4& k : c.covers) hidden |= x >= k.x && x < k.z && y >= k.y && y < k.w;
                // An assertion stops at the first wrong point; an expectation would repeat the
                // failure for a whole region of samples.
                ASSERT_EQ(in, hidden ? 0 : 1) << "at " << x << "," << y;
            }
    }
    // Past the piece limit the cutting stops: what is left still holds every
    // uncovered point, once.
    std::vector<glm::vec4> dots;
    // Forty 5 x 5 squares in one row, 20 apart. No rectangle can span two gaps without crossing a
    // square, so cutting them all out needs at least 39 pieces, well past the limit of 16.
    for (int i = 0; i < 40; ++i) dots.push_back({10.0f + 20.0f * float(i), 10.0f, 15.0f + 20.0f * float(i), 15.0f});
    const std::vector<glm::vec4> pieces = UncoveredRects(screen, dots, 16);
    EXPECT_LE(pieces.size(), 16u);
    for (float y = 0.5f; y < 30.0f; y += 1.0f)
        for (float x = 0.5f; x < 1280.0f; x += 1.0f) {
            int in = 0;
            for (const glm::vec4& p : pieces) in += x >= p.x && x < p.z && y >= p.y && y < p.w;
            bool hidden = false;
            for (const glm::vec4& k : dots) hidden |= x >= k.x && x < k.z && y >= k.y && y < k.w;
            // A square the cutting never reached may still lie under a piece, so a hidden point
            // may count 0 or 1; a count of 2 would mean overlapping pieces.
            if (!hidden) ASSERT_EQ(in, 1) << "at " << x << "," << y;
            else ASSERT_LE(in, 1) << "at " << x << "," << y;
        }
}

TEST(RichText, TagsForSizeBoldAndColourMakeRuns) {
    // Closing a tag restores the value from before it: the third run has lost the bold but keeps
    // size 45, and the fourth is back at the base size of 30.
    auto runs = ParseRichText("普通<size=45><b>加粗</b>大</size><color=#529cff>蓝</color>", 30.0f, glm::vec4(1.0f));
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, "普通");
    EXPECT_FLOAT_EQ(runs[0].size, 30.0f);
    EXPECT_EQ(runs[1].text, "加粗");
    EXPECT_TRUE(runs[1].bold);
    EXPECT_FLOAT_EQ(runs[1].size, 45.0f);
    EXPECT_EQ(runs[2].text, "大");
    EXPECT_FALSE(runs[2].bold);
    EXPECT_FLOAT_EQ(runs[2].size, 45.0f);
    EXPECT_EQ(runs[3].text, "蓝");
    // Each pair of hex digits is divided by 255: 52 hex is 82, so red is about 0.32, and ff gives
    // exactly 1.
    EXPECT_NEAR(runs[3].color.r, 0x52 / 255.0f, 1e-5f);
    EXPECT_NEAR(runs[3].color.b, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(runs[3].size, 30.0f);
}

TEST(RichText, NestingUnclosedStrayAndUnknownTags) {
    struct Case {
        const char* input;
        const char* plain;
    };
    const Case cases[] = {
        {"<color=red><size=40>a</size>b</color>c", "abc"},
        {"<b>unclosed", "unclosed"},           // styles the rest
        {"stray</b> closer", "stray closer"},  // dropped
        {"1 < 2 and 3 > 2", "1 < 2 and 3 > 2"},
        {"<foo>x</foo>", "<foo>x</foo>"},
        {"<size=abc>x</size>", "<size=abc>x"},  // bad opener shown, its closer has nothing to close
        {"<color=#12>x</color>", "<color=#12>x"},
        {"a<<b>b</b>", "a<b"},
        {"<", "<"},
        {"", ""},
    };
    // Only tags that parse are removed. With two angle brackets in a row, the first begins no
    // valid tag and stays as text, while the second opens the bold tag.
    for (const auto& c : cases) EXPECT_EQ(StripRichText(c.input), c.plain) << c.input;

    auto runs = ParseRichText("<color=red><size=40>a</size>b</color>c", 20.0f, glm::vec4(1.0f));
    ASSERT_EQ(runs.size(), 3u);
    // Styles nest: "a" is red at 40, "b" keeps the red but returns to 20, and "c" has the white
    // base colour again.
    EXPECT_FLOAT_EQ(runs[0].size, 40.0f);
    EXPECT_EQ(runs[1].color, glm::vec4(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(runs[1].size, 20.0f);
    EXPECT_EQ(runs[2].color, glm::vec4(1.0f));

    // The last argument turns parsing off, so the tags come through as text in a single run.
    auto plain = ParseRichText("<b>x</b>", 20.0f, glm::vec4(1.0f), false);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].text, "<b>x</b>");
}

TEST(RichText, ColourForms) {
    glm::vec4 c;
    ASSERT_TRUE(ParseColor("#ff000080", c));
    // Eight digits carry alpha in the last pair: 80 hex is 128.
    EXPECT_NEAR(c.a, 128 / 255.0f, 1e-5f);
    ASSERT_TRUE(ParseColor("#0f0", c));
    // In the three-digit form each digit stands for a whole channel, so f means full intensity.
    EXPECT_EQ(c, glm::vec4(0, 1, 0, 1));
    // Names match in any case here, and the quotes around the value are dropped.
    ASSERT_TRUE(ParseColor("\"Yellow\"", c));
    EXPECT_EQ(c, glm::vec4(1, 1, 0, 1));
    EXPECT_FALSE(ParseColor("#ggg", c));
    EXPECT_FALSE(ParseColor("nocolour", c));
}

}  // namespace
