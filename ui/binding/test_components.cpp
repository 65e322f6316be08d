/*
 * Drives and logs the binding demo: key presses change two observable values or clear the
 * bindings, and small methods log the arguments they receive. Increase sets the number first and
 * then builds the text from it, so the two values notify separately. The other components log a
 * sibling index on space and open a list of windows at start.
 */
#include "ui/binding/test_components.h"

#include "engine/entity.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/types.h"
#include "ui/binding/value_convert.h"

namespace Test {

void TestValueManager::OnUpdate() {
    if (engine::Input::GetKeyDown("keypad 0")) Increase();
    if (engine::Input::GetKeyDown("keypad 1")) UnbindAll();
}

void TestValueManager::Increase() {
    // Listeners of TestValue run inside this call, while TestValue2 still holds the previous text.
    // From 4, they get old 4 and new 5.
    TestValue.Value(TestValue.Value() + 1);
    TestValue2.Value("Value: " + UIFrame::Binding::detail::TextOf(TestValue.Value()));
}

// Either reference may be empty and is then skipped. The values themselves stay, and keypad 0 goes
// on changing them.
void TestValueManager::UnbindAll() {
    if (auto* b = uIBinding.Get()) b->ClearBindings();
    if (auto* b = uIEventBinding.Get()) b->ClearBindings();
}

void TestUIEventComponent::Func1() {
    engine::LogInfo("Func1 called");
}

void TestUIEventComponent::Func2(float value) {
    engine::LogInfo("Func2 called with value: " + UIFrame::Binding::detail::TextOf(value));
}

// Takes its arguments in the order OnValueChanged passes them, old before new.
void TestUIEventComponent::Func3(float old, float newValue) {
    engine::LogInfo("Func3 called with old value: " + UIFrame::Binding::detail::TextOf(old) +
                    " and new value: " + UIFrame::Binding::detail::TextOf(newValue));
}

void SilibinIndexTest::OnUpdate() {
    if (!engine::Input::GetKeyDown("space")) return;
    if (auto* t = target.Get()) engine::LogInfoF("SilibinIndex: {0}", t->SiblingIndex());
}

void TestWindowOpener::OnStart() {
    // Empty entries in the list are skipped.
    for (auto& w : windows)
        if (auto* window = w.Get()) window->Open();
}

}  // namespace Test

// Bindings find an observable by its registered field name, so renaming one here breaks bindings
// that use the old name.
ENGINE_TYPE(Test::TestValueManager, "Test.TestValueManager") {
    using Test::TestValueManager;
    type.Base<engine::Component>()
        .Field("TestValue", &TestValueManager::TestValue)
        .Field("TestValue2", &TestValueManager::TestValue2)
        .Field("uIBinding", &TestValueManager::uIBinding)
        .Field("uIEventBinding", &TestValueManager::uIEventBinding)
        .Method("UnbindAll", &TestValueManager::UnbindAll);
}

ENGINE_TYPE(Test::TestUIEventComponent, "Test.TestUIEventComponent") {
    using Test::TestUIEventComponent;
    type.Base<engine::Component>()
        .Method("Func1", &TestUIEventComponent::Func1)
        .Method("Func2", &TestUIEventComponent::Func2)
        .Method("Func3", &TestUIEventComponent::Func3);
}

ENGINE_TYPE(Test::SilibinIndexTest, "Test.SilibinIndexTest") {
    type.Base<engine::Component>().Field("target", &Test::SilibinIndexTest::target);
}

ENGINE_TYPE(Test::TestWindowOpener, "Test.TestWindowOpener") {
    type.Base<engine::Component>().Field("windows", &Test::TestWindowOpener::windows);
}
