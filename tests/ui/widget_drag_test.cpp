#include "appear_fixture.h"
#include "ui/widgets/small_widgets.h"

namespace uitest {
namespace {

class DragTest : public UiTest {};

// At a canvas scale factor of 2 a window follows the pointer one canvas unit per
// two screen pixels, and the dragged window comes to the front.
TEST_F(DragTest, WindowFollowsThePointerAtScaleFactorTwo) {
    canvas->scaleFactor = 2.0f;
    Entity* window = Elem(nullptr, "Window", {0, 0}, {100, 100});
    window->AddComponent<Image>();
    auto* drag = window->AddComponent<DragWindow>();
    Entity* other = Elem(nullptr, "Other", {300, 300}, {50, 50});
    other->AddComponent<Image>();
    Frames(1);
    ASSERT_EQ(window->SiblingIndex(), 0);

    auto& ui = UiSystem::For(*world);
    // The window's centre: the middle of the 1000 x 500 screen.
    ui.PointerDown({500, 250});
    Frames(1);
    ui.PointerMove({540, 250});  // past the drag threshold: the drag begins
    Frames(1);
    ASSERT_TRUE(drag->targetRectTransform);
    EXPECT_EQ(window->SiblingIndex(), 1);  // brought to the front
    glm::vec2 start = Anchored(window);

    ui.PointerMove({640, 210});
    Frames(1);
    ExpectNear(Anchored(window), start + glm::vec2(50, -20));
    ui.PointerMove({600, 260});
    Frames(1);
    ExpectNear(Anchored(window), start + glm::vec2(30, 5));

    ui.PointerUp({600, 260});
    Frames(1);
    EXPECT_FALSE(drag->targetRectTransform);
    // After the drag, pointer moves don't move it.
    ui.PointerMove({900, 400});
    Frames(1);
    ExpectNear(Anchored(window), start + glm::vec2(30, 5));
}

}  // namespace
}  // namespace uitest
