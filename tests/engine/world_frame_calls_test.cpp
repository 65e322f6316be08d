// Frame calls go only to the components whose class has frame work. Whatever
// way a class gets its override (its own, a base's, a second base's, a private
// one) it is still called, in hierarchy order and only while live.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/entity.h"
#include "engine/frame_calls.h"
#include "engine/types.h"
#include "engine/world.h"

using engine::Component;
using engine::Entity;
using engine::World;

namespace {

std::vector<std::string>* calls = nullptr;

struct Still : Component {};
struct Ticker : Component {
    std::string tag = "t";
    void OnUpdate() override { calls->push_back("update:" + tag); }
};
struct Late : Component {
    void OnLateUpdate() override { calls->push_back("late"); }
};
struct Stepper : Component {
    void OnFixedUpdate() override { calls->push_back("fixed"); }
};
// The override sits in a base class.
struct DerivedTicker : Ticker {};
// Component is the second base: its calls go through an adjusting entry.
struct Named {
    virtual ~Named() = default;
    std::string name = "n";
};
struct SecondBase : Named, Component {
    void OnUpdate() override { calls->push_back("second:" + name); }
};
// Hidden from outside.
class Private : public Component {
    void OnLateUpdate() override { calls->push_back("private"); }
};
// Frame work over a base without any.
struct Relay : Still {
    void OnFixedUpdate() override { calls->push_back("relay"); }
};
// Open to derived classes only.
class Guarded : public Component {
  protected:
    void OnUpdate() override { calls->push_back("guarded"); }
};
// Each inherits a hidden override from an intermediate base.
class FromGuarded : public Guarded {};
class FromPrivate : public Private {};
// Made only by type name, never through AddComponent<T>.
class RegisteredGuarded : public Component {
  protected:
    void OnFixedUpdate() override { calls->push_back("registered-guarded"); }
};
class RegisteredPrivate : public Component {
    void OnUpdate() override { calls->push_back("registered-private"); }
};
class RegisteredFromPrivate : public RegisteredPrivate {};
struct RegisteredStill : Component {};

class FrameCallsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        calls = &log;
        world.CreateEmptyScene("Test");
    }
    void TearDown() override { calls = nullptr; }
    std::vector<std::string> log;
    World world;
};

}  // namespace

ENGINE_TYPE(RegisteredGuarded, "FrameCallsTest.RegisteredGuarded") { type.Base<Component>(); }
ENGINE_TYPE(RegisteredPrivate, "FrameCallsTest.RegisteredPrivate") { type.Base<Component>(); }
ENGINE_TYPE(RegisteredFromPrivate, "FrameCallsTest.RegisteredFromPrivate") { type.Base<Component>(); }
ENGINE_TYPE(RegisteredStill, "FrameCallsTest.RegisteredStill") { type.Base<Component>(); }

TEST(FrameCallsOf, FindsPublicHiddenAndInheritedOverrides) {
    using engine::detail::FrameCallsOf;
    struct Case {
        const char* what;
        std::uint8_t calls;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {"none", FrameCallsOf<Still>(), 0},
        {"none over a base without any", FrameCallsOf<RegisteredStill>(), 0},
        {"public", FrameCallsOf<Ticker>(), engine::kUpdateCall},
        {"public, late", FrameCallsOf<Late>(), engine::kLateUpdateCall},
        {"public, fixed", FrameCallsOf<Stepper>(), engine::kFixedUpdateCall},
        {"public in a base", FrameCallsOf<DerivedTicker>(), engine::kUpdateCall},
        {"second base", FrameCallsOf<SecondBase>(), engine::kUpdateCall},
        {"over a base without any", FrameCallsOf<Relay>(), engine::kFixedUpdateCall},
        // What can't be seen from outside counts as overriding, never as not.
        {"protected", FrameCallsOf<Guarded>() & engine::kUpdateCall, engine::kUpdateCall},
        {"private", FrameCallsOf<Private>() & engine::kLateUpdateCall, engine::kLateUpdateCall},
        {"protected in a base", FrameCallsOf<FromGuarded>() & engine::kUpdateCall, engine::kUpdateCall},
        {"private in a base", FrameCallsOf<FromPrivate>() & engine::kLateUpdateCall, engine::kLateUpdateCall},
        // The calls a class visibly keeps stay off.
        {"protected, others", FrameCallsOf<Guarded>() & ~engine::kUpdateCall, 0},
        {"private, others", FrameCallsOf<Private>() & ~engine::kLateUpdateCall, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(int(c.calls), int(c.expected)) << c.what;
}

TEST_F(FrameCallsTest, HiddenOverridesAreCalledWhicheverWayTheComponentIsMade) {
    Entity* a = world.CreateEntity("A");
    a->AddComponent<Guarded>();
    a->AddComponent<FromGuarded>();
    a->AddComponent<FromPrivate>();
    auto& registry = engine::TypeRegistry::Get();
    for (const char* name : {"FrameCallsTest.RegisteredGuarded", "FrameCallsTest.RegisteredPrivate",
                             "FrameCallsTest.RegisteredFromPrivate", "FrameCallsTest.RegisteredStill"}) {
        const engine::TypeInfo* type = registry.Find(name);
        ASSERT_NE(type, nullptr) << name;
        ASSERT_NE(world.CreateEntity(name)->AddComponent(*type), nullptr) << name;
    }
    world.GetClock().fixedDeltaTime = 1.0f / 60.0f;
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"registered-guarded", "guarded", "guarded", "registered-private",
                                             "registered-private", "private"}));
    // Classes seen only through the registry were noted there.
    EXPECT_EQ(int(engine::detail::NotedFrameCalls(typeid(RegisteredGuarded))), int(engine::kFixedUpdateCall));
    EXPECT_EQ(int(engine::detail::NotedFrameCalls(typeid(RegisteredStill))), 0);
}

TEST_F(FrameCallsTest, EveryOverrideIsCalledInHierarchyOrder) {
    Entity* a = world.CreateEntity("A");
    a->AddComponent<Still>();
    a->AddComponent<DerivedTicker>()->tag = "derived";
    a->AddComponent<Private>();
    Entity* child = world.CreateEntity("Child", a);
    child->AddComponent<SecondBase>();
    child->AddComponent<Relay>();
    Entity* b = world.CreateEntity("B");
    b->AddComponent<Ticker>()->tag = "b";
    b->AddComponent<Stepper>();
    b->AddComponent<Late>();
    world.GetClock().fixedDeltaTime = 1.0f / 60.0f;
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"relay", "fixed", "update:derived", "second:n", "update:b", "private",
                                             "late"}));
}

TEST_F(FrameCallsTest, OnlyLiveComponentsAreCalledAndChangesTakeEffectAtOnce) {
    Entity* a = world.CreateEntity("A");
    Entity* child = world.CreateEntity("Child", a);
    child->AddComponent<Ticker>()->tag = "child";
    Entity* b = world.CreateEntity("B");
    b->AddComponent<Ticker>()->tag = "b";
    a->AddComponent<Late>();
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"update:child", "update:b", "late"}));

    log.clear();
    child->SetActive(false);
    b->GetComponent<Ticker>()->SetEnabled(false);
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"late"}));

    log.clear();
    child->SetActive(true);
    b->GetComponent<Ticker>()->SetEnabled(true);
    world.Destroy(a->GetComponent<Late>());
    b->SetSiblingIndex(0);  // B now comes before A
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"update:b", "update:child"}));

    // A component added during a frame call starts and is called the next frame.
    struct Adder : Component {
        bool added = false;
        void OnUpdate() override {
            if (added) return;
            added = true;
            GetEntity()->AddComponent<Ticker>()->tag = "added";
        }
    };
    b->AddComponent<Adder>();
    log.clear();
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"update:b", "update:child"}));
    log.clear();
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"update:b", "update:added", "update:child"}));
}
