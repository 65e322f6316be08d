#pragma once
// Developer components that show both bindings at work (keypad 0 changes the
// values, keypad 1 unbinds) and print a target's sibling index. They are for
// developer scenes only; no player scene holds them.

#include "engine/component.h"
#include "engine/object.h"
#include "engine/transform.h"
#include "ui/binding/observable_property.h"
#include "ui/binding/ui_binding.h"
#include "ui/window/window.h"

namespace Test {

class TestValueManager : public engine::Component {
  public:
    UIFrame::Binding::ObservableProperty<double> TestValue;
    UIFrame::Binding::ObservableProperty<std::string> TestValue2;
    engine::Ref<UIFrame::Binding::UIBinding> uIBinding;
    engine::Ref<UIFrame::Binding::UIEventBinding> uIEventBinding;

    void OnUpdate() override;
    // One step of keypad 0: the value grows by 1 and the text follows it.
    void Increase();
    void UnbindAll();
};

class TestUIEventComponent : public engine::Component {
  public:
    void Func1();
    void Func2(float value);
    void Func3(float old, float newValue);
};

class SilibinIndexTest : public engine::Component {
  public:
    engine::Ref<engine::Entity> target;
    void OnUpdate() override;
};

// Opens the listed windows when the scene starts, in order (developer scenes).
class TestWindowOpener : public engine::Component {
  public:
    std::vector<engine::Ref<UIFrame::WindowOpenClose>> windows;
    void OnStart() override;
};

}  // namespace Test
