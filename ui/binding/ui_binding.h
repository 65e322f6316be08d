#pragma once
// Binding of UI members and methods to observable properties, by name.
//
// UIBinding: each record names a member of a UI component (a registered field,
// or a property: a method of that name taking one value, with its reading
// twin taking none) and a registered field of a game component that holds an
// ObservableProperty<T>. Binding pushes the current value at once and then
// every change, converted to the member's type (value_convert.h).
//
// UIEventBinding: each record names a method of a UI component that is called
// on every change (not at bind time) with no argument, the new value, or the
// old and the new value, by its number of parameters.
//
// Every failure is one warning naming the record, and that record is left out.
// Both bind when created and in the UI start-up step (the first of the two
// only, per switch), rebind on BindAll and unbind when destroyed.

#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "ui/binding/observable_property.h"
#include "ui/init/ui_init.h"

namespace UIFrame::Binding {

struct BindingInfo {
    engine::Ref<engine::Component> uiComponent;
    std::string uiPropertyName;
    engine::Ref<engine::Component> targetComponent;
    std::string observableName;
};

struct BindingEventInfo {
    engine::Ref<engine::Component> uiComponent;
    std::string uiEventName;
    engine::Ref<engine::Component> targetComponent;
    std::string observableName;
};

// What a name resolves to on a component: the observable it holds, if any.
enum class ObservableLookup { Found, NotFound, NotObservable };
ObservableLookup FindObservable(engine::Component* target, const std::string& name, IObservable*& out);

// What both binders share: the undo actions of their bindings, when they bind
// and how they bind their records again. `Derived` gives Records(), the list
// of records, TryBind(record) and kName, the name its warnings start with.
template <class Derived>
class BinderBase : public engine::Component, public UI::IUIInit {
  public:
    std::vector<std::function<void()>> unbindActions;
    bool bindAllOnAwake = true;
    bool bindAllOnInit = true;
    bool isFirstBounded = false;

    void OnCreate() override;
    void InitUI() override;
    void OnDestroy() override;

    void BindAll();
    void ClearBindings();

  protected:
    BinderBase() = default;
};

class UIBinding;
class UIEventBinding;
extern template class BinderBase<UIBinding>;
extern template class BinderBase<UIEventBinding>;

class UIBinding : public BinderBase<UIBinding> {
  public:
    static constexpr const char* kName = "UIBinding";

    std::vector<BindingInfo> bindingInfos;

    // Binds one record whose observable holds values of type T.
    template <class T>
    bool Bind(const BindingInfo& info) {
        return BindChecked(&info, typeid(T));
    }

    // "UI[Text.text] <- Data[Wallet.money]", as every warning names a record.
    static std::string Describe(const BindingInfo* info);

  private:
    friend class BinderBase<UIBinding>;
    const std::vector<BindingInfo>& Records() const { return bindingInfos; }
    bool BindChecked(const BindingInfo* info, std::type_index valueType);
    void TryBind(const BindingInfo& info);
};

class UIEventBinding : public BinderBase<UIEventBinding> {
  public:
    static constexpr const char* kName = "UIEventBinding";

    std::vector<BindingEventInfo> bindingEventInfos;

    template <class T>
    bool Bind(const BindingEventInfo& info) {
        return BindChecked(&info, typeid(T));
    }

    // "UI[Panel.Refresh()] <- Data[Wallet.money.Changed]".
    static std::string Describe(const BindingEventInfo* info);

  private:
    friend class BinderBase<UIEventBinding>;
    const std::vector<BindingEventInfo>& Records() const { return bindingEventInfos; }
    bool BindChecked(const BindingEventInfo* info, std::type_index valueType);
    void TryBind(const BindingEventInfo& info);
};

}  // namespace UIFrame::Binding
