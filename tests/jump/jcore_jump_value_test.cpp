/*
 * Checks the chain from a jump to its force on a bare JumpAction, without rig or physics.
 * OnJumpInvoke raises the jump event, JumpValue answers by adding its gain and reading the new
 * force from the table, and onValueAdd carries the gain to the prompts. A change of animal resets
 * the value and sets a new gain and maximum, while a load puts a stored value back. The table
 * lookup is also tested by itself, as a static function.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "character/actions/basic_actions.h"
#include "engine/ui/graphic.h"
#include "games/jump/hud.h"
#include "jcore_fixture.h"

using namespace Jumps;
using jcoretest::Animal;
using jcoretest::JumpCoreFixture;
using Item = JumpData::JumpDataItem;

namespace {

TEST(JumpForceTableTest, PiecewiseLinearAndFlatBeyondBothEnds) {
    // Worked out: 50 lies halfway from 0 to 100, so 5 + 0.5 * 5 = 7.5; 150 gives 10 + 0.5 * 10 =
    // 15; -3 and 300 take the end forces 5 and 20.
    std::vector<Item> table{{0, 5, ""}, {100, 10, ""}, {200, 20, ""}};
    std::vector<Item> shuffled{{200, 20, ""}, {0, 5, ""}, {100, 10, ""}};
    struct Case {
        float value, force;
    } cases[] = {{50, 7.5f}, {150, 15}, {-3, 5}, {300, 20}, {100, 10}, {0, 5}, {200, 20}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(JumpData::GetJumpForce(table, c.value), c.force) << c.value;
        EXPECT_FLOAT_EQ(JumpData::GetJumpForce(shuffled, c.value), c.force) << "shuffled " << c.value;
    }
    EXPECT_EQ(shuffled[0].jumpValue, 200);  // the authored order is left alone
    // No ordered comparison with NaN is true, so it fits neither a segment nor an end; the lookup
    // answers 0.
    EXPECT_FLOAT_EQ(JumpData::GetJumpForce(table, std::numeric_limits<float>::quiet_NaN()), 0.0f);

    std::vector<Item> one{{40, 8, ""}};
    for (float v : {-100.0f, 0.0f, 40.0f, 1e6f}) EXPECT_FLOAT_EQ(JumpData::GetJumpForce(one, v), 8.0f);
    EXPECT_FLOAT_EQ(JumpData::GetJumpForce({}, 50.0f), 0.0f);
    // Two entries at (almost) the same value: the one sorted first gives the force.
    std::vector<Item> twin{{0, 5, ""}, {100, 10, ""}, {100, 12, ""}};
    // 500 is past the end, where the last entry would give 12; the result is 10, so the second
    // entry at 100 does not count.
    EXPECT_FLOAT_EQ(JumpData::GetJumpForce(twin, 500.0f), 10.0f);
}

class JumpValueTest : public JumpCoreFixture {
  protected:
    JumpValue* value = nullptr;
    Characters::JumpAction* jump = nullptr;
    AnimalEvolution* evolution = nullptr;
    std::vector<float> raised;

    void Build(std::vector<Animal> animals, std::vector<Item> table) {
        Factory(animals);
        Table(std::move(table));
        Make("Player", [&](engine::Entity& e) {
            jump = e.AddComponent<Characters::JumpAction>();
            evolution = e.AddComponent<AnimalEvolution>();
            value = e.AddComponent<JumpValue>();
            value->jumpAction = jump;
            value->animalEvolution = evolution;
        });
        value->onValueAdd.Add(events::ListenerId::Keyed(this, &raised), [this](float v) { raised.push_back(v); });
        Frame();  // start: the first animal is set
    }
};

TEST_F(JumpValueTest, EveryJumpAddsTheDoubledShoeGainUpToTheMaximum) {
    Build({{AnimalType::Cricket, 2.0f, 200.0f}}, {{0, 5, ""}, {100, 10, ""}, {200, 20, ""}});
    EXPECT_FLOAT_EQ(value->maxValue, 200.0f);
    EXPECT_FLOAT_EQ(value->AnimalJumpValueAdd, 2.0f);
    value->isDouble1 = true;
    value->isDouble2 = true;
    value->shooseMultiply = 1.5f;
    // Base gain 2, times 2 and 2 for the two doublings, times 1.5 for the shoes, makes 12.
    EXPECT_FLOAT_EQ(value->GetAddValue(), 12.0f);

    // 90 + 12 = 102, which lies 2 hundredths into the second segment: 10 + 0.02 * 10 = 10.2.
    // Reading the old value of 90 would give 9.5.
    value->value = 90.0f;
    jump->OnJumpInvoke();  // a jump raises OnJump before it moves the player
    EXPECT_FLOAT_EQ(value->value, 102.0f);
    EXPECT_FLOAT_EQ(jump->jumpForce, 10.2f);  // the force follows the new value

    // 195 + 12 = 207 is cut to the maximum of 200.
    value->value = 195.0f;
    jump->OnJumpInvoke();
    EXPECT_FLOAT_EQ(value->value, 200.0f);
    EXPECT_EQ(raised.back(), 12.0f);  // the prompt shows the whole gain
    EXPECT_FLOAT_EQ(jump->jumpForce, 20.0f);

    value->needAddValue = false;
    raised.clear();
    value->value = 10.0f;
    jump->OnJumpInvoke();
    EXPECT_FLOAT_EQ(value->value, 10.0f);
    EXPECT_TRUE(raised.empty());
}

TEST_F(JumpValueTest, FullAtAHundredthBelowTheMaximumAndTheHalfFill) {
    Build({{AnimalType::Cricket, 1.0f, 200.0f}}, {{0, 5, ""}});
    // The threshold is 200 - 0.01 = 199.99, so 199.995 counts as full and 199.98 does not.
    value->value = 199.995f;
    EXPECT_TRUE(value->IsMaxValue());
    value->value = 199.98f;
    EXPECT_FALSE(value->IsMaxValue());

    // Half of the maximum is added, not half of what is missing: 150 + 100 = 250, cut to 200.
    value->value = 150.0f;
    value->Get50PercentJumpValue();
    EXPECT_FLOAT_EQ(value->value, 200.0f);
    EXPECT_EQ(raised.back(), 100.0f);
}

TEST_F(JumpValueTest, AnEmptyTableGivesNoForce) {
    Build({{AnimalType::Cricket}}, {});
    // Set to something other than 0 first, so that the result proves the jump wrote the force.
    jump->jumpForce = 7.0f;
    jump->OnJumpInvoke();
    EXPECT_FLOAT_EQ(jump->jumpForce, 0.0f);
}

TEST_F(JumpValueTest, ANewAnimalResetsTheValueAndAnUnknownOneChangesNothing) {
    Build({{AnimalType::Cricket, 1.0f, 200.0f}, {AnimalType::Frog, 1.5f, 500.0f}}, {{0, 5, ""}});
    value->value = 120.0f;
    evolution->SetAnimalStage(AnimalType::Frog);
    EXPECT_FLOAT_EQ(value->value, 0.0f);
    EXPECT_FLOAT_EQ(value->maxValue, 500.0f);
    EXPECT_FLOAT_EQ(value->AnimalJumpValueAdd, 1.5f);

    value->value = 30.0f;
    value->OnAnimalEvoluted(AnimalType::Kangaroo);
    EXPECT_FLOAT_EQ(value->value, 30.0f);
    EXPECT_FLOAT_EQ(value->maxValue, 500.0f);
}

TEST_F(JumpValueTest, LoadingPutsTheStoredValueBackAndRefreshesTheDisplays) {
    Build({{AnimalType::Cricket, 1.0f, 200.0f}}, {{0, 5, ""}, {100, 10, ""}});
    raised.clear();
    JumpSaveData d;
    // 250 exceeds the maximum of 200 and also the table's last entry, hence the end force of 10.
    d.currentJumpValue = 250.0f;  // stored as it is: no clamp on load
    value->Load(d);
    EXPECT_FLOAT_EQ(value->value, 250.0f);
    EXPECT_FLOAT_EQ(jump->jumpForce, 10.0f);
    EXPECT_EQ(raised, std::vector<float>{0.0f});
    EXPECT_FLOAT_EQ(value->Save(JumpSaveData{}).currentJumpValue, 250.0f);

    d.currentJumpValue = std::numeric_limits<float>::infinity();  // a damaged save
    value->Load(d);
    EXPECT_FLOAT_EQ(value->value, 0.0f);
}

TEST_F(JumpValueTest, GainPromptsTakeTurnsAndTheLoadZeroStaysSilent) {
    Build({{AnimalType::Cricket, 1.5f, 200.0f}}, {{0, 5, ""}});
    std::vector<engine::ui::Text*> texts;
    JumpValueUIGroup* group = nullptr;
    Make("Prompts", [&](engine::Entity& e) {
        for (int i = 0; i < 3; ++i) {
            engine::Entity* p = world->CreateEntity("Prompt" + std::to_string(i), &e);
            if (i == 2) p->SetActive(false);  // hidden prompts take part too
            auto* t = p->AddComponent<engine::ui::Text>();
            p->AddComponent<Jumps::JumpValuePrompt>()->text = t;
            texts.push_back(t);
        }
        group = e.AddComponent<JumpValueUIGroup>();
        group->promptRoot = &e;
        group->jumpValue = value;
    });
    // Filled as soon as the entity is made; no frame has run since.
    ASSERT_EQ(group->jumpValuePromptList.size(), 3u);
    value->Load(JumpSaveData{});  // raises 0: nothing shown
    EXPECT_EQ(group->promptIndex, 0);
    // Four gains on three prompts: turns 0, 1, 2 and 0 again, which leaves the index at 1.
    for (int i = 0; i < 4; ++i) jump->OnJumpInvoke();
    EXPECT_EQ(texts[0]->GetText(), "+1.5");
    EXPECT_EQ(texts[1]->GetText(), "+1.5");
    EXPECT_EQ(texts[2]->GetText(), "+1.5");
    EXPECT_EQ(group->promptIndex, 1);  // the fourth went to the first again
    group->promptIndex = 7;            // out of the list: starts over
    value->Get50PercentJumpValue();
    EXPECT_EQ(texts[0]->GetText(), "+100");
    EXPECT_EQ(group->promptIndex, 1);
}

}  // namespace
