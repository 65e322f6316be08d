/*
 * Checks the tower gauge, which shows climb height as a label and as a marker along its rectangle.
 * The first frame measures the gauge's lower and upper edge in canvas space; later frames turn
 * height over final height into a position between them and write the label. The marker's position
 * is read back in canvas space too, so rotated parents are included in the checks.
 */
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "games/slide/hud.h"
#include "slide_fixture.h"

using namespace Slides;
using slidetest::SlideFixture;

// The fraction is cut off, not rounded, and anything below 10, negatives included, shows 0. The
// value 10 itself is the first one shown as it is.
TEST(TowerLabel, WholeHeightsWithZeroBelowTen) {
    struct Case {
        float height;
        const char* text;
    } cases[] = {{9.9f, "0米"}, {0.0f, "0米"}, {-3.0f, "0米"}, {10.0f, "10米"}, {1234.5f, "1234米"}};
    for (const Case& c : cases) EXPECT_EQ(Tower::HeightText(c.height), c.text) << c.height;
}

// Builds a canvas holding the gauge and the label, with the marker as a child of the gauge.
class TowerTest : public SlideFixture {
  protected:
    engine::ui::RectTransform* gauge = nullptr;
    engine::ui::RectTransform* marker = nullptr;
    engine::ui::Text* label = nullptr;
    ClimbSlide* climb = nullptr;
    Tower* tower = nullptr;

    void SetUp() override {
        // The screen size is global and sets the canvas's extent, so it has to be fixed before the
        // rectangles are measured.
        engine::ui::SetScreenSize({1000, 500});
        SlideFixture::SetUp();
        engine::Entity* ce = world->CreateEntity("Canvas");
        auto* canvas = ce->AddComponent<engine::ui::Canvas>();
        // With scaling off and a factor of 1, canvas units equal screen units and the expected
        // positions can be worked out by hand.
        canvas->scaleWithScreenSize = false;
        canvas->scaleFactor = 1.0f;
        engine::Entity* g = world->CreateEntity("Gauge", ce);
        gauge = g->AddComponent<engine::ui::RectTransform>();
        gauge->sizeDelta = {40, 300};
        gauge->anchoredPosition = {0, 0};  // centre: y from 100 to 400
        engine::Entity* m = world->CreateEntity("Marker", g);
        marker = m->AddComponent<engine::ui::RectTransform>();
        marker->sizeDelta = {20, 20};
        // An offset of 7 from the centre line reveals any code that resets x while moving the
        // marker.
        marker->anchoredPosition = {7, 0};
        engine::Entity* l = world->CreateEntity("Label", ce);
        l->AddComponent<engine::ui::RectTransform>();
        label = l->AddComponent<engine::ui::Text>();
        Make("Climb", [&](engine::Entity& e) { climb = e.AddComponent<ClimbSlide>(); });
        climb->finalHightInValue = 1000.0f;
        tower = g->AddComponent<Tower>();
        tower->currentPoint = m;
        tower->numberText = label;
        tower->climb = climb;
    }
    void TearDown() override {
        SlideFixture::TearDown();
        // Puts the shared screen size back for the tests that run afterwards.
        engine::ui::SetScreenSize({1280, 720});
    }
    float MarkerY() const { return marker->LocalToCanvas().Apply(glm::vec2(0)).y; }
    float MarkerX() const { return marker->LocalToCanvas().Apply(glm::vec2(0)).x; }
};

TEST_F(TowerTest, MarkerFollowsTheClimbAndStaysOnTheGauge) {
    Frame();  // start step measures the gauge from its own rectangle
    EXPECT_EQ(tower->rectTransform.Get(), gauge);
    EXPECT_FLOAT_EQ(tower->lowestY, 100.0f);
    EXPECT_FLOAT_EQ(tower->highestY, 400.0f);
    const float x = MarkerX();

    // y is 100 + 300 x height / 1000, held at the gauge's ends: 500 gives 250. The marker moves
    // continuously, so 9.9 already lifts it to 102.97 while the label still reads 0; above the
    // final height the marker stops but the label goes on.
    struct Case {
        float height, y;
        const char* text;
    } cases[] = {{0, 100, "0米"},
                 {500, 250, "500米"},
                 {1000, 400, "1000米"},
                 {1234.5f, 400, "1234米"},
                 {9.9f, 102.97f, "0米"}};
    for (const Case& c : cases) {
        climb->currentHight = c.height;
        Frame();
        EXPECT_NEAR(MarkerY(), c.y, 1e-2f) << c.height;
        EXPECT_NEAR(MarkerX(), x, 1e-3f);
        EXPECT_EQ(label->text, c.text);
    }
    // Only y is replaced; x and z pass through, and ratios of 2 and -1 end at the upper and lower
    // edge.
    EXPECT_EQ(tower->MapY(2.0f, {3, 0, 5}), glm::vec3(3, 400, 5));
    EXPECT_EQ(tower->MapY(-1.0f, {3, 0, 5}), glm::vec3(3, 100, 5));
}

TEST_F(TowerTest, ARotatedGaugeStillMovesTheMarkerStraightUp) {
    // Turned by 90 degrees, the gauge's own y axis points sideways. Moving the marker along local
    // y would change its canvas x, which the last check rules out.
    gauge->GetEntity()->GetTransform().SetLocalEulerAngles({0, 0, 90});  // lying on its side
    Frame();
    const float x = MarkerX();
    tower->SetCurrentPointByRatio(1.0f);
    EXPECT_NEAR(MarkerY(), tower->highestY, 1e-2f);
    EXPECT_NEAR(MarkerX(), x, 1e-2f);
}

TEST_F(TowerTest, AZeroFinalHeightKeepsTheMarkerAtTheBottom) {
    Frame();
    // Set after the first frame, once the edges are known. The division by zero has to be avoided
    // and the ratio taken as 0, while the label still shows the real height.
    climb->finalHightInValue = 0.0f;
    climb->currentHight = 50.0f;
    Frame();
    EXPECT_NEAR(MarkerY(), 100.0f, 1e-2f);
    EXPECT_EQ(label->text, "50米");
    tower->currentPoint = nullptr;
    tower->SetCurrentPointByRatio(0.5f);  // no marker: nothing
}
