/*
 * Checks building a world from JSON files and the calls made by name on its components. The
 * loading tests write scenes, templates and assets into a temporary content folder, load them into
 * a World and inspect the resulting objects, references and log lines. The other two build their
 * objects in code, one to copy an object tree and one to follow delayed calls and posted messages.
 * Linker is the component used throughout, as its registered fields cover each kind of reference.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"
#include "test_content.h"

using engine::Component;
using engine::Entity;
using engine::Ref;
using engine::World;

namespace {

struct PriceTable : engine::Asset {
    std::vector<int> prices;
    std::string title;
};
ENGINE_TYPE(PriceTable, "Test.PriceTable") {
    type.Base<engine::Asset>().Field("prices", &PriceTable::prices).Field("title", &PriceTable::title);
}

struct Linker : Component {
    int count = 0;
    float speed = 1.5f;
    std::string label;
    Ref<Entity> target;
    Ref<Linker> peer;
    std::vector<Ref<Linker>> others;
    engine::AssetRef<PriceTable> table;
    engine::TemplateRef spawn;
    glm::vec3 offset{0};
    // Counts OnCreate calls. It isn't registered as a field, so neither a scene file nor a copy
    // can set it, and 1 means that this very instance was created once.
    int created = 0;
    std::string lastMessage;
    void OnCreate() override { ++created; }
    void Hello(std::string text) { lastMessage = text; }
    void Ping() { ++count; }
    int Add(int a, int b) { return a + b; }
};
// Only what is named here can be set from JSON, carried over by a copy or called by name. The
// strings must match those used in the scene texts and calls below.
ENGINE_TYPE(Linker, "Test.Linker") {
    type.Field("count", &Linker::count)
        .Field("speed", &Linker::speed)
        .Field("label", &Linker::label)
        .Field("target", &Linker::target)
        .Field("peer", &Linker::peer)
        .Field("others", &Linker::others)
        .Field("table", &Linker::table)
        .Field("spawn", &Linker::spawn)
        .Field("offset", &Linker::offset)
        .Method("Hello", &Linker::Hello)
        .Method("Ping", &Linker::Ping)
        .Method("Add", &Linker::Add);
}

class SceneLoadingTest : public ::testing::Test {
protected:
    // Set up anew for each test, so files written by one test aren't there for the next.
    TempContent content;
};

TEST_F(SceneLoadingTest, ReferencesAssetsAndTemplatesResolve) {
    content.Write("layers.json", R"({"Default": 0, "Ground": 8})");
    content.Write("assets/prices.json", R"({"type": "Test.PriceTable", "fields": {"prices": [5, 10], "title": "商店"}})");
    // "@me" is an id inside the template. Each instance must resolve it to its own component, or
    // all pawns would point at the same one.
    content.Write("templates/pawn.json", R"({"name": "Pawn", "id": "root",
        "components": [{"type": "Test.Linker", "id": "me", "fields": {"peer": "@me", "label": "pawn"}}],
        "children": [{"name": "Hat", "id": "hat"}]})");
    // Object "a" refers to "b" and "p", which come later in the list, so references can only be
    // resolved once all objects exist. An override finds its target by path below the template's
    // root, where "" is the root itself, and "@p/Hat" reaches a child in the same way.
    content.Write("scenes/Main.json", R"({"objects": [
        {"id": "a", "name": "A", "position": [1, 2, 3], "rotation": [0, 90, 0], "layer": "Ground", "tag": "Player",
         "components": [{"type": "Test.Linker", "fields": {
            "target": "@b", "peer": "@b", "others": ["@b", "@p"], "table": "assets/prices.json",
            "spawn": "templates/pawn.json", "offset": [0, 1, 0], "count": 3}}]},
        {"id": "b", "name": "B", "components": [{"type": "Test.Linker", "fields": {"table": "assets/prices.json"}}]},
        {"id": "p", "template": "templates/pawn.json", "name": "Pawn1", "position": [5, 0, 0],
         "overrides": [{"path": "", "type": "Test.Linker", "fields": {"label": "first"}},
                       {"path": "Hat", "active": false}]},
        {"name": "RefIntoTemplate", "components": [{"type": "Test.Linker", "fields": {"target": "@p/Hat"}}]}
    ]})");
    World world;
    ASSERT_NE(world.LoadSceneNow("Main"), nullptr);
    Entity* a = world.Find("A");
    Entity* b = world.Find("B");
    ASSERT_TRUE(a && b);
    auto* la = a->GetComponent<Linker>();
    EXPECT_EQ(la->count, 3);
    EXPECT_EQ(la->target.Get(), b);
    EXPECT_EQ(la->peer.Get(), b->GetComponent<Linker>());
    ASSERT_EQ(la->others.size(), 2u);
    // others[1] is "@p"; its label is the scene's override, not the "pawn" written in the
    // template.
    EXPECT_EQ(la->others[1]->label, "first");
    ASSERT_TRUE(la->table);
    EXPECT_EQ(la->table->prices, (std::vector<int>{5, 10}));
    EXPECT_EQ(la->table.get(), b->GetComponent<Linker>()->table.get());  // one instance per path
    EXPECT_EQ(a->Layer(), world.LayerFromName("Ground"));
    EXPECT_TRUE(a->CompareTag("Player"));
    // Turning 90 degrees about the vertical axis makes forward point along +x. The angles in the
    // file are therefore degrees.
    EXPECT_NEAR(a->GetTransform().Forward().x, 1.0f, 1e-5);
    EXPECT_EQ(la->created, 1);

    Entity* pawn = world.Find("Pawn1");
    ASSERT_NE(pawn, nullptr);
    auto* lp = pawn->GetComponent<Linker>();
    EXPECT_EQ(lp->peer.Get(), lp);  // the template's own id resolves inside it
    EXPECT_FALSE(pawn->FindChild("Hat")->ActiveSelf());
    EXPECT_EQ(world.Find("RefIntoTemplate")->GetComponent<Linker>()->target.Get(), pawn->FindChild("Hat"));

    // Instantiating the template at run time.
    Entity* copy = world.Instantiate(la->spawn);
    ASSERT_NE(copy, nullptr);
    // The override belonged to the scene's instance alone, so a fresh instance has the template's
    // label again.
    EXPECT_EQ(copy->GetComponent<Linker>()->label, "pawn");
    EXPECT_EQ(copy->GetComponent<Linker>()->peer.Get(), copy->GetComponent<Linker>());
}

TEST_F(SceneLoadingTest, BadDataIsLoggedAndTheRestLoads) {
    // Each fault is followed by something valid, to show that loading goes on: a good component
    // after an unknown type, a good "speed" after a bad "count", and further objects after a
    // faulty one.
    content.Write("scenes/Bad.json", R"({"objects": [
        {"name": "One", "components": [
            {"type": "No.SuchType"},
            {"type": "Test.Linker", "fields": {"count": "many", "nope": 1, "target": "@ghost", "speed": 4}}]},
        {"name": "Two", "components": [{"type": "Test.Linker", "fields": {"table": "assets/missing.json"}}]},
        {"name": "Three", "components": [{"fields": {}}]},
        42
    ]})");
    engine::LogCapture log;
    World world;
    ASSERT_NE(world.LoadSceneNow("Bad"), nullptr);
    EXPECT_EQ(log.Count("unknown component type 'No.SuchType' on object 'One'"), 1);
    EXPECT_EQ(log.Count("has no field 'nope'"), 1);
    EXPECT_EQ(log.Count("reference '@ghost' not found"), 1);
    EXPECT_EQ(log.Count("Test.Linker.count on 'One'"), 1);
    EXPECT_EQ(log.Count("a component of 'Three' has no type"), 1);
    EXPECT_EQ(log.Count("not a JSON object"), 1);
    auto* one = world.Find("One")->GetComponent<Linker>();
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->count, 0);    // a bad value keeps the default
    EXPECT_EQ(one->speed, 4.0f);  // the good ones still apply
    EXPECT_FALSE(one->target);
    EXPECT_NE(world.Find("Two"), nullptr);
    // The exact number of lines about the missing file is left open; the object that wanted it
    // exists all the same.
    EXPECT_GE(log.Count("missing.json"), 1);
}

TEST_F(SceneLoadingTest, BrokenOrMissingSceneFileKeepsTheLoadedScene) {
    content.Write("scenes/Good.json", R"({"objects": [{"name": "Stay"}]})");
    content.Write("scenes/Broken.json", R"({"objects": [)");
    engine::LogCapture log;
    World world;
    // The position in this list is the build index, so 0 is Good, 1 is Broken and 7 is out of
    // range.
    world.SetBuildList({"Good", "Broken"});
    ASSERT_TRUE(world.LoadScene(0));
    world.Step(0.0f);
    EXPECT_NE(world.Find("Stay"), nullptr);
    EXPECT_FALSE(world.LoadScene("Nowhere"));
    EXPECT_FALSE(world.LoadScene(7));
    // A name that climbs out of the content folder is refused like an unknown one.
    EXPECT_FALSE(world.LoadScene("../etc/passwd"));
    // Broken is in the list and its file exists, so its bad JSON shows up only when it is read.
    // The result isn't checked here; what counts is that Good is still active after the step.
    world.LoadScene(1);
    world.Step(0.0f);
    EXPECT_NE(world.Find("Stay"), nullptr);
    EXPECT_GE(log.Count("not valid JSON"), 1);
    EXPECT_EQ(world.ActiveScene()->Name(), "Good");
    EXPECT_EQ(world.ActiveScene()->BuildIndex(), 0);
}

TEST_F(SceneLoadingTest, LoadCompletesNextFrameAndPersistentObjectsSurvive) {
    content.Write("scenes/First.json", R"({"objects": [{"name": "Keeper", "components": [{"type": "Test.Linker"}]},
                                                      {"name": "Temp", "components": [{"type": "Test.Linker"}]}]})");
    content.Write("scenes/Second.json", R"({"objects": [{"name": "New"}]})");
    World world;
    world.LoadSceneNow("First");
    Entity* keeper = world.Find("Keeper");
    world.MarkPersistent(keeper);
    // A Ref turns false once its object is destroyed, so it can be tested after the load, where a
    // raw pointer would dangle.
    Ref<Entity> temp(world.Find("Temp"));
    ASSERT_TRUE(world.LoadScene("Second"));
    // LoadScene only requests the change. The old scene stays whole until the next Step, so code
    // that is running during the request can still use its objects.
    EXPECT_TRUE(world.LoadPending());
    EXPECT_TRUE(temp);  // not yet
    world.Step(0.0f);
    EXPECT_FALSE(temp);
    EXPECT_NE(world.Find("New"), nullptr);
    // The same address means the object itself was carried over, not recreated from a file.
    EXPECT_EQ(world.Find("Keeper"), keeper);
    EXPECT_EQ(world.ActiveScene()->Name(), "Second");
}

TEST_F(SceneLoadingTest, CopiesHaveTheirOwnFieldsAndInnerReferences) {
    World world;
    Entity* outside = world.CreateEntity("Outside");
    Entity* src = world.CreateEntity("Src");
    Entity* child = world.CreateEntity("Child", src);
    auto* l = src->AddComponent<Linker>();
    auto* lc = child->AddComponent<Linker>();
    l->label = "orig";
    l->speed = 9.0f;
    // Copying has to tell two kinds of reference apart. Those to objects within the copied tree
    // move to their counterparts, both downward (peer to the child) and upward (the child's target
    // to the root), while others are kept.
    l->peer = lc;         // inside the tree: points at the copy's child
    l->target = outside;  // outside the tree: stays
    lc->target = src;
    Entity* copy = world.Instantiate(*src);
    ASSERT_NE(copy, nullptr);
    auto* cl = copy->GetComponent<Linker>();
    EXPECT_NE(cl, l);
    EXPECT_EQ(cl->label, "orig");
    EXPECT_EQ(cl->speed, 9.0f);
    // A copied count would have made this 2; the copy starts from 0 and gets its own OnCreate
    // call.
    EXPECT_EQ(cl->created, 1);
    EXPECT_EQ(cl->peer.Get(), copy->FindChild("Child")->GetComponent<Linker>());
    EXPECT_EQ(cl->target.Get(), outside);
    EXPECT_EQ(copy->FindChild("Child")->GetComponent<Linker>()->target.Get(), copy);
    // Changing the copy's text must leave the source alone, so the two share no field storage.
    cl->label = "changed";
    EXPECT_EQ(l->label, "orig");
}

TEST_F(SceneLoadingTest, DelayedCallsAndMessagesByMethodName) {
    World world;
    Entity* e = world.CreateEntity("AdManager");
    auto* l = e->AddComponent<Linker>();
    world.Step(0.0f);
    // The single call is due at 0.1 s. The repeating one is due at 0.5 s and then every 0.25 s, at
    // 0.75 and 1.0, which gives counts of 1, 2 and 4 at the three checks.
    l->Invoke("Ping", 0.1f);
    l->InvokeRepeating("Ping", 0.5f, 0.25f);
    EXPECT_TRUE(l->IsInvoking("Ping"));
    world.RunFor(0.2f, 0.05f);
    EXPECT_EQ(l->count, 1);
    world.RunFor(0.5f, 0.05f);  // t = 0.7: repeating at 0.5
    EXPECT_EQ(l->count, 2);
    world.RunFor(0.3f, 0.05f);  // 0.75, 1.0
    EXPECT_EQ(l->count, 4);
    l->CancelInvoke("Ping");
    world.RunFor(1.0f, 0.05f);
    EXPECT_EQ(l->count, 4);
    EXPECT_FALSE(l->IsInvoking("Ping"));

    engine::LogCapture log;
    // The name is looked up when the call is scheduled, so the error appears at once and not after
    // the delay.
    l->Invoke("Missing", 0.1f);
    EXPECT_EQ(log.Count("Linker: no method 'Missing'"), 1);

    std::thread t([&] { world.PostMessage("AdManager", "Hello", "7"); });
    // Joining makes sure the message has been posted before the checks. The text is still empty
    // after that, because delivery waits for Step on the world's own thread.
    t.join();
    world.PostMessage("Nobody", "Hello", "x");
    EXPECT_EQ(l->lastMessage, "");
    world.Step(0.0f);
    EXPECT_EQ(l->lastMessage, "7");
    // An unknown receiver is noticed at delivery, since the object could still appear between post
    // and step.
    EXPECT_EQ(log.Count("no active object named 'Nobody'"), 1);

    EXPECT_TRUE(engine::CallMethod(*l, "Add", {2, 3}));
    EXPECT_TRUE(l->SendMessage("Ping"));
    // 4 from the timers plus 1 from SendMessage; Add returns its sum and leaves count alone.
    EXPECT_EQ(l->count, 5);
}

}  // namespace
