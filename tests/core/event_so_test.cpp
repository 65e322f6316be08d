/*
 * Drives an EventSO channel, which keeps a payload-free listener list and a separate list per
 * payload type. The tests subscribe component methods, plain-object methods and lambdas, raise the
 * channel with Invoke, then compare the order gathered in the shared log `calls` and count the
 * entries left. The two kinds follow different rules: a payload-free raise runs last to first and
 * drops targets that are not live components, while a typed raise runs in subscription order and
 * keeps them. The last test loads the channel as an asset that two scenes refer to.
 */
#include "core/events/event_so.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../engine/test_content.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using EventSystems::EventSO;
using Log = std::vector<std::string>;

// Global because plain objects and lambdas write here as well as components. It carries over
// between tests unless cleared: the fixture does that in SetUp, and the scene test, which has no
// fixture, does it itself.
Log calls;

struct Listener : engine::Component {
    engine::AssetRef<EventSO> channel;  // scene data: subscribes at creation, never leaves
    std::string label = "?";
    bool fail = false;

    void OnCreate() override {
        // Listeners built by Make have no channel here, so those tests subscribe by hand; only
        // scene data fills the field.
        if (channel) channel->Subscribe(this, &Listener::Ping);
    }
    void Ping() {
        // Logged before the throw, so a failing listener still shows up in the order of calls.
        calls.push_back(label);
        if (fail) throw std::runtime_error(label + " broke");
    }
    void Count(int v) {
        calls.push_back(label + ":" + std::to_string(v));
        if (fail) throw std::runtime_error(label + " broke");
    }
    // The "L" sets the 64-bit payload apart from Count: 5 gives "a:L5" here and "a:5" there.
    void Wide(std::int64_t v) { calls.push_back(label + ":L" + std::to_string(v)); }
    void Text(const std::string& s) { calls.push_back(label + ":" + s); }
};

// The JSON in the scene test uses this type name and these two field names. `fail` is not
// registered, so only code can set it.
ENGINE_TYPE(Listener, "Tests.ChannelListener") {
    type.Base<engine::Component>().Field("channel", &Listener::channel).Field("label", &Listener::label);
}

// A listener that is no engine object at all.
struct Plain {
    std::string label;
    void Ping() { calls.push_back(label); }
    void Count(int v) { calls.push_back(label + ":" + std::to_string(v)); }
};

class EventSOTest : public ::testing::Test {
  protected:
    void SetUp() override {
        calls.clear();
        world.CreateEmptyScene("Test");
    }

    // The "Obj" prefix matters: the failure test expects the entity name "Objbad" in the logged
    // warnings.
    Listener* Make(const std::string& label, bool fail = false) {
        auto* l = world.CreateEntity("Obj" + label)->AddComponent<Listener>();
        l->label = label;
        l->fail = fail;
        return l;
    }

    engine::World world;
    // Declared after the world, so this reference is released first and the components still in
    // the world outlive it.
    std::shared_ptr<EventSO> channel = std::make_shared<EventSO>();
};

// Seven entries go in as a, gone, plain, b, free, c, owned. The raise walks them backwards,
// calling owned, c, b and a and dropping free, plain and gone on the way, which leaves 4.
TEST_F(EventSOTest, PayloadFreeRunsLastToFirstAndDropsTargetsThatAreNotLiveComponents) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    Listener* c = Make("c");
    Listener* gone = Make("gone");
    Plain plain{"plain"};
    int freeCalls = 0;

    channel->Subscribe(a, &Listener::Ping);
    channel->Subscribe(gone, &Listener::Ping);
    channel->Subscribe(&plain, &Plain::Ping);
    channel->Subscribe(b, &Listener::Ping);
    // The address of freeCalls only serves as a key that identifies the lambda. No owner is
    // passed, so the payload-free raise drops the entry uncalled and the counter stays at 0.
    channel->Subscribe(events::ListenerId::Keyed(nullptr, &freeCalls), [&] { ++freeCalls; });
    channel->Subscribe(c, &Listener::Ping);
    // A callable owned by a component counts as that component's listener.
    channel->Subscribe(
        events::ListenerId::Keyed(c, &freeCalls), [&] { calls.push_back("owned"); }, c);

    world.Destroy(gone->GetEntity());  // outside a frame: freed at once, without unsubscribing
    channel->Invoke();
    EXPECT_EQ(calls, (Log{"owned", "c", "b", "a"}));
    EXPECT_EQ(freeCalls, 0);
    EXPECT_EQ(channel->ListenerCount(), 4u);  // the dead, plain and free entries are gone for good

    calls.clear();
    // One component accounts for two entries, its own Ping and the lambda it owns, so the count
    // falls from 4 to 2.
    world.Destroy(c);
    channel->Invoke();
    EXPECT_EQ(calls, (Log{"b", "a"}));
    EXPECT_EQ(channel->ListenerCount(), 2u);
}

TEST_F(EventSOTest, TypedRunsInOrderCallsPlainTargetsAndSkipsFreedComponentsWithoutDroppingThem) {
    Listener* a = Make("a");
    Listener* gone = Make("gone");
    Plain plain{"plain"};
    int sum = 0;

    channel->Subscribe(a, &Listener::Count);
    channel->Subscribe(gone, &Listener::Count);
    channel->Subscribe(&plain, &Plain::Count);
    // Also has no owner, but a typed raise calls it: sum becomes 3.
    channel->Subscribe<int>(events::ListenerId::Keyed(nullptr, &sum), [&](int v) { sum += v; });
    channel->Subscribe(a, &Listener::Count);  // a duplicate runs twice

    world.Destroy(gone->GetEntity());
    channel->Invoke(3);
    EXPECT_EQ(calls, (Log{"a:3", "plain:3", "a:3"}));
    EXPECT_EQ(sum, 3);
    // All five entries still count, the one for the freed component included; a typed raise only
    // steps over it.
    EXPECT_EQ(channel->ListenerCount<int>(), 5u);

    // A callable owned by a component is skipped once that component is freed.
    calls.clear();
    Listener* owner = Make("owner");
    channel->Subscribe<int>(
        events::ListenerId::Keyed(owner, &sum), [&](int) { calls.push_back("owned"); }, owner);
    channel->Invoke(1);
    EXPECT_EQ(calls.back(), "owned");
    world.Destroy(owner);
    calls.clear();
    channel->Invoke(1);
    EXPECT_EQ(calls, (Log{"a:1", "plain:1", "a:1"}));
}

TEST_F(EventSOTest, AFailingListenerIsLoggedAndTheRestStillRun) {
    Listener* a = Make("a");
    Listener* bad = Make("bad", true);
    Listener* c = Make("c");
    channel->Subscribe(a, &Listener::Ping);
    channel->Subscribe(bad, &Listener::Ping);
    channel->Subscribe(c, &Listener::Ping);
    channel->Subscribe(a, &Listener::Count);
    channel->Subscribe(bad, &Listener::Count);
    // With a null owner there is no entity to name, which is why the third warning reads
    // "Static/Unknown". The lambda throws without logging, so nothing stands between "bad:7" and
    // "c:7" in `calls`.
    channel->Subscribe<int>(events::ListenerId::Keyed(nullptr, a),
                            [](int) { throw std::runtime_error("free broke"); });
    channel->Subscribe(c, &Listener::Count);

    LogCapture log;
    channel->Invoke();
    channel->Invoke(7);
    EXPECT_EQ(calls, (Log{"c", "bad", "a", "a:7", "bad:7", "c:7"}));
    auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 3u);
    for (const auto& e : entries) EXPECT_EQ(e.level, LogLevel::Warning);
    // The plus signs around the line break are literal text of the payload-free message. The typed
    // message names the payload type and has a bare break, so the two need separate expectations.
    EXPECT_EQ(entries[0].message, "Event invocation failed for target Objbad + \n +bad broke");
    EXPECT_EQ(entries[1].message, "Event int invocation failed for target Objbad \nbad broke");
    EXPECT_EQ(entries[2].message,
              "Event int invocation failed for non-engine target Static/Unknown \nfree broke");
    // Failing listeners keep their places.
    EXPECT_EQ(channel->ListenerCount(), 3u);
    EXPECT_EQ(channel->ListenerCount<int>(), 4u);
}

TEST_F(EventSOTest, PayloadTypesAreSeparateChannels) {
    Listener* a = Make("a");
    channel->Subscribe(a, &Listener::Count);
    channel->Subscribe(a, &Listener::Wide);
    channel->Subscribe(a, &Listener::Text);

    // The list is picked by exact payload type, with no conversion between int, bool and the
    // 64-bit integer. Here the type is deduced from the argument; the next line names it, so the
    // literal 6 is converted first.
    channel->Invoke(std::int64_t{5});
    channel->Invoke<std::int64_t>(6);
    channel->Invoke(true);  // nobody listens to bool
    channel->Invoke(std::string("hi"));
    channel->Invoke(7);
    EXPECT_EQ(calls, (Log{"a:L5", "a:L6", "a:hi", "a:7"}));
    // Raising a type nobody listens to must not create a list for it.
    EXPECT_FALSE(channel->HasChannel<bool>());
}

TEST_F(EventSOTest, RemovalRules) {
    Listener* a = Make("a");
    Listener* b = Make("b");

    // Payload-free: the first equal entry goes; a twice-subscribed listener keeps one entry.
    channel->Subscribe(a, &Listener::Ping);
    channel->Subscribe(b, &Listener::Ping);
    channel->Subscribe(a, &Listener::Ping);
    // The list is a, b, a. Removing the first a leaves b, a, which runs backwards as a, b; had the
    // last a gone, the result would be b, a.
    channel->Unsubscribe(a, &Listener::Ping);
    channel->Unsubscribe(b, &Listener::Count);  // not on the payload-free channel: nothing
    channel->Invoke();
    EXPECT_EQ(calls, (Log{"a", "b"}));
    channel->Unsubscribe(Make("other"), &Listener::Ping);
    EXPECT_EQ(channel->ListenerCount(), 2u);

    // Typed: the last equal entry goes, the channel disappears once empty.
    calls.clear();
    channel->Subscribe(a, &Listener::Count);
    channel->Subscribe(a, &Listener::Count);
    channel->Unsubscribe(a, &Listener::Count);
    channel->Invoke(1);
    EXPECT_EQ(calls, (Log{"a:1"}));
    channel->Unsubscribe(a, &Listener::Count);
    EXPECT_FALSE(channel->HasChannel<int>());
    channel->Unsubscribe(a, &Listener::Count);  // a missing channel: nothing

    channel->Subscribe(a, &Listener::Wide);
    channel->Subscribe(b, &Listener::Wide);
    // Without a listener argument the whole list of that type goes, whoever is on it.
    channel->Unsubscribe<std::int64_t>();
    EXPECT_FALSE(channel->HasChannel<std::int64_t>());

    channel->Subscribe(a, &Listener::Count);
    // Both kinds are filled at this point: a and b are still on the payload-free list from above,
    // and a is on the int list.
    channel->Clear();
    calls.clear();
    channel->Invoke();
    channel->Invoke(1);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(channel->ListenerCount(), 0u);
}

// Listeners that change the channel they are called from.
struct Meddler : engine::Component {
    EventSO* channel = nullptr;
    Listener* victim = nullptr;
    Listener* newcomer = nullptr;
    // Removes the victim, adds the newcomer and removes itself, all while the raise that called it
    // is still walking the list.
    void Ping() {
        calls.push_back("meddler");
        if (victim) channel->Unsubscribe(victim, &Listener::Ping);
        if (newcomer) channel->Subscribe(newcomer, &Listener::Ping);
        channel->Unsubscribe(this, &Meddler::Ping);
    }
    void Count(int v) {
        calls.push_back("meddler:" + std::to_string(v));
        if (victim) channel->Unsubscribe(victim, &Listener::Count);
        if (newcomer) channel->Subscribe(newcomer, &Listener::Count);
        // Drops the whole int list, with this entry and the newcomer added just before.
        channel->Unsubscribe<int>();
    }
};

TEST_F(EventSOTest, ChangesMadeDuringARaise) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    Listener* late = Make("late");
    auto* m = world.CreateEntity("M")->AddComponent<Meddler>();
    m->channel = channel.get();
    m->victim = a;
    m->newcomer = late;

    // Payload-free, run as b, meddler, a: the meddler removes itself and a, adds late.
    channel->Subscribe(a, &Listener::Ping);
    channel->Subscribe(m, &Meddler::Ping);
    channel->Subscribe(b, &Listener::Ping);
    // The list a, meddler, b runs from the back. After b, the meddler turns it into b, late: a is
    // gone before its turn and late is not reached until the next raise, which runs late, then b.
    channel->Invoke();
    EXPECT_EQ(calls, (Log{"b", "meddler"}));
    calls.clear();
    channel->Invoke();
    EXPECT_EQ(calls, (Log{"late", "b"}));

    // Typed: the raise that began goes on with its own list, even after the channel is dropped.
    calls.clear();
    channel->Subscribe(m, &Meddler::Count);
    channel->Subscribe(a, &Listener::Count);
    // Unlike the payload-free raise, this one still reaches a although the meddler removed it, and
    // late is never called because its entry went with the dropped list.
    channel->Invoke(2);
    EXPECT_EQ(calls, (Log{"meddler:2", "a:2"}));
    EXPECT_EQ(channel->ListenerCount<int>(), 0u);
}

TEST(EventSOSceneTest, OneAssetIsSharedAcrossScenesAndOutlivesTheirListeners) {
    calls.clear();
    TempContent content;
    content.Write("assets/channel.json", R"({"type": "EventSystems.EventSO", "fields": {}})");
    content.Write("scenes/One.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Tests.ChannelListener", "fields": {"channel": "assets/channel.json", "label": "one"}}]}]})");
    content.Write("scenes/Two.json", R"({"objects": [
        {"name": "B", "components": [{"type": "Tests.ChannelListener", "fields": {"channel": "assets/channel.json", "label": "two"}}]}]})");

    engine::World world;
    ASSERT_NE(world.LoadSceneNow("One"), nullptr);
    auto shared = world.LoadAsset<EventSO>("assets/channel.json");
    ASSERT_NE(shared, nullptr);
    // Reaching scene One's listener through this pointer shows that LoadAsset returned the same
    // object the scene's field refers to.
    shared->Invoke();
    EXPECT_EQ(calls, (Log{"one"}));

    ASSERT_NE(world.LoadSceneNow("Two"), nullptr);
    auto* two = world.FindObjectOfType<Listener>();
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->channel, shared);
    // One's listener is freed by now, but its entry stays until a payload-free raise sweeps it:
    // the count is 2 here and 1 after the Invoke below.
    EXPECT_EQ(shared->ListenerCount(), 2u);  // scene One's listener never left

    calls.clear();
    shared->Invoke();
    EXPECT_EQ(calls, (Log{"two"}));
    EXPECT_EQ(shared->ListenerCount(), 1u);
}

}  // namespace
