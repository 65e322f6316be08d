/*
 * Drives a World by hand and checks which component calls run, when and in what order, along with
 * destroying, fixed steps, lookups and reparenting. Recorder components append "label.call"
 * strings to one shared list. A test makes a change or calls Step, then uses Take to fetch and
 * empty the list, so an expectation covers just what happened since the previous Take. The list
 * outlives the worlds, so it is cleared before a test begins: by the fixture, or by the test
 * itself where no fixture is used.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"
#include "test_content.h"

using engine::Component;
using engine::Entity;
using engine::World;

namespace {

// Kept outside the components so that a destroy call can still be read once its component is gone.
std::vector<std::string> events;

struct Recorder : Component {
    std::string label = "?";
    bool throwOnUpdate = false;
    // The label is read at the time of the call, so anything logged before the label is set
    // appears under "?".
    void Say(const char* what) { events.push_back(label + "." + what); }
    void OnCreate() override { Say("create"); }
    void OnEnable() override { Say("enable"); }
    void OnStart() override { Say("start"); }
    void OnUpdate() override {
        Say("update");
        // Thrown after logging, so a failing update still leaves its "update" entry.
        if (throwOnUpdate) throw std::runtime_error("boom");
    }
    void OnLateUpdate() override { Say("late"); }
    void OnFixedUpdate() override { Say("fixed"); }
    void OnDisable() override { Say("disable"); }
    void OnDestroy() override { Say("destroy"); }
};

// Registered fields are filled from scene JSON before the created call, which is why a loaded
// Recorder logs "a1.create" and not "?.create".
ENGINE_TYPE(Recorder, "Test.Recorder") {
    type.Field("label", &Recorder::label).Field("throwOnUpdate", &Recorder::throwOnUpdate);
}

std::vector<std::string> Take() {
    auto out = events;
    events.clear();
    return out;
}

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { events.clear(); }
    World world;
};

TEST_F(LifecycleTest, SceneLoadCreatesThenStartsBeforeFirstFrame) {
    // The two components on A name the same class in different ways, by registered name and by
    // plain class name; both must resolve.
    engine::Json scene = engine::Json::parse(R"({"objects": [
        {"name": "A", "components": [
            {"type": "Test.Recorder", "fields": {"label": "a1"}},
            {"type": "Recorder", "fields": {"label": "a2"}}],
         "children": [{"name": "B", "active": false,
                       "components": [{"type": "Test.Recorder", "fields": {"label": "b"}}]}]},
        {"name": "C", "components": [{"type": "Test.Recorder", "enabled": false, "fields": {"label": "c"}}]}
    ]})");
    world.LoadSceneFromJson(scene, "Test");
    // Created and enabled calls run at load, per component; inactive objects get none;
    // a disabled component is created but not enabled.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a1.create", "a1.enable", "a2.create", "a2.enable", "c.create"}));

    // 0.02 is exactly one fixed step. Each phase finishes for all components before the next
    // begins: start, fixed, update, late.
    world.Step(0.02f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a1.start", "a2.start", "a1.fixed", "a2.fixed", "a1.update",
                                                "a2.update", "a1.late", "a2.late"}));

    // An object activated later gets its created call then, and starts before its first frame.
    Entity* b = world.Find("B", true);
    ASSERT_NE(b, nullptr);
    b->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"b.create", "b.enable"}));
    // A step of zero length still runs a frame but adds no time, so no fixed call is due.
    world.Step(0.0f);
    auto frame = Take();
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(frame.front(), "b.start");
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "b.update"), 1);
    // Hierarchy order: A's components, then its child B.
    auto pos = [&](const char* s) { return std::find(frame.begin(), frame.end(), s) - frame.begin(); };
    // A missing "a2.update" would give frame.size() as its position and fail the comparison too.
    EXPECT_LT(pos("a2.update"), pos("b.update"));
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "c.update"), 0);

    // Deactivating the parent quiets the child too; enabling C starts it.
    world.Find("A")->SetActive(false);
    // Children are disabled before their parent's own components, which then follow in the order
    // they were added.
    EXPECT_EQ(Take(), (std::vector<std::string>{"b.disable", "a1.disable", "a2.disable"}));
    // C had its created call at load, so enabling it logs only "c.enable"; its start waits for the
    // next step.
    world.Find("C")->GetComponent<Recorder>()->SetEnabled(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.enable"}));
    world.Step(0.0f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.start", "c.update", "c.late"}));
}

TEST_F(LifecycleTest, AddComponentOnActiveObjectRunsCreateInsideTheAdd) {
    Entity* e = world.CreateEntity("E");
    auto* r = e->AddComponent<Recorder>();
    // The label is set after the add: the calls ran inside it with the default.
    EXPECT_EQ(Take(), (std::vector<std::string>{"?.create", "?.enable"}));
    r->label = "r";
    Entity* off = world.CreateEntity("Off");
    off->SetActive(false);
    // Nothing runs while the object is inactive, so the label is in place before the created call,
    // unlike with "r" above.
    off->AddComponent<Recorder>()->label = "off";
    EXPECT_TRUE(Take().empty());
    off->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"off.create", "off.enable"}));
}

TEST_F(LifecycleTest, FailingCallIsLoggedAndOthersGoOn) {
    engine::LogCapture log;
    Entity* e = world.CreateEntity("Bad");
    e->AddComponent<Recorder>()->throwOnUpdate = true;
    e->GetComponent<Recorder>()->label = "bad";
    world.CreateEntity("Good")->AddComponent<Recorder>()->label = "good";
    // Drops the create and enable entries, leaving only the frame's calls to be checked.
    Take();
    world.Step(0.0f);
    auto frame = Take();
    EXPECT_NE(std::find(frame.begin(), frame.end(), "good.update"), frame.end());
    // The exception ends only that one call: the same component still gets its late call in this
    // frame.
    EXPECT_NE(std::find(frame.begin(), frame.end(), "bad.late"), frame.end());
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Recorder: frame call failed on 'Bad': boom"), 1);
}

TEST_F(LifecycleTest, DestroyIsDeferredAndHandlesReportAbsence) {
    Entity* parent = world.CreateEntity("Parent");
    auto* pr = parent->AddComponent<Recorder>();
    pr->label = "p";
    Entity* child = world.CreateEntity("Child", parent);
    auto* cr = child->AddComponent<Recorder>();
    cr->label = "c";
    engine::Ref<Entity> hParent(parent), hChild(child);
    engine::Ref<Recorder> hComp(cr);
    // Runs the start calls now, so the list later holds only what follows.
    world.Step(0.0f);
    Take();

    struct Killer : Component {
        Entity* target = nullptr;
        bool sawAfterDestroy = false;
        void OnUpdate() override {
            if (!target) return;
            // Called from inside a frame, so the target is only marked here and can still be read
            // on the next line.
            GetWorld()->Destroy(target);
            sawAfterDestroy = target->Name() == "Parent";  // still usable this frame
            // Cleared because the object will be gone by the next update.
            target = nullptr;
        }
    };
    auto* killer = world.CreateEntity("Killer")->AddComponent<Killer>();
    world.Step(0.0f);
    killer->target = parent;
    world.Step(0.0f);
    EXPECT_TRUE(killer->sawAfterDestroy);
    EXPECT_FALSE(hParent);
    // Destroying the parent takes its child along, and the handle to the child's component becomes
    // empty with it.
    EXPECT_FALSE(hChild);
    EXPECT_EQ(hComp.Get(), nullptr);
    auto ev = Take();
    // Disabled calls children first, then destroyed calls.
    auto pos = [&](const char* s) { return std::find(ev.begin(), ev.end(), s) - ev.begin(); };
    EXPECT_LT(pos("c.disable"), pos("p.disable"));
    EXPECT_LT(pos("p.disable"), pos("p.destroy"));
    // A position equal to the size means not found, so this checks that the child's destroy call
    // was logged at all.
    EXPECT_NE(pos("c.destroy"), static_cast<long>(ev.size()));
    EXPECT_EQ(world.Find("Parent"), nullptr);
}

TEST_F(LifecycleTest, DestroyedComponentLeavesItsObject) {
    Entity* e = world.CreateEntity("E");
    auto* a = e->AddComponent<Recorder>();
    a->label = "a";
    engine::Ref<Recorder> ha(a);
    world.Destroy(a);  // outside a frame: at once
    EXPECT_FALSE(ha);
    EXPECT_EQ(e->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(Take(), (std::vector<std::string>{"?.create", "?.enable", "a.disable", "a.destroy"}));
}

TEST_F(LifecycleTest, FixedStepsAccumulateAndAreCapped) {
    struct Counter : Component {
        int fixed = 0, frames = 0;
        void OnFixedUpdate() override { ++fixed; }
        void OnUpdate() override { ++frames; }
    };
    auto* c = world.CreateEntity("C")->AddComponent<Counter>();
    world.Step(0.05f);  // 2 steps of 0.02, 0.01 carried
    EXPECT_EQ(c->fixed, 2);
    world.Step(0.01f);  // the carried 0.01 completes a third
    EXPECT_EQ(c->fixed, 3);
    engine::Time().maxStepsPerFrame = 4;
    // The count goes from 3 to 7: four steps run and the other eleven are left undone.
    world.Step(0.3f);  // 15 steps worth, capped at 4
    EXPECT_EQ(c->fixed, 7);
    engine::Time().timeScale = 0.0f;
    world.Step(0.1f);
    EXPECT_EQ(c->fixed, 7);
    // One update for each of the four Step calls, including the one with time scaled to zero.
    EXPECT_EQ(c->frames, 4);
    EXPECT_FLOAT_EQ(engine::Time().deltaTime, 0.0f);
    EXPECT_FLOAT_EQ(engine::Time().unscaledDeltaTime, 0.1f);
}

TEST_F(LifecycleTest, LookupsFollowHierarchyOrderAndActiveness) {
    Entity* root = world.CreateEntity("Root");
    Entity* a = world.CreateEntity("A", root);
    Entity* b = world.CreateEntity("B", root);
    Entity* a1 = world.CreateEntity("A1", a);
    a1->AddComponent<Recorder>()->label = "a1";
    b->AddComponent<Recorder>()->label = "b";
    // A1's own flag stays on, but it counts as inactive through its parent.
    a->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>()->label, "b");
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true)->label, "a1");
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 2u);
    // The search upwards begins with the object itself, so A1 finds its own component.
    EXPECT_EQ(a1->GetComponentInParent<Recorder>(true)->label, "a1");
    EXPECT_EQ(world.FindObjectOfType<Recorder>()->label, "b");
    EXPECT_EQ(world.Find("A1"), nullptr);
    EXPECT_EQ(world.Find("A1", true), a1);
    EXPECT_EQ(world.Find("Root/A/A1", true), a1);
    // This path is relative to root, while the world lookup above starts at the root's name. It
    // finds the inactive A1 without asking for inactive objects.
    EXPECT_EQ(root->FindChild("A/A1"), a1);
    b->SetAsFirstSibling();
    EXPECT_EQ(root->Child(0), b);
}

TEST_F(LifecycleTest, ReparentKeepsWorldPose) {
    Entity* p = world.CreateEntity("P");
    p->GetTransform().SetPosition({10, 0, 0});
    p->GetTransform().SetEulerAngles({0, 90, 0});
    Entity* c = world.CreateEntity("C");
    c->GetTransform().SetPosition({10, 0, 5});
    c->SetParent(p, true);
    glm::vec3 wp = c->GetTransform().Position();
    EXPECT_NEAR(wp.x, 10, 1e-4);
    EXPECT_NEAR(wp.z, 5, 1e-4);
    // +Z of the parent turned 90 degrees about Y points along +X.
    glm::vec3 f = p->GetTransform().Forward();
    EXPECT_NEAR(f.x, 1, 1e-4);
    // The child is 5 along world +Z from the parent. The parent's +X now points along world -Z, so
    // that offset is -5 on its local X and 0 on its local Z.
    glm::vec3 lp = c->GetTransform().LocalPosition();
    EXPECT_NEAR(lp.z, 0, 1e-4);
    EXPECT_NEAR(lp.x, -5, 1e-4);
    // Moving the parent moves the child.
    p->GetTransform().SetPosition({0, 0, 0});
    // The local offset is unchanged and the parent is at the origin, so the child lands at (0, 0,
    // 5).
    EXPECT_NEAR(c->GetTransform().Position().z, 5, 1e-4);
    EXPECT_NEAR(c->GetTransform().Position().x, 0, 1e-4);
}

}  // namespace

namespace {

struct SelfRemover : Component {
    void OnCreate() override {
        events.push_back("remover.create");
        // Asks for its own removal in the middle of the load, while the next component still waits
        // for its created call.
        GetWorld()->Destroy(this);
    }
    void OnDestroy() override { events.push_back("remover.destroy"); }
};
ENGINE_TYPE(SelfRemover, "Test.SelfRemover") {}

TEST(LifecycleDestroy, SelfDestroyDuringLoadWaitsForTheOthersCreatedCalls) {
    events.clear();
    World world;
    world.LoadSceneFromJson(engine::Json::parse(R"({"objects": [{"name": "A", "components": [
        {"type": "Test.SelfRemover"}, {"type": "Test.Recorder", "fields": {"label": "next"}}]}]})"),
                            "T");
    // The removal comes after "next" has been created and enabled, so it can't disturb the round
    // of created calls.
    EXPECT_EQ(Take(), (std::vector<std::string>{"remover.create", "next.create", "next.enable", "remover.destroy"}));
    EXPECT_EQ(world.Find("A")->GetComponent<SelfRemover>(), nullptr);
    // Only the component goes; its object and the neighbouring Recorder stay.
    EXPECT_NE(world.Find("A")->GetComponent<Recorder>(), nullptr);
}

}  // namespace
