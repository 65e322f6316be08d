// Method binding by name: arity 0-3, conversions, the developer components.

#include <gtest/gtest.h>

#include <memory>

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/ui/graphic.h"
#include "engine/world.h"
#include "ui/binding/test_components.h"
#include "ui/binding/ui_binding.h"

namespace evtest {

using UIFrame::Binding::BindingEventInfo;
using UIFrame::Binding::UIEventBinding;

// Checks UIEventBinding, which calls a named UI method when an observable changes. Listener stores
// the arguments it receives, and the fixture's Bind turns a list of method names into records that
// all watch TestValue, then binds them. The tests change TestValue and look at the stored calls or
// at the log. The last test joins event and property bindings on the developer components and
// drives both through Increase and UnbindAll.
class Listener : public engine::Component {
  public:
    // One entry per call of None, One or Two, in the order they ran. An empty inner vector means
    // that None was called.
    std::vector<std::vector<float>> calls;
    void None() { calls.push_back({}); }
    void One(float v) { calls.push_back({v}); }
    void Two(float a, float b) { calls.push_back({a, b}); }
    // A change offers at most an old and a new value, so three parameters can't be filled.
    void Three(float, float, float) {}
    void Flag(bool) {}
    // Two overloads under one name leave the choice open. Both could take a number, but the
    // binding refuses the name instead of picking one.
    void Over(int) {}
    void Over(float) {}
    void Throws(float) { throw std::runtime_error("boom"); }
};

}  // namespace evtest

ENGINE_TYPE(evtest::Listener, "EventBindTest.Listener") {
    using evtest::Listener;
    type.Base<engine::Component>()
        .Method("None", &Listener::None)
        .Method("One", &Listener::One)
        .Method("Two", &Listener::Two)
        .Method("Three", &Listener::Three)
        .Method("Flag", &Listener::Flag)
        .Method("Over", static_cast<void (Listener::*)(int)>(&Listener::Over))
        .Method("Over", static_cast<void (Listener::*)(float)>(&Listener::Over))
        .Method("Throws", &Listener::Throws);
}

namespace evtest {

class EventBindingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world = std::make_unique<engine::World>();
        world->CreateEmptyScene("Test");
        values = world->CreateEntity("Values")->AddComponent<::Test::TestValueManager>();
        listener = world->CreateEntity("UI")->AddComponent<Listener>();
    }
    UIEventBinding* Bind(std::vector<std::string> methods) {
        auto* e = world->CreateEntity("Binder");
        // Keeps the automatic binding from running before the records are filled in. The entity
        // stays inactive afterwards, and the subscriptions made by BindAll work all the same.
        e->SetActive(false);
        auto* b = e->AddComponent<UIEventBinding>();
        for (auto& m : methods)
            b->bindingEventInfos.push_back({engine::Ref<engine::Component>(listener), m,
                                            engine::Ref<engine::Component>(values), "TestValue"});
        b->BindAll();
        return b;
    }
    std::unique_ptr<engine::World> world;
    ::Test::TestValueManager* values = nullptr;
    Listener* listener = nullptr;
};

TEST_F(EventBindingTest, ZeroOneAndTwoParametersNothingAtBindTime) {
    // Gives the later change a known old value, so Two can be checked for the order old, new: {1,
    // 2}.
    values->TestValue.Value(1);
    Bind({"None", "One", "Two"});
    // Unlike a property binding, an event binding does not replay the current value when it is
    // bound.
    EXPECT_TRUE(listener->calls.empty());
    values->TestValue.Value(2);
    // Asserted, because the indexing below needs three entries. Their order follows the order of
    // the records.
    ASSERT_EQ(listener->calls.size(), 3u);
    EXPECT_EQ(listener->calls[0], std::vector<float>{});
    EXPECT_EQ(listener->calls[1], std::vector<float>{2});
    EXPECT_EQ(listener->calls[2], (std::vector<float>{1, 2}));
}

TEST_F(EventBindingTest, BadMethodsAreSkippedWithTheirWarning) {
    struct Case {
        const char* method;
        const char* warning;
    };
    // Three and Missing are refused while the method is looked up and its parameters counted. Flag
    // and Over pass that stage and fail when the invoker is built, which has its own message
    // without the data side.
    const Case cases[] = {
        {"Three",
         "UIEventBinding UI 方法参数不匹配: UI[Listener.Three()] <- "
         "Data[TestValueManager.TestValue.Changed]"},
        {"Missing",
         "UIEventBinding 找不到 UI 方法: UI[Listener.Missing()] <- Data[TestValueManager.TestValue.Changed]"},
        {"Flag", "UIEventBinding 创建 UI 事件调用器失败: UI[Listener.Flag()]"},
        {"Over", "UIEventBinding 创建 UI 事件调用器失败: UI[Listener.Over()]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        engine::LogCapture log;
        auto* b = Bind({c.method, "One"});
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, c.warning), 1);
        // Only One is left with an unbind action; the refused method must not leave an entry
        // behind.
        EXPECT_EQ(b->unbindActions.size(), 1u);
        b->ClearBindings();
    }
}

TEST_F(EventBindingTest, AFailingMethodIsLoggedAndStaysBound) {
    engine::LogCapture log;
    auto* b = Bind({"Throws"});
    // The exception must be caught inside the binding. If it came out of this assignment, the test
    // would end here.
    values->TestValue.Value(1);
    values->TestValue.Value(2);
    // Two changes give two messages, so the first failure did not remove the subscription.
    EXPECT_EQ(log.Count("UIEventBinding 调用 UI 方法失败: UI[Listener.Throws()]"), 2);
    EXPECT_EQ(b->unbindActions.size(), 1u);
}

// The developer scene of the two bindings: keypad 0 steps the values, keypad 1 unbinds.
TEST_F(EventBindingTest, DeveloperComponentsShowBothBindings) {
    auto* ui = world->CreateEntity("Label");
    auto* text = ui->AddComponent<engine::ui::Text>();
    auto* log3 = ui->AddComponent<::Test::TestUIEventComponent>();
    auto* holder = world->CreateEntity("Bindings");
    // Held inactive until the records and the manager's references are set; activating it then
    // binds both components together.
    holder->SetActive(false);
    auto* binding = holder->AddComponent<UIFrame::Binding::UIBinding>();
    binding->bindingInfos = {
        {engine::Ref<engine::Component>(text), "text", engine::Ref<engine::Component>(values), "TestValue2"}};
    auto* events = holder->AddComponent<UIEventBinding>();
    for (const char* m : {"Func1", "Func2", "Func3"})
        events->bindingEventInfos.push_back(
            {engine::Ref<engine::Component>(log3), m, engine::Ref<engine::Component>(values), "TestValue"});
    // UnbindAll works through these two references, so they have to point at the binders before it
    // is called.
    values->uIBinding.Reset(binding);
    values->uIEventBinding.Reset(events);
    holder->SetActive(true);

    engine::LogCapture log;
    values->Increase();
    EXPECT_EQ(text->text, "Value: 1");
    EXPECT_TRUE(log.Contains("Func1 called"));
    EXPECT_TRUE(log.Contains("Func2 called with value: 1"));
    EXPECT_TRUE(log.Contains("Func3 called with old value: 0 and new value: 1"));
    values->UnbindAll();
    // Drops the messages of the first step, so the final count sees only what the second Increase
    // causes.
    log.Clear();
    values->Increase();
    // Shows that the value did move on to 2; the unchanged label and empty log therefore come from
    // unbinding and not from a step that never happened.
    EXPECT_EQ(values->TestValue.Value(), 2);
    EXPECT_EQ(text->text, "Value: 1");
    EXPECT_EQ(log.Entries().size(), 0u);
}

}  // namespace evtest
