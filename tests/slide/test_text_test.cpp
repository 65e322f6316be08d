/*
 * Steps a small world by hand to check that the label follows the unlock's current index and keeps
 * its last text once the unlock is gone.
 */
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/world.h"
#include "games/slide/test_text.h"

TEST(TestText, ShowsTheEquippedToolIndexEveryFrame) {
    engine::World world;
    world.CreateEmptyScene("Dev");
    auto* unlock = world.CreateEntity("Unlock")->AddComponent<Slides::PlayerUnlock>();
    engine::Entity* canvas = world.CreateEntity("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    engine::Entity* label = world.CreateEntity("Label", canvas);
    auto* text = label->AddComponent<engine::ui::Text>();
    auto* test = world.CreateEntity("Test")->AddComponent<::Test::TestText>();
    test->text = text;
    test->unlock = unlock;
    world.Step(0.02f);
    // The index has not been set yet, so -1 is the unlock's own starting value.
    EXPECT_EQ(text->text, "-1");
    unlock->currentArmIndex = 3;
    world.Step(0.02f);
    EXPECT_EQ(text->text, "3");
    world.Destroy(unlock->GetEntity());  // a missing unlock leaves the text as it is
    world.Step(0.02f);
    EXPECT_EQ(text->text, "3");
}
