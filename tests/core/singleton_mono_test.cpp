/*
 * Checks two component-based singleton templates against a live World: one stores its instance and
 * removes later duplicates, the other searches on each read and lets duplicates stay. Scenes come
 * from JSON or are created empty, which decides whether a read finds a component or has to create
 * one. Each test owns its World and compares Instance() with what sits on a named entity.
 */
#include "core/singletons/singleton_mono.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"

using engine::Entity;
using engine::World;

namespace {

struct Manager : core::SingletonMono<Manager> {
    int createdSteps = 0;
    bool sawDuplicate = false;
    void OnCreate() override {
        // The base step goes first, so IsDuplicate() is read after the base class has handled this
        // component.
        SingletonMono::OnCreate();
        ++createdSteps;  // a subclass's own steps run in duplicates too
        sawDuplicate = IsDuplicate();
    }
};
// Scene JSON refers to the component by this string, so it must match the "type" values used
// below.
ENGINE_TYPE(Manager, "SingletonMonoTest.Manager") { type.Base<engine::Component>(); }

struct Reader : engine::Component {
    // Holds what Instance() returned during this component's own creation step.
    Manager* seen = nullptr;
    void OnCreate() override { seen = Manager::Instance(); }
};
ENGINE_TYPE(Reader, "SingletonMonoTest.Reader") { type.Base<engine::Component>(); }

// The pure virtual method makes the type impossible to instantiate, so an on-demand read has
// nothing it could create.
struct Abstract : core::SingletonMono<Abstract> {
    virtual void Do() = 0;
};

struct Ad : core::MonoSingleton<Ad> {};
ENGINE_TYPE(Ad, "SingletonMonoTest.Ad") { type.Base<engine::Component>(); }

// Builds objects M0, M1, ... in that order, each with a Manager followed by an Ad. SceneWith(2)
// gives M0 and M1.
engine::Json SceneWith(int managers) {
    engine::Json objects = engine::Json::array();
    for (int i = 0; i < managers; ++i)
        objects.push_back({{"name", "M" + std::to_string(i)},
                           {"components", {{{"type", "SingletonMonoTest.Manager"}}, {{"type", "SingletonMonoTest.Ad"}}}}});
    return {{"objects", objects}};
}

TEST(SingletonMonoTest, FirstCreatedWinsAndDuplicateRemovesOnlyItsComponent) {
    World world;
    world.LoadSceneFromJson(SceneWith(2), "S");
    Entity* first = world.Find("M0");
    Entity* second = world.Find("M1");
    // Stops the test on a null, because the lines below dereference both entities.
    ASSERT_TRUE(first && second);
    EXPECT_EQ(Manager::Instance(), first->GetComponent<Manager>());
    EXPECT_EQ(second->GetComponent<Manager>(), nullptr);  // removed (outside a frame: at once)
    EXPECT_NE(second->GetComponent<Ad>(), nullptr);       // the object and its other components stay
    EXPECT_FALSE(first->GetComponent<Manager>()->sawDuplicate);
}

TEST(SingletonMonoTest, DuplicateInsideAFrameRunsItsOwnStepsThenGoes) {
    World world;
    world.LoadSceneFromJson(SceneWith(1), "S");
    Manager* original = Manager::Instance();
    // Adds a second Manager in the middle of a frame and copies its results at once, since that
    // component is expected to be gone when Step() returns.
    struct Adder : engine::Component {
        Manager* added = nullptr;
        bool flagged = false;
        int steps = 0;
        void OnUpdate() override {
            // Later updates stop here, so just one extra Manager is added.
            if (added) return;
            added = GetEntity()->AddComponent<Manager>();
            flagged = added->sawDuplicate;
            steps = added->createdSteps;
        }
    };
    auto* adder = world.Find("M0")->AddComponent<Adder>();
    world.Step(1.0f / 60);
    EXPECT_TRUE(adder->flagged);
    EXPECT_EQ(adder->steps, 1);
    EXPECT_EQ(Manager::Instance(), original);
    // Original and duplicate shared one entity, so a count of 1 shows that only the duplicate
    // component went.
    EXPECT_EQ(world.Find("M0")->GetComponents<Manager>().size(), 1u);
}

TEST(SingletonMonoTest, InstanceReadBeforeCreationStepIsTheSceneComponent) {
    World world;
    // The reader comes first in the scene, so it reads before the manager's creation step.
    world.LoadSceneFromJson(engine::Json::parse(R"({"objects": [
        {"name": "R", "components": [{"type": "SingletonMonoTest.Reader"}]},
        {"name": "M", "components": [{"type": "SingletonMonoTest.Manager"}]}]})"),
                            "S");
    Manager* m = world.Find("M")->GetComponent<Manager>();
    ASSERT_NE(m, nullptr);
    // The early read returned the scene's component although its creation step had not run yet.
    EXPECT_EQ(world.Find("R")->GetComponent<Reader>()->seen, m);
    // Being read early must neither repeat the creation step nor make the component a duplicate of
    // itself.
    EXPECT_EQ(m->createdSteps, 1);
    EXPECT_FALSE(m->sawDuplicate);
    EXPECT_EQ(Manager::Instance(), m);
    // An on-demand object would carry the type's name, so finding none shows that the read created
    // nothing.
    EXPECT_EQ(world.Find("Manager"), nullptr);
}

TEST(SingletonMonoTest, OnDemandPlaceholderIsReplacedByTheScenesOwnInstance) {
    World world;
    world.CreateEmptyScene("Empty");
    // The scene is empty, so this read has to create the object.
    Manager* placeholder = Manager::Instance();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->GetEntity()->Name(), "Manager");
    EXPECT_TRUE(placeholder->GetEntity()->GetScene()->IsPersistent());
    EXPECT_EQ(Manager::Instance(), placeholder);  // stored: no second object

    world.LoadSceneFromJson(SceneWith(1), "Level");
    Entity* own = world.Find("M0");
    ASSERT_NE(own->GetComponent<Manager>(), nullptr) << "the scene's instance must not remove itself";
    EXPECT_EQ(Manager::Instance(), own->GetComponent<Manager>());
    EXPECT_EQ(world.Find("Manager"), nullptr) << "the placeholder's object is gone";

    // A later scene's duplicate loses to a real instance as usual.
    world.LoadSceneFromJson(SceneWith(1), "Other");  // LoadSceneFromJson adds; both are loaded now
    EXPECT_EQ(Manager::Instance(), own->GetComponent<Manager>());
    // Three Managers were created in this test: the placeholder and one M0 in each of two scenes.
    // Only the first scene's one is left.
    EXPECT_EQ(world.FindObjectsOfType<Manager>().size(), 1u);
}

TEST(SingletonMonoTest, AfterItsSceneIsUnloadedTheNextReadSearchesAgain) {
    World world;
    world.LoadSceneFromJson(SceneWith(1), "A");
    Manager* a = Manager::Instance();
    world.Destroy(a->GetEntity());  // outside a frame: at once, as an unload does
    // The stored instance went with its entity, so this read creates a fresh object named after
    // the type. The pointer a must not be dereferenced from here on.
    EXPECT_NE(Manager::Instance(), nullptr);
    EXPECT_EQ(Manager::Instance()->GetEntity()->Name(), "Manager");
}

TEST(SingletonMonoTest, AbstractTypeCantBeCreatedOnDemand) {
    World world;
    world.CreateEmptyScene("S");
    EXPECT_EQ(Abstract::Instance(), nullptr);
    // The failed read leaves no empty object behind.
    EXPECT_EQ(world.Find("Abstract"), nullptr);
}

TEST(MonoSingletonTest, SearchesOnEveryReadAndIgnoresInactiveObjects) {
    World world;
    world.LoadSceneFromJson(SceneWith(1), "S");
    Entity* m0 = world.Find("M0");
    EXPECT_EQ(Ad::Instance(), m0->GetComponent<Ad>());
    // An inactive object is skipped by the search, so the next read creates a second Ad.
    m0->SetActive(false);
    Ad* created = Ad::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_NE(created, m0->GetComponent<Ad>());
    EXPECT_EQ(created->GetEntity()->Name(), "Ad");
    EXPECT_TRUE(created->GetEntity()->GetScene()->IsPersistent());
    Ad::SetInstance(nullptr);  // writing changes nothing
    EXPECT_EQ(Ad::Instance(), created);
    // A duplicate stays.
    m0->SetActive(true);
    EXPECT_NE(m0->GetComponent<Ad>(), nullptr);
}

TEST(MonoSingletonTest, InitLogsTheTypeName) {
    World world;
    world.CreateEmptyScene("S");
    // The capture has to exist before Init() runs, or the message would be missed.
    engine::LogCapture log;
    Ad::Instance()->Init();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Ad初始化"));
}

}  // namespace
