/*
 * Drives a full player rig with scripted button presses and stepped frames, then reads its state
 * machine, velocity and recorded jump times. Each rig test calls Build first, which sets up the
 * floor, the animal and the force table and fetches the rig's parts. From there a press reaches
 * the jump action, whose OnJump event adds to the jump value; the value looks up its force in the
 * table, and that force becomes the upward speed. The last test needs only a button entity and a
 * save record.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "character/actions/action_model.h"
#include "character/input/character_input.h"
#include "character/motion/motion.h"
#include "engine/audio/audio_source.h"
#include "engine/clock.h"
#include "engine/ui/controls.h"
#include "games/jump/jump_actions.h"
#include "jcore_fixture.h"

using namespace Jumps;
using Characters::ActionName;
using jcoretest::Animal;
using jcoretest::JumpCoreFixture;
using Item = JumpData::JumpDataItem;

namespace {

class JumpRigTest : public JumpCoreFixture {
  protected:
    engine::Entity* player = nullptr;
    engine::Entity* model = nullptr;
    AnimalJump* jump = nullptr;
    Characters::CStateMachine* machine = nullptr;
    Characters::InputVelocity* velocity = nullptr;
    Characters::CharacterInput* characterInput = nullptr;
    JumpValue* value = nullptr;
    std::vector<float> jumpTimes;

    // gtest's ASSERT macros return without a value, so this must stay void and hands its results
    // over through the fields.
    void Build(Animal animal, std::vector<Item> table) {
        Floor();
        Factory({animal});
        Table(std::move(table));
        player = Rig();
        ASSERT_NE(player, nullptr);
        model = player->FindChild("Model");
        jump = player->FindChild("Actions")->GetComponent<AnimalJump>();
        machine = player->GetComponent<Characters::CStateMachine>();
        velocity = player->GetComponent<Characters::InputVelocity>();
        characterInput = player->GetComponent<Characters::CharacterInput>();
        value = player->GetComponent<JumpValue>();
        ASSERT_TRUE(model && jump && machine && velocity && characterInput && value);
        jump->OnJump.Add(events::ListenerId::Keyed(this, &jumpTimes),
                         [this] { jumpTimes.push_back(static_cast<float>(engine::Time().time)); });
        RunFor(0.5f);  // settle on the floor
    }
    ActionName State() const { return machine->currentAction(); }
    float Now() const { return static_cast<float>(engine::Time().time); }
    // One tap of the jump button: the rig asks for a jump in the frame of the press only.
    void Tap() {
        input.Press("Jump");
        Frame();
        input.Release("Jump");
        Frame();
    }
    // Taps every other frame until `done` holds or the time is up.
    template <class F>
    bool MashUntil(float seconds, F done) {
        // A tap is two frames long, so at 60 frames a second there are 30 taps: 4 seconds allow
        // 120. The condition is tested after the tap, so the caller's lambda also serves as a
        // probe every second frame.
        for (int i = 0; i < static_cast<int>(seconds * 30.0f); ++i) {
            Tap();
            if (done()) return true;
        }
        return false;
    }
    // Compares the four components with the identity, so the model has to be back at that very
    // quaternion; its negative, though the same rotation, does not count.
    bool Upright() const { return glm::all(glm::epsilonEqual(model->GetTransform().LocalRotation(), glm::quat(1, 0, 0, 0), 1e-4f)); }
};

// The tolerance of 0.04 s comes from the tapping: a press lands on every second frame, so a jump
// can start up to 1/30 s, about 0.033 s, after the pause is over.
TEST_F(JumpRigTest, TappingOnGivesAirJumpsHalfASecondApartUpToTheJumpCount) {
    Build({AnimalType::Cricket, 1.0f, 200.0f, 3}, {{0, 6, ""}});
    EXPECT_EQ(value->jumpAction.Get(), jump);  // the value drives this rig's jump
    Tap();
    ASSERT_EQ(State(), ActionName::Jump);
    float start = jumpTimes.at(0);
    bool flipped = false;
    ASSERT_TRUE(MashUntil(4.0f, [&] {
        if (!Upright()) flipped = true;
        return State() != ActionName::Jump;
    }));
    ASSERT_EQ(jumpTimes.size(), 3u);  // a fourth was refused
    EXPECT_NEAR(jumpTimes[1] - start, 0.5f, 0.04f);
    EXPECT_NEAR(jumpTimes[2] - jumpTimes[1], 0.5f, 0.04f);
    EXPECT_TRUE(flipped);
    EXPECT_TRUE(Upright());
    EXPECT_EQ(jump->currentJump, 1);
    EXPECT_FLOAT_EQ(value->value, 3.0f);  // one gain per jump
}

TEST_F(JumpRigTest, AirJumpsRiseAtEightTenthsOfTheNewForceFromTheNextFrame) {
    // The force grows by 0.05 per point of value: 6 + 10 * 0.05 = 6.5 at take-off, then 6 + 20 *
    // 0.05 = 7.0 after the second gain, of which an air jump uses 7.0 * 0.8 = 5.6.
    Build({AnimalType::Cricket, 10.0f, 200.0f, 2}, {{0, 6, ""}, {100, 11, ""}});
    // Pressed by hand instead of through Tap, whose second frame would already move on past the
    // speed to be checked.
    input.Press("Jump");
    Frame();
    input.Release("Jump");
    ASSERT_EQ(State(), ActionName::Jump);
    EXPECT_FLOAT_EQ(velocity->velocity.y, 6.5f);  // value 10
    // Just over the half-second pause between jumps; sooner, the second press would be refused.
    RunFor(0.55f);
    input.Press("Jump");
    Frame();
    input.Release("Jump");
    ASSERT_EQ(jumpTimes.size(), 2u);
    EXPECT_FLOAT_EQ(velocity->velocity.y, 6.5f);  // the air jump's own frame keeps the old speed
    Frame();
    EXPECT_FLOAT_EQ(velocity->velocity.y, 7.0f * 0.8f);  // value 20
}

TEST_F(JumpRigTest, ACoinCubeBumpStopsTheRiseForTheRestOfTheTakeOff) {
    Build({AnimalType::Cricket, 1.0f, 200.0f, 2}, {{0, 6, ""}});
    Tap();
    ASSERT_EQ(State(), ActionName::Jump);
    RunFor(0.4f);
    jump->resetVertical = true;  // what a coin cube does, still on the way up
    Frame();
    EXPECT_FLOAT_EQ(velocity->velocity.y, 0.0f);
    // The second jump is counted, yet the speed stays 0: resetVertical holds through the air jump
    // and is cleared by the time the action has ended.
    ASSERT_TRUE(MashUntil(1.0f, [&] { return jumpTimes.size() == 2; }));  // an air jump only resets the fall
    EXPECT_FLOAT_EQ(velocity->velocity.y, 0.0f);
    ASSERT_TRUE(RunUntil(3.0f, [&] { return State() != ActionName::Jump; }));
    EXPECT_FALSE(jump->resetVertical);
    RunFor(0.6f);
    Tap();
    ASSERT_EQ(State(), ActionName::Jump);
    EXPECT_FLOAT_EQ(velocity->velocity.y, 6.0f);  // the next take-off rises normally
}

// With a jump count of 1 the second jump cannot be an air jump, so it has to come from the ground
// and only the pause holds it back.
TEST_F(JumpRigTest, ANewJumpWaitsHalfASecondAfterTheLastOneStartedEvenAfterLanding) {
    Build({AnimalType::Cricket, 1.0f, 200.0f, 1}, {{0, 1, ""}});  // a quick hop
    Tap();
    ASSERT_EQ(jumpTimes.size(), 1u);
    float start = jumpTimes[0];
    ASSERT_TRUE(RunUntil(0.45f, [&] { return State() != ActionName::Jump; }));
    EXPECT_LT(Now() - start, 0.35f);  // landed
    ASSERT_TRUE(MashUntil(1.0f, [&] { return jumpTimes.size() == 2; }));  // taps in the pause are refused
    EXPECT_GE(jumpTimes[1] - start, 0.49f);
    EXPECT_LT(jumpTimes[1] - start, 0.55f);
}

TEST_F(JumpRigTest, TheLadderClimbsStraightUpWithGravityOffAndRestoresEverything) {
    Build({AnimalType::Cricket}, {{0, 5, ""}});
    auto* ladder = player->FindChild("Actions")->GetComponent<LadderAction>();
    auto* gravity = player->GetComponent<Characters::GravityVelocity>();
    engine::Entity* hidden = world->CreateEntity("Held", player);
    ladder->lockedObjects = {hidden};
    ladder->disableComponents = {player->GetComponent<Characters::CliffVelocity>()};
    float y0 = player->GetTransform().Position().y;
    // The request lasts one frame; the climb goes on after it is withdrawn, until something else
    // ends the action.
    characterInput->AddAction(ActionName::Ladder);
    Frame();
    characterInput->RemoveAction(ActionName::Ladder);
    ASSERT_EQ(State(), ActionName::Ladder);
    EXPECT_FALSE(gravity->Enabled());
    EXPECT_FALSE(hidden->ActiveSelf());
    EXPECT_FALSE(player->GetComponent<Characters::CliffVelocity>()->Enabled());
    // A quaternion and its negative are the same rotation, so the absolute dot product is
    // compared: 1 means the model is pitched by -90 degrees about x.
    EXPECT_NEAR(std::abs(glm::dot(model->GetTransform().LocalRotation(),
                                  glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)))),
                1.0f, 1e-4f);
    RunFor(1.0f);
    EXPECT_EQ(State(), ActionName::Ladder);  // it never ends by itself
    EXPECT_NEAR(player->GetTransform().Position().y - y0, 3.0f, 0.15f);
    EXPECT_FLOAT_EQ(velocity->velocity.x, 0.0f);

    // The checks follow without a frame in between, so leaving the action must itself undo what
    // entering it changed.
    machine->ExitCurrentAction();
    EXPECT_TRUE(gravity->Enabled());
    EXPECT_TRUE(hidden->ActiveSelf());
    EXPECT_TRUE(player->GetComponent<Characters::CliffVelocity>()->Enabled());
    EXPECT_TRUE(Upright());
}

TEST_F(JumpRigTest, AutoJumpStartsThreeSecondsAfterTheLastManualJumpThenEverySecond) {
    Build({AnimalType::Cricket}, {{0, 1, ""}});  // hops short enough to stand again within the second
    AutoJumpButton* autoJump = nullptr;
    engine::ui::Button* button = nullptr;
    engine::ui::Text* label = nullptr;
    engine::Entity* mask = nullptr;
    Make("AutoJump", [&](engine::Entity& e) {
        button = e.AddComponent<engine::ui::Button>();
        label = world->CreateEntity("Label", &e)->AddComponent<engine::ui::Text>();
        mask = world->CreateEntity("Mask", &e);
        mask->SetActive(false);
        autoJump = e.AddComponent<AutoJumpButton>();
        autoJump->button = button;
        autoJump->text = label;
        autoJump->mask = mask->AddComponent<engine::ui::Image>();
        autoJump->characterInput = characterInput;
        autoJump->ground = player->GetComponent<Characters::GroundRayCast>();
    });
    Frame();  // start: the click is bound, the last manual jump is now
    float t0 = autoJump->lastManualJumpTime;
    button->Press();
    EXPECT_TRUE(autoJump->isAutoJumpActive);
    EXPECT_EQ(label->GetText(), "已开启自动");
    EXPECT_TRUE(mask->ActiveSelf());
    // Automatic jumps fall at about 3, 4 and 5 seconds after t0; 5.5 lies between the third and
    // the one due at 6.
    RunFor(5.5f);
    ASSERT_EQ(jumpTimes.size(), 3u);
    EXPECT_NEAR(jumpTimes[0] - t0, 3.0f, 0.1f);
    EXPECT_NEAR(jumpTimes[1] - jumpTimes[0], 1.0f, 0.05f);

    // Jumping by hand every second keeps the automatic jumps away.
    RunFor(0.2f);  // past the last automatic jump's pause
    jumpTimes.clear();
    for (int i = 0; i < 5; ++i) {
        Tap();
        // Tap has used two frames, so this fills the period up to one second. Exactly five jumps
        // then means that no tap was refused and no automatic jump slipped in.
        RunFor(1.0f - 2.0f / 60);
    }
    EXPECT_EQ(jumpTimes.size(), 5u);

    button->Press();
    EXPECT_FALSE(autoJump->isAutoJumpActive);
    EXPECT_EQ(label->GetText(), "自动跳跃");
    EXPECT_FALSE(mask->ActiveSelf());
}

TEST_F(JumpRigTest, FootstepsLoopWhileWalkingAndStopInTheAirOrAtRest) {
    Build({AnimalType::Cricket}, {{0, 6, ""}});
    auto* steps = player->FindChild("FootStep")->GetComponent<engine::AudioSource>();
    ASSERT_NE(steps, nullptr);
    EXPECT_FALSE(steps->IsPlaying());
    input.SetAxis("Vertical", 1.0f);
    RunFor(0.3f);
    EXPECT_TRUE(steps->IsPlaying());
    // The axis is still held, so the silence that follows comes from being in the air and not from
    // standing still.
    Tap();
    RunFor(0.2f);
    EXPECT_EQ(State(), ActionName::Jump);
    EXPECT_FALSE(steps->IsPlaying()) << "no steps in the air";
    ASSERT_TRUE(RunUntil(3.0f, [&] { return State() == ActionName::Loco; }));
    RunFor(0.2f);
    EXPECT_TRUE(steps->IsPlaying());
    input.SetAxis("Vertical", 0.0f);
    RunFor(0.3f);
    EXPECT_FALSE(steps->IsPlaying());
}

TEST_F(JumpCoreFixture, TheAutoJumpButtonShowsWhenTheLoadedInventoryHoldsTheItem) {
    auto item = std::make_shared<Items::ItemSO>();
    item->id = 7;
    AutoJumpSL* sl = nullptr;
    engine::Entity* button = Make("AutoJumpButton", [&](engine::Entity& e) {
        sl = e.AddComponent<AutoJumpSL>();
        sl->autoJumpData = item;
    });
    button->SetActive(false);
    int raised = 0;
    sl->onAutoJumpCollected.listeners.Add(events::ListenerId::Keyed(this, &raised), [&] { ++raised; });
    JumpSaveData d;
    d.inventoryItems = {{1, 50}};
    sl->Load(d);
    EXPECT_FALSE(button->ActiveSelf());
    EXPECT_EQ(raised, 0);
    // The item is listed twice, yet the event is raised once per load, not once per matching
    // entry.
    d.inventoryItems = {{1, 50}, {7, 1}, {7, 1}};
    sl->Load(d);
    EXPECT_TRUE(button->ActiveSelf());
    EXPECT_EQ(raised, 1);
}

}  // namespace
