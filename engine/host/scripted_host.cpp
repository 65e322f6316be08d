/*
 * Records calls and plays back scripted answers, either at once or after a number of updates. Call
 * runs the handler, which may use Send; Send posts directly or parks the message in pending_, and
 * Update counts parked messages down and posts those that are due.
 */
#include "engine/host/scripted_host.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

void ScriptedHost::Call(std::string_view method, std::string_view argument) {
    // Recorded before the failure check, so a call that throws still counts in Calls and Count.
    calls_.push_back({std::string(method), std::string(argument)});
    if (failing_.count(method)) throw std::runtime_error("scripted failure of '" + std::string(method) + "'");
    auto it = handlers_.find(method);
    if (it != handlers_.end()) {
        Handler handler = it->second;  // a handler may replace itself
        handler(*this, calls_.back());
    }
}

void ScriptedHost::FailCalls(std::string method, bool fail) {
    if (fail)
        failing_.insert(std::move(method));
    else
        failing_.erase(method);
}

void ScriptedHost::Send(std::string method, std::string argument, int afterFrames, std::string object) {
    if (afterFrames <= 0) {
        PostHostMessage(std::move(object), std::move(method), std::move(argument));
        return;
    }
    pending_.push_back({afterFrames, std::move(object), std::move(method), std::move(argument)});
}

void ScriptedHost::Update(float) {
    std::vector<Pending> due;
    // With afterFrames 2 the first update leaves 1 and the second reaches 0, which makes the
    // message due. Due messages are copied out and removed before posting, and they keep the order
    // in which they were sent.
    for (auto& p : pending_)
        if (--p.framesLeft <= 0) due.push_back(p);
    pending_.erase(
        std::remove_if(pending_.begin(), pending_.end(), [](const Pending& p) { return p.framesLeft <= 0; }),
        pending_.end());
    for (auto& p : due) PostHostMessage(std::move(p.object), std::move(p.method), std::move(p.argument));
}

std::vector<ScriptedHost::CallRecord> ScriptedHost::CallsOf(std::string_view method) const {
    std::vector<CallRecord> out;
    for (const auto& c : calls_)
        if (c.method == method) out.push_back(c);
    return out;
}

int ScriptedHost::Count(std::string_view method) const {
    return static_cast<int>(
        std::count_if(calls_.begin(), calls_.end(), [&](const CallRecord& c) { return c.method == method; }));
}

}  // namespace engine
