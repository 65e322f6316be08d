#include "engine/storage/write_queue.h"

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "engine/log.h"

namespace engine {
namespace {

// A job's text, made once by whoever needs it first (the worker, or a read of
// the entry on another thread); what it is made from is freed with it.
class JobText {
public:
    explicit JobText(WriteJob& job) {
        if (job.makeText)
            make_ = std::move(job.makeText);
        else
            text_ = std::move(job.text);
        job.makeText = nullptr;
        job.text.clear();
    }
    // The text; empty with `error` set when making it failed.
    const std::string& Get() {
        std::lock_guard lock(mutex_);
        if (make_) {
            auto make = std::move(make_);
            make_ = nullptr;
            try {
                text_ = make();
            } catch (const std::exception& e) {
                error_ = e.what();
            } catch (...) {
                error_ = "the text could not be made";
            }
        }
        return text_;
    }
    // Only after Get().
    const std::string& Error() const { return error_; }

private:
    std::mutex mutex_;
    std::function<std::string()> make_;
    std::string text_;
    std::string error_;
};

struct Queued {
    WriteJob job;  // its text moved into `text`
    std::shared_ptr<JobText> text;
};

struct State {
    std::mutex mutex;
    std::condition_variable wake;  // the worker waits for jobs
    std::condition_variable done;  // flushes wait for the queue to drain
    std::deque<Queued> jobs;
    bool running = false;  // the worker holds a job (its key and text below)
    std::string runningKey;
    std::shared_ptr<JobText> runningText;
    // Jobs replaced by newer ones: freed on the worker, not by the poster.
    std::vector<Queued> replaced;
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

void RunJob(const WriteJob& job, JobText& text) {
    try {
        const std::string& t = text.Get();
        if (!text.Error().empty()) {
            LogErrorF("WriteQueue: writing '{}' failed: {}", job.name, text.Error());
            return;  // nothing is written: the stored copies stay as they are
        }
        if (job.write) job.write(t);
    } catch (const std::exception& e) {
        LogErrorF("WriteQueue: writing '{}' failed: {}", job.name, e.what());
    } catch (...) {
        LogErrorF("WriteQueue: writing '{}' failed", job.name);
    }
}

void RunHere(WriteJob job) {
    JobText text(job);
    RunJob(job, text);
}

void Run(State* s) {
    onWorker = true;
    std::unique_lock lock(s->mutex);
    for (;;) {
        s->wake.wait(lock, [s] { return s->stop || !s->jobs.empty() || !s->replaced.empty(); });
        if (!s->replaced.empty()) {
            std::vector<Queued> old = std::move(s->replaced);
            s->replaced.clear();
            lock.unlock();
            old.clear();
            lock.lock();
            continue;
        }
        if (s->jobs.empty()) return;  // stopping, and nothing is left to write
        Queued job = std::move(s->jobs.front());
        s->jobs.pop_front();
        s->running = true;
        s->runningKey = job.job.prefsKey;
        s->runningText = job.text;
        lock.unlock();
        RunJob(job.job, *job.text);
        std::shared_ptr<JobText> finished;
        lock.lock();
        s->running = false;
        s->runningKey.clear();
        finished = std::move(s->runningText);
        s->runningText.reset();
        if (s->jobs.empty()) s->done.notify_all();
        lock.unlock();
        job = Queued{};
        finished.reset();  // the text and what it was made from go outside the lock
        lock.lock();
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
        RunHere(std::move(job));
        return;
    }
    if (shutDown) {
        RunHere(std::move(job));
        return;
    }
    State* s = Get();
    Queued queued;
    queued.text = std::make_shared<JobText>(job);
    queued.job = std::move(job);
    {
        std::lock_guard lock(s->mutex);
        bool replaced = false;
        for (Queued& waiting : s->jobs)
            if (waiting.job.name == queued.job.name) {
                std::swap(waiting, queued);
                s->replaced.push_back(std::move(queued));
                replaced = true;
                break;
            }
        if (!replaced) s->jobs.push_back(std::move(queued));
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
    std::shared_ptr<JobText> text;
    {
        std::lock_guard lock(s->mutex);
        for (auto it = s->jobs.rbegin(); it != s->jobs.rend() && !text; ++it)
            if (it->job.prefsKey == prefsKey) text = it->text;
        if (!text && s->running && s->runningKey == prefsKey) text = s->runningText;
    }
    if (!text) return std::nullopt;
    std::string made = text->Get();  // made here when the worker hasn't yet
    // A text that couldn't be made is never written: the store holds the newest.
    if (!text->Error().empty()) return std::nullopt;
    return made;
}

bool HasPendingPreference(std::string_view prefsKey) {
    if (onWorker || prefsKey.empty()) return false;
    State* s = current.load();
    if (!s) return false;
    std::lock_guard lock(s->mutex);
    for (const Queued& q : s->jobs)
        if (q.job.prefsKey == prefsKey) return true;
    return s->running && s->runningKey == prefsKey;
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
