// The drag knob: dragged down inside its parent picture, clamped to it, the
// bottom reported once per drag, back to the top on Reset; no parent picture:
// a warning and no dragging.

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "hfixture.h"

namespace htest {
namespace {

// Builds a knob inside a picture of known size and feeds ToastHat hand-made pointer events, so a
// drag is checked without real input. At turns a point given in the picture's own coordinates into
// the screen position an event carries. The first test makes its calls in the order of a real
// drag: down, drag, up, then Reset. The second leaves the picture out.
class ToastHatTest : public HamburgerFixture {
  protected:
    engine::ui::RectTransform* Rect(engine::Entity* e, glm::vec2 pos, glm::vec2 size) {
        auto* rt = e->AddComponent<engine::ui::RectTransform>();
        rt->sizeDelta = size;
        rt->anchoredPosition = pos;
        return rt;
    }
    engine::ui::PointerEventData At(engine::ui::RectTransform* parent, glm::vec2 local) {
        engine::ui::PointerEventData e;
        e.position = parent->LocalToScreen(local);
        return e;
    }
};

TEST_F(ToastHatTest, DragsDownToTheBottomOnceAndResets) {
    EmptyScene();
    engine::Entity* canvasObj = world->CreateEntity("Canvas");
    auto* canvas = canvasObj->AddComponent<engine::ui::Canvas>();
    canvas->scaleWithScreenSize = false;
    canvas->scaleFactor = 1.0f;
    engine::Entity* picture = world->CreateEntity("Picture", canvasObj);
    auto* parent = Rect(picture, {0, 0}, {100, 300});
    picture->AddComponent<engine::ui::Image>();
    ToastHat* hat = nullptr;
    int bottoms = 0;
    engine::ui::RectTransform* knob = nullptr;
    Make("Knob", [&](engine::Entity& e) {
        // The knob begins at its top position: 300 * 0.5 - 60 * 0.5 = 120, the mirror of the
        // lowest one.
        knob = Rect(&e, {0, 120}, {80, 60});
        hat = e.AddComponent<ToastHat>();
    }, picture);
    hat->onReachBottom.AddListener([&] { ++bottoms; });

    // Held 10 units above the knob's centre: the offset is kept while dragging.
    auto down = At(parent, {0, 130});
    hat->OnPointerDown(down);
    // The pointer at 40 less the kept offset of 10 gives 30. Its 25 units sideways must not reach
    // the knob.
    auto mid = At(parent, {25, 40});
    hat->OnDrag(mid);
    EXPECT_NEAR(knob->anchoredPosition.x, 0.0f, 1e-3f) << "only up and down";
    EXPECT_NEAR(knob->anchoredPosition.y, 30.0f, 1e-2f);
    EXPECT_EQ(bottoms, 0);
    auto far = At(parent, {0, -900});
    hat->OnDrag(far);
    EXPECT_NEAR(knob->anchoredPosition.y, -120.0f, 1e-2f) << "clamped: 60 * 0.5 - 300 * 0.5";
    // The knob is already at the bottom, so a repeated drag event there must leave the count at 1.
    hat->OnDrag(far);
    EXPECT_EQ(bottoms, 1) << "once per drag";
    hat->OnPointerUp(far);
    // A drag that was still running would move the knob back to 30 here.
    hat->OnDrag(mid);
    EXPECT_NEAR(knob->anchoredPosition.y, -120.0f, 1e-2f) << "not dragging after the pointer went up";
    hat->Reset();
    EXPECT_NEAR(knob->anchoredPosition.y, 120.0f, 1e-2f);
    EXPECT_FALSE(hat->HasTriggeredBottom());
}

TEST_F(ToastHatTest, WithoutAParentPictureNothingDrags) {
    EmptyScene();
    // Capture starts before the knob is made, because the warning is logged while the component is
    // set up.
    engine::LogCapture log;
    ToastHat* hat = nullptr;
    engine::ui::RectTransform* knob = nullptr;
    Make("Knob", [&](engine::Entity& e) {
        knob = Rect(&e, {0, 10}, {80, 60});
        hat = e.AddComponent<ToastHat>();
    });
    EXPECT_EQ(log.Count("ToastHat: parent Image not found — drag area clamping will be skipped."), 1);
    engine::ui::PointerEventData p;
    hat->OnPointerDown(p);
    p.position = {0, -500};
    // The pointer moves 500 units and the knob stays at exactly (0, 10), so the comparison needs
    // no tolerance.
    hat->OnDrag(p);
    EXPECT_EQ(knob->anchoredPosition, glm::vec2(0, 10));
}

}  // namespace
}  // namespace htest
