#pragma once
// Writes off the main thread: one worker thread runs posted jobs in order.
//
// Each job has a name; a job posted while an earlier one of the same name still
// waits replaces it in place (only the newest record is worth writing, and the
// stored copies never go back to an older one). A job may name the
// preferences entry it stores its text under: until the job has completed,
// reads of that entry through the process-wide store (Preferences::Default())
// see the job's text, and a write or delete of it waits for the job first, so
// the store reads as if the job had run at once.
//
// A job may leave its text to be made on the worker (makeText): the posting
// thread then only hands over what the text is made from (a save hands over
// its record; the worker writes it out as JSON). A read of the job's entry
// before the worker got to it makes the text on the reading thread, once.
//
// Flush() waits for every job posted so far: the game calls it before it
// exits; tests call it before they look at files. The worker also flushes when
// the process exits normally. fork() waits for the jobs posted before it, and
// the child starts with an empty queue of its own.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct WriteJob {
    std::string name;      // jobs of one name coalesce
    std::string prefsKey;  // the preferences entry `text` goes to (may be empty)
    std::string text;
    // When set, makes the text (on the worker, or on the first read of the
    // entry that comes before it); `text` is then unused. It must not touch
    // anything the main thread changes: give it its own copy of what it reads.
    std::function<std::string()> makeText;
    // Runs on the worker with the job's text; reports its own failures.
    std::function<void(const std::string& text)> write;
};

namespace WriteQueue {

void Post(WriteJob job);
// Waits until every job posted so far has run.
void Flush();
// The text of the newest job for this preferences entry that has not yet
// completed (waiting or running), or nothing.
std::optional<std::string> PendingPreference(std::string_view prefsKey);
// Whether there is such a job (without making its text).
bool HasPendingPreference(std::string_view prefsKey);
// Jobs waiting or running.
int Pending();
// True on the worker thread.
bool OnWorker();
// Jobs posted since the process started.
unsigned long long Posted();
// Benchmarks: run every job on the posting thread at once (as writes were
// before the worker), to compare frames with and without it.
void SetInline(bool runInline);

}  // namespace WriteQueue

}  // namespace engine
