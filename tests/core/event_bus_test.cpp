/*
 * Pins down an event registry in which each integer id holds one listener signature, an ordered
 * listener list and a set of tags. Raising an id calls its listeners in order, and removal goes by
 * listener identity, by id or by tag. Most tests let recorders append to one shared log and
 * compare it with the expected call order, including when listeners change the list during a
 * raise. Further down, names are turned into ids by a hash with collision stepping, and the static
 * bus is driven through those names. That bus outlives a single test, so its fixture clears it
 * before and after each one.
 */
#include "core/events/event_bus.h"
#include "engine/entity.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace {

using EventSystems::ArgumentNullException;
using EventSystems::EventBus;
using EventSystems::EventModule;
using EventSystems::EventModuleExtension;
using EventSystems::InvalidCastException;
using EventSystems::StringHash;
using EventSystems::StringId;

// Listeners that write what they were called with into a shared log.
struct Recorder {
    std::string name;
    // Not owned: the log has to outlive the recorder, and several recorders share one so that its
    // order shows the order of calls.
    std::vector<std::string>* log;

    void Ping() { log->push_back(name); }
    void PingConst() const { log->push_back(name + " const"); }
    void Score(int v) { log->push_back(name + ":" + std::to_string(v)); }
    void Named(const std::string& s) { log->push_back(name + ":" + s); }
    // Takes its string by value where Named takes a const reference, to show that both count as
    // the same signature.
    void NamedByValue(std::string s) { log->push_back(name + ":" + s); }
    void Pair(int a, float b) {
        // The cast keeps the logged text short: 2.0f appears as 2, not as 2.000000.
        log->push_back(name + ":" + std::to_string(a) + "," + std::to_string(int(b)));
    }
};

class EventModuleTest : public ::testing::Test {
  protected:
    // Each test gets a new module, so small ids such as 1 and 2 carry nothing over from another
    // test.
    EventModule module;
    std::vector<std::string> log;
    Recorder a{"a", &log}, b{"b", &log}, c{"c", &log};
    using Log = std::vector<std::string>;
};

TEST_F(EventModuleTest, RaisesListenersInOrderAndDuplicatesTwice) {
    module.AddEventListener(1, &a, &Recorder::Ping);
    module.AddEventListener(1, &b, &Recorder::Ping);
    // An equal listener is added again, not merged with the first.
    module.AddEventListener(1, &a, &Recorder::Ping);
    module.EventTrigger(1);
    EXPECT_EQ(log, (Log{"a", "b", "a"}));

    // One removal takes out the last equal entry only.
    log.clear();
    // The list is a, b, a. Taking out the last a leaves a, b; taking out the first would leave b,
    // a, so the log tells the two apart.
    module.RemoveEventListener(1, &a, &Recorder::Ping);
    module.EventTrigger(1);
    EXPECT_EQ(log, (Log{"a", "b"}));

    // Same object, other method; other object, same method: not equal, nothing removed.
    module.RemoveEventListener(1, &a, &Recorder::PingConst);
    // Identity is the pair of object and method, and both must match for a removal to find
    // anything.
    module.RemoveEventListener(1, &c, &Recorder::Ping);
    EXPECT_EQ(module.FindEvent(1)->ListenerCount(), 2u);
}

TEST_F(EventModuleTest, PayloadsReachMembersAndKeyedCallables) {
    module.AddEventListener(1, &a, &Recorder::Score);
    int sum = 0;
    // A lambda cannot be compared with another, so the caller supplies a key to stand for it. The
    // same key is needed later to remove it.
    module.AddEventListener<int>(1, events::ListenerId::Keyed(nullptr, &sum), [&](int v) { sum += v; });
    module.EventTrigger(1, 5);
    module.EventTrigger<int>(1, 'x' - 'w');
    EXPECT_EQ(log, (Log{"a:5", "a:1"}));
    // The callable received 5 and then 'x' - 'w', which is the int 1.
    EXPECT_EQ(sum, 6);

    // Listeners by const reference and by value share one string event; a literal is a string payload.
    module.AddEventListener(2, &a, &Recorder::Named);
    module.AddEventListener(2, &b, &Recorder::NamedByValue);
    // The literal is a char array, yet it must match the string signature the listeners set up,
    // without a cast at the call.
    module.EventTrigger(2, "hi");
    module.EventTrigger(2, std::string("yo"));
    EXPECT_EQ(log, (Log{"a:5", "a:1", "a:hi", "b:hi", "a:yo", "b:yo"}));

    module.AddEventListener(3, &a, &Recorder::Pair);
    module.EventTrigger(3, 4, 2.0f);
    EXPECT_EQ(log.back(), "a:4,2");

    const Recorder& constA = a;
    // A pointer to const can be registered with a const method.
    module.AddEventListener(4, &constA, &Recorder::PingConst);
    module.EventTrigger(4);
    EXPECT_EQ(log.back(), "a const");

    // This key is built anew from the same two parts and still finds the listener, so keys compare
    // by value. Had the removal failed, the next raise would bring the sum to 16.
    auto key = events::ListenerId::Keyed(nullptr, &sum);
    module.RemoveEventListener<int>(1, key);
    module.EventTrigger(1, 10);
    EXPECT_EQ(sum, 6);
}

TEST_F(EventModuleTest, SixteenPayloads) {
    int total = 0;
    auto fn = [&](int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8, int a9, int a10, int a11,
                  int a12, int a13, int a14, int a15, int a16) {
        total = a1 + a2 + a3 + a4 + a5 + a6 + a7 + a8 + a9 + a10 + a11 + a12 + a13 + a14 + a15 + a16;
    };
    module.AddEventListener<int, int, int, int, int, int, int, int, int, int, int, int, int, int, int, int>(
        1, events::ListenerId::Keyed(nullptr, &total), fn);
    // The numbers 1 to 16 add up to 16 * 17 / 2 = 136, so a lost payload would show in the total.
    module.EventTrigger(1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    EXPECT_EQ(total, 136);
}

TEST_F(EventModuleTest, OtherSignatureFailsAndChangesNothing) {
    module.AddEventListener(1, &a, &Recorder::Score);  // void(int)
    module.AddEventListener(2, &a, &Recorder::Ping);   // void()

    EXPECT_THROW(module.AddEventListener(1, &b, &Recorder::Ping), InvalidCastException);
    EXPECT_THROW(module.AddEventListener(1, &b, &Recorder::Pair), InvalidCastException);
    // This failing call also carries tag 3, which must not stay behind on the entry; the empty tag
    // set is checked below.
    EXPECT_THROW(module.AddEventListener(1, &b, &Recorder::Named, 3), InvalidCastException);
    EXPECT_THROW(module.AddEventListener(2, &b, &Recorder::Score), InvalidCastException);
    EXPECT_THROW(module.EventTrigger(1), InvalidCastException);
    // Payload types have to match exactly. A long or a float is refused for void(int) even though
    // C++ would convert it in an ordinary call.
    EXPECT_THROW(module.EventTrigger(1, 5L), InvalidCastException);
    EXPECT_THROW(module.EventTrigger(1, 5.0f), InvalidCastException);
    EXPECT_THROW(module.EventTrigger(1, 5, 6), InvalidCastException);
    EXPECT_THROW(module.EventTrigger(2, 5), InvalidCastException);
    EXPECT_THROW(module.RemoveEventListener(1, &a, &Recorder::Named), InvalidCastException);
    EXPECT_THROW(module.RemoveEventListener(2, &a, &Recorder::Score), InvalidCastException);
    // The listener id belongs to a registered listener, so it is the differing signature alone
    // that makes this fail.
    EXPECT_THROW(module.RemoveEventListener<long>(1, events::ListenerId::Of(&a, &Recorder::Score)),
                 InvalidCastException);

    // After all the refused calls both entries have the count they started with, and both can
    // still be raised.
    EXPECT_EQ(module.FindEvent(1)->ListenerCount(), 1u);
    EXPECT_TRUE(module.FindEvent(1)->EventTags().empty());
    EXPECT_EQ(module.FindEvent(2)->ListenerCount(), 1u);
    module.EventTrigger(1, 9);
    module.EventTrigger(2);
    EXPECT_EQ(log, (Log{"a:9", "a"}));

    // The message has to name both signatures, the stored one and the one asked for; the literal
    // 1.5 makes the latter void(double).
    try {
        module.EventTrigger(1, 1.5);
        FAIL();
    } catch (const InvalidCastException& e) {
        EXPECT_NE(std::string(e.what()).find("void(int)"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("void(double)"), std::string::npos) << e.what();
    }
}

TEST_F(EventModuleTest, ManyEventsEachReachOnlyTheirOwnListeners) {
    // Ids all over the int range, neighbours and ids that share their low bits,
    // with some removed again and added back: each raise finds its own entry.
    std::vector<int> ids = {0, 1, -1, INT_MAX, INT_MIN, INT_MIN + 1, 7, 8, 1 << 20, 2 << 20, 3 << 20};
    for (int i = 0; i < 200; ++i) ids.push_back(StringHash("Event." + std::to_string(i)));
    std::sort(ids.begin(), ids.end());
    // A hashed name could equal a listed id or another hash. A repeated id would get two listeners
    // and break the one-line log expected for each id.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::vector<Recorder> listeners;
    listeners.reserve(ids.size());
    for (int id : ids) listeners.push_back({std::to_string(id), &log});
    // The addresses are taken once the vector is complete; growing it after this could leave the
    // module with dangling pointers.
    for (std::size_t i = 0; i < ids.size(); ++i) module.AddEventListener(ids[i], &listeners[i], &Recorder::Score);
    // Every third entry goes and every sixth returns: index 3 stays absent, while 6 is removed and
    // added again. This leaves gaps and refilled places among the entries.
    for (std::size_t i = 0; i < ids.size(); i += 3) module.RemoveEvent(ids[i]);
    for (std::size_t i = 0; i < ids.size(); i += 6) module.AddEventListener(ids[i], &listeners[i], &Recorder::Score);

    std::size_t expected = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        log.clear();
        module.EventTrigger(ids[i], 1);
        // Mirrors the two loops above: 1 was never removed, 3 is gone, 6 came back.
        const bool present = i % 3 != 0 || i % 6 == 0;
        expected += present ? 1 : 0;
        // An absent id must give an empty log, so a raise that landed on a neighbouring entry
        // would show up here.
        EXPECT_EQ(log, present ? Log{listeners[i].name + ":1"} : Log{}) << "id " << ids[i];
        EXPECT_EQ(module.FindEvent(ids[i]) != nullptr, present) << "id " << ids[i];
    }
    EXPECT_EQ(module.EventCount(), expected);
    module.ClearAll();
    log.clear();
    for (int id : ids) module.EventTrigger(id, 1);
    EXPECT_TRUE(log.empty());
}

TEST_F(EventModuleTest, EmptiedEntryKeepsItsSignatureAndTags) {
    module.AddEventListener(1, &a, &Recorder::Score, 7);
    module.RemoveEventListener(1, &a, &Recorder::Score);
    // Removing the last listener leaves the entry in place, so its signature still binds whoever
    // adds next. RemoveEvent is what drops an entry.
    ASSERT_NE(module.FindEvent(1), nullptr);
    EXPECT_EQ(module.FindEvent(1)->ListenerCount(), 0u);
    EXPECT_EQ(module.FindEvent(1)->EventTags(), std::set<int>{7});
    module.EventTrigger(1, 3);  // nothing to call
    EXPECT_THROW(module.AddEventListener(1, &a, &Recorder::Ping), InvalidCastException);
    EXPECT_TRUE(log.empty());
}

TEST_F(EventModuleTest, RaisingOrRemovingWithoutEntryDoesNothing) {
    module.EventTrigger(5);
    // Without an entry there is no signature to disagree with, so any payloads are accepted and
    // ignored.
    module.EventTrigger(5, 1, std::string("x"));
    module.RemoveEventListener(5, &a, &Recorder::Score);
    module.RemoveEvent(5);
    EXPECT_EQ(module.EventCount(), 0u);
}

TEST_F(EventModuleTest, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
    // b removes c and adds a second b; this raise still calls c and only the first b.
    struct Editor {
        EventModule* module;
        Recorder* b;
        Recorder* c;
        void Edit() {
            // Runs inside the raise of event 1, so both edits touch the list that is being called.
            module->RemoveEventListener(1, c, &Recorder::Ping);
            module->AddEventListener(1, b, &Recorder::Ping);
        }
    } editor{&module, &b, &c};
    module.AddEventListener(1, &a, &Recorder::Ping);
    module.AddEventListener(1, &editor, &Editor::Edit);
    module.AddEventListener(1, &b, &Recorder::Ping);
    module.AddEventListener(1, &c, &Recorder::Ping);

    module.EventTrigger(1);
    EXPECT_EQ(log, (Log{"a", "b", "c"}));
    log.clear();
    module.EventTrigger(1);  // the editor runs again: removes nothing (c gone), adds a third b
    // This raise began with a, editor, b, b. The editor logs nothing, and the b it adds now has to
    // wait for the next raise.
    EXPECT_EQ(log, (Log{"a", "b", "b"}));
}

TEST_F(EventModuleTest, RemovingTheRaisedEventDuringItsRaiseFinishesTheRaise) {
    // Both passes share one module. Each pass ends with the event gone, so the second one starts
    // from an empty entry again.
    for (bool clearAll : {false, true}) {
        log.clear();
        struct Remover {
            EventModule* module;
            bool clearAll;
            void Run() { clearAll ? module->ClearAll() : module->RemoveEvent(1); }
        } remover{&module, clearAll};
        // The remover is placed before a, so a is reached only after its own entry has been
        // removed.
        module.AddEventListener(1, &remover, &Remover::Run);
        module.AddEventListener(1, &a, &Recorder::Ping);
        module.EventTrigger(1);
        EXPECT_EQ(log, (Log{"a"}));
        EXPECT_EQ(module.FindEvent(1), nullptr);
        // Now nothing is registered, so the log stays as the first raise left it.
        module.EventTrigger(1);
        EXPECT_EQ(log, (Log{"a"}));
    }
}

TEST_F(EventModuleTest, ANestedRaiseAndItsChangesLeaveTheOuterRaiseItsList) {
    // The nester raises the event again; inside that raise it adds c. Both raises
    // walk the list they started with; c is called from the next raise on.
    struct Nester {
        EventModule* module;
        Recorder* c;
        // Counts runs over both raises, so that the first run nests, the second adds c, and later
        // runs do nothing. Without it the nesting would not end.
        int depth = 0;
        void Run() {
            if (++depth == 1)
                module->EventTrigger(1);
            else if (depth == 2)
                module->AddEventListener(1, c, &Recorder::Ping);
        }
    } nester{&module, &c};
    module.AddEventListener(1, &a, &Recorder::Ping);
    module.AddEventListener(1, &nester, &Nester::Run);
    module.AddEventListener(1, &b, &Recorder::Ping);
    module.EventTrigger(1);
    // The outer raise logs a and enters the nested one, which logs a and b; then the outer raise
    // goes on to its own b. c is in neither list.
    EXPECT_EQ(log, (Log{"a", "a", "b", "b"}));
    log.clear();
    module.EventTrigger(1);
    EXPECT_EQ(log, (Log{"a", "b", "c"}));
}

// A raise with a single member listener calls it without walking the list;
// every change of the list must be seen by the next raise.
TEST(EventModuleLoneListenerTest, EveryChangeOfTheListReachesTheNextRaise) {
    using Log = std::vector<std::string>;
    // Holds pointers into itself, since the recorders refer to its log, so it must stay where it
    // was built and not be copied or moved.
    struct Fixture {
        EventModule module;
        Log log;
        Recorder a{"a", &log}, b{"b", &log};
        // Kept as a member so that adding and removing the callable use the very same key.
        events::ListenerId key = events::ListenerId::Keyed(this, "fn");
        void Callable() {
            // The empty template list states a signature without payloads.
            module.AddEventListener<>(1, key, [this] { log.push_back("fn"); });
        }
    };
    // The lone listener edits its own event while it runs.
    struct SelfEditor {
        Fixture* f;
        bool removeSelf;
        void Run() {
            f->log.push_back("editor");
            // Takes out the entry that is being called at this moment; the object itself lives on
            // in the test, so the loop below can still use its members.
            if (removeSelf) f->module.RemoveEventListener(1, this, &SelfEditor::Run);
            for (int i = 0; i < 8; ++i) f->module.AddEventListener(1, &f->b, &Recorder::Ping);
        }
    };
    struct Case {
        const char* name;
        // A plain function pointer is enough, because the lambdas in the table capture nothing and
        // take their state from the fixture.
        void (*change)(Fixture&);
        Log expected;  // the raise after the change
    };
    const Case cases[] = {
        {"second member added", [](Fixture& f) { f.module.AddEventListener(1, &f.b, &Recorder::Ping); },
         {"a", "b"}},
        {"callable added", [](Fixture& f) { f.Callable(); }, {"a", "fn"}},
        {"callable removed again",
         [](Fixture& f) {
             // Leaves the list as it was before, with a as the single member, after it briefly
             // held a callable too.
             f.Callable();
             f.module.RemoveEventListener<>(1, f.key);
         },
         {"a"}},
        {"other member left alone",
         [](Fixture& f) {
             // The list still has one entry afterwards, but a different one. A raise that went on
             // using the earlier listener would log a.
             f.module.AddEventListener(1, &f.b, &Recorder::Ping);
             f.module.RemoveEventListener(1, &f.a, &Recorder::Ping);
         },
         {"b"}},
        {"listener removed", [](Fixture& f) { f.module.RemoveEventListener(1, &f.a, &Recorder::Ping); }, {}},
        {"event removed", [](Fixture& f) { f.module.RemoveEvent(1); }, {}},
        {"all cleared", [](Fixture& f) { f.module.ClearAll(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.module.AddEventListener(1, &f.a, &Recorder::Ping);
        // Raises once before the change, so whatever the module keeps for a lone listener is in
        // place when the list is altered. The log is then cleared to hold just the later raise.
        f.module.EventTrigger(1);
        f.log.clear();
        c.change(f);
        f.module.EventTrigger(1);
        EXPECT_EQ(f.log, c.expected);
    }
    for (bool removeSelf : {false, true}) {
        SCOPED_TRACE(removeSelf ? "editor removes itself" : "editor stays");
        Fixture f;
        SelfEditor editor{&f, removeSelf};
        f.module.AddEventListener(1, &editor, &SelfEditor::Run);
        f.module.EventTrigger(1);  // the list grows (and moves) while its only listener runs
        // None of the eight listeners added during the call may run in this raise.
        EXPECT_EQ(f.log, Log{"editor"});
        f.log.clear();
        // If the editor already removed itself this finds nothing; in both passes just the eight b
        // entries remain.
        f.module.RemoveEventListener(1, &editor, &SelfEditor::Run);
        f.module.EventTrigger(1);
        // The parentheses matter: they build eight copies of "b".
        EXPECT_EQ(f.log, Log(8, "b"));
    }
}

namespace {
// Has no relation to engine::Component, so a pointer of this type does not show that an engine
// object is behind it.
struct Pinger {
    virtual ~Pinger() = default;
    virtual void Ping() = 0;
};
// A scene component listening through its class and through an interface.
struct PingComponent : engine::Component, Pinger {
    std::vector<std::string>* log = nullptr;
    void Ping() override { log->push_back(Name()); }
    void Score(int v) { log->push_back(Name() + ":" + std::to_string(v)); }
};
}  // namespace

TEST_F(EventModuleTest, ListenersOfFreedEngineObjectsAreSkipped) {
    engine::World world;
    world.CreateEmptyScene("Events");
    auto listener = [&](const char* name) {
        // The world owns the component; the module is given a bare pointer and has no part in its
        // lifetime.
        auto* comp = world.CreateEntity(name)->AddComponent<PingComponent>();
        comp->log = &log;
        return comp;
    };
    PingComponent* gone = listener("gone");
    PingComponent* viaInterface = listener("interface");
    PingComponent* freedMidway = listener("midway");
    PingComponent* kept = listener("kept");
    struct Killer {
        engine::World* world;
        PingComponent* target;
        void Run() { world->Destroy(target->GetEntity()); }  // outside a frame: at once
    } killer{&world, freedMidway};

    module.AddEventListener(1, gone, &PingComponent::Ping);
    // The cast hands over the interface part of the object, and the static type no longer mentions
    // the component. The listener must still be skipped once its entity is destroyed.
    module.AddEventListener(1, static_cast<Pinger*>(viaInterface), &Pinger::Ping);
    module.AddEventListener(1, &a, &Recorder::Ping);
    module.AddEventListener(1, &killer, &Killer::Run);
    // Comes after the killer, so it is alive when the raise starts and freed by the time its turn
    // arrives.
    module.AddEventListener(1, freedMidway, &PingComponent::Ping);
    module.AddEventListener(1, kept, &PingComponent::Ping);
    module.AddEventListener(2, gone, &PingComponent::Score);
    module.AddEventListener(2, kept, &PingComponent::Score);

    // These two are freed before any raise, unlike the midway one.
    world.Destroy(gone->GetEntity());
    world.Destroy(viaInterface->GetEntity());
    module.EventTrigger(1);
    module.EventTrigger(2, 7);
    // In event 1 the killer logs nothing and three listeners are skipped, leaving a and kept. In
    // event 2 kept alone receives the 7.
    EXPECT_EQ(log, (Log{"a", "kept", "kept:7"}));
    // The skipped listeners stay until they are removed.
    EXPECT_EQ(module.FindEvent(1)->ListenerCount(), 6u);
}

TEST_F(EventModuleTest, ALoneListenerOfAFreedEngineObjectIsSkipped) {
    engine::World world;
    world.CreateEmptyScene("Events");
    auto* comp = world.CreateEntity("lone")->AddComponent<PingComponent>();
    comp->log = &log;
    module.AddEventListener(1, comp, &PingComponent::Score);
    // Raised once while the component lives, so the later silence comes from its destruction and
    // not from a failed registration.
    module.EventTrigger(1, 3);
    world.Destroy(comp->GetEntity());
    // With one listener the raise takes the direct route, which must check for a freed object just
    // as the walk over a longer list does.
    module.EventTrigger(1, 4);
    EXPECT_EQ(log, (Log{"lone:3"}));
}

TEST_F(EventModuleTest, FailingListenerStopsTheRestAndReachesTheRaiser) {
    module.AddEventListener(1, &a, &Recorder::Ping);
    module.AddEventListener(1, events::ListenerId::Keyed(nullptr, &log),
                            [] { throw std::runtime_error("boom"); });
    module.AddEventListener(1, &b, &Recorder::Ping);
    // The exception passes through the raise unchanged, so whoever raises an event has to expect
    // what its listeners throw. Listeners already called are not undone.
    EXPECT_THROW(module.EventTrigger(1), std::runtime_error);
    EXPECT_EQ(log, (Log{"a"}));
}

TEST_F(EventModuleTest, TagsAccumulateOnTheEntry) {
    module.AddEventListener(1, &a, &Recorder::Ping);
    module.AddEventListener(1, &b, &Recorder::Ping, 4);
    module.AddEventListener(1, &c, &Recorder::Ping, std::vector<int>{2, 4, 9});
    // An empty tag list adds no tag but still registers the listener, here c for the second time.
    module.AddEventListener(1, &c, &Recorder::Ping, std::vector<int>{});
    // Tag 4 arrived twice and is held once, whereas the four registrations all count.
    EXPECT_EQ(module.FindEvent(1)->EventTags(), (std::set<int>{2, 4, 9}));
    EXPECT_EQ(module.FindEvent(1)->ListenerCount(), 4u);

    module.AddEventListener(2, &a, &Recorder::Score, std::vector<int>{});  // plain form: no tags
    EXPECT_TRUE(module.FindEvent(2)->EventTags().empty());
}

// The removal operations over a table of events with these tag sets:
//   id 1: {}   id 2: {1}   id 3: {2}   id 4: {1, 2}   id 5: {3}
struct TagCase {
    // Serves as the failure text and, stripped to letters and digits, as the name of the test.
    const char* what;
    void (*apply)(EventModule&);
    // Has to be in ascending order, because the test collects the surviving ids from 1 to 5 and
    // compares the vectors directly.
    std::vector<int> kept;
};

// GoogleTest finds this by argument lookup and prints the label instead of the raw bytes of the
// struct.
void PrintTo(const TagCase& c, std::ostream* os) { *os << c.what; }

class TagRemovalTest : public ::testing::TestWithParam<TagCase> {};

TEST_P(TagRemovalTest, KeepsTheRightEvents) {
    EventModule module;
    std::vector<std::string> log;
    Recorder r{"r", &log};
    const std::vector<std::vector<int>> tagSets = {{}, {1}, {2}, {1, 2}, {3}};
    // Event i + 1 gets tagSets[i], which gives the ids in the table above. One recorder listens to
    // all five.
    for (int i = 0; i < 5; ++i) module.AddEventListener(i + 1, &r, &Recorder::Ping, tagSets[i]);

    GetParam().apply(module);

    std::vector<int> kept;
    for (int id = 1; id <= 5; ++id)
        if (module.FindEvent(id)) kept.push_back(id);
    EXPECT_EQ(kept, GetParam().kept) << GetParam().what;
    // Each surviving event adds one line, so the log size must equal the number of kept ids.
    // Finding an entry alone would not prove that removed listeners are no longer called.
    for (int id = 1; id <= 5; ++id) module.EventTrigger(id);
    EXPECT_EQ(log.size(), GetParam().kept.size()) << "a removed event's listeners are gone";
}

INSTANTIATE_TEST_SUITE_P(
    Table, TagRemovalTest,
    ::testing::Values(
        TagCase{"ByTag(1)", [](EventModule& m) { m.RemoveEventsByTag(1); }, {1, 3, 5}},
        TagCase{"ByTag(7)", [](EventModule& m) { m.RemoveEventsByTag(7); }, {1, 2, 3, 4, 5}},
        TagCase{"ByTags([])", [](EventModule& m) { m.RemoveEventsByTags({}); }, {1, 2, 3, 4, 5}},
        TagCase{"ByTags([3,1])",
                [](EventModule& m) {
                    // One matching tag is enough: 3 takes out event 5, and 1 takes out events 2
                    // and 4, leaving 1 and 3.
                    m.RemoveEventsByTags({3, 1});
                },
                {1, 3}},
        TagCase{"NotContainingTag(2)", [](EventModule& m) { m.RemoveEventsNotContainingTag(2); }, {3, 4}},
        TagCase{"NotContainingTag(7)", [](EventModule& m) { m.RemoveEventsNotContainingTag(7); }, {}},
        TagCase{"NotContainingTags([])",
                [](EventModule& m) { m.RemoveEventsNotContainingTags({}); },
                {1, 2, 3, 4, 5}},
        TagCase{"NotContainingTags([2,3])",
                [](EventModule& m) {
                    // One of the listed tags is enough to be kept: 3 and 4 carry tag 2, and 5
                    // carries tag 3. The untagged event 1 goes, as does 2.
                    m.RemoveEventsNotContainingTags({2, 3});
                },
                {3, 4, 5}},
        TagCase{"NotContainingTags([3])", [](EventModule& m) { m.RemoveEventsNotContainingTags({3}); }, {5}},
        TagCase{"RemoveEvent(4)", [](EventModule& m) { m.RemoveEvent(4); }, {1, 2, 3, 5}},
        TagCase{"ClearAll", [](EventModule& m) { m.ClearAll(); }, {}}),
    [](const ::testing::TestParamInfo<TagCase>& info) {
        // Test names may not hold brackets or commas, so "ByTags([3,1])" becomes ByTags31. Labels
        // must still differ after this, or the names would clash.
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

// ---------------------------------------------------------------------------------------------------------
// Names

TEST(StringHashTest, KnownValues) {
    struct Case {
        const char* text;
        // Signed and 32 bits wide, so long names wrap and may have a negative hash.
        std::int32_t hash;
    };
    // The running value is multiplied by 31 and the next UTF-16 unit is added. For the two Chinese
    // characters that is 20013 * 31 + 25991 = 646394; the emoji is two units, 55357 * 31 + 56832 =
    // 1772899.
    const Case cases[] = {
        {"", 0},
        {"a", 97},
        {"hello", 99162322},
        {"DontDestroy", 1296137},
        {"OnCoinChanged", -829575324},         // wraps past the int range
        {"\xE4\xB8\xAD\xE6\x96\x87", 646394},  // "中文"
        {"\xF0\x9F\x98\x80", 1772899},         // U+1F600: two UTF-16 units
        {"\xFF", 0xFFFD},                      // not UTF-8
        {"\xE4\xB8", 0xFFFD * 31 + 0xFFFD},    // truncated sequence: one replacement per byte
    };
    for (const Case& c : cases) EXPECT_EQ(StringHash(c.text), c.hash) << c.text;
}

TEST(StringIdTest, EqualNamesShareAnIdAndCollisionsStepUpInFirstSeenOrder) {
    StringId ids;
    // "Aa", "BB" and "C#" all hash to 2112, "Ab" to 2113.
    EXPECT_EQ(ids.GetId("Aa"), 2112);
    // This is the plain hash of "Ab", still free because "Aa" took just 2112.
    EXPECT_EQ(ids.GetId("Ab"), 2113);
    EXPECT_EQ(ids.GetId("BB"), 2114);  // 2112 and 2113 are taken
    // Steps over 2112, 2113 and 2114 to the first free number.
    EXPECT_EQ(ids.GetId("C#"), 2115);
    EXPECT_EQ(ids.GetId(std::string("BB")), 2114);
    EXPECT_EQ(ids.GetId(std::string_view("Aa")), 2112);
    EXPECT_EQ(ids.FindString(2115), "C#");
    // Looking up an unused number reports nothing, and it does not hand the number out.
    EXPECT_EQ(ids.FindString(2116), std::nullopt);

    StringId other;  // another order, other numbering
    EXPECT_EQ(other.GetId("C#"), 2112);
    // Here "Aa" is the one that has to step, to 2113, which pushes "Ab" off its own hash to 2114.
    // An id therefore has meaning only within the table that issued it.
    EXPECT_EQ(other.GetId("Aa"), 2113);
    EXPECT_EQ(other.GetId("Ab"), 2114);
}

TEST(StringIdTest, SteppingWrapsFromTheLargestIdToTheSmallest) {
    // The constant hash makes every name collide at the top of the int range.
    StringId ids([](std::string_view) { return INT_MAX; });
    EXPECT_EQ(ids.GetId("x"), INT_MAX);
    // The step after INT_MAX has to wrap explicitly, since signed overflow is undefined in C++.
    EXPECT_EQ(ids.GetId("y"), INT_MIN);
    EXPECT_EQ(ids.GetId("z"), INT_MIN + 1);
    // A known name gets its first id back, with no further stepping.
    EXPECT_EQ(ids.GetId("x"), INT_MAX);
}

TEST(StringIdTest, NullNameFails) {
    StringId ids;
    // A typed null pointer and the bare nullptr below can select different overloads, so both are
    // tried.
    const char* none = nullptr;
    try {
        ids.GetId(none);
        FAIL();
    } catch (const ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "str");
    }
    EXPECT_THROW(ids.GetId(nullptr), ArgumentNullException);
    EXPECT_EQ(ids.GetId(""), 0);  // empty is a name like any other
}

TEST(StringIdTest, ThreadsGetConsistentIds) {
    StringId ids([](std::string_view) { return 5; });  // every name collides
    constexpr int kThreads = 4, kNames = 50;
    // Holds each thread until all four have arrived, so that their first requests compete.
    std::latch start(kThreads);
    std::vector<std::vector<int>> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it. Each thread appends to its
        // own got[t], and the outer vector is already full size, so the results need no lock.
        threads.emplace_back([&, t] {
            // From here each thread walks the names with its own stride: thread 0 asks for 0, 1, 2
            // and thread 1 for 0, 2, 4, wrapping at 50. New and repeated names thus mix in
            // different orders.
            start.arrive_and_wait();
            for (int i = 0; i < kNames; ++i)
                got[t].push_back(ids.GetId("n" + std::to_string((i * (t + 1)) % kNames)));
        });
    }
    // The results are read only after all threads have ended.
    for (auto& th : threads) th.join();
    std::set<int> distinct;
    for (int i = 0; i < kNames; ++i) {
        // Thread 0 has asked for every name, so these are ids handed out during the race and not
        // new ones.
        int id = ids.GetId("n" + std::to_string(i));
        distinct.insert(id);
        EXPECT_GE(id, 5);
        // With every hash at 5, fifty names must fill 5 to 54 without a gap; an id beyond that
        // would mean a number was lost.
        EXPECT_LT(id, 5 + kNames);
    }
    // Fewer distinct ids would mean that two names were given the same one.
    EXPECT_EQ(distinct.size(), size_t(kNames));
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kNames; ++i)
            EXPECT_EQ(got[t][i], ids.GetId("n" + std::to_string((i * (t + 1)) % kNames)));
}

// ---------------------------------------------------------------------------------------------------------
// The shared bus and the by-name forms

class EventBusTest : public EventModuleTest {
  protected:
    // The bus is static and would carry entries from one test into the next, so it is emptied on
    // both sides.
    void SetUp() override { EventBus::Clear(); }
    void TearDown() override { EventBus::Clear(); }
};

TEST_F(EventBusTest, ByNameAndByIdReachTheSameSharedEvent) {
    // The number is fetched before anything is registered under the name, and the by-name calls
    // below must arrive at the same one.
    const int id = StringId::Instance().GetId("EventBusTest.Score");
    EventBus::AddEventListener("EventBusTest.Score", &a, &Recorder::Score);
    // Logging ten times the value separates this callable's lines from those of a direct
    // registration.
    EventBus::AddEventListener<int>(id, events::ListenerId::Keyed(&b, nullptr),
                                    [&](int v) { b.Score(v * 10); });
    EventBus::EventTrigger(id, 1);
    EventBus::EventTrigger("EventBusTest.Score", 2);
    EventBus::EventTrigger<int>(std::string("EventBusTest.Score"), 3);
    // Each of the three raises reaches both listeners, in the order they were added, whichever way
    // the event was addressed.
    EXPECT_EQ(log, (Log{"a:1", "b:10", "a:2", "b:20", "a:3", "b:30"}));
    EXPECT_EQ(EventBus::eventModule().FindEvent(id)->ListenerCount(), 2u);

    EventBus::RemoveEventListener("EventBusTest.Score", &a, &Recorder::Score);
    EventBus::RemoveEventListener<int>(id, events::ListenerId::Keyed(&b, nullptr));
    EXPECT_EQ(EventBus::eventModule().FindEvent(id)->ListenerCount(), 0u);
    // The emptied entry still holds void(int), so a listener without payload is refused by name as
    // it is by id.
    EXPECT_THROW(EventBus::AddEventListener("EventBusTest.Score", &a, &Recorder::Ping), InvalidCastException);
}

TEST_F(EventBusTest, RaisingAnUnheardNameCreatesNoEntry) {
    EventBus::EventTrigger("EventBusTest.Nobody", 1, std::string("x"));
    // The name has an id, but an id alone must not bring an entry into being.
    const int id = StringId::Instance().GetId("EventBusTest.Nobody");
    EXPECT_EQ(EventBus::eventModule().FindEvent(id), nullptr);
    EXPECT_EQ(EventBus::eventModule().EventCount(), 0u);
}

TEST_F(EventBusTest, SceneChangeRemovesAllButDontDestroyEvents) {
    // The id of this name serves as a tag, not as an event: events carrying it stay when a scene
    // changes.
    const int keep = StringId::Instance().GetId("DontDestroy");
    EventBus::AddEventListener("EventBusTest.Plain", &a, &Recorder::Ping);
    EventBus::AddEventListener("EventBusTest.Kept", &b, &Recorder::Ping, keep);
    // Carries a tag, but not the kept one, to show that merely being tagged is not enough.
    EventBus::AddEventListener("EventBusTest.Other", &c, &Recorder::Ping, std::vector<int>{keep + 1});
    EventBus::RemoveEventsNotContainingTag(keep);
    for (const char* name : {"EventBusTest.Plain", "EventBusTest.Kept", "EventBusTest.Other"})
        EventBus::EventTrigger(name);
    EXPECT_EQ(log, (Log{"b"}));

    // Drops the kept event as well, so the tag protects against removal by tag but not against a
    // restart of the bus.
    EventBus::Init();
    EventBus::EventTrigger("EventBusTest.Kept");
    EXPECT_EQ(log, (Log{"b"}));
    EXPECT_EQ(EventBus::eventModule().EventCount(), 0u);
}

TEST_F(EventBusTest, NullNameFailsInEveryByNameForm) {
    const char* none = nullptr;
    EXPECT_THROW(EventBus::AddEventListener(none, &a, &Recorder::Ping), ArgumentNullException);
    EXPECT_THROW(EventBus::EventTrigger(none), ArgumentNullException);
    EXPECT_THROW(EventBus::RemoveEventListener(none, &a, &Recorder::Ping), ArgumentNullException);
    // The forms that take a module have to check the name in the same way.
    EXPECT_THROW(EventModuleExtension::EventTrigger(module, none, 1), ArgumentNullException);
    // The refused registration must not have left an entry behind.
    EXPECT_EQ(EventBus::eventModule().EventCount(), 0u);
}

TEST_F(EventModuleTest, ExtensionFormsUseTheGivenModule) {
    EventModuleExtension::AddEventListener(module, "EventModuleTest.Ext", &a, &Recorder::Named, 3);
    // The payload type is spelled out here because the callable is a lambda, from which no member
    // signature can be read.
    EventModuleExtension::AddEventListener<std::string>(module, "EventModuleTest.Ext",
                                                        events::ListenerId::Keyed(&b, nullptr),
                                                        [&](const std::string& s) { b.Named(s); });
    EventModuleExtension::EventTrigger(module, "EventModuleTest.Ext", "go");
    EXPECT_EQ(log, (Log{"a:go", "b:go"}));
    const int id = StringId::Instance().GetId("EventModuleTest.Ext");
    EXPECT_EQ(module.FindEvent(id)->EventTags(), std::set<int>{3});
    // Names share one id table, but entries belong to the module they were added to, so the bus
    // has none under this id.
    EXPECT_EQ(EventBus::eventModule().FindEvent(id), nullptr);
}

}  // namespace
