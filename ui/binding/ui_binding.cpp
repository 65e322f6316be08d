/*
 * Ties observables held by game components to UI fields, setters and methods that are looked up by
 * name at run time. BindAll first undoes the old bindings, then passes a copy of the records one
 * by one through TryBind and TryBindRecord to BindChecked. That step resolves the UI side in the
 * type registry, builds a closure that delivers a value, and subscribes it to the observable. The
 * matching undo actions gather in unbindActions, which ClearBindings runs and empties. Failures
 * end as log warnings, so one bad record doesn't stop the others.
 */
#include "ui/binding/ui_binding.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <mutex>
#include <unordered_map>

#include "engine/log.h"
#include "engine/types.h"

namespace UIFrame::Binding {

// ---- observable member types -------------------------------------------------

namespace {
// Maps the declared type of a field to the cast that turns the field's address into an IObservable
// pointer. The mutex guards `casts`, so both functions below take it before touching the map.
struct ObservableTypes {
    std::mutex mutex;
    std::unordered_map<std::type_index, ObservableCast> casts;
};
// Built on first use, so a registration from a static initializer works whatever the
// initialization order. It is never deleted and therefore stays usable while other statics are
// destroyed.
ObservableTypes& Observables() {
    static auto* t = new ObservableTypes;
    return *t;
}
}  // namespace

// A second registration of the same type replaces the first cast. The constant result lets a call
// initialize a static variable.
bool RegisterObservableType(std::type_index memberType, ObservableCast cast) {
    auto& t = Observables();
    std::lock_guard lock(t.mutex);
    t.casts[memberType] = cast;
    return true;
}

// Null means the type was never registered, which FindObservable turns into NotObservable.
ObservableCast FindObservableType(std::type_index memberType) {
    auto& t = Observables();
    std::lock_guard lock(t.mutex);
    auto it = t.casts.find(memberType);
    return it == t.casts.end() ? nullptr : it->second;
}

// ---- shared helpers ----------------------------------------------------------

namespace {

const engine::TypeInfo* TypeOf(const engine::Component* c) {
    return c ? engine::TypeRegistry::Get().TypeOf(*c) : nullptr;
}

// Falls back to ClassName for a component the registry doesn't know, and accepts null, so
// half-filled records can still be named in warnings.
std::string TypeName(const engine::Component* c) {
    if (!c) return "null";
    if (const auto* t = TypeOf(c)) return t->shortName;
    return c->ClassName();
}

// An empty string counts as blank because all_of holds for an empty range. The characters are
// taken as unsigned char since isspace is undefined for negative values, which bytes of UTF-8 text
// can have as plain char.
bool Blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char ch) { return std::isspace(ch); });
}

// The conversion to Object has to happen before the type is lost: going from Component straight to
// void* would skip any pointer adjustment between the two classes.
void* AsObject(engine::Component* c) {
    return static_cast<engine::Object*>(c);
}

// Pushes one value to the UI side; a failure is logged and the binding stays.
using Push = std::function<void(const void* oldValue, const void* newValue)>;

// Subscribes `push` and returns the undo action.
std::function<void()> Subscribe(engine::Component* target, IObservable* obs, engine::Component* ui, Push push,
                                std::string failText) {
    // The push closures hold the UI component as a raw pointer, so testing this reference before
    // each call is what keeps them from reaching a destroyed component.
    engine::Ref<engine::Component> uiRef(ui);
    const std::uint64_t id = obs->SubscribeRaw(
        [uiRef, push = std::move(push), failText = std::move(failText)](const void* o, const void* n) {
            if (!uiRef.Get()) return;  // the UI element is gone; its binding unbinds with it
            // Exceptions stop here, because otherwise they would travel into the observable's
            // notification and on to the code that changed the value.
            try {
                push(o, n);
            } catch (const std::exception& e) {
                engine::LogWarning(failText + e.what());
            } catch (...) {
                engine::LogWarning(failText + "unknown failure");
            }
        });
    engine::Ref<engine::Component> targetRef(target);
    return [targetRef, obs, id] {
        // The observable lives inside its component: once that is gone, so is the subscription.
        if (targetRef.Get()) obs->UnsubscribeRaw(id);
    };
}

// Undoes the newest binding first. Each action has its own try block, so one failure doesn't keep
// the rest from running, and the final clear makes a second call do nothing. An action must not
// add to the list while it is being walked.
void RunUndo(std::vector<std::function<void()>>& actions, const char* prefix) {
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
        try {
            if (*it) (*it)();
        } catch (const std::exception& e) {
            engine::LogWarning(std::string(prefix) + " 解绑失败: " + e.what());
        } catch (...) {
            engine::LogWarning(std::string(prefix) + " 解绑失败: unknown failure");
        }
    }
    actions.clear();
}

}  // namespace

// `out` is cleared first, so it stays null for every result but Found. A field wins over a method
// of the same name.
ObservableLookup FindObservable(engine::Component* target, const std::string& name, IObservable*& out) {
    out = nullptr;
    const auto* type = TypeOf(target);
    if (!type) return ObservableLookup::NotFound;
    if (const auto* f = type->FindField(name)) {
        // The search uses the field's exact declared type, so each type that holds an observable
        // needs its own registration.
        auto cast = FindObservableType(f->type);
        if (!cast) return ObservableLookup::NotObservable;
        // The result points into the target component and is valid only as long as that component
        // lives.
        out = cast(f->address(AsObject(target)));
        return ObservableLookup::Found;
    }
    // A property of that name exists but reads as a plain value, never as an observable.
    if (type->FindMethod(name, 0)) return ObservableLookup::NotObservable;
    return ObservableLookup::NotFound;
}

// ---- UIBinding -----------------------------------------------------------------

namespace {

// The shared first step of both bindings: find the observable the record names,
// then hand its value type to the binding's own check. `who` starts each warning.
template <class Info, class Check>
void TryBindRecord(const char* who, const Info& info, const std::string& desc, const std::string& uiMember,
                   Check&& check) {
    IObservable* obs = nullptr;
    switch (FindObservable(info.targetComponent.Get(), info.observableName, obs)) {
        case ObservableLookup::NotFound:
            // Records with missing parts get the more telling message of the check.
            if (!info.targetComponent.Get() || !info.uiComponent.Get() || Blank(info.observableName) ||
                Blank(uiMember)) {
                // The type passed here is a mere filler: the check tests the references and names
                // before it compares types, so it returns with its own warning first. A record
                // with a null target, for example, is reported as an empty component reference and
                // not as a missing property.
                check(typeid(void));
                return;
            }
            engine::LogWarning(std::string(who) + " 找不到可观察属性: " + desc);
            return;
        case ObservableLookup::NotObservable:
            engine::LogWarning(std::string(who) + " 目标成员不是 ObservableProperty: " + desc);
            return;
        case ObservableLookup::Found:
            break;
    }
    try {
        // Handing over the observable's own type makes the later type comparison succeed. Only a
        // direct Bind<T> call can ask for a T that differs.
        check(obs->ValueType());
    } catch (const std::exception& e) {
        engine::LogWarning(std::string(who) + " 绑定失败: " + desc + "\n" + e.what());
    }
}

// The shared checks of both bindings before their member look-up: both
// components set, both names given, the observable found with the value type
// asked for. Null (after one warning starting with `who`) when a check fails.
template <class Info>
IObservable* CheckedObservable(const char* who, const Info& info, const std::string& uiMember,
                               std::type_index valueType, const std::string& desc) {
    // The order of the tests decides which single warning appears: references, then names, then
    // the look-up, then the type.
    const std::string w(who);
    if (!info.uiComponent.Get() || !info.targetComponent.Get()) {
        engine::LogWarning(w + " 组件引用不能为空: " + desc);
        return nullptr;
    }
    if (Blank(uiMember) || Blank(info.observableName)) {
        engine::LogWarning(w + " 成员名不能为空: " + desc);
        return nullptr;
    }
    IObservable* obs = nullptr;
    // The look-up is repeated here because Bind<T> enters BindChecked directly, without passing
    // through TryBindRecord.
    const auto found = FindObservable(info.targetComponent.Get(), info.observableName, obs);
    if (found == ObservableLookup::NotFound) {
        engine::LogWarning(w + " 找不到可观察属性: " + desc);
        return nullptr;
    }
    // The types must be equal, with no conversion on this side: Bind<int> on an observable of long
    // is refused. Conversion applies only between the observable and the UI member.
    if (found == ObservableLookup::NotObservable || !obs || obs->ValueType() != valueType) {
        engine::LogWarning(w + " 目标成员类型与绑定泛型不匹配: " + desc);
        return nullptr;
    }
    return obs;
}

}  // namespace

// Missing components print as null, so a record without a UI component reads "UI[null.text] <-
// Data[Wallet.money]".
std::string UIBinding::Describe(const BindingInfo* info) {
    if (!info) return "<null>";
    return "UI[" + TypeName(info->uiComponent.Get()) + "." + info->uiPropertyName + "] <- Data[" +
           TypeName(info->targetComponent.Get()) + "." + info->observableName + "]";
}

template <class Derived>
void BinderBase<Derived>::OnCreate() {
    // The flag is set here and in InitUI, but not in BindAll. With both switches on, this call
    // binds and InitUI then does nothing; after a manual BindAll, InitUI may still bind again,
    // which replaces the bindings and doesn't double them.
    if (!isFirstBounded && bindAllOnAwake) {
        BindAll();
        isFirstBounded = true;
    }
}

template <class Derived>
void BinderBase<Derived>::InitUI() {
    // Takes effect when OnCreate has not bound, for instance because bindAllOnAwake is off.
    if (!isFirstBounded && bindAllOnInit) {
        BindAll();
        isFirstBounded = true;
    }
}

template <class Derived>
void BinderBase<Derived>::OnDestroy() {
    // Drops the subscriptions, so observables that outlive this binder no longer push through it.
    ClearBindings();
}

template <class Derived>
void BinderBase<Derived>::ClearBindings() {
    // isFirstBounded keeps its value, so once it is true only an explicit BindAll or Bind call
    // connects the records again.
    RunUndo(unbindActions, Derived::kName);
}

template <class Derived>
void BinderBase<Derived>::BindAll() {
    // Without this, binding again would leave two subscriptions for each record. Bindings made
    // through a direct Bind call go too, and come back only if their record is in the list.
    ClearBindings();
    Derived& self = static_cast<Derived&>(*this);
    const auto records = self.Records();  // a binding's first push may change the list
    for (const auto& info : records) self.TryBind(info);
}

// The template's members are defined in this .cpp file and the header declares these instances
// extern, so another class derived from BinderBase needs its own line here.
template class BinderBase<UIBinding>;
template class BinderBase<UIEventBinding>;

// The result of BindChecked is dropped, since a failure has already been logged there.
void UIBinding::TryBind(const BindingInfo& info) {
    TryBindRecord("UIBinding", info, Describe(&info), info.uiPropertyName,
                  [&](std::type_index type) { BindChecked(&info, type); });
}

// Resolves the UI member, builds the push, runs it once, then subscribes it and keeps the undo
// action. False means nothing was subscribed. True means the subscription stands, even if the
// first push threw a standard exception and was only logged.
bool UIBinding::BindChecked(const BindingInfo* info, std::type_index valueType) {
    if (!info) {
        engine::LogWarning("UIBinding BindingInfo 不能为空");
        return false;
    }
    const std::string desc = Describe(info);
    try {
        IObservable* obs = CheckedObservable("UIBinding", *info, info->uiPropertyName, valueType, desc);
        if (!obs) return false;
        engine::Component* ui = info->uiComponent.Get();
        engine::Component* target = info->targetComponent.Get();

        // The UI member: a field, else a property (a one-value method with that name).
        const auto* uiType = TypeOf(ui);
        const engine::FieldInfo* field = uiType ? uiType->FindField(info->uiPropertyName) : nullptr;
        const engine::MethodInfo* setter = nullptr;
        if (!field && uiType) {
            // The search for a method without parameters only picks the warning: a member that can
            // be read but not written falls through to the setter message below, while an unknown
            // name is reported as not found.
            setter = uiType->FindMethod(info->uiPropertyName, 1);
            if (!setter && !uiType->FindMethod(info->uiPropertyName, 0)) {
                engine::LogWarning("UIBinding 找不到 UI 可写成员: " + desc);
                return false;
            }
        } else if (!field) {
            engine::LogWarning("UIBinding 找不到 UI 可写成员: " + desc);
            return false;
        }
        if (!field && !setter) {
            engine::LogWarning("UIBinding 无法为 UI 成员创建 setter: " + desc);
            return false;
        }

        Push push;
        try {
            // Equal types need no JSON step: the observable copies its value straight to the
            // field's address, without going through field->set.
            if (field && field->type == valueType) {
                push = [field, obs, ui](const void*, const void* n) {
                    (void)n;  // the observable already holds the new value
                    obs->CopyTo(field->address(AsObject(ui)));
                };
            } else {
                // A setter was looked up with one parameter, so params[0] exists. An empty
                // converter ends the binding here, and an exception thrown while building one is
                // logged by the catch below.
                Converter convert = obs->ConverterTo(field ? field->type : setter->params[0]);
                if (!convert) {
                    engine::LogWarning("UIBinding 无法为 UI 成员创建 setter: " + desc);
                    return false;
                }
                if (field)
                    push = [field, ui, convert](const void*, const void* n) {
                        field->set(AsObject(ui), convert(n));
                    };
                else
                    push = [setter, ui, convert](const void*, const void* n) {
                        setter->invoke(AsObject(ui), {convert(n)});
                    };
            }
        } catch (const std::exception& e) {
            engine::LogWarning("UIBinding 创建 UI setter 失败: " + desc + "\n" + e.what());
            return false;
        }

        const std::string failText = "UIBinding 更新 UI 失败: " + desc + "\n";
        try {
            // The first push has no old value, hence the null. It must run before Subscribe, which
            // takes `push` over by move.
            push(nullptr, obs->RawValue());
        } catch (const std::exception& e) {
            engine::LogWarning(failText + e.what());
        }
        unbindActions.push_back(Subscribe(target, obs, ui, std::move(push), failText));
        return true;
    } catch (const std::exception& e) {
        engine::LogWarning("UIBinding 绑定失败: " + desc + "\n" + e.what());
        return false;
    }
}

// ---- UIEventBinding ------------------------------------------------------------

std::string UIEventBinding::Describe(const BindingEventInfo* info) {
    if (!info) return "<null>";
    return "UI[" + TypeName(info->uiComponent.Get()) + "." + info->uiEventName + "()] <- Data[" +
           TypeName(info->targetComponent.Get()) + "." + info->observableName + ".Changed]";
}


void UIEventBinding::TryBind(const BindingEventInfo& info) {
    TryBindRecord("UIEventBinding", info, Describe(&info), info.uiEventName,
                  [&](std::type_index type) { BindChecked(&info, type); });
}

// Works like its UIBinding counterpart, but the name must lead to exactly one method, whose
// parameter count decides which values it receives.
bool UIEventBinding::BindChecked(const BindingEventInfo* info, std::type_index valueType) {
    if (!info) {
        engine::LogWarning("UIEventBinding BindingEventInfo 不能为空");
        return false;
    }
    const std::string desc = Describe(info);
    try {
        IObservable* obs = CheckedObservable("UIEventBinding", *info, info->uiEventName, valueType, desc);
        if (!obs) return false;
        engine::Component* ui = info->uiComponent.Get();
        engine::Component* target = info->targetComponent.Get();

        // Every registered method of that name along the type chain; an override
        // (same parameters) counts once, overloads make the name ambiguous.
        const auto* uiType = TypeOf(ui);
        std::vector<const engine::MethodInfo*> methods;
        for (const auto* t = uiType; t; t = t->Base())
            for (const auto& m : t->methods)
                if (m.name == info->uiEventName && std::none_of(methods.begin(), methods.end(), [&](auto* o) {
                        // The walk starts at the most derived type, so its Refresh() enters first
                        // and a base's Refresh() is skipped. A Refresh(int) differs in parameters
                        // and becomes a second entry, which is refused below.
                        return o->params == m.params;
                    }))
                    methods.push_back(&m);
        // Also covers a UI component without a registered type, since the loop above then never
        // runs.
        if (methods.empty()) {
            engine::LogWarning("UIEventBinding 找不到 UI 方法: " + desc);
            return false;
        }

        Push call;
        try {
            if (methods.size() > 1)
                throw std::runtime_error("several methods are named '" + info->uiEventName + "'");
            const engine::MethodInfo* m = methods.front();
            std::vector<Converter> convert;
            if (m->Arity() <= 2)
                for (const auto& p : m->params) convert.push_back(obs->ConverterTo(p));
            // A method without parameters passes, because any_of is false for an empty list. With
            // three or more parameters no converters were built, so the count itself has to refuse
            // the method.
            if (m->Arity() > 2 || std::any_of(convert.begin(), convert.end(), [](auto& c) { return !c; })) {
                engine::LogWarning("UIEventBinding UI 方法参数不匹配: " + desc);
                return false;
            }
            // When a value goes from 5 to 8, a method with one parameter gets 8 and one with two
            // gets 5 and 8; without parameters the argument list stays empty. `m` points into the
            // type's method list, which must stay in place while the binding lives.
            call = [m, ui, convert](const void* o, const void* n) {
                std::vector<engine::Json> args;
                if (convert.size() == 1) args.push_back(convert[0](n));
                if (convert.size() == 2) {
                    args.push_back(convert[0](o));
                    args.push_back(convert[1](n));
                }
                m->invoke(AsObject(ui), args);
            };
        } catch (const std::exception& e) {
            engine::LogWarning("UIEventBinding 创建 UI 事件调用器失败: " + desc + "\n" + e.what());
            return false;
        }

        // Nothing is called now: the first call comes with the first change.
        unbindActions.push_back(
            Subscribe(target, obs, ui, std::move(call), "UIEventBinding 调用 UI 方法失败: " + desc + "\n"));
        return true;
    } catch (const std::exception& e) {
        engine::LogWarning("UIEventBinding 绑定失败: " + desc + "\n" + e.what());
        return false;
    }
}

}  // namespace UIFrame::Binding

using UIFrame::Binding::BindingEventInfo;
using UIFrame::Binding::BindingInfo;
using UIFrame::Binding::UIBinding;
using UIFrame::Binding::UIEventBinding;

// The quoted names are what the registry knows the fields by, so changing one breaks any look-up
// that uses it, even though the C++ code still compiles.
ENGINE_TYPE(BindingInfo, "UIFrame.Binding.BindingInfo") {
    type.Field("uiComponent", &BindingInfo::uiComponent)
        .Field("uiPropertyName", &BindingInfo::uiPropertyName)
        .Field("targetComponent", &BindingInfo::targetComponent)
        .Field("observableName", &BindingInfo::observableName);
}

// TryBindRecord and CheckedObservable read uiComponent, targetComponent and observableName from
// either record type, so those C++ members must keep the same names in both structs.
ENGINE_TYPE(BindingEventInfo, "UIFrame.Binding.BindingEventInfo") {
    type.Field("uiComponent", &BindingEventInfo::uiComponent)
        .Field("uiEventName", &BindingEventInfo::uiEventName)
        .Field("targetComponent", &BindingEventInfo::targetComponent)
        .Field("observableName", &BindingEventInfo::observableName);
}

// unbindActions stays unregistered: it holds live closures that BindAll builds anew from
// bindingInfos.
ENGINE_TYPE(UIBinding, "UIFrame.Binding.UIBinding") {
    type.Base<engine::Component>()
        .Field("bindingInfos", &UIBinding::bindingInfos)
        .Field("bindAllOnAwake", &UIBinding::bindAllOnAwake)
        .Field("bindAllOnInit", &UIBinding::bindAllOnInit)
        .Field("isFirstBounded", &UIBinding::isFirstBounded)
        .Method("BindAll", &UIBinding::BindAll)
        .Method("ClearBindings", &UIBinding::ClearBindings);
}

// BindAll and ClearBindings are inherited, so these pointers have the type of members of
// BinderBase<UIEventBinding>. Being registered, both methods can also be found by name.
ENGINE_TYPE(UIEventBinding, "UIFrame.Binding.UIEventBinding") {
    type.Base<engine::Component>()
        .Field("bindingEventInfos", &UIEventBinding::bindingEventInfos)
        .Field("bindAllOnAwake", &UIEventBinding::bindAllOnAwake)
        .Field("bindAllOnInit", &UIEventBinding::bindAllOnInit)
        .Field("isFirstBounded", &UIEventBinding::isFirstBounded)
        .Method("BindAll", &UIEventBinding::BindAll)
        .Method("ClearBindings", &UIEventBinding::ClearBindings);
}
