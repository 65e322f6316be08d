// UI start-up and the appearances: rest places, interrupts, duration 0, time bases.

#include <string>
#include <vector>

#include "appear_fixture.h"
#include "ui/appear/appear_many.h"
#include "ui/appear/appearances.h"
#include "ui/init/ui_init.h"

namespace uitest {
namespace {

// Runs the UI start-up pass and the show and hide animations in a bare canvas world, stepping
// whole frames and reading positions, scales and alpha in between. InitLog notes the order in
// which objects are initialised. The appearance tests start an animation, run part of it, then
// interrupt it or let it finish, and compare the result with the resting state. The group tests
// use a fake appearance that counts its calls, so they depend on no animation timing.
class InitLog : public Component, public UI::IUIInit {
  public:
    // Not owned. It has to be set before the start-up pass, because InitUI writes through it.
    std::vector<std::string>* log = nullptr;
    void InitUI() override { log->push_back(Name()); }
};

using InitUi = UiTest;

// The walk is depth first with parents before children, and it goes into inactive objects too, so
// hidden panels are wired before they are first shown.
TEST_F(InitUi, ReachesInactiveObjectsInHierarchyOrderBeforeTheirOwnCreation) {
    std::vector<std::string> log;
    Entity* root = world->CreateEntity("Root");
    root->SetActive(false);  // build the tree first, create the root last
    auto add = [&](Entity* e) { e->AddComponent<InitLog>()->log = &log; };
    add(root);
    Entity* a = world->CreateEntity("A", root);
    add(a);
    Entity* a1 = world->CreateEntity("A1", a);
    add(a1);
    Entity* b = world->CreateEntity("B", root);
    b->SetActive(false);
    add(b);
    Entity* b1 = world->CreateEntity("B1", b);
    add(b1);
    // The root is still inactive, so adding the component starts nothing yet; the walk runs on
    // activation.
    root->AddComponent<UI::InitChildUI>();
    EXPECT_TRUE(log.empty());
    root->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"Root", "A", "A1", "B", "B1"}));
    EXPECT_FALSE(b1->GetComponent<InitLog>()->Created());  // wired while still hidden
}

using Move = UiTest;

// The panel enters from its rest place minus the direction times 100 and leaves to the rest place
// plus the same, or back to the entry side. The vector gives only a direction: (3, 4) has length
// 5, so it becomes (0.6, 0.8) and an offset of (60, 80).
TEST_F(Move, SlidesInFromBehindItsDirectionAndOutAsConfigured) {
    struct Case {
        glm::vec3 vector;
        bool keepGoing;
        // Both are offsets from the rest place (10, 20), not positions.
        glm::vec2 from, out;
    };
    const Case cases[] = {
        {{0, -100, 0}, true, {0, 100}, {0, -100}},  // defaults: slides down into place, on down
        {{0, -100, 0}, false, {0, 100}, {0, 100}},  // returns the way it came
        {{0, 0, 0}, true, {0, -100}, {0, 100}},     // zero vector: along (0, 1)
        {{3, 4, 9}, true, {-60, -80}, {60, 80}},    // only x, y count for a UI element
    };
    for (const auto& c : cases) {
        Entity* e = Elem(nullptr, "Panel", {10, 20});
        auto* m = e->AddComponent<UI::MoveAppearance>();
        m->appearVector = c.vector;
        m->disappearContinue = c.keepGoing;
        // Hidden first, so the check after Appear proves that the call activates the object.
        e->SetActive(false);
        m->Appear();
        EXPECT_TRUE(e->ActiveSelf());
        ExpectNear(Anchored(e), glm::vec2(10, 20) + c.from);
        RunFor(0.15f);
        glm::vec2 mid = Anchored(e);
        // Only asks that the panel has left its start, so the test doesn't depend on the easing
        // curve.
        EXPECT_GT(glm::length(mid - (glm::vec2(10, 20) + c.from)), 1.0f);
        RunFor(0.25f);
        ExpectNear(Anchored(e), {10, 20});
        m->Disappear();
        RunFor(0.4f);
        EXPECT_FALSE(e->ActiveSelf());
        ExpectNear(Anchored(e), glm::vec2(10, 20) + c.out);
        world->Destroy(e);
    }
}

// Had the second Appear taken the half-way position as its rest place, the panel would settle
// below 0 and drift further with each interruption.
TEST_F(Move, AppearDuringDisappearJumpsBackToTheStartAndTheRestIsKeptFromTheFirstCall) {
    Entity* e = Elem(nullptr, "Panel", {0, 0});
    auto* m = e->AddComponent<UI::MoveAppearance>();
    m->Appear();
    RunFor(0.5f);
    m->Disappear();
    RunFor(0.15f);
    // The default direction is down, so part of the way out y is below 0.
    EXPECT_LT(Anchored(e).y, -1.0f);
    m->Appear();
    ExpectNear(Anchored(e), {0, 100});
    RunFor(0.4f);
    ExpectNear(Anchored(e), {0, 0});
    EXPECT_TRUE(e->ActiveSelf());
}

// Here z counts as well. The vector (0, 0, 2) is reduced to a direction and the distance is 4, so
// z goes from 3 to 7.
TEST_F(Move, WithoutARectTransformItMovesTheLocalPositionIn3D) {
    Entity* e = world->CreateEntity("Thing");
    e->GetTransform().SetLocalPosition({1, 2, 3});
    auto* m = e->AddComponent<UI::MoveAppearance>();
    m->appearVector = {0, 0, 2};
    m->disappearDistance = 4;
    m->duration = 0;
    m->Disappear();
    EXPECT_FALSE(e->ActiveSelf());
    EXPECT_NEAR(e->GetTransform().LocalPosition().z, 7.0f, 1e-4f);
}

using Appearances = UiTest;

// No frame runs anywhere in this test, so the end values and the activation must be set inside the
// calls themselves.
TEST_F(Appearances, DurationZeroJumpsToTheEndStateInTheSameCall) {
    Entity* move = Elem(nullptr, "Move", {5, 5});
    auto* m = move->AddComponent<UI::MoveAppearance>();
    m->duration = 0;
    Entity* stretch = Elem(nullptr, "Stretch");
    // A resting height other than 1 shows that Appear returns to the object's own height and not
    // to a fixed one.
    stretch->GetTransform().SetLocalScale({1, 2, 1});
    auto* s = stretch->AddComponent<UI::StretchAppearance>();
    s->duration = 0;
    Entity* fade = Elem(nullptr, "Fade");
    auto* group = fade->AddComponent<CanvasGroup>();
    auto* f = fade->AddComponent<UI::UIFadeAppearance>();
    f->fadeDuration = 0;
    Entity* scale = Elem(nullptr, "Scale");
    auto* sc = scale->AddComponent<UI::UIScaleApearance>();
    sc->scaleDuration = 0;

    m->Disappear();
    s->Disappear();
    f->Disappear();
    sc->Disappear();
    EXPECT_FALSE(move->ActiveSelf());
    // From y = 5, 100 down along the default direction gives -95.
    ExpectNear(Anchored(move), {5, -95});
    EXPECT_FALSE(stretch->ActiveSelf());
    EXPECT_FLOAT_EQ(stretch->GetTransform().LocalScale().y, 0.0f);
    EXPECT_FALSE(fade->ActiveSelf());
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(scale->ActiveSelf());
    EXPECT_EQ(scale->GetTransform().LocalScale(), glm::vec3(0.0f));

    m->Appear();
    s->Appear();
    f->Appear();
    sc->Appear();
    ExpectNear(Anchored(move), {5, 5});
    EXPECT_FLOAT_EQ(stretch->GetTransform().LocalScale().y, 2.0f);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_EQ(scale->GetTransform().LocalScale(), glm::vec3(1.0f));
    for (Entity* e : {move, stretch, fade, scale}) EXPECT_TRUE(e->ActiveSelf()) << e->Name();
}

// Unlike the scale appearance, a stretch that is interrupted while shrinking starts over from
// height 0.
TEST_F(Appearances, StretchAlwaysGrowsFromZeroAndShrinksFromWhereItIs) {
    Entity* e = Elem(nullptr, "Bar");
    auto* s = e->AddComponent<UI::StretchAppearance>();
    s->Appear();
    EXPECT_FLOAT_EQ(e->GetTransform().LocalScale().y, 0.0f);
    RunFor(0.5f);
    EXPECT_FLOAT_EQ(e->GetTransform().LocalScale().y, 1.0f);
    s->Disappear();
    // This is 10.5 frames, so RunFor's rounding may give 10 or 11. The tolerance of 0.05 leaves
    // room for the difference of one frame.
    RunFor(0.175f);
    float half = e->GetTransform().LocalScale().y;
    EXPECT_NEAR(half, 0.5f, 0.05f);
    s->Appear();  // interrupts the shrink: starts again from height 0
    EXPECT_FLOAT_EQ(e->GetTransform().LocalScale().y, 0.0f);
    RunFor(0.5f);
    EXPECT_FLOAT_EQ(e->GetTransform().LocalScale().y, 1.0f);  // the resting height stays the first one
}

// A fade-out can't be turned round: an Appear during it is dropped, and only one made after it has
// finished takes effect.
TEST_F(Appearances, FadeIgnoresAppearWhileFadingOutAndRunsOnUnscaledTime) {
    Entity* e = Elem(nullptr, "Fade");
    auto* g = e->AddComponent<CanvasGroup>();
    auto* f = e->AddComponent<UI::UIFadeAppearance>();
    Time().timeScale = 0.0f;  // the game clock stands still; the fade does not
    f->Disappear();
    EXPECT_FLOAT_EQ(g->alpha, 1.0f);
    RunFor(0.1f);
    f->Appear();  // ignored: the fade-out completes
    // With the 0.1 s before, 0.4 s have passed, enough for the fade-out to finish if the Appear
    // did not restart it.
    RunFor(0.3f);
    EXPECT_FALSE(e->ActiveSelf());
    EXPECT_FLOAT_EQ(g->alpha, 0.0f);
    f->Appear();
    EXPECT_TRUE(e->ActiveSelf());
    EXPECT_FLOAT_EQ(g->alpha, 0.0f);
    RunFor(0.4f);
    EXPECT_FLOAT_EQ(g->alpha, 1.0f);
    // The fixture's TearDown resets only the world and the screen size, so the test restores the
    // time scale itself. An ASSERT that failed above would skip this line.
    Time().timeScale = 1.0f;
}

// Time from the first Appear: grown at 0.35 s, so the stay would end at 2.35 s. The second Appear
// at 1.4 s moves that to 3.4 s, which is why the object still shows at 3.3 s and is shrinking at
// 3.5 s.
TEST_F(Appearances, ScaleGrowsBackFromAShrinkAndHidesAfterItsStay) {
    Entity* e = Elem(nullptr, "Pop");
    e->GetTransform().SetLocalScale({2, 2, 1});
    auto* s = e->AddComponent<UI::UIScaleApearance>();
    s->stayDuration = 2.0f;
    e->SetActive(false);
    s->Appear();
    EXPECT_EQ(e->GetTransform().LocalScale(), glm::vec3(0.0f));
    RunFor(0.4f);  // grown at 0.35 s: the stay starts
    EXPECT_EQ(e->GetTransform().LocalScale(), glm::vec3(2, 2, 1));
    RunFor(1.0f);
    s->Appear();  // while shown: only the stay starts over
    RunFor(1.9f);
    EXPECT_TRUE(e->ActiveSelf());
    RunFor(0.2f);
    EXPECT_TRUE(s->IsDisappearing());
    RunFor(0.1f);
    float shrinking = e->GetTransform().LocalScale().x;
    EXPECT_LT(shrinking, 2.0f);
    // The shrink has run for about 0.2 s, so the object is still active and partly scaled when it
    // is called back.
    s->Appear();  // during the shrink: grows back from where it is
    EXPECT_FALSE(s->IsDisappearing());
    EXPECT_FLOAT_EQ(e->GetTransform().LocalScale().x, shrinking);
    RunFor(0.4f);
    EXPECT_EQ(e->GetTransform().LocalScale(), glm::vec3(2, 2, 1));
    EXPECT_TRUE(e->ActiveSelf());
}

// Nothing under an inactive parent is updated, so an animation would never advance. Both calls
// therefore set the final scale at once, and the object's own active flag still changes.
TEST_F(Appearances, ScaleUnderAnInactiveParentSetsItsScaleWithoutAnimating) {
    Entity* parent = Elem(nullptr, "Parent");
    Entity* e = Elem(parent, "Pop");
    auto* s = e->AddComponent<UI::UIScaleApearance>();
    parent->SetActive(false);
    e->SetActive(false);
    s->Appear();
    EXPECT_TRUE(e->ActiveSelf());
    EXPECT_EQ(e->GetTransform().LocalScale(), glm::vec3(1.0f));
    s->Disappear();
    EXPECT_FALSE(e->ActiveSelf());
    EXPECT_EQ(e->GetTransform().LocalScale(), glm::vec3(0.0f));
}

// Switching the object off drops the animation where it stands. The 0.5 s afterwards show that it
// neither resumes nor jumps to its end when the object comes back.
TEST_F(Appearances, DeactivatingFromOutsideEndsTheAnimationWithoutItsEndValue) {
    Entity* e = Elem(nullptr, "Panel");
    auto* m = e->AddComponent<UI::MoveAppearance>();
    m->Appear();
    RunFor(0.1f);
    glm::vec2 there = Anchored(e);
    e->SetActive(false);
    e->SetActive(true);
    RunFor(0.5f);
    ExpectNear(Anchored(e), there);
}

using Groups = UiTest;

// A group finds the appearances on its listed objects once and passes its calls on to them. Null
// entries and objects without an appearance are left out.
TEST_F(Groups, AppearManyPlaysItsMembersAndSkipsUnusableObjects) {
    Entity* a = Elem(nullptr, "A");
    auto* fa = a->AddComponent<FakeAppearance>();
    fa->duration = 0.3f;
    Entity* b = Elem(nullptr, "B");
    auto* fb = b->AddComponent<FakeAppearance>();
    fb->duration = 0.6f;
    Entity* plain = Elem(nullptr, "Plain");
    Entity* ge = world->CreateEntity("Group");
    // Inactive until the list and the flag are set, since creation reads them.
    ge->SetActive(false);
    auto* g = ge->AddComponent<UI::AppearMany>();
    g->appearObjects = {a, plain, nullptr, b};
    g->appearWhenEnabled = true;
    ge->SetActive(true);  // created, then enabled: one Appear
    EXPECT_EQ(g->appearances.size(), 2u);
    EXPECT_EQ(fa->appears, 1);
    EXPECT_FLOAT_EQ(g->GetMaxAppearDuration(), 0.6f);
    // 0.2 s more than the longest member, whose duration is 0.6 s.
    EXPECT_FLOAT_EQ(g->GetAppearDuration(), 0.8f);
    g->Disappear();
    EXPECT_EQ(fb->disappears, 1);
    // Disappear hides the members but leaves the group's own object active.
    EXPECT_TRUE(ge->ActiveSelf());
    ge->SetActive(false);
    g->Appear();  // activation plays once through the enable, then once more
    EXPECT_EQ(fa->appears, 3);

    Entity* empty = world->CreateEntity("Empty");
    empty->SetActive(false);
    auto* none = empty->AddComponent<UI::AppearMany>();
    // A group without members still activates its object, and its longest duration is 0 rather
    // than an error.
    none->Appear();
    EXPECT_TRUE(empty->ActiveSelf());
    EXPECT_FLOAT_EQ(none->GetMaxAppearDuration(), 0.0f);
}

// The count must equal the target exactly. Creation and five more enablings make 6, yet a target
// of 3 raises once, when 3 is reached, and a target of 0 never raises.
TEST_F(Groups, EventByEnableCountRaisesOnTheTargetEnablingOnly) {
    for (int target : {3, 0}) {
        Entity* e = world->CreateEntity("Counter");
        auto* c = e->AddComponent<UI::EventByEnableCount>();
        c->targetCount = target;
        int raised = 0;
        c->onCountArrived.AddListener([&] { ++raised; });
        for (int i = 0; i < 5; ++i) {
            e->SetActive(false);
            e->SetActive(true);
            if (i == 1) {
                EXPECT_EQ(raised, target == 3 ? 1 : 0) << target;  // created + 2 enablings = 3
            }
        }
        EXPECT_EQ(raised, target == 3 ? 1 : 0);
        // Reset clears the count, so the three enablings below reach 3 again and raise a second
        // time. Without it they would be numbers 7 to 9.
        c->Reset();
        e->SetActive(false);
        e->SetActive(true);
        e->SetActive(false);
        e->SetActive(true);
        e->SetActive(false);
        e->SetActive(true);
        EXPECT_EQ(raised, target == 3 ? 2 : 0);
    }
}

}  // namespace
}  // namespace uitest
