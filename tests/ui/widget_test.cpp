// The small widgets: drop paths, ratio text, typed text, red points, dragging.

#include <memory>

#include "appear_fixture.h"
#include "core/events/event_so.h"
#include "ui/widgets/small_widgets.h"

namespace uitest {
namespace {

using Widgets = UiTest;

// Creates one small widget at a time on the shared canvas, calls its public methods directly and
// checks the position, text, alpha or scale it leaves behind. Widgets that play over time are
// checked part of the way through and again at the end, and the tests also stop, restart or
// destroy them in between. The typed text and the red point do their setup on activation, so their
// entities stay inactive until the fields are filled. The drag handlers are called without a UI
// system, and the scaler is tested as a plain function of time.
TEST_F(Widgets, DropFollowsAThrowThatEndsTheDistanceBelowAfterTheDuration) {
    struct Case {
        glm::vec2 u;
        glm::vec2 atQuarter;  // offset after 0.25 s of a 0.5 s drop of 200 units
    };
    // The y part of u counts downwards, and a makes the drop cover 200 units in 0.5 s. For u.y =
    // 600: -600 * 0.5 + a * 0.125 = -200 gives a = 800, and after 0.25 s the offset is -150 + 800
    // * 0.03125 = -125. The x part has no acceleration: 100 * 0.25 = 25.
    const Case cases[] = {
        {{0, 0}, {0, -50}},        // from rest: a = -1600
        {{100, 600}, {25, -125}},  // fast start, slowed by a = +800
        {{0, 400}, {0, -100}},     // a = 0: constant 400 units/s
    };
    for (const auto& c : cases) {
        Entity* e = Elem(nullptr, "Label", {10, 10});
        auto* d = e->AddComponent<UI::Animation::UIDrop>();
        d->Drop(0.5f, c.u, -200.0f);  // only the size of the distance counts
        RunFor(0.25f);
        ExpectNear(Anchored(e), glm::vec2(10, 10) + c.atQuarter, 0.05f);
        RunFor(0.25f - kFrame);
        ExpectNear(Anchored(e), glm::vec2(10, 10) + glm::vec2(c.u.x * (0.5f - kFrame), 0), 200.0f);
        // The frame that completes the 0.5 s hides the label and puts it back on its starting
        // place.
        Frames(1);
        EXPECT_FALSE(e->ActiveSelf());
        ExpectNear(Anchored(e), {10, 10});
        world->Destroy(e);
    }
}

TEST_F(Widgets, DropWithDurationZeroOnlyBlinksAndStopLeavesTheLabelWhereItIs) {
    Entity* e = Elem(nullptr, "Label", {0, 0});
    auto* d = e->AddComponent<UI::Animation::UIDrop>();
    e->SetActive(false);
    // No frame runs before the checks: with a duration of 0 the drop is over inside the call, and
    // the label is hidden where it stood.
    d->Drop(0.0f, {0, 0}, 200);
    EXPECT_FALSE(e->ActiveSelf());
    ExpectNear(Anchored(e), {0, 0});
    // Played without arguments, the drop is 50 units down after 0.25 s, as in the from-rest case
    // of 200 units in 0.5 s.
    d->PlayAnimation();
    RunFor(0.25f);
    d->StopAnimation();
    // Long enough for the stopped drop to have finished. The label must neither move on nor be
    // hidden.
    RunFor(0.5f);
    EXPECT_TRUE(e->ActiveSelf());
    ExpectNear(Anchored(e), {0, -50}, 0.05f);
    d->PlayAnimation();  // after a stop the next drop starts where the label stands
    ExpectNear(Anchored(e), {0, -50}, 0.05f);
    RunFor(0.5f);
    EXPECT_FALSE(e->ActiveSelf());
    ExpectNear(Anchored(e), {0, 0});  // and ends back on the recorded place
}

TEST_F(Widgets, RatioBarShowsWholePercentsWithTheSmallLift) {
    Entity* fill = Elem(nullptr, "Fill");
    auto* label = Elem(nullptr, "Text")->AddComponent<Text>();
    auto* bar = world->CreateEntity("Bar")->AddComponent<UI::ScaleValueBar>();
    bar->barFill = fill;
    bar->barText = label;
    // Percents are cut down after a small lift, not rounded: 99.5 still shows 99 while 99.9
    // reaches 100. The lift therefore lies between 0.1 and 0.5 of a percent.
    const std::pair<float, const char*> cases[] = {{0.5f, "50%"},    {0.57f, "57%"}, {0.995f, "99%"},
                                                   {0.999f, "100%"}, {1.0f, "100%"}, {0.0f, "0%"}};
    for (auto [ratio, shown] : cases) {
        bar->SetValue(ratio);
        EXPECT_EQ(label->text, shown) << ratio;
        EXPECT_FLOAT_EQ(fill->GetTransform().LocalScale().x, ratio);
    }
    // The last case left the bar at 0 %, so the full text and scale can come from Init alone.
    bar->Init();
    EXPECT_EQ(label->text, "100%");
    EXPECT_EQ(fill->GetTransform().LocalScale(), glm::vec3(1.0f));
}

TEST_F(Widgets, TypedTextGoesOneCharacterAtATimeAndStartsOverWhenEnabledAgain) {
    Entity* e = Elem(nullptr, "Typer");
    e->SetActive(false);
    auto* label = Elem(e, "Text")->AddComponent<Text>();
    auto* typer = e->AddComponent<TypeTextPlayer>();
    typer->text = label;
    // The Chinese characters take several bytes each in UTF-8, so the text has to be cut between
    // characters, not bytes.
    typer->allText = "获得金币abcd";  // 8 characters, 0.05 s apart
    e->SetActive(true);
    EXPECT_EQ(label->text, "获");
    // The first character appears on enabling, so after 0.05 s there are two and after 0.15 s
    // four.
    RunFor(0.05f);
    EXPECT_EQ(label->text, "获得");
    RunFor(0.1f);
    EXPECT_EQ(label->text, "获得金币");
    e->SetActive(false);
    // The typing would have needed just 0.2 s more; being inactive stops it instead of letting it
    // run on unseen.
    RunFor(0.5f);
    EXPECT_EQ(label->text, "获得金币");  // stopped mid-text
    e->SetActive(true);
    EXPECT_EQ(label->text, "获");
    // Starting over, the eighth character is due after 7 * 0.05 = 0.35 s, so 0.4 s is past the
    // end.
    RunFor(0.4f);
    EXPECT_EQ(label->text, "获得金币abcd");
    EXPECT_FALSE(typer->IsTyping());
}

TEST_F(Widgets, RedPointFollowsItsChannelNeverBlocksClicksAndLeavesTheChannelWhenDestroyed) {
    auto channel = std::make_shared<EventSystems::EventSO>();
    Entity* e = Elem(nullptr, "Red");
    e->SetActive(false);
    auto* img = e->AddComponent<Image>();
    auto* rp = e->AddComponent<UI::RedPoint>();
    // Set before activation, because the red point joins its channel when it wakes.
    rp->redPointEvent = channel;
    rp->redPoint = img;
    e->SetActive(true);
    EXPECT_FALSE(img->raycastTarget);
    channel->Invoke(false);
    // Hiding switches off the image and leaves the entity active.
    EXPECT_FALSE(img->Enabled());
    EXPECT_TRUE(e->ActiveSelf());
    channel->Invoke(true);
    EXPECT_TRUE(img->Enabled());
    EXPECT_EQ(channel->ListenerCount<bool>(), 1u);
    // The test still holds the channel, so it outlives the widget. A listener left behind would be
    // called for a destroyed component.
    world->Destroy(e);
    EXPECT_EQ(channel->ListenerCount<bool>(), 0u);
}

TEST_F(Widgets, DragWindowMovesItsParentByCanvasUnitsAndComesToTheFront) {
    canvas->scaleFactor = 2.0f;
    Entity* window = Elem(nullptr, "Window", {0, 0}, {200, 200});
    Elem(nullptr, "Other");
    Entity* bar = Elem(window, "TitleBar", {0, 90}, {200, 20});
    auto* drag = bar->AddComponent<DragWindow>();
    // With dragSelf off, the title bar moves the window it belongs to and not itself.
    drag->dragSelf = false;
    PointerEventData e;
    drag->OnBeginDrag(e);
    EXPECT_EQ(window->SiblingIndex(), static_cast<int>(canvas->GetEntity()->ChildCount()) - 1);
    // The delta is in screen pixels; divided by the scale factor of 2, (10, -4) becomes (5, -2)
    // canvas units.
    e.delta = {10, -4};
    drag->OnDrag(e);
    ExpectNear(Anchored(window), {5, -2});
    drag->OnEndDrag(e);
    drag->OnDrag(e);  // no target after the drag
    ExpectNear(Anchored(window), {5, -2});
}

TEST_F(Widgets, FloatingSettlesOnUnscaledTimeAndImageHideKeepsAZeroScale) {
    Entity* card = Elem(nullptr, "Card", {20, 0});
    auto* g = card->AddComponent<CanvasGroup>();
    auto* f = card->AddComponent<UI::FloatingUI>();
    // With scaled time standing still, the card can settle only if it runs on unscaled time. It
    // starts 100 units above its place with alpha 0. The scale is set back to 1 before the second
    // half of the test.
    Time().timeScale = 0.0f;
    f->Play();
    ExpectNear(Anchored(card), {20, 100});
    EXPECT_FLOAT_EQ(g->alpha, 0.0f);
    RunFor(0.55f);
    ExpectNear(Anchored(card), {20, 0});
    EXPECT_FLOAT_EQ(g->alpha, 1.0f);
    Time().timeScale = 1.0f;

    Entity* dot = Elem(nullptr, "Dot");
    // The zero scale is there before ImageHide is added, so it counts as hidden from the start.
    // Show then has no other size to return to: the scale stays zero although the component
    // reports visible.
    dot->GetTransform().SetLocalScale(glm::vec3(0.0f));
    auto* h = dot->AddComponent<UI::Hide::ImageHide>();
    EXPECT_FALSE(h->IsVisible());
    h->Show();
    RunFor(0.2f);
    EXPECT_EQ(dot->GetTransform().LocalScale(), glm::vec3(0.0f));
    EXPECT_TRUE(h->IsVisible());
}

TEST_F(Widgets, ScalerPulsesAsATriangleWave) {
    auto* s = world->CreateEntity("Pulse")->AddComponent<UIScaler>();
    // One pulse lasts 1 s: the scale rises evenly from 1 to 1.5 at 0.5 s and falls back the same
    // way, so 0.25 s and 0.75 s both give 1.25.
    const std::pair<double, float> cases[] = {
        {0.0, 1.0f}, {0.25, 1.25f}, {0.5, 1.5f}, {0.75, 1.25f}, {1.0, 1.0f}};
    for (auto [t, k] : cases) EXPECT_NEAR(s->ScaleAt(t).x, k, 1e-5f) << t;
}

}  // namespace
}  // namespace uitest
