// A template instance's override can hang objects below one of the template's
// inner objects; they are created with the instance and their references
// resolve in the scene's own ids.

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"
#include "test_content.h"

namespace {

// Loads a scene whose template instance adds two children below an inner object of the template,
// then checks where they land, what their references point to and how often their components were
// created. The test component holds one entity reference and a counter raised by OnCreate. The
// content is written before the world loads the scene, and the log capture is in place before that
// load, so a warning raised on the way is counted at the end.
struct OverrideMarker : engine::Component {
    engine::Ref<engine::Entity> target;
    int created = 0;
    void OnCreate() override { ++created; }
};
ENGINE_TYPE(OverrideMarker, "Test.OverrideMarker") {
    type.Base<engine::Component>().Field("target", &OverrideMarker::target);
}

TEST(SceneOverrideChildren, ObjectsAddedBelowATemplatesInnerObject) {
    TempContent content;
    content.Write("templates/body.json", R"({"name": "Rig", "children": [
        {"name": "Body", "children": [{"name": "Arm"}]}]})");
    content.Write("templates/hat.json",
                  R"({"name": "Hat", "components": [{"type": "Test.OverrideMarker"}]})");
    // References cross the instance's border both ways: the bag inside it names the outer sign,
    // and Reader outside it names an id that exists only among the override's children.
    content.Write("scenes/Main.json", R"({"objects": [
        {"id": "sign", "name": "Sign"},
        {"template": "templates/body.json", "id": "rig", "position": [3, 0, 0], "overrides": [
            {"path": "Body/Arm", "children": [
                {"id": "bag", "name": "Bag", "position": [0, 1, 0],
                 "components": [{"type": "Test.OverrideMarker", "fields": {"target": "@sign"}}]},
                {"template": "templates/hat.json"}]}]},
        {"name": "Reader", "components": [{"type": "Test.OverrideMarker", "fields": {"target": "@bag"}}]}]})");
    engine::LogCapture log;
    engine::World world;
    ASSERT_NE(world.LoadSceneNow("Main"), nullptr);
    engine::Entity* arm = world.Find("Rig")->FindChild("Body/Arm");
    ASSERT_NE(arm, nullptr);
    engine::Entity* bag = arm->FindChild("Bag");
    ASSERT_NE(bag, nullptr);
    ASSERT_NE(arm->FindChild("Hat"), nullptr);
    // The rig stands at (3, 0, 0), Body and Arm give no position, and the bag adds (0, 1, 0).
    EXPECT_EQ(bag->GetTransform().Position(), glm::vec3(3, 1, 0)) << "placed below the arm";
    auto* marker = bag->GetComponent<OverrideMarker>();
    EXPECT_EQ(marker->target.Get(), world.Find("Sign"));
    EXPECT_EQ(marker->created, 1);
    EXPECT_EQ(arm->FindChild("Hat")->GetComponent<OverrideMarker>()->created, 1);
    EXPECT_EQ(world.Find("Reader")->GetComponent<OverrideMarker>()->target.Get(), bag)
        << "the scene's ids see it";
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0);
}

}  // namespace
