#pragma once
// The per-type registry of fields and methods.
//
// Every component, data asset and save record type registers itself once, from
// its own .cpp file, with ENGINE_TYPE:
//
//   ENGINE_TYPE(Slides::Money, "Slides.Money") {
//       type.Base<Component>()
//           .Field("money", &Money::money)
//           .Method("AddMoney", &Money::AddMoney);
//   }
//
// The registry then serves: creating a component or asset by type name (scene
// files), setting fields from scene data, save records (fields in declaration
// order: register them in that order), binding members by name, and calling
// methods by name (delayed calls, host messages, UI event binding).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/frame_calls.h"
#include "engine/json.h"
#include "engine/object.h"
#include "engine/value.h"

namespace engine {

class Component;
class Asset;

// Field and method accessors take the object as void*: an Object* for types
// derived from Object, the exact T* for plain records.
struct FieldInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<Json(const void*)> get;
    std::function<void(void*, const Json&)> set;  // throws on a value of the wrong shape
    std::function<void*(void*)> address;          // the member itself (typed by `type`)
    // Whether `get` may run off the main thread on a copy of the object (see
    // detail::ValueThreading); for Record, the record type that decides.
    detail::ValueThreading threading = detail::ValueThreading::MainThread;
    std::type_index record = typeid(void);
};

struct MethodInfo {
    std::string name;
    std::vector<std::type_index> params;
    std::type_index result = typeid(void);
    // Converts each argument to the parameter's type; throws on bad arguments.
    std::function<Json(void*, const std::vector<Json>&)> invoke;
    std::size_t Arity() const { return params.size(); }
};

class TypeInfo {
public:
    std::string name;       // full name as scene files write it, e.g. "Slides.Money"
    std::string shortName;  // last segment, e.g. "Money"
    std::type_index cppType = typeid(void);
    bool isObject = false;  // derives from engine::Object
    bool isComponent = false;
    bool isAsset = false;
    std::optional<std::type_index> baseType;
    std::vector<FieldInfo> fields;    // own fields, in registration order
    std::vector<MethodInfo> methods;  // own methods
    std::function<std::shared_ptr<Object>()> createObject;  // components and assets
    std::function<std::shared_ptr<void>()> createPlain;     // plain records

    const TypeInfo* Base() const;
    // Fields of the base chain first, then this type's own: the declaration order.
    std::vector<const FieldInfo*> AllFields() const;
    const FieldInfo* FindField(std::string_view field) const;
    // The method with that name (most derived first); with an arity, one taking that many.
    const MethodInfo* FindMethod(std::string_view method) const;
    const MethodInfo* FindMethod(std::string_view method, std::size_t arity) const;
    bool IsA(const TypeInfo& other) const;
};

class TypeRegistry {
public:
    static TypeRegistry& Get();

    TypeInfo& Add(std::type_index type, std::string name);
    // By full name, or by short name when that is unique.
    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    template <class T>
    const TypeInfo* Find() const {
        return Find(std::type_index(typeid(T)));
    }
    // The registered type of a live object (its most derived registered type).
    const TypeInfo* TypeOf(const Object& object) const;
    std::vector<const TypeInfo*> All() const;

private:
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::string, std::vector<TypeInfo*>> byShortName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    std::vector<std::unique_ptr<TypeInfo>> types_;
};

namespace detail {
template <class T>
T* CastTo(void* p) {
    if constexpr (std::is_base_of_v<Object, T>)
        return dynamic_cast<T*>(static_cast<Object*>(p));
    else
        return static_cast<T*>(p);
}
template <class T>
const T* CastTo(const void* p) {
    if constexpr (std::is_base_of_v<Object, T>)
        return dynamic_cast<const T*>(static_cast<const Object*>(p));
    else
        return static_cast<const T*>(p);
}
template <class A>
std::decay_t<A> ArgFrom(const std::vector<Json>& args, std::size_t i) {
    std::decay_t<A> value{};
    FromJsonValue(args.at(i), value);
    return value;
}
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.baseType = std::type_index(typeid(B));
        return *this;
    }

    template <class M, class C>
    TypeBuilder& Field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = std::move(name);
        f.type = typeid(M);
        f.get = [member](const void* obj) {
            const T* t = detail::CastTo<T>(obj);
            return ToJsonValue(t->*member);
        };
        f.set = [member](void* obj, const Json& j) {
            T* t = detail::CastTo<T>(obj);
            M value = t->*member;  // keep what a partial record does not say
            FromJsonValue(j, value);
            t->*member = std::move(value);
        };
        f.address = [member](void* obj) -> void* { return &(detail::CastTo<T>(obj)->*member); };
        if constexpr (!std::is_base_of_v<Object, T>) {  // fields of objects are read on the main thread
            f.threading = detail::ThreadingOf<M>();
            f.record = typeid(typename detail::InnerValue<M>::type);
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class R, class C, class... A>
    TypeBuilder& Method(std::string name, R (C::*fn)(A...)) {
        return AddMethod<R, A...>(std::move(name), [fn](T* t, auto&&... a) -> R { return (t->*fn)(a...); });
    }
    template <class R, class C, class... A>
    TypeBuilder& Method(std::string name, R (C::*fn)(A...) const) {
        return AddMethod<R, A...>(std::move(name), [fn](T* t, auto&&... a) -> R { return (t->*fn)(a...); });
    }

private:
    template <class R, class... A, class F>
    TypeBuilder& AddMethod(std::string name, F call) {
        MethodInfo m;
        m.name = std::move(name);
        m.params = {std::type_index(typeid(std::decay_t<A>))...};
        m.result = typeid(R);
        m.invoke = [call](void* obj, const std::vector<Json>& args) -> Json {
            if (args.size() < sizeof...(A)) throw std::invalid_argument("too few arguments");
            T* t = detail::CastTo<T>(obj);
            return Invoke<R, A...>(call, t, args, std::index_sequence_for<A...>{});
        };
        info_.methods.push_back(std::move(m));
        return *this;
    }
    template <class R, class... A, class F, std::size_t... I>
    static Json Invoke(const F& call, T* t, const std::vector<Json>& args, std::index_sequence<I...>) {
        if constexpr (std::is_void_v<R>) {
            call(t, detail::ArgFrom<A>(args, I)...);
            return Json();
        } else {
            return ToJsonValue(call(t, detail::ArgFrom<A>(args, I)...));
        }
    }
    TypeInfo& info_;
};

template <class T>
struct TypeRegistrar {
    TypeRegistrar(const char* name, void (*define)(TypeBuilder<T>&)) {
        TypeInfo& info = TypeRegistry::Get().Add(typeid(T), name);
        info.isObject = std::is_base_of_v<Object, T>;
        info.isComponent = std::is_base_of_v<Component, T>;
        info.isAsset = std::is_base_of_v<Asset, T>;
        if constexpr (std::is_base_of_v<Component, T>) detail::NoteFrameCalls(typeid(T), detail::FrameCallsOf<T>());
        if constexpr (std::is_base_of_v<Object, T>) {
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
                info.createObject = [] { return std::static_pointer_cast<Object>(std::make_shared<T>()); };
        } else if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            info.createPlain = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
        }
        TypeBuilder<T> builder(info);
        define(builder);
    }
};

// Save records and other plain data: the registered fields as a JSON object
// in declaration order, and back (missing keys keep their values; a key of the
// wrong shape is skipped with a warning naming the type and field).
template <class T>
Json ToRecord(const T& value) {
    return detail::RecordToJson(typeid(T), &value);
}
template <class T>
void FromRecord(const Json& j, T& value) {
    detail::RecordFromJson(typeid(T), &value, j);
}
// Whether ToRecord of a copy of a registered plain record type may run on
// another thread: every field, through nested records, is plain (see
// detail::ValueThreading). False for a type not registered. Any thread, once
// the types are registered.
bool RecordIsPlain(std::type_index type);

// Calls a registered method by name with JSON arguments. Returns false (and
// logs "<Type>: no method '<name>'") when the type has no such method.
bool CallMethod(Object& object, std::string_view method, const std::vector<Json>& args = {});

}  // namespace engine

#define ENGINE_CAT_(a, b) a##b
#define ENGINE_CAT(a, b) ENGINE_CAT_(a, b)
#define ENGINE_TYPE(T, NAME)                                                                        \
    static void ENGINE_CAT(engine_define_, __LINE__)(::engine::TypeBuilder<T> & type);              \
    static const ::engine::TypeRegistrar<T> ENGINE_CAT(engine_registrar_, __LINE__){               \
        NAME, &ENGINE_CAT(engine_define_, __LINE__)};                                              \
    static void ENGINE_CAT(engine_define_, __LINE__)([[maybe_unused]] ::engine::TypeBuilder<T> & type)
