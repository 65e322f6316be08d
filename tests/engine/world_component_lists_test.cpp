// The world's per-type component lists against a walk of the whole tree:
// after every kind of change both give the same components in the same order.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/entity.h"
#include "engine/types.h"
#include "engine/world.h"

using engine::Component;
using engine::Entity;
using engine::World;

namespace {

// An interface, a component class, a class derived from it and an unrelated one.
struct Labelled {
    virtual ~Labelled() = default;
    std::string label = "?";
};
// Component comes first and Labelled second, so a lookup by Labelled has to reach a base that is
// not itself a Component.
struct Part : Component, Labelled {};
// A Special is also a Part: lookups for Part return both, and lookups for Special leave plain
// Parts out.
struct Special : Part {};
struct Other : Component, Labelled {};

// The JSON steps below create components by these names and set their label through the registered
// field.
ENGINE_TYPE(Part, "Test.ListPart") { type.Field("label", &Part::label); }
ENGINE_TYPE(Special, "Test.ListSpecial") { type.Field("label", &Special::label); }
ENGINE_TYPE(Other, "Test.ListOther") { type.Field("label", &Other::label); }

// The lists' meaning: every scene's roots walked depth-first.
template <class T>
std::vector<T*> Walk(World& w, bool includeInactive) {
    std::vector<T*> out;
    for (engine::Scene* s : w.Scenes())
        for (const auto& r : s->Roots()) {
            auto v = r->GetComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), v.begin(), v.end());
        }
    return out;
}

template <class T>
std::vector<std::string> Labels(const std::vector<T*>& v) {
    std::vector<std::string> out;
    for (T* t : v) out.push_back(t->label);
    return out;
}

// Checks one type with and without inactive objects. T may be a component class or the Labelled
// interface.
template <class T>
void ExpectSame(World& w, const std::string& step) {
    for (bool inactive : {false, true}) {
        const auto walked = Walk<T>(w, inactive);
        const auto listed = w.FindObjectsOfType<T>(inactive);
        // Labels are compared first so that a failure prints readable names.
        EXPECT_EQ(Labels(listed), Labels(walked)) << step << (inactive ? " (with inactive)" : "");
        // Labels can repeat once trees are copied, so the pointers must match as well, in the same
        // order.
        EXPECT_EQ(listed, walked) << step;
        // The single lookup must agree with the front of the walk, and give null when the walk
        // finds nothing.
        EXPECT_EQ(w.FindObjectOfType<T>(inactive), walked.empty() ? nullptr : walked.front()) << step;
    }
}

void ExpectAllSame(World& w, const std::string& step) {
    ExpectSame<Part>(w, step);
    ExpectSame<Special>(w, step);
    ExpectSame<Other>(w, step);
    ExpectSame<Labelled>(w, step);
}

// The label is set only after AddComponent returns, so calls that run inside the add still see
// "?".
template <class T>
T* Add(Entity* e, const std::string& label) {
    T* c = e->AddComponent<T>();
    c->label = label;
    return c;
}

// The steps share one world and build on each other, so their order matters. The pointers s1,
// partB and b must not be used after the steps that destroy them.
TEST(WorldComponentLists, EveryChangeKeepsThemInHierarchyOrder) {
    World world;
    world.CreateEmptyScene("Lists");
    Entity *root = nullptr, *a = nullptr, *a1 = nullptr, *b = nullptr, *root2 = nullptr;
    Part* partB = nullptr;
    Special* s1 = nullptr;
    Entity* copy = nullptr;

    // The lambdas capture by reference because the pointers are still null here; the "build" step
    // fills them for the later ones.
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"build",
         [&] {
             root = world.CreateEntity("Root");
             a = world.CreateEntity("A", root);
             a1 = world.CreateEntity("A1", a);
             b = world.CreateEntity("B", root);
             root2 = world.CreateEntity("Root2");
             Add<Part>(a1, "a1");
             s1 = Add<Special>(a1, "s1");
             Add<Other>(b, "o1");
             partB = Add<Part>(b, "b");
             Add<Special>(root2, "s2");
             // Root gets its component last but stands first in the tree. The walk gives "o-root",
             // "o1" although "o1" was added earlier, so a list in order of adding would fail.
             Add<Other>(root, "o-root");
         }},
        {"deactivate", [&] { a->SetActive(false); }},
        {"add to an inactive object", [&] { Add<Part>(a1, "a1-late"); }},
        {"child created under an inactive parent", [&] { Add<Special>(world.CreateEntity("A2", a), "a2"); }},
        {"activate", [&] { a->SetActive(true); }},
        {"disable a component", [&] { partB->SetEnabled(false); }},
        {"enable it again", [&] { partB->SetEnabled(true); }},
        {"destroy a component", [&] { world.Destroy(s1); }},
        {"destroy marked, not yet carried out",
         [&] {
             // The destroy is still pending while this scope lives, so the check inside covers the
             // marked state and the loop's own check covers the state after the scope ends.
             World::BusyScope busy(&world);
             world.Destroy(b);
             ExpectAllSame(world, "inside the busy scope");
         }},
        {"reparent", [&] { Add<Part>(world.CreateEntity("B2", root), "b2")->GetEntity()->SetParent(a1); }},
        {"move to the front", [&] { root2->SetAsFirstSibling(); }},
        {"sibling index", [&] { a1->Child(0)->SetSiblingIndex(0); }},
        {"copy of a tree", [&] { copy = world.Instantiate(*root); }},
        {"copy under an inactive parent",
         [&] {
             // With its new parent off, the copied "s2" may show up only in the lookups that
             // include inactive objects. A stays off for the remaining steps.
             a->SetActive(false);
             world.Instantiate(*root2, a);
         }},
        {"object JSON copy",
         [&] {
             // A1 lies under the inactive A, so "json" counts as inactive although J itself is not
             // switched off; J1 is also off by its own flag.
             world.InstantiateJson(engine::Json::parse(R"({"name": "J", "components": [
                 {"type": "Test.ListSpecial", "fields": {"label": "json"}}],
                 "children": [{"name": "J1", "active": false,
                   "components": [{"type": "Test.ListOther", "fields": {"label": "json-child"}}]}]})"),
                                   a1);
         }},
        {"kept across loads", [&] { world.MarkPersistent(root2); }},
        {"a second scene",
         [&] {
             world.LoadSceneFromJson(engine::Json::parse(R"({"objects": [{"name": "S",
                 "components": [{"type": "Test.ListPart", "fields": {"label": "scene2"}}]}]})"),
                                     "Second");
         }},
        {"destroy a copy", [&] { world.Destroy(copy); }},
        {"destroy a root", [&] { world.Destroy(root); }},
    };
    for (const auto& [name, run] : steps) {
        run();
        // The step name goes into each failure message, which tells which change broke the order.
        ExpectAllSame(world, name);
    }
    // The end state by name: the persistent root comes after every scene's.
    EXPECT_EQ(Labels(world.FindObjectsOfType<Part>(true)), (std::vector<std::string>{"scene2", "s2"}));
    // "scene2" is a plain Part, so only the Special on the persistent root is left here.
    EXPECT_EQ(Labels(world.FindObjectsOfType<Special>(true)), (std::vector<std::string>{"s2"}));
    // No Other is left: "o1" went with B, "o-root" with Root, and their copies with the copied
    // tree. Labelled therefore gives the same two as Part.
    EXPECT_EQ(Labels(world.FindObjectsOfType<Labelled>(true)), (std::vector<std::string>{"scene2", "s2"}));
}

// Seen from the created calls of a new tree: every object of it is already
// listed (active), as the walk shows it.
struct Looker : Component {
    // Static, so the test can read the result without holding the component. It keeps its value
    // between worlds and has to be cleared before use.
    static inline std::vector<std::string> seen;
    void OnCreate() override {
        seen = Labels(GetWorld()->FindObjectsOfType<Part>());
        ExpectAllSame(*GetWorld(), "inside a created call");
    }
};
ENGINE_TYPE(Looker, "Test.ListLooker") {}

TEST(WorldComponentLists, ANewTreeIsListedFromItsFirstCreatedCall) {
    World world;
    Looker::seen.clear();
    // The Looker sits on the first object, so its created call looks at P and Q before their own
    // turn comes.
    world.LoadSceneFromJson(engine::Json::parse(R"({"objects": [
        {"name": "First", "components": [{"type": "Test.ListLooker"}]},
        {"name": "P", "components": [{"type": "Test.ListPart", "fields": {"label": "p1"}}],
         "children": [{"name": "Off", "active": false,
                       "components": [{"type": "Test.ListPart", "fields": {"label": "off"}}]},
                      {"name": "Q", "components": [{"type": "Test.ListPart", "fields": {"label": "p2"}}]}]}
    ]})"),
                            "Tree");
    // "off" is missing because the lookup leaves out inactive objects by default.
    EXPECT_EQ(Looker::seen, (std::vector<std::string>{"p1", "p2"}));
    // A component added during a frame is listed at once.
    Entity* late = world.CreateEntity("Late");
    Add<Part>(late, "late");
    world.Step(0.02f);
    // Late was created as a root after the loaded ones, so its component comes last.
    EXPECT_EQ(Labels(world.FindObjectsOfType<Part>()), (std::vector<std::string>{"p1", "p2", "late"}));
    ExpectAllSame(world, "after a frame");
}

}  // namespace
