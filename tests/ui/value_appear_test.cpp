// Value appear animations and their window link, on the game clock.

#include "ui/appear/value_appear.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"
#include "ui/window/window.h"

namespace appeartest {

using State = UIFrame::UIAppearBase::AppearAnimationState;

// Steps a bare world by 0.02 s at a time and checks the value that each appearance drives: alpha
// for the fade, local scale for the scale and anchored position for the move. Four or five steps
// leave an animation under way, while twelve (0.24 s) are used where it must have ended.
// Components that hold the animated value are added before the appearance that uses it. The last
// two tests cover the link between a window and its appearance, which delays hiding the element
// until the disappearance has run.
class ValueAppearTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world = std::make_unique<engine::World>();
        world->CreateEmptyScene("Test");
        e = world->CreateEntity("Element");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(0.02f);
    }
    std::unique_ptr<engine::World> world;
    engine::Entity* e = nullptr;
};

TEST_F(ValueAppearTest, FadeAppearsAndTurnsBackHalfway) {
    auto* group = e->AddComponent<engine::ui::CanvasGroup>();
    auto* fade = e->AddComponent<UIFrame::UIFadeAppear>();
    fade->Appear();
    EXPECT_LE(group->alpha, 0.1f);  // starts from the hidden value (the first step runs at once)
    EXPECT_EQ(fade->animationState, State::Appearing);
    // These four steps and the one Appear ran at once bring alpha to about the middle. The wide
    // tolerance keeps the check from depending on the exact number of steps.
    Frames(4);
    const float half = group->alpha;
    EXPECT_NEAR(half, 0.5f, 0.11f);
    // Turning back mid-way needs no finished Appear. The state changes inside the call, and alpha
    // then has to land on exactly 0.
    fade->Disappear();
    EXPECT_EQ(fade->animationState, State::Disappearing);
    Frames(12);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_EQ(fade->animationState, State::None);
    fade->Appear();
    Frames(12);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
}

// A hidden element at the first call would take the hidden value as visible
// and never show; it takes the natural visible value instead.
TEST_F(ValueAppearTest, HiddenElementStillBecomesVisible) {
    auto* group = e->AddComponent<engine::ui::CanvasGroup>();
    group->alpha = 0;
    auto* fade = e->AddComponent<UIFrame::UIFadeAppear>();
    fade->Appear();
    Frames(12);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);

    auto* other = world->CreateEntity("Scaled");
    // The same rule for scale: zero would otherwise be recorded as the visible size, so the
    // element grows to 1 on all axes instead.
    other->GetTransform().SetLocalScale(glm::vec3(0));
    auto* scale = other->AddComponent<UIFrame::UIScaleAppear>();
    scale->Appear();
    Frames(12);
    EXPECT_EQ(other->GetTransform().LocalScale(), glm::vec3(1));
}

TEST_F(ValueAppearTest, RestartRuleAndZeroDuration) {
    // A visible scale of 2, not 1, lets the final check tell a restored value from the natural
    // default.
    e->GetTransform().SetLocalScale(glm::vec3(2));
    auto* scale = e->AddComponent<UIFrame::UIScaleAppear>();
    scale->Appear();
    Frames(5);
    scale->Appear();  // starts over from zero
    EXPECT_LT(e->GetTransform().LocalScale().x, 0.5f);
    // With the flag off, a second Appear during a running one leaves the current value alone,
    // where the earlier call dropped it back towards zero.
    scale->restartAppearWhenTriggeredDuringAppear = false;
    Frames(5);
    const float x = e->GetTransform().LocalScale().x;
    scale->Appear();  // ignored
    EXPECT_FLOAT_EQ(e->GetTransform().LocalScale().x, x);
    // A negative duration is stored as 0.
    scale->AppearDuration(-1);
    EXPECT_EQ(scale->AppearDuration(), 0.0f);
    Frames(12);
    scale->Disappear();
    Frames(12);
    // With a duration of 0 the whole appearance happens inside the call: no step runs before the
    // checks, yet the scale is full and the state is already None.
    scale->Appear();
    EXPECT_EQ(e->GetTransform().LocalScale(), glm::vec3(2));
    EXPECT_EQ(scale->animationState, State::None);
}

TEST_F(ValueAppearTest, MoveComesFromBelowAndLeavesAbove) {
    auto* rt = e->AddComponent<engine::ui::RectTransform>();
    rt->anchoredPosition = {10, 20};
    auto* move = e->AddComponent<UIFrame::UIMoveAppear>();
    move->moveOffset = {0, -100};
    // The element comes in from 20 - 100 = -80 and, with the offset negated for leaving, goes out
    // to 20 + 100 = 120. Without this flag it would leave towards the side it came from.
    move->disappearUsesNegativeOffset = true;
    move->Appear();
    EXPECT_LT(rt->anchoredPosition.y, -70.0f);  // near 20 - 100 at the start
    Frames(12);
    EXPECT_EQ(rt->anchoredPosition, glm::vec2(10, 20));
    move->Disappear();
    Frames(12);
    EXPECT_EQ(rt->anchoredPosition, glm::vec2(10, 120));
}

TEST_F(ValueAppearTest, WindowStaysOpenUntilTheDisappearHasRun) {
    // The parts are added while the element is inactive, so that when the link wakes, the window
    // and the fade are both there.
    e->SetActive(false);
    e->AddComponent<engine::ui::CanvasGroup>();
    e->AddComponent<UIFrame::UIFadeAppear>();
    auto* window = e->AddComponent<UIFrame::WindowOpenClose>();
    e->AddComponent<UIFrame::UIAppearAnimation>();
    e->SetActive(true);
    // Puts the window into the closed state first, so that the Open below is a real opening.
    window->ForceClose();
    window->Open();
    // With closeImmediately set, Close would hide the element at once and cut the fade off.
    EXPECT_FALSE(window->closeImmediately);
    Frames(12);
    window->Close();
    Frames(10);  // 0.2 s
    EXPECT_TRUE(e->ActiveSelf());
    Frames(2);  // past 0.21 s
    EXPECT_FALSE(e->ActiveSelf());
    EXPECT_FALSE(window->IsOpen());
}

TEST_F(ValueAppearTest, LinkWithoutItsPartsLogs) {
    auto* link = e->AddComponent<UIFrame::UIAppearAnimation>();
    // Capturing starts after the component was added, so the count covers just what Appear logs:
    // one error, although the element has neither a window nor an appearance.
    engine::LogCapture log;
    link->Appear();
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "UIAppearAnimation requires a component"), 1);
}

}  // namespace appeartest
