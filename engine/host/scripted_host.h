#pragma once
// A host driven by a script, for tests and bots: it records every call and
// answers only as told. A handler per method decides what happens on a call;
// without one a call is just recorded (the message is "dropped").
//
//   auto host = std::make_shared<engine::ScriptedHost>();
//   host->OnCall("GameVideo1", [](engine::ScriptedHost& h, const engine::ScriptedHost::CallRecord& c) {
//       h.Send("AdSuccessCallBack", c.argument, /*afterFrames=*/2);
//   });
//   engine::SetHost(host);
//
// Send posts a message to the object "AdManager" (or `object`); afterFrames 0
// posts at once (delivered next frame), N holds it for N frames of HostSystem.
// FailCalls makes a method throw like a failing platform call.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/host.h"

namespace engine {

class ScriptedHost : public Host {
  public:
    struct CallRecord {
        std::string method;
        std::string argument;
    };
    using Handler = std::function<void(ScriptedHost&, const CallRecord&)>;

    void Call(std::string_view method, std::string_view argument) override;
    void Update(float realSeconds) override;

    void OnCall(std::string method, Handler handler) { handlers_[std::move(method)] = std::move(handler); }
    void FailCalls(std::string method, bool fail = true);

    void Send(std::string method, std::string argument, int afterFrames = 0,
              std::string object = "AdManager");

    const std::vector<CallRecord>& Calls() const { return calls_; }
    // The calls of one method, in order.
    std::vector<CallRecord> CallsOf(std::string_view method) const;
    int Count(std::string_view method) const;
    std::size_t PendingMessages() const { return pending_.size(); }
    void ClearCalls() { calls_.clear(); }

  private:
    struct Pending {
        int framesLeft;
        std::string object, method, argument;
    };
    std::vector<CallRecord> calls_;
    std::map<std::string, Handler, std::less<>> handlers_;
    std::set<std::string, std::less<>> failing_;
    std::vector<Pending> pending_;
};

}  // namespace engine
