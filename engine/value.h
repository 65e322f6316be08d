#pragma once
// Conversion of field values to and from JSON for the type registry.
//
// Handles numbers, text, enums (as their integer), glm vectors, containers,
// optionals, raw JSON, registered record types (recursively, by the registry),
// weak references to objects and components, data assets and templates.
//
// References in scene data are written "@id" (an object or component id of the
// file), "@id/Child/Grandchild" (an object below it); at run time they travel
// as {"$rid": runtime id}. Data assets are written as their content path, or
// inline as {"type": ..., "fields": {...}}.

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/asset.h"
#include "engine/json.h"
#include "engine/object.h"

namespace engine {

// Resolves references and assets while values are read.
class ValueContext {
public:
    virtual ~ValueContext() = default;
    // Finds what the reference names; `cast` turns a candidate object into the
    // wanted type (nullptr when it isn't one). For a reference to an object
    // when a component type is wanted, the first such component on it counts.
    virtual void* ResolveRef(const Json& ref, const std::function<void*(Object*)>& cast,
                             const char* wanted) = 0;
    virtual std::shared_ptr<Asset> LoadAsset(const Json& spec, const std::type_info& wanted) = 0;
};

// The context in force: the innermost ScopedValueContext, else the running world.
ValueContext* CurrentValueContext();
void SetDefaultValueContext(ValueContext* context);

class ScopedValueContext {
public:
    explicit ScopedValueContext(ValueContext* context);
    ~ScopedValueContext();
    ScopedValueContext(const ScopedValueContext&) = delete;
    ScopedValueContext& operator=(const ScopedValueContext&) = delete;

private:
    ValueContext* previous_;
};

class ValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {
Json RecordToJson(std::type_index type, const void* value);
void RecordFromJson(std::type_index type, void* value, const Json& j);
bool IsRecord(std::type_index type);

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class T, class C, class A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};

template <class T>
concept JsonWritable = requires(Json& j, const T& v) { to_json(j, v); } ||
                       std::is_arithmetic_v<T> || std::is_same_v<T, std::string>;

// Whether a value's JSON can be made on another thread than the main one (a
// save's worker) from a copy of the value: numbers, texts, flags, enums, glm
// vectors, raw JSON and template paths, in optionals, vectors and string maps,
// are plain; a registered record type is plain when all its fields are (the
// registry decides at run time: see RecordIsPlain in engine/types.h).
// References to objects and data assets read the main thread's objects, and a
// type with a to_json of its own may read anything: neither is plain.
enum class ValueThreading { Plain, Record, MainThread };

template <class T>
struct InnerValue {
    using type = T;
};
template <class T>
struct InnerValue<std::optional<T>> : InnerValue<T> {};
template <class T, class A>
struct InnerValue<std::vector<T, A>> : InnerValue<T> {};
template <class T, class C, class A>
struct InnerValue<std::map<std::string, T, C, A>> : InnerValue<T> {};

template <class T>
constexpr ValueThreading ThreadingOf() {
    using U = typename InnerValue<T>::type;
    if constexpr (std::is_same_v<U, Json> || std::is_arithmetic_v<U> || std::is_enum_v<U> ||
                  std::is_same_v<U, std::string> || std::is_same_v<U, TemplateRef> ||
                  std::is_same_v<U, glm::vec2> || std::is_same_v<U, glm::vec3> || std::is_same_v<U, glm::vec4> ||
                  std::is_same_v<U, glm::quat> || std::is_same_v<U, glm::ivec2>)
        return ValueThreading::Plain;
    else if constexpr (IsRef<U>::value || IsShared<U>::value || JsonWritable<U> || std::is_pointer_v<U>)
        return ValueThreading::MainThread;
    else
        return ValueThreading::Record;
}

// Integers read from JSON saturate at the bounds of the field's type; NaN is 0.
template <class I>
I ToInteger(const Json& j) {
    if (j.is_number_integer()) {
        if (j.is_number_unsigned()) {
            auto u = j.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
            return static_cast<I>(u);
        }
        auto s = j.get<std::int64_t>();
        if constexpr (std::is_unsigned_v<I>) {
            if (s < 0) return 0;
            if (static_cast<std::uint64_t>(s) > static_cast<std::uint64_t>(std::numeric_limits<I>::max()))
                return std::numeric_limits<I>::max();
        } else {
            if (s < static_cast<std::int64_t>(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
            if (s > static_cast<std::int64_t>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
        }
        return static_cast<I>(s);
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        if (std::isnan(d)) return 0;
        if (d <= static_cast<double>(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
        if (d >= static_cast<double>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
        return static_cast<I>(d);
    }
    if (j.is_boolean()) return j.get<bool>() ? 1 : 0;
    throw ValueError("expected a number, found " + std::string(j.type_name()));
}
}  // namespace detail

template <class T>
Json ToJsonValue(const T& v);
template <class T>
void FromJsonValue(const Json& j, T& v);

template <class T>
Json ToJsonValue(const T& v) {
    using namespace detail;
    if constexpr (std::is_same_v<T, Json>) {
        return v;
    } else if constexpr (std::is_same_v<T, bool>) {
        return Json(v);
    } else if constexpr (std::is_enum_v<T>) {
        return Json(static_cast<std::underlying_type_t<T>>(v));
    } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        return Json(v);
    } else if constexpr (IsRef<T>::value) {
        auto* p = v.Get();
        if (!p) return Json();
        const Object* o;
        if constexpr (std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<decltype(p)>>>)
            o = p;
        else
            o = dynamic_cast<const Object*>(p);
        return Json{{"$rid", o->RuntimeId()}};
    } else if constexpr (IsShared<T>::value) {
        using U = typename T::element_type;
        static_assert(std::is_base_of_v<Asset, U>, "shared_ptr fields must hold data assets");
        if (!v) return Json();
        if (!v->AssetPath().empty()) return Json(v->AssetPath());
        return Json{{"$rid", v->RuntimeId()}};
    } else if constexpr (std::is_same_v<T, TemplateRef>) {
        return v.path.empty() ? Json() : Json(v.path);
    } else if constexpr (IsOptional<T>::value) {
        return v ? ToJsonValue(*v) : Json();
    } else if constexpr (IsVector<T>::value) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(ToJsonValue(e));
        return a;
    } else if constexpr (IsStringMap<T>::value) {
        Json o = Json::object();
        for (const auto& [k, e] : v) o[k] = ToJsonValue(e);
        return o;
    } else if constexpr (JsonWritable<T>) {
        Json j;
        to_json(j, v);
        return j;
    } else {
        return RecordToJson(typeid(T), &v);
    }
}

template <class T>
void FromJsonValue(const Json& j, T& v) {
    using namespace detail;
    if constexpr (std::is_same_v<T, Json>) {
        v = j;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (j.is_boolean())
            v = j.get<bool>();
        else if (j.is_number())
            v = j.get<double>() != 0;
        else
            throw ValueError("expected a bool, found " + std::string(j.type_name()));
    } else if constexpr (std::is_enum_v<T>) {
        v = static_cast<T>(ToInteger<std::underlying_type_t<T>>(j));
    } else if constexpr (std::is_integral_v<T>) {
        v = ToInteger<T>(j);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (j.is_number())
            v = j.get<T>();
        else if (j.is_null())
            v = std::numeric_limits<T>::quiet_NaN();  // how JSON writers store NaN
        else
            throw ValueError("expected a number, found " + std::string(j.type_name()));
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) throw ValueError("expected a text, found " + std::string(j.type_name()));
        v = j.get<std::string>();
    } else if constexpr (IsRef<T>::value) {
        using U = std::remove_cv_t<std::remove_pointer_t<decltype(v.Get())>>;
        if (j.is_null()) {
            v.Reset();
            return;
        }
        ValueContext* ctx = CurrentValueContext();
        if (!ctx) throw ValueError("no context to resolve a reference");
        void* p = ctx->ResolveRef(j, [](Object* o) -> void* { return dynamic_cast<U*>(o); }, typeid(U).name());
        v.Reset(static_cast<U*>(p));
    } else if constexpr (IsShared<T>::value) {
        using U = typename T::element_type;
        if (j.is_null()) {
            v.reset();
            return;
        }
        ValueContext* ctx = CurrentValueContext();
        if (!ctx) throw ValueError("no context to load a data asset");
        auto asset = ctx->LoadAsset(j, typeid(U));
        auto typed = std::dynamic_pointer_cast<U>(asset);
        if (asset && !typed) throw ValueError("the data asset is of another type");
        v = typed;
    } else if constexpr (std::is_same_v<T, TemplateRef>) {
        if (j.is_null())
            v.path.clear();
        else if (j.is_string())
            v.path = j.get<std::string>();
        else
            throw ValueError("expected a template path");
    } else if constexpr (IsOptional<T>::value) {
        if (j.is_null()) {
            v.reset();
        } else {
            typename T::value_type e{};
            FromJsonValue(j, e);
            v = std::move(e);
        }
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) throw ValueError("expected a list, found " + std::string(j.type_name()));
        T out;
        out.reserve(j.size());
        for (const auto& e : j) {
            typename T::value_type x{};
            FromJsonValue(e, x);
            out.push_back(std::move(x));
        }
        v = std::move(out);
    } else if constexpr (IsStringMap<T>::value) {
        if (!j.is_object()) throw ValueError("expected an object, found " + std::string(j.type_name()));
        T out;
        for (auto it = j.begin(); it != j.end(); ++it) {
            typename T::mapped_type x{};
            FromJsonValue(it.value(), x);
            out.emplace(it.key(), std::move(x));
        }
        v = std::move(out);
    } else if constexpr (requires(const Json& jj, T& vv) { from_json(jj, vv); }) {
        try {
            from_json(j, v);
        } catch (const nlohmann::json::exception& e) {
            throw ValueError(e.what());
        }
    } else {
        if (!j.is_object()) throw ValueError("expected an object, found " + std::string(j.type_name()));
        RecordFromJson(typeid(T), &v, j);
    }
}

}  // namespace engine
