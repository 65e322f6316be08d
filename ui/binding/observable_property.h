#pragma once
// ObservableProperty<T>: a value that tells its listeners when it really changes.
//
// A game component holds one as a registered field; UIBinding and
// UIEventBinding find it by the field's name and follow it. Setting an equal
// value (NaN counts as equal to NaN) raises nothing. In scene data and save
// records the field reads and writes as its plain value, without notifying.

#include <cmath>
#include <cstdint>
#include <functional>
#include <mutex>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "core/events/multicast.h"
#include "engine/json.h"
#include "engine/value.h"
#include "ui/binding/value_convert.h"

namespace UIFrame::Binding {

// The type-erased face of an observable, for binding by name.
class IObservable {
  public:
    virtual ~IObservable() = default;
    virtual std::type_index ValueType() const = 0;
    // Calls `f(old, new)` (pointers to the value type) on every change; the id removes it.
    virtual std::uint64_t SubscribeRaw(std::function<void(const void*, const void*)> f) = 0;
    virtual void UnsubscribeRaw(std::uint64_t id) = 0;
    virtual std::size_t SubscriberCount() const = 0;
    virtual const void* RawValue() const = 0;
    // The converter from the value type to `dest` (see value_convert.h).
    virtual Converter ConverterTo(std::type_index dest) const = 0;
    // Copies the value into a member of exactly the value type.
    virtual void CopyTo(void* dest) const = 0;
};

// Member types that hold an observable, mapped to the cast from the member's address.
using ObservableCast = IObservable* (*)(void* member);
bool RegisterObservableType(std::type_index memberType, ObservableCast cast);
ObservableCast FindObservableType(std::type_index memberType);

template <class T>
class ObservableProperty : public IObservable {
  public:
    events::Multicast<void(const T&, const T&)> OnValueChanged;  // (old, new)
    T value{};

    ObservableProperty() { (void)kRegistered; }
    explicit ObservableProperty(T v) : value(std::move(v)) { (void)kRegistered; }
    // Copies take the value only; listeners belong to the original.
    ObservableProperty(const ObservableProperty& o) : value(o.value) { (void)kRegistered; }
    ObservableProperty& operator=(const ObservableProperty& o) {
        value = o.value;
        return *this;
    }

    const T& Value() const { return value; }
    void Value(T v) {
        if (Same(value, v)) return;
        T old = std::exchange(value, std::move(v));
        OnValueChanged.Invoke(old, value);
    }
    void SetValueWithoutNotify(T v) { value = std::move(v); }

    std::type_index ValueType() const override { return typeid(T); }
    std::uint64_t SubscribeRaw(std::function<void(const void*, const void*)> f) override {
        const std::uint64_t id = ++nextId_;
        OnValueChanged.Add(events::ListenerId::Keyed(this, reinterpret_cast<const void*>(id)),
                           [f = std::move(f)](const T& o, const T& n) { f(&o, &n); });
        return id;
    }
    void UnsubscribeRaw(std::uint64_t id) override {
        OnValueChanged.Remove(events::ListenerId::Keyed(this, reinterpret_cast<const void*>(id)));
    }
    std::size_t SubscriberCount() const override { return OnValueChanged.Count(); }
    const void* RawValue() const override { return &value; }
    Converter ConverterTo(std::type_index dest) const override { return MakeConverter<T>(dest); }
    void CopyTo(void* dest) const override { *static_cast<T*>(dest) = value; }

  private:
    static bool Same(const T& a, const T& b) {
        if constexpr (std::is_floating_point_v<T>) {
            return (std::isnan(a) && std::isnan(b)) || a == b;
        } else if constexpr (requires { a == b; }) {
            return a == b;
        } else {
            return false;
        }
    }
    static IObservable* Cast(void* member) { return static_cast<ObservableProperty*>(member); }
    static inline const bool kRegistered = RegisterObservableType(typeid(ObservableProperty), &Cast);
    std::uint64_t nextId_ = 0;
};

// Scene data and records carry the plain value.
template <class T>
void to_json(engine::Json& j, const ObservableProperty<T>& p) {
    j = engine::ToJsonValue(p.value);
}
template <class T>
void from_json(const engine::Json& j, ObservableProperty<T>& p) {
    T v = p.value;
    engine::FromJsonValue(j, v);
    p.SetValueWithoutNotify(std::move(v));
}

}  // namespace UIFrame::Binding
