/*
 * Runs a game world: builds entity trees from JSON, advances them frame by frame and tears them
 * down. World::Step takes each frame through a fixed order: pending scene load, messages, starts,
 * fixed steps, updates, routines, delayed calls, late updates, then queued destruction. Loading
 * and copying both go through SceneBuilder, which makes the objects first and sets their fields
 * second; ActivateTrees then switches the finished trees on. Component lists are cached and
 * rebuilt in hierarchy order when the structure version has moved on. Destroy only queues its
 * target while a frame or a load is running, so raw pointers held by those passes stay usable.
 */
#include "engine/world.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <type_traits>
#include <unordered_map>

#include "engine/frame_calls.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/types.h"

namespace engine {

namespace detail {
// Ids count up from 0 and are shared by all worlds of the process, so they can index typeLists_
// directly. The counter is atomic so that two threads asking at once get different ids.
std::size_t NewComponentQueryId() {
    static std::atomic<std::size_t> next{0};
    return next++;
}
}  // namespace detail

namespace {
// Points at the world constructed last. A destructor clears it only when it still points at the
// world being destroyed.
World* currentWorld = nullptr;
// Incremented before use, so the first world gets serial 1. Components remember the serial to tell
// whether their cached class slot belongs to the world asking.
std::atomic<std::uint32_t> worldSerials{0};

// Pre-order, inactive objects included: the order of Entity::Visit.
void CollectComponents(Entity& e, std::vector<Component*>& out) {
    for (const auto& c : e.Components()) out.push_back(c.get());
    for (const auto& child : e.Children()) CollectComponents(*child, out);
}

// Content paths come from content files: relative, inside the content folder.
bool IsSafeContentPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    std::filesystem::path p{std::string(path)};
    // Whole path parts are compared, so "a/../b" is refused while a file called "a..b" passes.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

// A file that can't be opened and one that can't be parsed both give nullopt with error filled in.
// Nothing is logged here, because some callers treat the failure as a warning and others as an
// error.
std::optional<Json> ReadJsonFile(const std::filesystem::path& path, const char* who, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path.string();
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return Json::parse(ss.str());
    } catch (const nlohmann::json::exception& e) {
        error = path.string() + " is not valid JSON: " + e.what();
        return std::nullopt;
    }
}
}  // namespace

// ---- frame calls ----------------------------------------------------------------
// Each frame call goes only to the components whose class overrides it (see
// engine/frame_calls.h): the class is tested once per world as it is first seen.
namespace {
// The test depends only on the component's class, which lets RefreshComponentLists ask once per
// class and reuse the answer. As a template it yields a plain function for each call, whose
// address fits ComponentTest.
template <std::uint8_t Call>
bool Overrides(const Component& c) {
    return (detail::NotedFrameCalls(std::type_index(typeid(c))) & Call) != 0;
}

// The static inside the template gives each frame call one id, made on first use and then the same
// for every world.
template <std::uint8_t Call>
std::size_t CallQueryId() {
    static const std::size_t id = detail::NewComponentQueryId();
    return id;
}

// The functors carry their call bit as a compile-time constant, from which ForEachLive picks both
// the query id and the class test. A new frame call needs such a pair of constant and operator.
struct FixedUpdateCall {
    static constexpr std::uint8_t call = kFixedUpdateCall;
    void operator()(Component& c) const { c.OnFixedUpdate(); }
};
struct UpdateCall {
    static constexpr std::uint8_t call = kUpdateCall;
    void operator()(Component& c) const { c.OnUpdate(); }
};
struct LateUpdateCall {
    static constexpr std::uint8_t call = kLateUpdateCall;
    void operator()(Component& c) const { c.OnLateUpdate(); }
};
}  // namespace

void LogGuardFailure(Component& c, const char* what, const char* message) {
    LogError(c.ClassName() + ": " + what + " failed on '" + c.Name() + "': " + message);
}

// ============================================================================
// SceneBuilder: turns object JSON (scene files, templates, copies) into
// entities. Objects and components are made first, fields are set once every
// id of the file is known, and the caller activates the trees afterwards.
// ============================================================================

class SceneBuilder : public ValueContext {
public:
    SceneBuilder(World& world, std::string source) : world_(world), source_(std::move(source)) {}

    // Holds the ids of one file or template, pointing at objects it does not own. ResolveRef looks
    // here first and then goes up through parent; a null parent ends the search.
    struct Scope {
        std::unordered_map<std::string, Object*> ids;
        Scope* parent = nullptr;
    };

    // Each scope is allocated on its own, so the pointers kept by pending fields stay valid when
    // scopes_ grows.
    Scope* NewScope(Scope* parent) {
        scopes_.push_back(std::make_unique<Scope>());
        scopes_.back()->parent = parent;
        return scopes_.back().get();
    }

    // Makes one object with its components and children, depth first. The result is not yet in a
    // scene, has no recorded fields set and is not active; the caller sees to those. A bad entry
    // is logged and gives null, which callers skip so that its siblings still load.
    std::shared_ptr<Entity> Build(const Json& obj, Scope* scope, int depth = 0) {
        // Counts child levels and template expansions together; depth 64 is still built and 65 is
        // refused.
        if (depth > 64) {
            Warn("objects nested too deep");
            return nullptr;
        }
        if (!obj.is_object()) {
            Warn("an object entry is not a JSON object");
            return nullptr;
        }
        std::shared_ptr<Entity> e;
        Scope* inner = scope;
        if (auto t = obj.find("template"); t != obj.end()) {
            if (!t->is_string()) {
                Warn("'template' must be a path");
                return nullptr;
            }
            // Templates nested in this one may be added to the same cache while tpl is still being
            // read, so the cache must keep the addresses of its entries stable.
            const Json* tpl = world_.LoadTemplateJson(t->get<std::string>());
            if (!tpl) return nullptr;
            // Counts only templates open inside one another: the 16th level is built, the 17th
            // refused. Every way out has to lower the counter again, or later unrelated templates
            // would run into the limit.
            if (++templateDepth_ > 16) {
                --templateDepth_;
                Warn("templates nested too deep (a template that includes itself?)");
                return nullptr;
            }
            inner = NewScope(nullptr);  // ids of the template are its own
            // The template is built in full first, and the code below then lays the instance's
            // keys over it. A template with scale 2 keeps 2 if the instance gives no "scale", and
            // takes 3 if it gives 3.
            e = Build(*tpl, inner, depth + 1);
            --templateDepth_;
            if (!e) return nullptr;
        } else {
            e = std::make_shared<Entity>("Object");
        }
        // For a template the inner Build has registered this object already; the second call
        // writes the same entry again.
        world_.RegisterObject(*e);
        ApplyObjectKeys(*e, obj, scope);
        // The instance's id goes into the outer scope, so the surrounding file can name the
        // instance while the ids inside the template stay hidden from it.
        if (auto id = obj.find("id"); id != obj.end() && id->is_string()) Define(scope, id->get<std::string>(), e.get());
        // Present when the JSON is a snapshot of a live object: maps the original's runtime id to
        // its copy, for ResolveRef.
        if (auto rid = obj.find("$rid"); rid != obj.end() && rid->is_number_unsigned())
            remap_[rid->get<std::uint64_t>()] = e.get();

        if (auto comps = obj.find("components"); comps != obj.end()) {
            if (!comps->is_array()) {
                Warn("'components' of '" + e->Name() + "' must be a list");
            } else {
                for (const Json& cj : *comps) BuildComponent(*e, cj, scope);
            }
        }
        if (auto kids = obj.find("children"); kids != obj.end()) {
            if (!kids->is_array()) {
                Warn("'children' of '" + e->Name() + "' must be a list");
            } else {
                for (const Json& kj : *kids) {
                    auto child = Build(kj, scope, depth + 1);
                    if (child) Attach(*e, child);
                }
            }
        }
        // Overrides come after components and children, so their paths can reach what the template
        // made as well as what this entry added.
        if (auto ov = obj.find("overrides"); ov != obj.end() && ov->is_array()) {
            for (const Json& o : *ov) ApplyOverride(*e, o, scope);
        }
        return e;
    }

    // Sets every recorded field. References resolve in the scope they were written in.
    void ApplyFields() {
        // While the setters run, references in field values must come to this builder, since the
        // world itself can't resolve "@id".
        ScopedValueContext ctx(this);
        // Entries are applied in the order they were recorded, so the last one wins: if a template
        // sets a field to 3 and an override to 5, the setter runs twice and 5 stays.
        for (auto& p : pending_) {
            // A component that has gone since its fields were recorded is skipped.
            Component* c = p.component.Get();
            if (!c) continue;
            const TypeInfo* type = c->Type();
            if (!type) continue;
            scope_ = p.scope;
            for (auto it = p.fields.begin(); it != p.fields.end(); ++it) {
                const FieldInfo* f = type->FindField(it.key());
                if (!f) {
                    Warn("type " + type->name + " has no field '" + it.key() + "' (object '" + c->Name() + "')");
                    continue;
                }
                // Caught per field, so one bad value or unresolved reference costs that field only
                // and the remaining ones are still set.
                try {
                    f->set(c, it.value());
                } catch (const std::exception& ex) {
                    Warn(type->name + "." + it.key() + " on '" + c->Name() + "': " + ex.what());
                }
            }
        }
        scope_ = nullptr;
        pending_.clear();
    }

    // Takes "@id", "@id/path" or {"$rid": number}. Every failure is thrown as an exception, which
    // ApplyFields turns into a warning naming the field.
    void* ResolveRef(const Json& ref, const std::function<void*(Object*)>& cast, const char* wanted) override {
        Object* o = nullptr;
        std::string label;
        if (ref.is_string()) {
            std::string s = ref.get<std::string>();
            label = s;
            if (s.empty() || s[0] != '@') throw ValueError("a reference must start with '@': " + s);
            s.erase(0, 1);
            std::string path;
            // Split at the first slash only: "@door/hinge/pin" gives the id "door" and the path
            // "hinge/pin", which FindChild then follows.
            if (auto slash = s.find('/'); slash != std::string::npos) {
                path = s.substr(slash + 1);
                s.resize(slash);
            }
            // The innermost scope that knows the id wins.
            for (Scope* sc = scope_; sc && !o; sc = sc->parent) {
                auto it = sc->ids.find(s);
                if (it != sc->ids.end()) o = it->second;
            }
            if (o && !path.empty()) {
                // A path has to start from an entity; when the id names a component, its entity is
                // used instead.
                auto* e = dynamic_cast<Entity*>(o);
                if (!e) {
                    if (auto* c = dynamic_cast<Component*>(o)) e = c->GetEntity();
                }
                o = e ? e->FindChild(path) : nullptr;
            }
        } else if (ref.is_object() && ref.contains("$rid")) {
            auto rid = ref["$rid"].get<std::uint64_t>();
            label = "$rid " + std::to_string(rid);
            // The remap table comes first, so a reference inside a copied tree leads to the copy.
            // A reference to something outside that tree has no entry and falls back to the live
            // object both share.
            if (auto it = remap_.find(rid); it != remap_.end())
                o = it->second;
            else
                o = world_.FindByRuntimeId(rid);
        } else {
            throw ValueError("a reference must be \"@id\"");
        }
        if (!o) throw ValueError("reference '" + label + "' not found");
        if (void* p = CastObject(o, cast)) return p;
        throw ValueError("reference '" + label + "' is not a " + std::string(wanted));
    }

    std::shared_ptr<Asset> LoadAsset(const Json& spec, const std::type_info& wanted) override {
        return world_.LoadAsset(spec, wanted);
    }

    // Lets a reference name an object where a component is wanted, or the reverse. Tried in turn
    // are the object itself, the entity of a component, and then that entity's components in list
    // order; the first match is taken. With two components of the wanted type, the earlier one is
    // found.
    static void* CastObject(Object* o, const std::function<void*(Object*)>& cast) {
        if (void* p = cast(o)) return p;
        Entity* e = dynamic_cast<Entity*>(o);
        if (!e)
            if (auto* c = dynamic_cast<Component*>(o)) {
                e = c->GetEntity();
                if (e)
                    if (void* p = cast(e)) return p;
            }
        if (e)
            for (const auto& c : e->Components())
                if (void* p = cast(c.get())) return p;
        return nullptr;
    }

    void Warn(const std::string& message) { LogWarning("SceneLoader: " + source_ + ": " + message); }

private:
    // A repeated id gets a warning and the later object takes it over, so "@a" then means the
    // second "a". Without a scope the id is dropped.
    void Define(Scope* scope, const std::string& id, Object* o) {
        if (!scope) return;
        if (scope->ids.count(id)) Warn("id '" + id + "' used twice");
        scope->ids[id] = o;
    }

    // The parent owns the child, which points back with a raw pointer. Scene and active state are
    // left alone here; SetSceneRecursive and ActivateTrees fill them in for the whole tree.
    void Attach(Entity& parent, const std::shared_ptr<Entity>& child) {
        child->parent_ = &parent;
        parent.children_.push_back(child);
    }

    // Changes only the keys that are present, which is why it serves new objects, template
    // instances and overrides alike. One try block covers all keys: a value of the wrong kind
    // leaves the earlier keys applied and the later ones unread, so a bad "layer" also skips
    // "position".
    void ApplyObjectKeys(Entity& e, const Json& obj, Scope* scope) {
        try {
            if (auto it = obj.find("name"); it != obj.end()) e.SetName(it->get<std::string>());
            if (auto it = obj.find("tag"); it != obj.end()) e.SetTag(it->get<std::string>());
            if (auto it = obj.find("layer"); it != obj.end()) {
                // A layer is given by name or by number. An unknown name leaves the layer as it
                // was.
                if (it->is_string()) {
                    int l = world_.LayerFromName(it->get<std::string>());
                    if (l < 0)
                        Warn("unknown layer '" + it->get<std::string>() + "' on '" + e.Name() + "'");
                    else
                        e.SetLayer(l);
                } else {
                    e.SetLayer(it->get<int>());
                }
            }
            // Written straight to the field because the tree is not live yet; ActivateTrees works
            // out the effective state later.
            if (auto it = obj.find("active"); it != obj.end()) e.activeSelf_ = it->get<bool>();
            if (auto it = obj.find("position"); it != obj.end()) e.GetTransform().SetLocalPosition(it->get<glm::vec3>());
            if (auto it = obj.find("rotation"); it != obj.end()) {
                // Four values are read as a quaternion, otherwise the entry is read as three Euler
                // angles.
                if (it->size() == 4)
                    e.GetTransform().SetLocalRotation(it->get<glm::quat>());
                else
                    e.GetTransform().SetLocalEulerAngles(it->get<glm::vec3>());
            }
            if (auto it = obj.find("scale"); it != obj.end()) {
                // A single number scales all axes alike: 2 becomes (2, 2, 2).
                if (it->is_number())
                    e.GetTransform().SetLocalScale(glm::vec3(it->get<float>()));
                else
                    e.GetTransform().SetLocalScale(it->get<glm::vec3>());
            }
        } catch (const nlohmann::json::exception& ex) {
            Warn("object '" + e.Name() + "': " + ex.what());
        }
    }

    // Creates a component, or picks an existing one for "merge", and records its fields for
    // ApplyFields. Unknown or uncreatable types are warned about and left out, and the object is
    // kept.
    void BuildComponent(Entity& e, const Json& cj, Scope* scope) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            Warn("a component of '" + e.Name() + "' has no type");
            return;
        }
        std::string typeName = cj["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Get().Find(typeName);
        if (!type || !type->isComponent) {
            Warn("unknown component type '" + typeName + "' on object '" + e.Name() + "'");
            return;
        }
        // A template's component named again with "merge" gets its fields updated.
        Component* c = nullptr;
        if (cj.value("merge", false)) {
            // Only the exact type matches here, unlike in ApplyOverride, which accepts derived
            // types too. If none is found, a new component is created below.
            for (const auto& existing : e.Components())
                if (existing->Type() == type) {
                    c = existing.get();
                    break;
                }
        }
        if (!c) {
            auto obj = type->createObject ? type->createObject() : nullptr;
            auto comp = std::dynamic_pointer_cast<Component>(obj);
            if (!comp) {
                Warn("component type '" + typeName + "' can't be created");
                return;
            }
            comp->entity_ = &e;
            // The raw pointer has to be taken before comp is moved into the entity's list, since
            // comp is empty afterwards.
            c = comp.get();
            e.components_.push_back(std::move(comp));
            world_.RegisterObject(*c);
        }
        if (auto it = cj.find("enabled"); it != cj.end() && it->is_boolean()) c->enabled_ = it->get<bool>();
        // Components share the id table with objects, so an id must be unique across both within a
        // scope.
        if (auto id = cj.find("id"); id != cj.end() && id->is_string()) Define(scope, id->get<std::string>(), c);
        if (auto rid = cj.find("$rid"); rid != cj.end() && rid->is_number_unsigned())
            remap_[rid->get<std::uint64_t>()] = c;
        if (auto f = cj.find("fields"); f != cj.end()) {
            if (f->is_object())
                pending_.push_back({Ref<Component>(c), *f, scope});
            else
                Warn("'fields' of " + typeName + " on '" + e.Name() + "' must be an object");
        }
    }

    // Changes one object inside a built tree, found by path; an empty path means the root. The
    // scope is that of the entry holding the override, so its references see that file's ids and
    // not those inside the template.
    void ApplyOverride(Entity& root, const Json& o, Scope* scope) {
        if (!o.is_object()) return;
        std::string path = o.value("path", std::string());
        Entity* target = path.empty() ? &root : root.FindChild(path);
        if (!target) {
            Warn("override path '" + path + "' not found under '" + root.Name() + "'");
            return;
        }
        ApplyObjectKeys(*target, o, scope);
        if (auto t = o.find("type"); t != o.end() && t->is_string()) {
            const TypeInfo* type = TypeRegistry::Get().Find(t->get<std::string>());
            Component* c = nullptr;
            // A base type may be named: the first component that is of the type or derived from it
            // is taken.
            if (type)
                for (const auto& existing : target->Components())
                    if (existing->Type() && existing->Type()->IsA(*type)) {
                        c = existing.get();
                        break;
                    }
            // Ends this override, so its "components" and "children" are not applied either. The
            // object keys above have been applied by then.
            if (!c) {
                Warn("override: no component '" + t->get<std::string>() + "' on '" + target->Name() + "'");
                return;
            }
            if (auto it = o.find("enabled"); it != o.end() && it->is_boolean()) c->enabled_ = it->get<bool>();
            if (auto f = o.find("fields"); f != o.end() && f->is_object())
                pending_.push_back({Ref<Component>(c), *f, scope});
        }
        if (auto comps = o.find("components"); comps != o.end() && comps->is_array())
            for (const Json& cj : *comps) BuildComponent(*target, cj, scope);
        // Objects added below a template's inner object (things a scene hangs on its player).
        if (auto kids = o.find("children"); kids != o.end() && kids->is_array())
            for (const Json& kj : *kids)
                if (auto child = Build(kj, scope, 1)) Attach(*target, child);
    }

    // Fields waiting for ApplyFields, as a copy of their JSON. The scope is the one they were
    // written in, so a template's "@muzzle" is looked up among the template's own ids even though
    // the whole scene is built by then.
    struct Pending {
        Ref<Component> component;
        Json fields;
        Scope* scope;
    };

    World& world_;
    // Put in front of each warning to tell where the data came from, such as "copy" for an
    // instantiated object.
    std::string source_;
    std::vector<std::unique_ptr<Scope>> scopes_;
    std::vector<Pending> pending_;
    // Maps runtime ids found in the JSON to the objects made for them.
    std::unordered_map<std::uint64_t, Object*> remap_;
    // Set only while ApplyFields runs. While it is null, no "@id" can be found, and that includes
    // the fields of asset files.
    Scope* scope_ = nullptr;
    int templateDepth_ = 0;
};

// ============================================================================
// World
// ============================================================================

World::World() {
    if (currentWorld) LogWarning("World: a second world replaces the running one");
    serial_ = ++worldSerials;
    currentWorld = this;
    // Values converted while no builder is in charge resolve their references through the world.
    SetDefaultValueContext(this);
    Time() = Clock{};
    // This scene is kept outside scenes_, so UnloadScenes doesn't touch its objects.
    persistent_ = std::make_unique<Scene>();
    persistent_->name_ = "Persistent";
    persistent_->persistent_ = true;
    persistent_->world_ = this;

    layers_ = {"Default", "TransparentFX", "IgnoreRaycast", "", "Water", "UI"};
    // There are 32 slots because LayerMask gives each layer one bit of an int. An empty string
    // marks a slot without a name.
    layers_.resize(32);
    std::string error;
    if (std::filesystem::exists(ContentPath("layers.json"))) {
        if (auto j = ReadJsonFile(ContentPath("layers.json"), "World", error)) {
            try {
                // The file maps names to slots: {"Enemy": 8} names slot 8. Indices outside 0 to 31
                // are ignored; a value that isn't a number ends the reading, with earlier names
                // kept.
                for (auto it = j->begin(); it != j->end(); ++it) {
                    int index = it.value().get<int>();
                    if (index >= 0 && index < 32) layers_[index] = it.key();
                }
            } catch (const nlohmann::json::exception& e) {
                LogWarning(std::string("World: layers.json: ") + e.what());
            }
        } else {
            LogWarning("World: " + error);
        }
    }
    if (std::filesystem::exists(ContentPath("build.json"))) {
        if (auto j = ReadJsonFile(ContentPath("build.json"), "World", error)) {
            try {
                // The position in this list is the build index of a scene, counted from 0.
                buildList_ = j->at("scenes").get<std::vector<std::string>>();
            } catch (const nlohmann::json::exception& e) {
                LogWarning(std::string("World: build.json: ") + e.what());
            }
        } else {
            LogWarning("World: " + error);
        }
    }
}

// Objects go first, because their OnDisable and OnDestroy calls still run and DestroyNow itself
// uses the routines. Routines, systems and assets are released only after that.
World::~World() {
    inFrame_ = false;
    UnloadScenes();
    // Persistent objects go last.
    auto roots = persistent_->roots_;
    // Walks a copy, since DestroyNow takes each root out of the scene's own list.
    for (auto& r : roots) DestroyNow(*r);
    persistent_->roots_.clear();
    StructureChanged();
    routines_.StopEverything();
    systems_.clear();
    assets_.clear();
    if (currentWorld == this) {
        currentWorld = nullptr;
        SetDefaultValueContext(nullptr);
    }
}

World* World::Current() { return currentWorld; }

// ---- frame ---------------------------------------------------------------------

void World::Step(float realSeconds) {
    Clock& c = Time();
    // From here to the end of the step Destroy only queues, and LoadSceneNow puts its load off to
    // the next frame.
    inFrame_ = true;
    realSeconds = std::max(0.0f, realSeconds);
    c.unscaledDeltaTime = realSeconds;
    c.unscaledTime += realSeconds;
    // A long hitch counts as a third of a second of game time at most.
    float scaled = std::min(realSeconds, 1.0f / 3.0f) * std::max(0.0f, c.timeScale);
    // The cap comes before timeScale. A frame of 0.5 s at timeScale 2 gives 1/3 * 2, about 0.67 s
    // of game time, while unscaledTime still moves on by 0.5.
    c.deltaTime = scaled;
    c.time += scaled;
    c.frameCount++;

    // Scenes are swapped before any component has run in this frame, so no pass is holding
    // pointers into the old scene.
    FinishPendingLoad();
    DeliverMessages();
    for (std::size_t si = 0; si < systems_.size(); ++si) systems_[si]->BeginFrame(*this);
    // ForEachLive skips components that haven't started. Those enabled after this point therefore
    // get their first update in the next frame.
    RunStarts();

    // Physics steps.
    fixedAccumulator_ += scaled;
    // Leftover time carries over: with a fixed step of 0.02, a frame of 0.05 runs two steps and
    // keeps 0.01. The small tolerance lets a step run when rounding leaves the sum just short, and
    // a fixed step of 0 turns stepping off.
    int steps = 0;
    float frameDelta = c.deltaTime;
    while (c.fixedDeltaTime > 0.0f && fixedAccumulator_ >= c.fixedDeltaTime - 1e-7 && steps < c.maxStepsPerFrame) {
        fixedAccumulator_ -= c.fixedDeltaTime;
        ++steps;
        c.inFixedStep = true;
        // During a fixed step deltaTime reads as the step length. It is set back afterwards, so
        // the updates below see the frame's own value.
        c.deltaTime = c.fixedDeltaTime;
        c.fixedTime += c.fixedDeltaTime;
        c.fixedStepCount++;
        ForEachLive(FixedUpdateCall{});
        for (std::size_t si = 0; si < systems_.size(); ++si) systems_[si]->FixedStep(*this);
        routines_.ResumeFixedStep();
        c.inFixedStep = false;
        c.deltaTime = frameDelta;
    }
    // When the step limit is hit, whole steps still owed are dropped and only the part below one
    // step is kept: 0.13 left at a step of 0.02 becomes 0.01. Otherwise a slow spell would leave a
    // debt that keeps later frames at the limit.
    if (steps >= c.maxStepsPerFrame && fixedAccumulator_ > c.fixedDeltaTime)
        fixedAccumulator_ = std::fmod(fixedAccumulator_, static_cast<double>(c.fixedDeltaTime));

    ForEachLive(UpdateCall{});
    routines_.ResumeFrame();
    RunDelayedCalls();
    ForEachLive(LateUpdateCall{});
    for (std::size_t si = 0; si < systems_.size(); ++si) systems_[si]->Frame(*this);
    routines_.ResumeEndOfFrame();
    // Comes after all calls and systems, because the component snapshots taken during the frame
    // hold raw pointers.
    DestroyPending();
    Input::EndFrame();
    inFrame_ = false;
}

void World::Run(int frames, float frameSeconds) {
    // A quit request ends the run after the current frame; if one is already set, no frame runs.
    for (int i = 0; i < frames && !quitRequested_; ++i) Step(frameSeconds);
}

void World::RunFor(float seconds, float frameSeconds) {
    // A part frame counts as a whole one: 1 s in frames of 0.4 s is 2.5, so 3 frames run. The
    // small subtraction stops a quotient barely above a whole number from adding a frame.
    // frameSeconds must be above zero.
    int frames = static_cast<int>(std::ceil(seconds / frameSeconds - 1e-6));
    Run(frames, frameSeconds);
}

template <class F>
void World::ForEachLive(F&& f) {
    // The components whose class has this call, active or not, in hierarchy
    // order; whether each is live is read as it comes. Calls may change the
    // list: the copy holds what was there (destruction is deferred, so every
    // pointer in it stays valid through the pass).
    using Call = std::decay_t<F>;
    constexpr std::uint8_t call = Call::call;
    std::vector<Component*> snapshot = ComponentsOfType(CallQueryId<call>(), &Overrides<call>);
    const char* what = "frame call";
    for (Component* comp : snapshot) {
        // Still alive and running? Destruction is deferred, so the pointer is valid.
        if (!comp->enableCalled_ || !comp->started_ || comp->IsDestroying() || !comp->entity_ ||
            !comp->entity_->activeInHierarchy_)
            continue;
        Guard(*comp, what, [&] { f(*comp); });
    }
}

// Narrows the hierarchy list to enabled, active components and keeps its order. It has its own
// dirty flag because enabling or disabling changes this list without changing the hierarchy.
void World::RebuildOrder() {
    RefreshComponentLists();
    order_.clear();
    for (Component* c : hierarchy_)
        if (c->enableCalled_ && !c->IsDestroying() && c->entity_->activeInHierarchy_) order_.push_back(c);
    orderDirty_ = false;
}

// Rebuilds the hierarchy list and all queried type lists in one walk, or returns at once if the
// structure hasn't changed since.
void World::RefreshComponentLists() const {
    if (listsVersion_ == structureVersion_) return;
    hierarchy_.clear();
    for (Scene* s : Scenes())
        for (auto& r : s->roots_) CollectComponents(*r, hierarchy_);
    for (std::size_t id : queried_) typeLists_[id].items.clear();
    for (Component* c : hierarchy_) {
        // The slot stored in the component replaces a map lookup on later rebuilds. It is valid
        // only for the world whose serial it carries, so another world looks it up afresh.
        if (c->classWorld_ != serial_) {
            auto [it, added] = classSlots_.try_emplace(std::type_index(typeid(*c)),
                                                       static_cast<std::uint32_t>(classes_.size()));
            if (added) classes_.emplace_back();
            c->classWorld_ = serial_;
            c->classSlot_ = it->second;
        }
        ClassMatches& m = classes_[c->classSlot_];
        // tested says how many of the queries this class has answered already. With 5 queries and
        // 3 tested, only the last two are run. This holds only if a test looks at the class and
        // not at the state of the one instance.
        for (; m.tested < queried_.size(); ++m.tested) {
            std::size_t id = queried_[m.tested];
            if (typeLists_[id].test(*c)) m.matches.push_back(id);
        }
        // Because the walk follows the hierarchy, each type list comes out in hierarchy order too.
        for (std::size_t id : m.matches) typeLists_[id].items.push_back(c);
    }
    listsVersion_ = structureVersion_;
}

// The returned list is the cache itself: a later query or structure change can rewrite or move it,
// so copy it before making calls that may do either. An id must always come with the same test,
// since only the first one given is kept.
const std::vector<Component*>& World::ComponentsOfType(std::size_t queryId, ComponentTest test) const {
    if (queryId >= typeLists_.size()) typeLists_.resize(queryId + 1);
    TypeList& list = typeLists_[queryId];
    if (!list.test) {
        // A type not asked for before: every class gets tested for it once.
        list.test = test;
        queried_.push_back(queryId);
        // Forces a rebuild, which relies on structureVersion_ not being 0.
        listsVersion_ = 0;
    }
    RefreshComponentLists();
    return typeLists_[queryId].items;
}

// Queues a component for OnStart once. Enabling a started component again marks the order dirty
// but does not queue it.
void World::ComponentAdded(Component& c) {
    orderDirty_ = true;
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.push_back(Ref<Component>(&c));
    }
}

void World::RunStarts() {
    // Starts may enable more components; they start in the same pass.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i].Get();
        if (!c) continue;
        if (c->started_ || c->IsDestroying()) continue;
        if (!c->enableCalled_ || !c->entity_ || !c->entity_->activeInHierarchy_) {
            c->startQueued_ = false;  // queued again when it is enabled
            continue;
        }
        // Set before the call, so that a component switched off and on inside its own OnStart
        // isn't queued a second time.
        c->started_ = true;
        Guard(*c, "OnStart", [&] { c->OnStart(); });
    }
    startQueue_.clear();
}

void World::RunDelayedCalls() {
    double now = Time().time;
    std::size_t count = delayed_.size();  // calls added now wait for the next frame
    for (std::size_t i = 0; i < count; ++i) {
        // The owner is a raw pointer, so whether it is still alive has to be checked before
        // anything touches it.
        if (delayed_[i].cancelled || delayed_[i].alive.expired()) {
            delayed_[i].cancelled = true;
            continue;
        }
        if (delayed_[i].at > now + 1e-9) continue;
        // Owner and method are copied out because the call may add delayed calls and so move the
        // elements of delayed_.
        Component* owner = delayed_[i].owner;
        std::string method = delayed_[i].method;
        // The entry is updated before the call, so a cancellation made inside the call is not
        // overwritten. Repeats count from the due time and not from now, and run at most once a
        // frame: due at 0.1 with rate 0.1, a frame at 0.25 calls once and leaves 0.2 for the next.
        if (delayed_[i].rate > 0.0f)
            delayed_[i].at += delayed_[i].rate;
        else
            delayed_[i].cancelled = true;
        if (owner->IsDestroying()) continue;
        Guard(*owner, method.c_str(), [&] { CallMethod(*owner, method); });
    }
    // Entries are only flagged elsewhere and removed here, so that the indices of the loop above
    // keep their meaning.
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [](const DelayedCall& d) { return d.cancelled; }),
                   delayed_.end());
}

// ---- messages --------------------------------------------------------------------

void World::PostMessage(std::string objectName, std::string method, std::string argument) {
    // The lock lets other threads post messages. They are delivered on the thread that runs Step,
    // at its next DeliverMessages.
    std::lock_guard lock(messageMutex_);
    messages_.push_back({std::move(objectName), std::move(method), std::move(argument)});
}

void World::DeliverMessages() {
    // The queue is swapped out under the lock and worked through without it. A handler may
    // therefore post messages itself without deadlock, and those arrive in the next frame.
    std::vector<Message> batch;
    {
        std::lock_guard lock(messageMutex_);
        batch.swap(messages_);
    }
    for (auto& m : batch) {
        Entity* e = Find(m.object);
        if (!e) {
            LogWarning("World: no active object named '" + LogText(m.object) + "' for message '" + LogText(m.method) + "'");
            continue;
        }
        bool any = false;
        // A copy, because a handler may add components to the object.
        auto comps = e->Components();
        for (auto& c : comps) {
            if (c->IsDestroying()) continue;
            const TypeInfo* t = c->Type();
            if (!t) continue;
            // A method taking one argument is preferred; failing that, one without arguments is
            // called and the text is dropped. Every component that has the method receives the
            // message.
            const MethodInfo* mi = t->FindMethod(m.method, 1);
            std::vector<Json> args{Json(m.argument)};
            if (!mi) {
                mi = t->FindMethod(m.method, 0);
                args.clear();
            }
            if (!mi) continue;
            any = true;
            Guard(*c, mi->name.c_str(), [&] { mi->invoke(c.get(), args); });
        }
        if (!any) LogWarning("World: object '" + LogText(m.object) + "' has no method '" + LogText(m.method) + "'");
    }
}

// ---- scenes --------------------------------------------------------------------

int World::BuildIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i] == name) return static_cast<int>(i);
    return -1;
}

// A name holding "/" or ".." counts as no scene before the disk is looked at.
bool World::SceneExists(std::string_view name) const {
    return !name.empty() && name.find('/') == std::string_view::npos && name.find("..") == std::string_view::npos &&
           std::filesystem::exists(ContentPath("scenes/" + std::string(name) + ".json"));
}

std::optional<Json> World::ReadSceneFile(std::string_view name) const {
    std::string error;
    auto j = ReadJsonFile(ContentPath("scenes/" + std::string(name) + ".json"), "World", error);
    if (!j) LogError("World: scene '" + std::string(name) + "': " + error);
    return j;
}

// Only notes the name; the change happens at the start of the next Step, and a second request
// before then replaces the first. True means that the file exists, not that it will parse.
bool World::LoadScene(std::string_view name) {
    if (!SceneExists(name)) {
        LogError("World: no scene named '" + std::string(name) + "'");
        return false;
    }
    pendingLoad_ = std::string(name);
    return true;
}

bool World::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        LogError("World: no scene at build index " + std::to_string(buildIndex));
        return false;
    }
    return LoadScene(buildList_[buildIndex]);
}

void World::FinishPendingLoad() {
    if (!pendingLoad_) return;
    std::string name = *pendingLoad_;
    // Cleared before loading, so that a LoadScene call made by a component of the new scene is
    // kept for the next frame.
    pendingLoad_.reset();
    auto j = ReadSceneFile(name);
    if (!j) return;  // the loaded scenes stay as they are
    UnloadScenes();
    LoadSceneFromJson(*j, name);
}

// Loads at once and so works only between frames. Inside a frame it falls back to LoadScene and
// returns null, which therefore doesn't always mean failure.
Scene* World::LoadSceneNow(std::string_view name) {
    if (inFrame_) {
        LogWarning("World: a scene can't be replaced inside a frame; '" + std::string(name) + "' loads next frame");
        LoadScene(name);
        return nullptr;
    }
    if (!SceneExists(name)) {
        LogError("World: no scene named '" + std::string(name) + "'");
        return nullptr;
    }
    auto j = ReadSceneFile(name);
    if (!j) return nullptr;
    UnloadScenes();
    return LoadSceneFromJson(*j, std::string(name));
}

Scene* World::CreateEmptyScene(std::string name) {
    auto scene = std::make_unique<Scene>();
    scene->name_ = std::move(name);
    scene->buildIndex_ = BuildIndexOf(scene->name_);
    scene->world_ = this;
    active_ = scene.get();
    scenes_.push_back(std::move(scene));
    StructureChanged();
    return active_;
}

Scene* World::LoadSceneFromJson(const Json& sceneJson, std::string name) {
    // Components may call Destroy while they are being switched on. That has to be queued during
    // the load, or the raw pointers in roots would dangle.
    BusyScope busy(this);
    Scene* scene = CreateEmptyScene(std::move(name));
    SceneBuilder builder(*this, "scene '" + scene->Name() + "'");
    auto* scope = builder.NewScope(nullptr);
    std::vector<Entity*> roots;
    const Json* objects = nullptr;
    if (sceneJson.is_object() && sceneJson.contains("objects")) objects = &sceneJson["objects"];
    if (!objects || !objects->is_array()) {
        builder.Warn("no 'objects' list");
    } else {
        for (const Json& oj : *objects) {
            auto e = builder.Build(oj, scope);
            if (!e) continue;
            // Has to come before ActivateTrees, which treats an entity without a scene as
            // inactive.
            e->SetSceneRecursive(scene);
            scene->roots_.push_back(e);
            roots.push_back(e.get());
            StructureChanged();
        }
    }
    // Runs once all roots exist, so the first object may refer to the last, and before activation,
    // so that components find their fields set when first called.
    builder.ApplyFields();
    // Objects marked persistent in the file.
    for (Entity* r : roots) {
        (void)r;
    }
    ActivateTrees(roots, true);
    for (std::size_t si = 0; si < systems_.size(); ++si) systems_[si]->SceneLoaded(*this, *scene);
    LogInfo("World: scene '" + scene->Name() + "' loaded");
    return scene;
}

void World::ActivateTrees(const std::vector<Entity*>& roots, bool parentActive) {
    BusyScope busy(this);
    std::vector<Ref<Entity>> order;
    // The whole forest is marked before any component is called, so the first callback already
    // sees the right active state everywhere. An object is active only if its parent is too: an
    // active child of an inactive parent gets false.
    std::function<void(Entity&, bool)> mark = [&](Entity& e, bool pa) {
        bool now = pa && e.activeSelf_ && e.scene_ != nullptr && !e.destroying_;
        e.activeInHierarchy_ = now;
        if (now) order.push_back(Ref<Entity>(&e));
        for (auto& c : e.children_) mark(*c, now);
    };
    for (Entity* r : roots) mark(*r, parentActive);
    orderDirty_ = true;
    for (auto& ref : order) {
        // Checked again because an earlier callback may have destroyed or deactivated this one.
        Entity* e = ref.Get();
        if (e && e->activeInHierarchy_) e->Activate();
    }
}

void World::UnloadScenes() {
    for (std::size_t si = 0; si < systems_.size(); ++si) systems_[si]->SceneUnloading(*this);
    // Taken out first, so an object that a teardown callback creates without a parent lands in a
    // fresh scene instead of one being torn down. The local list keeps the old scenes alive until
    // their objects are gone.
    auto scenes = std::move(scenes_);
    scenes_.clear();
    active_ = nullptr;
    for (auto& s : scenes) {
        auto roots = s->roots_;
        for (auto& r : roots) DestroyNow(*r);
        s->roots_.clear();
    }
    StructureChanged();
}

// The persistent scene comes last, so Find and FindWithTag prefer objects of the loaded scenes.
std::vector<Scene*> World::Scenes() const {
    std::vector<Scene*> out;
    for (const auto& s : scenes_) out.push_back(s.get());
    out.push_back(persistent_.get());
    return out;
}

// ---- objects -----------------------------------------------------------------------

Entity* World::CreateEntity(std::string name, Entity* parent) {
    auto e = std::make_shared<Entity>(std::move(name));
    RegisterObject(*e);
    if (parent) {
        e->scene_ = parent->scene_;
        e->parent_ = parent;
        parent->children_.push_back(e);
        e->activeInHierarchy_ = parent->activeInHierarchy_ && e->activeSelf_;
    } else {
        // Without an active scene, one called "Untitled" is made to hold the object.
        Scene* s = active_ ? active_ : CreateEmptyScene("Untitled");
        e->scene_ = s;
        s->roots_.push_back(e);
        e->activeInHierarchy_ = true;
    }
    StructureChanged();
    return e.get();
}

void World::MarkPersistent(Entity* entity) {
    if (!entity) return;
    Entity* root = entity->Root();
    if (root != entity) LogWarning("World: only a root object can be kept across scene loads; keeping its root");
    if (root->scene_ == persistent_.get()) return;
    // Holds the entity while it changes lists; erasing it from the old list could otherwise drop
    // its last owner.
    auto self = std::static_pointer_cast<Entity>(root->shared_from_this());
    if (root->scene_) {
        auto& list = root->scene_->roots_;
        list.erase(std::remove(list.begin(), list.end(), self), list.end());
    }
    persistent_->roots_.push_back(self);
    root->SetSceneRecursive(persistent_.get());
    StructureChanged();
}

// The whole subtree is flagged at once, so searches and frame calls skip it from now on, but only
// its top is queued because the rest goes with it.
void World::Destroy(Entity* entity) {
    if (!entity || entity->destroying_) return;
    entity->Visit(
        [](Entity& e) {
            e.destroying_ = true;
            for (auto& c : e.components_) c->destroying_ = true;
        },
        true);
    destroyEntities_.push_back(Ref<Entity>(entity));
    orderDirty_ = true;
    if (!inFrame_ && busy_ == 0) DestroyPending();
}

void World::Destroy(Component* component) {
    if (!component || component->destroying_) return;
    component->destroying_ = true;
    destroyComponents_.push_back(Ref<Component>(component));
    orderDirty_ = true;
    if (!inFrame_ && busy_ == 0) DestroyPending();
}

void World::DestroyPending() {
    // Destroy calls may destroy more; loop until quiet.
    for (int round = 0; round < 16 && (!destroyEntities_.empty() || !destroyComponents_.empty()); ++round) {
        // The queues are moved out so that callbacks can queue more, which the next round handles.
        // After 16 rounds the remainder stays queued for a later call, so objects that keep
        // destroying new ones can't hang the frame. Entries already gone give null and are
        // skipped.
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& r : comps)
            if (Component* c = r.Get()) DestroyNow(*c);
        auto ents = std::move(destroyEntities_);
        destroyEntities_.clear();
        for (auto& r : ents)
            if (Entity* e = r.Get()) DestroyNow(*e);
    }
}

void World::DestroyNow(Component& c) {
    // Keeps the component alive to the end; taking it out of the entity's list may drop the last
    // other owner.
    auto keep = std::static_pointer_cast<Component>(c.shared_from_this());
    c.destroying_ = true;
    // OnDisable goes only to a component that had been enabled, and the flag is cleared first so
    // it can't run twice. OnDestroy below likewise needs created_.
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        Guard(c, "OnDisable", [&] { c.OnDisable(); });
    }
    routines_.StopAll(&c);
    if (c.created_) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
    // Flagged and not erased, because RunDelayedCalls may be walking this list right now.
    for (auto& d : delayed_)
        if (d.owner == &c) d.cancelled = true;
    if (Entity* e = c.entity_) {
        auto& list = e->components_;
        list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    }
    objects_.erase(c.RuntimeId());
    StructureChanged();
}

void World::DestroyNow(Entity& e) {
    auto keep = std::static_pointer_cast<Entity>(e.shared_from_this());
    e.Visit([](Entity& x) { x.destroying_ = true; }, true);
    // Disabled calls first (children before parents), then destroyed calls.
    if (e.activeInHierarchy_) e.UpdateActiveInHierarchy(false);
    // Collected up front, parents before children. The raw pointers rely on keep, which holds the
    // top of the tree and through it the entities below.
    std::vector<Entity*> all;
    e.Visit([&](Entity& x) { all.push_back(&x); }, true);
    for (Entity* x : all) {
        auto comps = x->components_;
        for (auto& c : comps) {
            c->destroying_ = true;
            routines_.StopAll(c.get());
            if (c->created_) Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
            for (auto& d : delayed_)
                if (d.owner == c.get()) d.cancelled = true;
            objects_.erase(c->RuntimeId());
        }
        objects_.erase(x->RuntimeId());
    }
    // Unlinked only after the callbacks, which can therefore still reach the parent or scene.
    if (e.parent_) {
        auto& list = e.parent_->children_;
        list.erase(std::remove(list.begin(), list.end(), keep), list.end());
        e.parent_ = nullptr;
    } else if (e.scene_) {
        auto& list = e.scene_->roots_;
        list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    }
    StructureChanged();
}

namespace {
// The JSON of a live object tree, with runtime ids so references can be remapped.
Json Snapshot(const Entity& e) {
    Json j = Json::object();
    j["$rid"] = e.RuntimeId();
    j["name"] = e.Name();
    j["tag"] = e.Tag();
    j["layer"] = e.Layer();
    j["active"] = e.ActiveSelf();
    // Position, rotation and scale are local values, so a copy under another parent sits in the
    // same place relative to that parent.
    j["position"] = e.GetTransform().LocalPosition();
    j["rotation"] = e.GetTransform().LocalRotation();
    j["scale"] = e.GetTransform().LocalScale();
    Json comps = Json::array();
    for (const auto& c : e.Components()) {
        if (c->IsDestroying()) continue;
        const TypeInfo* t = c->Type();
        if (!t) {
            LogWarning("World: a copy of '" + e.Name() + "' leaves out an unregistered component");
            continue;
        }
        Json cj = Json::object();
        cj["type"] = t->name;
        cj["$rid"] = c->RuntimeId();
        cj["enabled"] = c->Enabled();
        Json fields = Json::object();
        for (const FieldInfo* f : t->AllFields()) {
            // A field that can't be read is left out, and the copy keeps its initial value for it.
            try {
                fields[f->name] = f->get(c.get());
            } catch (const std::exception& ex) {
                LogWarning("World: copying " + t->name + "." + f->name + ": " + ex.what());
            }
        }
        cj["fields"] = std::move(fields);
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    Json kids = Json::array();
    for (const auto& c : e.Children()) kids.push_back(Snapshot(*c));
    j["children"] = std::move(kids);
    return j;
}
}  // namespace

// Copies by way of JSON, so only registered component types and their registered fields carry
// over. Other state starts afresh in the copy.
Entity* World::Instantiate(const Entity& source, Entity* parent) { return InstantiateJson(Snapshot(source), parent); }

Entity* World::Instantiate(const TemplateRef& tpl, Entity* parent) {
    if (tpl.Empty()) {
        LogError("World: instantiate of an empty template");
        return nullptr;
    }
    return InstantiateJson(Json{{"template", tpl.path}}, parent);
}

// Builds a tree, links it in, sets its fields and only then activates it, so callbacks see a
// complete object in its final place. Returns null if nothing could be built.
Entity* World::InstantiateJson(const Json& object, Entity* parent) {
    BusyScope busy(this);
    SceneBuilder builder(*this, "copy");
    auto* scope = builder.NewScope(nullptr);
    auto e = builder.Build(object, scope);
    if (!e) return nullptr;
    Scene* scene = parent ? parent->scene_ : (active_ ? active_ : CreateEmptyScene("Untitled"));
    e->SetSceneRecursive(scene);
    if (parent) {
        e->parent_ = parent;
        parent->children_.push_back(e);
    } else {
        scene->roots_.push_back(e);
    }
    StructureChanged();
    builder.ApplyFields();
    // The parent was linked without going through the transform, so a world pose worked out
    // earlier would no longer hold.
    e->GetTransform().MarkDirty();
    // Under an inactive parent the copy stays inactive whatever its own flag says.
    ActivateTrees({e.get()}, parent ? parent->activeInHierarchy_ : true);
    return e.get();
}

Entity* World::Find(std::string_view name, bool includeInactive) const {
    // A path "A/B" finds B below a root named A.
    std::string_view head = name, rest;
    if (auto slash = name.find('/'); slash != std::string_view::npos) {
        head = name.substr(0, slash);
        rest = name.substr(slash + 1);
    }
    // A plain name is searched at any depth, parents before children, and the first match is kept;
    // Visit goes on after a hit, hence the check on found.
    Entity* found = nullptr;
    for (Scene* s : Scenes()) {
        for (auto& r : s->roots_) {
            // With a path only roots are compared with the head: "Ship/Deck/Door" looks for a root
            // "Ship" and follows "Deck/Door" from it. If that fails, the next root of the same
            // name gets its turn.
            if (!rest.empty()) {
                if (r->Name() == head && (includeInactive || r->ActiveInHierarchy())) {
                    Entity* c = r->FindChild(rest);
                    if (c && (includeInactive || c->ActiveInHierarchy())) return c;
                }
                continue;
            }
            r->Visit(
                [&](Entity& e) {
                    if (!found && e.Name() == name && !e.IsDestroying()) found = &e;
                },
                includeInactive);
            if (found) return found;
        }
    }
    return nullptr;
}

// Looks at active objects only and returns the first in visiting order, or null.
Entity* World::FindWithTag(std::string_view tag) const {
    Entity* found = nullptr;
    VisitEntities(
        [&](Entity& e) {
            if (!found && e.Tag() == tag && !e.IsDestroying()) found = &e;
        },
        false);
    return found;
}

// The table holds weak pointers, so being registered does not keep an object alive.
void World::RegisterObject(Object& o) { objects_[o.RuntimeId()] = o.weak_from_this(); }
void World::UnregisterObject(Object& o) { objects_.erase(o.RuntimeId()); }

Object* World::FindByRuntimeId(std::uint64_t id) const {
    auto it = objects_.find(id);
    if (it == objects_.end()) return nullptr;
    // The lock lasts only for this function; the returned pointer is good only as long as some
    // other owner holds the object.
    auto p = it->second.lock();
    return p.get();
}

// ---- data ----------------------------------------------------------------------------

std::shared_ptr<Asset> World::LoadAsset(const std::string& path) {
    // Assets are shared: the same path gives the same object. Failed loads aren't remembered, so
    // they are tried and logged again.
    if (auto it = assets_.find(path); it != assets_.end()) return it->second;
    if (!IsSafeContentPath(path)) {
        LogError("World: bad asset path '" + path + "'");
        return nullptr;
    }
    std::string error;
    auto j = ReadJsonFile(ContentPath(path), "World", error);
    if (!j) {
        LogError("World: data asset: " + error);
        return nullptr;
    }
    if (!j->is_object() || !j->contains("type") || !(*j)["type"].is_string()) {
        LogError("World: data asset '" + path + "' has no type");
        return nullptr;
    }
    const TypeInfo* type = TypeRegistry::Get().Find((*j)["type"].get<std::string>());
    if (!type || !type->isAsset || !type->createObject) {
        LogError("World: data asset '" + path + "' has unknown type '" + (*j)["type"].get<std::string>() + "'");
        return nullptr;
    }
    auto asset = std::dynamic_pointer_cast<Asset>(type->createObject());
    asset->assetPath_ = path;
    assets_[path] = asset;  // before its fields: assets that refer to each other get this one
    RegisterObject(*asset);
    if (auto f = j->find("fields"); f != j->end() && f->is_object()) {
        SceneBuilder builder(*this, "asset '" + path + "'");
        // The builder serves here as value context and for its warnings. It has no ids, so these
        // fields can use runtime ids but not "@id".
        ScopedValueContext ctx(&builder);
        for (auto it = f->begin(); it != f->end(); ++it) {
            const FieldInfo* fi = type->FindField(it.key());
            if (!fi) {
                builder.Warn("type " + type->name + " has no field '" + it.key() + "'");
                continue;
            }
            try {
                fi->set(asset.get(), it.value());
            } catch (const std::exception& ex) {
                builder.Warn(type->name + "." + it.key() + ": " + ex.what());
            }
        }
    }
    // Called after the fields are set. When two assets refer to each other, the one loaded second
    // gets the first before its fields and OnLoaded are finished.
    asset->OnLoaded();
    return asset;
}

// A string is a path and goes through the cache, {"$rid"} finds an asset that already exists or
// gives null, and an inline {"type", "fields"} makes a new one. Anything else throws.
std::shared_ptr<Asset> World::LoadAsset(const Json& spec, const std::type_info& wanted) {
    if (spec.is_string()) return LoadAsset(spec.get<std::string>());
    if (spec.is_object() && spec.contains("$rid")) {
        auto it = objects_.find(spec["$rid"].get<std::uint64_t>());
        if (it == objects_.end()) return nullptr;
        return std::dynamic_pointer_cast<Asset>(it->second.lock());
    }
    if (spec.is_object() && spec.contains("type")) {
        const TypeInfo* type = TypeRegistry::Get().Find(spec["type"].get<std::string>());
        if (!type || !type->isAsset || !type->createObject)
            throw ValueError("unknown data asset type '" + spec["type"].get<std::string>() + "'");
        // Inline assets are not put in assets_, so each use gets an object of its own, which lives
        // only as long as something holds it.
        auto asset = std::dynamic_pointer_cast<Asset>(type->createObject());
        RegisterObject(*asset);
        if (auto f = spec.find("fields"); f != spec.end() && f->is_object())
            detail::RecordFromJson(type->cppType, asset.get(), *f);
        asset->OnLoaded();
        return asset;
    }
    throw ValueError("a data asset must be a path or {\"type\", \"fields\"}");
}

// Each template is read and parsed once and then served from the cache. The returned pointer
// refers to the cached entry, so callers must not keep it beyond the world.
const Json* World::LoadTemplateJson(const std::string& path) {
    if (auto it = templates_.find(path); it != templates_.end()) return &it->second;
    if (!IsSafeContentPath(path)) {
        LogError("World: bad template path '" + path + "'");
        return nullptr;
    }
    std::string error;
    auto j = ReadJsonFile(ContentPath(path), "World", error);
    if (!j) {
        LogError("World: template: " + error);
        return nullptr;
    }
    return &templates_.emplace(path, std::move(*j)).first->second;
}

// Slots without a name are passed over, so an empty name gives -1 instead of the first unnamed
// slot.
int World::LayerFromName(std::string_view name) const {
    for (std::size_t i = 0; i < layers_.size(); ++i)
        if (!layers_[i].empty() && layers_[i] == name) return static_cast<int>(i);
    return -1;
}

std::string World::LayerName(int layer) const {
    return layer >= 0 && layer < static_cast<int>(layers_.size()) ? layers_[layer] : std::string();
}

// Sets one bit per layer: with layers 0 and 5 the mask is 1 + 32 = 33. Unknown names add nothing
// and are not reported.
int World::LayerMask(std::initializer_list<std::string_view> names) const {
    int mask = 0;
    for (auto n : names) {
        int l = LayerFromName(n);
        if (l >= 0) mask |= 1 << l;
    }
    return mask;
}

void World::NotifyQuit() {
    if (quitNotified_) return;
    // Set before the calls, so an OnQuit that leads back here does nothing.
    quitNotified_ = true;
    for (Scene* s : Scenes())
        for (auto& r : s->roots_)
            r->Visit(
                [&](Entity& e) {
                    for (auto& c : e.components_)
                        if (c->created_ && !c->IsDestroying()) Guard(*c, "OnQuit", [&] { c->OnQuit(); });
                },
                true);
}

// Used when no builder is in charge, so only runtime ids work. An object that has gone gives null
// here, whereas SceneBuilder throws for it.
void* World::ResolveRef(const Json& ref, const std::function<void*(Object*)>& cast, const char* wanted) {
    if (ref.is_object() && ref.contains("$rid")) {
        Object* o = FindByRuntimeId(ref["$rid"].get<std::uint64_t>());
        if (!o) return nullptr;  // gone since: an absent reference
        void* p = SceneBuilder::CastObject(o, cast);
        if (!p) throw ValueError(std::string("reference is not a ") + wanted);
        return p;
    }
    throw ValueError("references by id only resolve while a scene loads");
}

}  // namespace engine
