// The station and food animations: the turns of a food model, the toaster's
// lever and knob, the pan's knob, and in the real kitchen the bread's way down,
// its rise and flight onto the plate and the pan's toss, each landing showing
// the plate's copy at the time the moves add up to.

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "core/tools/audio_manager.h"
#include "engine/anim/animator.h"
#include "games/hamburger/animations.h"
#include "scene_fixture.h"

namespace htest {
namespace {

// Runs the food and station animations in two settings. The first two tests build bare objects in
// an empty scene and compare lever, knob and food poses halfway through and after each move. The
// later ones load the kitchen, start a station or the gacha lever, and step frame by frame so that
// the phases of a move can be timed. A landing counts as done when the reference to the flying
// model turns null and the plate's list of foods not yet drawn is empty.
constexpr float kFrame = 1.0f / 60.0f;

// The angle in degrees between two rotations.
float AngleBetween(glm::quat a, glm::quat b) {
    // The absolute value is needed because q and -q are the same rotation, and the cap at 1
    // because rounding can push the dot product just above it, where acos gives NaN. A quarter
    // turn against identity has a dot product of about 0.707, so acos gives 45 degrees and
    // doubling gives 90.
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}

class Animations : public SceneFixture {};

TEST_F(Animations, FoodTurnsByAngleOrToATarget) {
    EmptyScene();
    engine::Entity* food = Make("Food");
    auto* anime = food->AddComponent<FoodAnime>();

    // A quarter turn about the world up axis over 0.5 s: halfway at 0.25 s, all of it at the end.
    anime->RotateAnime({0, 2, 0}, 0.5f, 90.0f);
    // At 90 degrees in 0.5 s a frame of 1/60 s turns 3 degrees, so the tolerance forgives one
    // frame.
    world->RunFor(0.25f);
    EXPECT_NEAR(AngleBetween(food->GetTransform().Rotation(), glm::quat(1, 0, 0, 0)), 45.0f, 3.0f);
    // This takes the clock to 0.65 s, past the end, so a turn that overshot 90 degrees would show.
    world->RunFor(0.4f);
    EXPECT_FALSE(anime->IsTurning());
    EXPECT_LT(AngleBetween(food->GetTransform().Rotation(), glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))), 0.05f);

    // No duration: at once; a vanishing axis: nothing.
    anime->RotateAnime({1, 0, 0}, 0.0f, 180.0f);
    // Read with no step in between, so a turn without a duration has to be complete when the call
    // returns.
    const glm::quat flipped = food->GetTransform().Rotation();
    // The new turn stands on the left because it is about the world axis and comes after the
    // quarter turn. The other order would give a rotation 180 degrees away from this one.
    EXPECT_LT(AngleBetween(flipped, glm::angleAxis(glm::radians(180.0f), glm::vec3(1, 0, 0)) *
                                         glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))),
              0.05f);
    // The zero duration would make any turn visible at once, so an unchanged rotation proves that
    // an axis of length 0.0001 is ignored.
    anime->RotateAnime({0, 0, 1e-4f}, 0.0f, 90.0f);
    EXPECT_LT(AngleBetween(food->GetTransform().Rotation(), flipped), 0.01f);

    // To a target's rotation, read when asked.
    engine::Entity* target = Make("Target");
    const glm::quat goal = glm::angleAxis(glm::radians(70.0f), glm::normalize(glm::vec3(1, 1, 0)));
    target->GetTransform().SetRotation(goal);
    anime->RotateToTarget(target, 0.3f);
    // The target is turned back before any frame runs. Food that followed the target live would
    // end at identity, 70 degrees from the goal.
    target->GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
    world->RunFor(0.4f);
    EXPECT_LT(AngleBetween(food->GetTransform().Rotation(), goal), 0.05f);
    anime->RotateToTarget(nullptr, 0.3f);  // nothing
    EXPECT_LT(AngleBetween(food->GetTransform().Rotation(), goal), 0.05f);
}

TEST_F(Animations, ToasterLeverAndKnobAndThePanKnob) {
    EmptyScene();
    engine::Entity* lever = Make("Lever");
    lever->GetTransform().SetPosition({0, 2, 0});
    engine::Entity* knob = Make("Knob");
    engine::Entity* point = Make("LeverDown");
    point->GetTransform().SetPosition({0, 1, 0});
    engine::Entity* toaster = Make("Toaster", [&](engine::Entity& e) {
        auto* m = e.AddComponent<BreadModelAnime>();
        m->lever = engine::Ref<engine::Entity>(lever);
        m->knobe = engine::Ref<engine::Entity>(knob);
        m->leverPoint = engine::Ref<engine::Entity>(point);
        m->knobeAxis = BreadModelAnime::KnobeAxis::X;
    });
    auto* model = toaster->GetComponent<BreadModelAnime>();
    model->StartAnime(0.4f);
    world->RunFor(0.2f);
    // The lever goes from 2 to 1 in 0.4 s, so half the time gives 1.5. One frame of 1/60 s moves
    // it about 0.042, which the tolerance covers.
    EXPECT_NEAR(lever->GetTransform().Position().y, 1.5f, 0.06f);
    world->RunFor(0.3f);
    EXPECT_NEAR(lever->GetTransform().Position().y, 1.0f, 1e-4f);
    EXPECT_LT(AngleBetween(knob->GetTransform().LocalRotation(), glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0))),
              0.05f);
    model->Reset();
    // No frame runs after Reset, so lever and knob must be back at once rather than animate back.
    EXPECT_NEAR(lever->GetTransform().Position().y, 2.0f, 1e-4f);
    EXPECT_LT(AngleBetween(knob->GetTransform().LocalRotation(), glm::quat(1, 0, 0, 0)), 0.01f);
    // Without a lever point nothing moves.
    model->leverPoint.Reset();
    model->StartAnime(0.1f);
    world->RunFor(0.2f);
    EXPECT_NEAR(lever->GetTransform().Position().y, 2.0f, 1e-4f);

    engine::Entity* panKnob = Make("PanKnob");
    engine::Entity* panModel = Make("PanModel", [&](engine::Entity& e) {
        auto* m = e.AddComponent<FryingModelAnime>();
        m->fryingKnobe = engine::Ref<engine::Entity>(panKnob);
        m->worldAxis = {0, 0, 0};  // counts as up
    });
    auto* pan = panModel->GetComponent<FryingModelAnime>();
    // If the second round started from where the first ended, the knob would stop at 180 degrees
    // and miss the expected 90.
    for (int round = 0; round < 2; ++round) {  // a second start begins from the initial rotation again
        pan->StartAnime(0.4f);
        world->RunFor(0.5f);
        EXPECT_LT(AngleBetween(panKnob->GetTransform().Rotation(), glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))),
                  0.05f);
    }
    pan->Reset();
    EXPECT_LT(AngleBetween(panKnob->GetTransform().Rotation(), glm::quat(1, 0, 0, 0)), 0.01f);
}

TEST_F(Animations, BreadGoesDownRisesAndLandsAfterOneSecond) {
    Store({{"needTutorial", false}});
    // The capture begins before Start, so warnings raised while the scene loads also fail the
    // check at the end.
    engine::LogCapture log;
    Start();
    BreadMaker* b = Bread(0);
    engine::Entity* lever = Named("BreadMaker0")->FindChild("Toaster/Lever");
    ASSERT_NE(lever, nullptr);
    const float leverUp = lever->GetTransform().Position().y;
    b->CookOnLoad(HamburgerItemType::WhiteBread, RarityChange::None, 1.0f);
    EXPECT_TRUE(Tools::AudioManager::Instance()->IsPlaying("PushBread"));
    // Held through a Ref because the model is destroyed on landing: the Ref then yields null,
    // where a raw pointer would dangle.
    engine::Ref<HamburgerItem> bread(b->CurrentItem());
    ASSERT_TRUE(bread.Get());
    world->RunFor(0.5f);
    EXPECT_NEAR(bread.Get()->GetEntity()->GetTransform().Position().y, b->breadBottomPoint.Get()->GetTransform().Position().y,
                1e-3f);
    EXPECT_NEAR(lever->GetTransform().Position().y, leverUp - 0.3f, 1e-3f) << "pushed down to its point";

    // The stop: "Ding", the lever back up, and the bread rises (the plate is
    // lower than the bread, so by 10) before it flies.
    ASSERT_TRUE(RunUntil(1.0f, [&] { return !b->IsCooking(); }));
    const float stopY = bread.Get()->GetEntity()->GetTransform().Position().y;
    EXPECT_TRUE(Tools::AudioManager::Instance()->IsPlaying("Ding"));
    EXPECT_NEAR(lever->GetTransform().Position().y, leverUp, 1e-4f);
    // The plate already has an entry for the bread while its model is still in the air; the entry
    // leaves this list on landing.
    ASSERT_EQ(ThePlate()->objectStackNoRender.size(), 1u);
    world->RunFor(0.4f);
    ASSERT_TRUE(bread.Get());
    EXPECT_NEAR(bread.Get()->GetEntity()->GetTransform().Position().y, stopY + 10.0f, 0.01f);
    // 0.4 + 0.45 gives 0.85 s since the stop, and the next 0.2 s gives 1.05 s, so the two checks
    // bracket a landing at one second.
    world->RunFor(0.45f);
    EXPECT_TRUE(bread.Get()) << "still flying at 0.85 s";
    EXPECT_EQ(ThePlate()->objectStackNoRender.size(), 1u);
    world->RunFor(0.2f);
    EXPECT_FALSE(bread.Get()) << "the flying model is gone at 1.05 s";
    EXPECT_TRUE(ThePlate()->objectStackNoRender.empty()) << "and the plate shows its own copy";
    ExpectNoWarnings(log);
}

TEST_F(Animations, PanTossesTheFoodAndItLandsOnThePlate) {
    Store({{"needTutorial", false}});
    engine::LogCapture log;
    Start();
    FryingPan* p = Pan(0);
    auto* anim = Named("FryingPan0")->GetComponent<engine::Animator>();
    ASSERT_NE(anim, nullptr);
    engine::Entity* knob = Named("FryingPan0")->FindChild("KnobModel/Knob");
    const glm::quat knobRest = knob->GetTransform().Rotation();
    p->CookOnLoad(HamburgerItemType::Butter, RarityChange::None, 1.0f);
    EXPECT_TRUE(Tools::AudioManager::Instance()->IsPlaying("Frying"));
    engine::Ref<HamburgerItem> butter(p->CurrentItem());
    // Taken right after cooking starts. It serves twice: as the spot where the food must stay
    // while frying, and as the base for the height of the toss.
    const glm::vec3 inPan = butter.Get()->GetEntity()->GetTransform().Position();
    world->RunFor(0.5f);
    EXPECT_NEAR(AngleBetween(knob->GetTransform().Rotation(), knobRest), 90.0f, 0.1f);
    EXPECT_NEAR(glm::length(butter.Get()->GetEntity()->GetTransform().Position() - inPan), 0.0f, 1e-4f) << "pan food stays put";

    ASSERT_TRUE(RunUntil(1.0f, [&] { return !p->IsCooking(); }));
    // This extra frame lets the state be read after the stop, and the landing time below has to
    // count it.
    world->Step(kFrame);
    EXPECT_EQ(anim->CurrentStateName(0), "Toss");
    EXPECT_FALSE(Tools::AudioManager::Instance()->IsPlaying("Frying"));
    EXPECT_TRUE(Tools::AudioManager::Instance()->IsPlaying("Ding"));
    EXPECT_LT(AngleBetween(knob->GetTransform().Rotation(), knobRest), 0.01f);
    // 0.3 s wait, then 0.4 s up the pan's forward axis (up) to 15 above the
    // pan, then 0.8 s onto the plate, and a frame.
    float highest = -1e9f, landedAt = -1.0f;
    bool leftThePan = false;
    // At most 120 frames, or 2 s, against an expected landing near 1.52 s. If the food never
    // lands, landedAt stays at -1 and the time check fails.
    for (int i = 1; i <= 120 && landedAt < 0.0f; ++i) {
        world->Step(kFrame);
        if (HamburgerItem* f = butter.Get()) {
            highest = std::max(highest, f->GetEntity()->GetTransform().Position().y);
            // Once seen without a parent, the flag stays set, so a single frame outside the
            // hierarchy is enough.
            leftThePan = leftThePan || f->GetEntity()->Parent() == nullptr;
        } else {
            // One frame ran before the loop, hence i + 1. A landing at i = 90 gives 91 / 60, about
            // 1.517 s, which equals 0.3 + 0.4 + 0.8 plus a frame.
            landedAt = static_cast<float>(i + 1) * kFrame;
        }
    }
    EXPECT_TRUE(leftThePan) << "out of the pan's hierarchy";
    EXPECT_NEAR(highest, inPan.y + 15.0f, 0.01f);
    // The tolerance of 0.07 s is about four frames, room for each phase to end on a frame
    // boundary.
    EXPECT_NEAR(landedAt, 0.3f + 0.4f + 0.8f + kFrame, 0.07f);
    EXPECT_TRUE(ThePlate()->objectStackNoRender.empty());
    EXPECT_EQ(ThePlate()->objectStack.size(), 1u);
    world->RunFor(0.6f);
    EXPECT_EQ(anim->CurrentStateName(0), "Idle") << "the toss is over";
    ExpectNoWarnings(log);
}

TEST_F(Animations, TheLeverSwingsOnADraw) {
    Store({{"needTutorial", false}});
    Start();
    engine::Entity* arm = Named("LeverModel")->FindChild("LeverArm");
    const glm::quat rest = arm->GetTransform().LocalRotation();
    Lever()->Gacha();
    // Two samples catch the whole swing: 0.3 s after the pull the arm must be well away from rest,
    // and at 1.1 s back within a degree of it.
    world->RunFor(0.3f);
    EXPECT_GT(AngleBetween(arm->GetTransform().LocalRotation(), rest), 30.0f) << "pulled";
    world->RunFor(0.8f);
    EXPECT_LT(AngleBetween(arm->GetTransform().LocalRotation(), rest), 1.0f) << "back up";
}

}  // namespace
}  // namespace htest
