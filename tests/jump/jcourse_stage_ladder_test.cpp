// The sample stage's ladders end by themselves at their tops: a scene that places
// the stage needs no data of its own for the climb to stop.

#include <gtest/gtest.h>

#include "character/actions/action_model.h"
#include "games/jump/jump_actions.h"
#include "jcore_fixture.h"

using Characters::ActionName;
using jcoretest::JumpCoreFixture;

namespace {

class StageLadderTest : public JumpCoreFixture {};

TEST_F(StageLadderTest, EachLadderOfTheStageEndsTheClimbAtItsTop) {
    struct Row {
        const char* ladder;
        glm::vec3 foot;  // in front of the ladder, inside its climb region
        float topExit;   // height of the exit region's middle
    };
    for (const Row& r : {Row{"Ladders/LadderSwitch0/Ladder", {4.6f, 0.05f, 6}, 6.6f},
                         Row{"Ladders/LadderSwitch1/Ladder", {4.6f, 0.05f, 12}, 10.6f}}) {
        SCOPED_TRACE(r.ladder);
        NewWorld();
        Floor();
        Factory({jcoretest::Animal{Jumps::AnimalType::Cricket}});
        Table({{0, 5, ""}});
        engine::Entity* stage = world->Instantiate(engine::TemplateRef{"templates/jump_course_stage.json"});
        ASSERT_NE(stage, nullptr);
        engine::Entity* player = Rig();
        ASSERT_NE(player, nullptr);
        auto* machine = player->GetComponent<Characters::CStateMachine>();
        ASSERT_NE(machine, nullptr);
        RunFor(0.3f);
        stage->FindChild(r.ladder)->SetActive(true);  // as bought at its switch
        player->GetTransform().SetPosition(r.foot);
        ASSERT_TRUE(RunUntil(0.5f, [&] { return machine->currentAction() == ActionName::Ladder; }));
        ASSERT_TRUE(RunUntil(8.0f, [&] { return machine->currentAction() != ActionName::Ladder; }))
            << "the climb never ends";
        // The body reaches into the exit region: the feet are below it. With no landing
        // in this scene the player then walks off or falls from there.
        const ActionName after = machine->currentAction();
        EXPECT_TRUE(after == ActionName::Loco || after == ActionName::Drop) << static_cast<int>(after);
        EXPECT_GT(player->GetTransform().Position().y, r.topExit - 2.5f) << "it ended at the top";
    }
}

}  // namespace
