// Rect-transform layout maths, the canvas scaler and screen/canvas conversions.

#include "ui_fixture.h"

namespace uitest {
namespace {

struct LayoutCase {
    const char* name;
    RectSpec spec;
    glm::vec2 bottomLeft;  // in the parent's local space
    glm::vec2 topRight;
};

TEST(RectLayoutMaths, AnchorsPivotSizeAndPositionInA400x200Parent) {
    // Leaves scale and rotation at their defaults, so the table exercises anchors, pivot, size and
    // position alone.
    auto spec = [](glm::vec2 amin, glm::vec2 amax, glm::vec2 pivot, glm::vec2 size, glm::vec2 pos) {
        RectSpec s;
        s.anchorMin = amin;
        s.anchorMax = amax;
        s.pivot = pivot;
        s.sizeDelta = size;
        s.anchoredPosition = pos;
        return s;
    };
    // The size is the anchor span plus sizeDelta, and the pivot sits at its own fraction of that
    // span, moved by anchoredPosition. For the 0.25-0.75 case the span is 200 wide from x = 100;
    // adding 20 gives 220, and a pivot of 0 keeps the left side at 100, so the right side lands at
    // 320.
    const LayoutCase cases[] = {
        {"centred", spec({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {0, 0}), {150, 75}, {250, 125}},
        {"centred and moved", spec({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {10, -20}), {160, 55}, {260, 105}},
        {"stretched with 10 margins", spec({0, 0}, {1, 1}, {.5f, .5f}, {-20, -20}, {0, 0}), {10, 10}, {390, 190}},
        {"top-left corner, pivot top-left", spec({0, 1}, {0, 1}, {0, 1}, {80, 40}, {5, -5}), {5, 155}, {85, 195}},
        {"bottom-right, pivot bottom-right", spec({1, 0}, {1, 0}, {1, 0}, {80, 40}, {0, 0}), {320, 0}, {400, 40}},
        {"stretched horizontally, fixed height",
         spec({0, .5f}, {1, .5f}, {.5f, .5f}, {0, 30}, {0, 0}),
         {0, 85},
         {400, 115}},
        {"anchor span 0.25-0.75 plus 20", spec({.25f, 0}, {.75f, 1}, {0, 0}, {20, 0}, {0, 0}), {100, 0}, {320, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RectLayout l = LayoutRect(c.spec, {0, 0}, {400, 200});
        // min and max are in the element's own space, with the pivot at the origin; toParent
        // carries them into the parent's space, where the table gives its corners.
        ExpectVec(l.toParent.Apply(l.min), c.bottomLeft);
        ExpectVec(l.toParent.Apply(l.max), c.topRight);
    }
}

TEST(RectLayoutMaths, ScaleAndRotationTurnAroundThePivot) {
    RectSpec s;
    s.sizeDelta = {100, 50};
    s.pivot = {0, 0};
    s.scale = {2, 1};
    s.rotationDegrees = 90.0f;
    RectLayout l = LayoutRect(s, {0, 0}, {400, 200});
    // Pivot at the parent centre; x axis turned to +y and doubled.
    ExpectVec(l.toParent.Apply({0, 0}), {200, 100});
    ExpectVec(l.toParent.Apply({100, 0}), {200, 300});
    // Scale applies before rotation. This point has a y scale of 1 and turns to -x, so 200 - 50 =
    // 150. In the other order (100, 0) would have ended at (200, 200) instead of (200, 300).
    ExpectVec(l.toParent.Apply({0, 50}), {150, 100});
}

using RectTransformTest = UiFixture;

TEST_F(RectTransformTest, NestedRectsAndInheritedRectsWithoutARectTransform) {
    SetScreenSize({800, 600});
    // Stretched over 800 x 600 with a size delta of -100, the panel is 700 x 500 and spans (50,
    // 50) to (750, 550).
    Entity* panel = Elem(canvas->GetEntity(), "Panel", {0, 0}, {-100, -100}, {0, 0}, {1, 1});
    Entity* plain = world->CreateEntity("Group", panel);  // no rect of its own
    // The group has no rectangle to anchor to, so the child must resolve its anchors against the
    // panel's rectangle, through the group.
    Entity* child = Elem(plain, "Child", {0, 0}, {50, 50}, {1, 1}, {1, 1}, {1, 1});
    auto* rt = child->GetComponent<RectTransform>();
    auto corners = rt->CanvasCorners();
    ExpectVec(corners[0], {700, 500});  // bottom-left of a 50x50 box in the panel's top-right
    ExpectVec(corners[2], {750, 550});
    ExpectVec(panel->GetComponent<RectTransform>()->Size(), {700, 500});
}

TEST_F(RectTransformTest, SetSizeWithCurrentAnchorsKeepsTheAnchors) {
    Entity* panel = Elem(canvas->GetEntity(), "Panel", {0, 0}, {400, 200});
    Entity* bar = Elem(panel, "Bar", {0, 0}, {0, 0}, {0.25f, 0.0f}, {0.75f, 1.0f});
    auto* rt = bar->GetComponent<RectTransform>();
    // The anchors span half of 400, so a width of 300 needs a delta of 300 - 200 = 100. Vertically
    // they span the full 200, so a height of 50 needs 50 - 200 = -150.
    rt->SetSizeWithCurrentAnchors(Axis::Horizontal, 300.0f);
    rt->SetSizeWithCurrentAnchors(Axis::Vertical, 50.0f);
    EXPECT_FLOAT_EQ(rt->sizeDelta.x, 100.0f);
    EXPECT_FLOAT_EQ(rt->sizeDelta.y, -150.0f);
    ExpectVec(rt->Size(), {300, 50});
    ExpectVec(rt->anchorMin, {0.25f, 0.0f});
}

TEST_F(RectTransformTest, ScalerFollowsTheScreenAgainstTheReferenceResolution) {
    canvas->scaleWithScreenSize = true;
    canvas->referenceResolution = {1920, 1080};
    struct Case {
        glm::ivec2 screen;
        float match;
        float factor;
    };
    // The match blends the width and height ratios as powers: 1 and 0.5 at match 0.5 give the
    // square root of 0.5. On a screen narrower in shape than the reference the width ratio alone
    // counts, whatever the match: 1080 / 1920 = 0.5625 and 1024 / 1920 = 0.53333.
    const Case cases[] = {
        {{960, 540}, 0.5f, 0.5f},     // same aspect: every match gives the ratio
        {{1920, 1080}, 0.0f, 1.0f},
        {{1920, 540}, 0.0f, 1.0f},    // width only
        {{1920, 540}, 1.0f, 0.5f},    // height only
        {{1920, 540}, 0.5f, 0.70711f},  // the geometric mean
        // narrower than the reference (upright): the whole reference width is kept
        {{1080, 2340}, 0.5f, 0.5625f},
        {{1080, 2340}, 1.0f, 0.5625f},
        {{1024, 768}, 1.0f, 0.53333f},
    };
    for (const auto& c : cases) {
        SetScreenSize(c.screen);
        canvas->matchWidthOrHeight = c.match;
        // No frame runs between the change and this call, so the factor must reflect the current
        // screen and settings at once.
        EXPECT_NEAR(canvas->ScaleFactor(), c.factor, 1e-4f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
    canvas->referenceResolution = {0, 0};  // a broken scaler keeps a usable factor
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.0f);
}

TEST_F(RectTransformTest, ScreenCanvasAndLocalConversionsUnderScaleFactorTwo) {
    canvas->scaleFactor = 2.0f;  // screen 1000x500 -> canvas 500x250
    ExpectVec(canvas->CanvasSize(), {500, 250});
    Entity* box = Elem(canvas->GetEntity(), "Box", {50, 0}, {100, 50});
    auto* rt = box->GetComponent<RectTransform>();
    // Box centre: canvas (300, 125) -> screen (600, 250).
    ExpectVec(rt->LocalToScreen({0, 0}), {600, 250});
    // Local coordinates are canvas units from the pivot: the point is (100, 50) pixels from the
    // box centre, halved by the scale factor.
    auto local = rt->ScreenToLocal({700, 300});
    ASSERT_TRUE(local.has_value());
    ExpectVec(*local, {50, 25});  // the top-right corner
    // The right and top edges belong to the box; one pixel further right is already outside.
    EXPECT_TRUE(rt->ContainsScreenPoint({700, 300}));
    EXPECT_FALSE(rt->ContainsScreenPoint({701, 300}));
    EXPECT_EQ(rt->RootCanvas(), canvas);
}

TEST_F(RectTransformTest, AnElementScaledToNothingHasNoLocalPoint) {
    Entity* box = Elem(canvas->GetEntity(), "Box", {0, 0}, {100, 50});
    // Zero scale squashes the box to a point, so its transform has no inverse and even the screen
    // centre, where the box sits, maps to no local position.
    box->GetTransform().SetLocalScale({0, 0, 1});
    EXPECT_FALSE(box->GetComponent<RectTransform>()->ScreenToLocal({500, 250}).has_value());
    EXPECT_EQ(ui->Raycast({500, 250}), nullptr);
}

}  // namespace
}  // namespace uitest
