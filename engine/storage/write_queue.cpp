#include "engine/storage/write_queue.h"

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

#include "engine/log.h"

namespace engine {
namespace {

struct State {
    std::mutex mutex;
    std::condition_variable wake;  // the worker waits for jobs
    std::condition_variable done;  // flushes wait for the queue to drain
    std::deque<WriteJob> jobs;
    bool running = false;  // the worker holds a job (its key and text below)
    std::string runningKey;
    std::string runningText;
    bool stop = false;
    std::thread worker;
};

thread_local bool onWorker = false;

std::mutex createMutex;
std::atomic<State*> current{nullptr};
std::atomic<bool> shutDown{false};
std::atomic<bool> runInline{false};
std::atomic<unsigned long long> posted{0};  // the process is exiting: jobs run where they are posted
// A forked child can't use the parent's queue (its worker thread doesn't exist
// there, its locks may be held): it is left here, still reachable, and the
// child makes its own on first use.
State* abandoned = nullptr;

void RunJob(const WriteJob& job) {
    try {
        if (job.write) job.write(job.text);
    } catch (const std::exception& e) {
        LogErrorF("WriteQueue: writing '{}' failed: {}", job.name, e.what());
    } catch (...) {
        LogErrorF("WriteQueue: writing '{}' failed", job.name);
    }
}

void Run(State* s) {
    onWorker = true;
    std::unique_lock lock(s->mutex);
    for (;;) {
        s->wake.wait(lock, [s] { return s->stop || !s->jobs.empty(); });
        if (s->jobs.empty()) return;  // stopping, and nothing is left to write
        WriteJob job = std::move(s->jobs.front());
        s->jobs.pop_front();
        s->running = true;
        s->runningKey = job.prefsKey;
        s->runningText = job.text;
        lock.unlock();
        RunJob(job);
        lock.lock();
        s->running = false;
        s->runningKey.clear();
        s->runningText.clear();
        if (s->jobs.empty()) s->done.notify_all();
    }
}

void Shutdown() {
    shutDown = true;
    State* s = current.exchange(nullptr);
    if (!s) return;
    {
        std::lock_guard lock(s->mutex);
        s->stop = true;
    }
    s->wake.notify_all();
    if (s->worker.joinable()) s->worker.join();
    delete s;
}

// A fork waits for the jobs in hand: the child must not inherit a lock a job
// holds (the preferences store's, say) in a thread it doesn't have.
void BeforeFork() { WriteQueue::Flush(); }

void AfterFork() {
    abandoned = current.exchange(nullptr);
    new (&createMutex) std::mutex();
}

State* Get() {
    if (State* s = current.load()) return s;
    std::lock_guard lock(createMutex);
    if (State* s = current.load()) return s;
    static const bool hooks = [] {
        pthread_atfork(&BeforeFork, nullptr, &AfterFork);
        // Runs before the statics made earlier (the log, the preferences store)
        // are destroyed, so the last writes still find them.
        std::atexit(&Shutdown);
        return true;
    }();
    (void)hooks;
    auto* s = new State();
    s->worker = std::thread(&Run, s);
    current.store(s);
    return s;
}

}  // namespace

namespace WriteQueue {

void Post(WriteJob job) {
    ++posted;
    if (runInline) {
        Flush();
        RunJob(job);
        return;
    }
    if (shutDown) {
        RunJob(job);
        return;
    }
    State* s = Get();
    {
        std::lock_guard lock(s->mutex);
        bool replaced = false;
        for (WriteJob& waiting : s->jobs)
            if (waiting.name == job.name) {
                waiting = std::move(job);
                replaced = true;
                break;
            }
        if (!replaced) s->jobs.push_back(std::move(job));
    }
    s->wake.notify_one();
}

void Flush() {
    if (onWorker) return;  // a job can't wait for itself
    State* s = current.load();
    if (!s) return;
    std::unique_lock lock(s->mutex);
    s->done.wait(lock, [s] { return s->jobs.empty() && !s->running; });
}

std::optional<std::string> PendingPreference(std::string_view prefsKey) {
    if (onWorker || prefsKey.empty()) return std::nullopt;
    State* s = current.load();
    if (!s) return std::nullopt;
    std::lock_guard lock(s->mutex);
    for (auto it = s->jobs.rbegin(); it != s->jobs.rend(); ++it)
        if (it->prefsKey == prefsKey) return it->text;
    if (s->running && s->runningKey == prefsKey) return s->runningText;
    return std::nullopt;
}

int Pending() {
    State* s = current.load();
    if (!s) return 0;
    std::lock_guard lock(s->mutex);
    return static_cast<int>(s->jobs.size()) + (s->running ? 1 : 0);
}

bool OnWorker() { return onWorker; }

unsigned long long Posted() { return posted; }

void SetInline(bool value) { runInline = value; }

}  // namespace WriteQueue

}  // namespace engine
