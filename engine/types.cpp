/*
 * Keeps the TypeInfo entries that ENGINE_TYPE registrars add during static initialisation and
 * finds them by C++ type, full name or short name. An entry holds its own members and names its
 * base by type_index, so a walk up the chain goes back through the registry at each step. Records
 * and calls by name rest on that: a type finds its entry, AllFields or FindMethod picks members,
 * and their stored functions move JSON in and out. The maps take no lock, so registration must be
 * over before other threads look anything up.
 */
#include "engine/types.h"
#include "engine/record_skips.h"

#include <algorithm>

#include "engine/log.h"

namespace engine {

// ---- TypeInfo --------------------------------------------------------------

const TypeInfo* TypeInfo::Base() const {
    // Looked up at call time, so a derived type may register before its base. While the base is
    // unregistered the chain simply ends here.
    return baseType ? TypeRegistry::Get().Find(*baseType) : nullptr;
}

// Recursion puts the root's fields first. Base fields a, b with own fields b, c give a, own b, c.
// The pointers lead into the `fields` vectors, so they hold only while no more fields are
// registered.
std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const FieldInfo*> out;
    if (const TypeInfo* b = Base()) out = b->AllFields();
    for (const FieldInfo& f : fields) {
        // A field registered again further down replaces the base's one in place.
        auto it = std::find_if(out.begin(), out.end(), [&](const FieldInfo* o) { return o->name == f.name; });
        if (it != out.end())
            *it = &f;
        else
            out.push_back(&f);
    }
    return out;
}

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        for (const FieldInfo& f : t->fields)
            if (f.name == field) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view method) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        for (const MethodInfo& m : t->methods)
            if (m.name == method) return &m;
    return nullptr;
}

// A method of the right name but another arity does not hide the base's: the walk goes on up,
// unlike C++ name lookup.
const MethodInfo* TypeInfo::FindMethod(std::string_view method, std::size_t arity) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        for (const MethodInfo& m : t->methods)
            if (m.name == method && m.Arity() == arity) return &m;
    return nullptr;
}

// Comparing addresses is enough because the registry keeps one entry per C++ type. A type counts
// as its own base.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        if (t == &other) return true;
    return false;
}

// ---- TypeRegistry ----------------------------------------------------------

TypeRegistry& TypeRegistry::Get() {
    // Built on first use, so registrars may run in any order across source files, and never
    // deleted, so entries outlive static destruction.
    static TypeRegistry* registry = new TypeRegistry();  // used from static initialisers
    return *registry;
}

// The reference stays valid as more types arrive: growing `types_` moves the unique_ptrs, not the
// TypeInfo they own.
TypeInfo& TypeRegistry::Add(std::type_index type, std::string name) {
    if (auto it = byType_.find(type); it != byType_.end()) {
        LogError("TypeRegistry: type '" + name + "' registered twice");
        return *it->second;
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    // "Slides.Money" gives "Money", "a::B" gives "B"; a name without a separator is its own short
    // name.
    auto dot = name.find_last_of(".:");
    info->shortName = dot == std::string::npos ? name : name.substr(dot + 1);
    info->cppType = type;
    TypeInfo* raw = info.get();
    types_.push_back(std::move(info));
    if (byName_.count(name)) LogError("TypeRegistry: two types named '" + name + "'");
    byName_[name] = raw;
    byShortName_[raw->shortName].push_back(raw);
    byType_[type] = raw;
    return *raw;
}

// A full name wins over a short one. With Slides.Money and Shop.Money registered, plain "Money"
// returns null instead of picking one.
const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    std::string key(name);
    if (auto it = byName_.find(key); it != byName_.end()) return it->second;
    if (auto it = byShortName_.find(key); it != byShortName_.end() && it->second.size() == 1)
        return it->second.front();
    return nullptr;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// Matches the exact dynamic type: an object of an unregistered subclass gives null even when its
// base is registered.
const TypeInfo* TypeRegistry::TypeOf(const Object& object) const {
    return Find(std::type_index(typeid(object)));
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    for (const auto& t : types_) out.push_back(t.get());
    return out;
}

// ---- records ---------------------------------------------------------------

namespace detail {

namespace {
// Counted per thread and not reset here, so the count for one load is the difference between two
// reads on the same thread.
thread_local int skippedFields = 0;
}  // namespace

int SkippedFields() { return skippedFields; }

bool IsRecord(std::type_index type) { return TypeRegistry::Get().Find(type) != nullptr; }

Json RecordToJson(std::type_index type, const void* value) {
    const TypeInfo* info = TypeRegistry::Get().Find(type);
    if (!info) throw ValueError(std::string("type not registered: ") + type.name());
    Json j = Json::object();
    for (const FieldInfo* f : info->AllFields()) j[f->name] = f->get(value);
    return j;
}

// An unregistered type or a non-object throws before any field is touched. After that each field
// stands alone: its setter converts into a copy and assigns last, so a failed one keeps its old
// value and the rest still load.
void RecordFromJson(std::type_index type, void* value, const Json& j) {
    const TypeInfo* info = TypeRegistry::Get().Find(type);
    if (!info) throw ValueError(std::string("type not registered: ") + type.name());
    if (!j.is_object()) throw ValueError("expected an object for " + info->name);
    for (const FieldInfo* f : info->AllFields()) {
        auto it = j.find(f->name);
        if (it == j.end()) continue;
        try {
            f->set(value, *it);
        } catch (const std::exception& e) {
            ++skippedFields;
            LogWarning(info->shortName + ": field '" + f->name + "' skipped: " + e.what());
        }
    }
}

}  // namespace detail

namespace {
// `open` is the path of records being checked, not a list of those seen. A record holding an int
// and a list of itself meets itself, gets true for the list, and the int settles it.
bool RecordIsPlain(std::type_index type, std::vector<std::type_index>& open) {
    const TypeInfo* info = TypeRegistry::Get().Find(type);
    if (!info || info->isObject) return false;
    // A record met again inside itself: its other fields decide.
    if (std::find(open.begin(), open.end(), type) != open.end()) return true;
    open.push_back(type);
    bool plain = true;
    for (const FieldInfo* f : info->AllFields()) {
        if (f->threading == detail::ValueThreading::Plain) continue;
        if (f->threading == detail::ValueThreading::Record && RecordIsPlain(f->record, open)) continue;
        plain = false;
        break;
    }
    open.pop_back();
    return plain;
}
}  // namespace

bool RecordIsPlain(std::type_index type) {
    std::vector<std::type_index> open;
    return RecordIsPlain(type, open);
}

// ---- value context ---------------------------------------------------------

namespace {
// The scoped context belongs to its thread; the default is shared by all threads and used where no
// scope is set.
thread_local ValueContext* scopedContext = nullptr;
ValueContext* defaultContext = nullptr;
}  // namespace

ValueContext* CurrentValueContext() { return scopedContext ? scopedContext : defaultContext; }
void SetDefaultValueContext(ValueContext* context) { defaultContext = context; }

// Scopes nest like a stack, so they must end in reverse order on the thread that opened them. A
// null context lets the default show through.
ScopedValueContext::ScopedValueContext(ValueContext* context) : previous_(scopedContext) {
    scopedContext = context;
}
ScopedValueContext::~ScopedValueContext() { scopedContext = previous_; }

// ---- calls by name ---------------------------------------------------------

bool CallMethod(Object& object, std::string_view method, const std::vector<Json>& args) {
    const TypeInfo* info = TypeRegistry::Get().TypeOf(object);
    const MethodInfo* m = nullptr;
    if (info) {
        // An exact arity is tried first, then any method of that name. With two parameters and
        // three arguments the extra one is ignored; with one argument invoke throws, and that
        // exception reaches the caller, since false means only that no method was found.
        m = info->FindMethod(method, args.size());
        if (!m) m = info->FindMethod(method);
    }
    if (!m) {
        LogError(std::string(info ? info->shortName : typeid(object).name()) + ": no method '" +
                 std::string(method) + "'");
        return false;
    }
    m->invoke(&object, args);
    return true;
}

}  // namespace engine
