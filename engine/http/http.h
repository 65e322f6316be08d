#pragma once
// HTTP GET on a worker thread, awaited by a routine on the main thread.
//
//   auto request = engine::HttpGet(url, {.timeout = std::chrono::seconds(2), .maxBytes = 16 * 1024});
//   co_await engine::WaitForHttp(request);
//   const engine::HttpResult& r = request->Result();
//   if (r.status == engine::HttpStatus::Ok) ... r.body ...
//
// Only https:// addresses are fetched, with the peer's certificate and host
// name checked and no redirects; there is no plain-HTTP fallback. For tests
// alone, SetPlainHttpToLoopbackAllowed(true) also lets http://127.0.0.1 through
// (no other host, whatever the switch says).
//
// The request runs to its end (done, failed, timed out, or too large) on its
// own thread; dropping every handle cancels it early. The result is read on
// the main thread once Done() is true.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

#include "engine/routine.h"

namespace engine {

enum class HttpStatus {
    Pending,
    Ok,               // a 2xx answer, body complete
    HttpError,        // the server answered with another status
    ConnectionError,  // no answer: DNS, connection, TLS or certificate failure
    Timeout,          // no complete answer within the time-out
    TooLarge,         // the body passed maxBytes (the transfer was stopped)
    Refused,          // not fetched: empty or not an allowed address
};
const char* HttpStatusName(HttpStatus status);

struct HttpOptions {
    std::chrono::milliseconds timeout{2000};  // the whole request, connection included
    std::size_t maxBytes = 64 * 1024;         // cap on the body
};

struct HttpResult {
    HttpStatus status = HttpStatus::Pending;
    long httpCode = 0;  // the server's status, when it answered
    std::string body;   // complete only with Ok (HttpError keeps what came)
    std::string error;  // why it failed, for the log
    bool Ok() const { return status == HttpStatus::Ok; }
};

class HttpRequest {
  public:
    struct State {
        std::atomic<bool> done{false};
        std::atomic<bool> cancel{false};
        HttpResult result;  // written by the worker before `done`
    };

    explicit HttpRequest(std::string url);
    ~HttpRequest();  // cancels a running transfer
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    bool Done() const { return state_->done.load(std::memory_order_acquire); }
    // Valid once Done().
    const HttpResult& Result() const { return state_->result; }
    const std::string& Url() const { return url_; }
    const std::shared_ptr<State>& SharedState() const { return state_; }

  private:
    std::string url_;
    std::shared_ptr<State> state_;
};

// Starts a GET. An address that isn't allowed finishes at once with Refused.
std::shared_ptr<HttpRequest> HttpGet(std::string url, HttpOptions options = {});

// A routine wait that ends when the request has ended.
detail::SimpleWait WaitForHttp(std::shared_ptr<HttpRequest> request);

// Whether `url` would be fetched (https, or http://127.0.0.1 while the test switch is on).
bool HttpUrlAllowed(const std::string& url);

// Test-only: allow plain http to 127.0.0.1 (the local test server).
void SetPlainHttpToLoopbackAllowed(bool allowed);

}  // namespace engine
