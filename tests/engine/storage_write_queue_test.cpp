// The write queue: jobs off the calling thread, coalesced by name, and a
// preferences store that reads as if queued jobs had run.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/storage/preferences.h"
#include "engine/storage/write_queue.h"

namespace fs = std::filesystem;
using engine::Preferences;
namespace WriteQueue = engine::WriteQueue;

namespace {

// A gate the first job waits at, so the test knows what is queued and running.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool open = false;
    void Enter() {
        std::unique_lock lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
    }
    void WaitEntered() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return entered; });
    }
    void Open() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

class WriteQueueTest : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        std::string tmpl = (fs::path(testing::TempDir()) / "queue-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        Preferences::SetDefaultPath(dir / "prefs.sqlite");
    }
    void TearDown() override {
        Preferences::SetDefaultPath({});
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // A job storing `text` under `key` in the process-wide store, as saves do.
    static engine::WriteJob Job(const std::string& name, const std::string& key, const std::string& text,
                                std::vector<std::string>* written, Gate* gate = nullptr) {
        engine::WriteJob job;
        job.name = name;
        job.prefsKey = key;
        job.text = text;
        job.write = [key, written, gate](const std::string& t) {
            if (gate) gate->Enter();
            EXPECT_TRUE(WriteQueue::OnWorker());
            Preferences::Default().SetString(key, t);
            written->push_back(t);  // only the worker touches it until Flush returns
        };
        return job;
    }
};

}  // namespace

TEST_F(WriteQueueTest, NewerJobsReplaceWaitingOnesAndReadsSeeTheNewest) {
    Gate gate;
    std::vector<std::string> written;
    Preferences::Default().SetString("k", "old");
    WriteQueue::Post(Job("save", "k", "one", &written, &gate));
    gate.WaitEntered();  // "one" runs (held at the gate); the next ones wait
    EXPECT_EQ(Preferences::Default().GetString("k"), "one");
    WriteQueue::Post(Job("save", "k", "two", &written));
    WriteQueue::Post(Job("other", "o", "x", &written));
    WriteQueue::Post(Job("save", "k", "three", &written));
    EXPECT_EQ(WriteQueue::Pending(), 3);  // "two" gave way to "three" in its place
    EXPECT_EQ(Preferences::Default().GetString("k"), "three");
    EXPECT_TRUE(Preferences::Default().HasKey("o"));
    EXPECT_EQ(Preferences::Default().GetInt("k", 7), 7);  // queued values are texts
    EXPECT_FALSE(WriteQueue::OnWorker());
    gate.Open();
    WriteQueue::Flush();
    EXPECT_EQ(WriteQueue::Pending(), 0);
    EXPECT_EQ(written, (std::vector<std::string>{"one", "three", "x"}));
    EXPECT_EQ(Preferences::Default().GetString("k"), "three");
}

TEST_F(WriteQueueTest, SettingOrDeletingAQueuedEntryWaitsSoTheQueueNeverOverwritesIt) {
    struct Case {
        const char* what;
        void (*change)(Preferences&);
        std::string expected;
    };
    const Case cases[] = {
        {"set", [](Preferences& p) { p.SetString("k", "mine"); }, "mine"},
        {"delete", [](Preferences& p) { p.DeleteKey("k"); }, "(none)"},
        {"delete all", [](Preferences& p) { p.DeleteAll(); }, "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> written;
        WriteQueue::Post(Job("save", "k", "queued", &written));
        c.change(Preferences::Default());
        EXPECT_EQ(written, std::vector<std::string>{"queued"});  // it ran before the change
        WriteQueue::Flush();
        EXPECT_EQ(Preferences::Default().GetString("k", "(none)"), c.expected);
    }
    // Moving the store waits for the queue too: the job wrote to the old store.
    std::vector<std::string> written;
    WriteQueue::Post(Job("save", "k", "before the move", &written));
    Preferences::SetDefaultPath(dir / "other.sqlite");
    EXPECT_EQ(written.size(), 1u);
    EXPECT_FALSE(Preferences::Default().HasKey("k"));
    Preferences::SetDefaultPath(dir / "prefs.sqlite");
    EXPECT_EQ(Preferences::Default().GetString("k"), "before the move");
}

// A job that makes its text on the worker: the poster hands over only what the
// text comes from; a read before the worker gets to it makes the text there,
// once; a text that can't be made is never written.
TEST_F(WriteQueueTest, TextsMadeOnTheWorkerAreMadeOnceAndReadAtOnce) {
    Gate gate;
    std::vector<std::string> written;
    WriteQueue::Post(Job("hold", "h", "held", &written, &gate));
    gate.WaitEntered();  // what follows waits behind the held job

    auto makes = std::make_shared<std::atomic<int>>(0);
    engine::WriteJob lazy = Job("save", "k", "", &written);
    lazy.makeText = [makes] {
        ++*makes;
        return std::string("made");
    };
    WriteQueue::Post(std::move(lazy));
    EXPECT_EQ(makes->load(), 0);  // posting made nothing
    EXPECT_EQ(Preferences::Default().GetString("k"), "made");  // a read makes it here
    EXPECT_EQ(Preferences::Default().GetString("k"), "made");
    EXPECT_EQ(makes->load(), 1);

    Preferences::Default().SetString("bad", "stored");
    engine::WriteJob failing = Job("broken", "bad", "", &written);
    failing.makeText = []() -> std::string { throw std::runtime_error("no memory"); };
    WriteQueue::Post(std::move(failing));
    engine::LogCapture log;
    gate.Open();
    WriteQueue::Flush();
    EXPECT_EQ(makes->load(), 1);  // the worker wrote the text the read made
    EXPECT_EQ(written, (std::vector<std::string>{"held", "made"}));
    EXPECT_EQ(Preferences::Default().GetString("bad"), "stored");  // nothing replaced it
    EXPECT_TRUE(log.Contains("WriteQueue: writing 'broken' failed: no memory"));
}
