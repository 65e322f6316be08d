/*
 * Fetches an address on a detached worker thread and hands the outcome back through a state shared
 * with the request object. HttpGet checks the address first, then starts Run, which performs the
 * transfer with libcurl and sorts the outcome into a status. Finish publishes the result on each
 * path, including refusal and a thread that can't start. Dropping the request sets a cancel flag
 * that the worker reads during the transfer.
 */
#include "engine/http/http.h"

#include <curl/curl.h>

#include <mutex>
#include <thread>
#include <utility>

#include "engine/log.h"

namespace engine {

namespace {

// Atomic because the switch may be set on one thread while another checks an address.
std::atomic<bool> plainLoopbackAllowed{false};

bool StartsWith(const std::string& s, std::string_view prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// http://127.0.0.1 followed by a port, a path or nothing: nothing like
// "127.0.0.1.example.com" or "127.0.0.1@elsewhere" gets through.
bool IsLoopbackHttp(const std::string& url) {
    constexpr std::string_view prefix = "http://127.0.0.1";
    if (!StartsWith(url, prefix)) return false;
    if (url.size() == prefix.size()) return true;
    char next = url[prefix.size()];
    if (next == '/') return true;
    if (next != ':') return false;
    // The port must be 1 to 5 digits and then end or meet a slash. ":8080/x" stops at the slash
    // after 4 digits and passes; ":" has none, ":123456" has 6 and ":80@host" stops at "@", so
    // those fail.
    std::size_t i = prefix.size() + 1, digits = 0;
    while (i < url.size() && url[i] >= '0' && url[i] <= '9') ++i, ++digits;
    return digits > 0 && digits <= 5 && (i == url.size() || url[i] == '/');
}

// Sets libcurl up once, however many threads make a first request together, and before any worker
// uses it.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Lives on Run's stack and is handed to both callbacks, so it must outlast the transfer. The
// shared pointer keeps the state alive after the request object is gone.
struct Transfer {
    std::shared_ptr<HttpRequest::State> state;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    std::string body;
};

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // Checked before appending, so body never holds more than maxBytes. A reply of exactly
    // maxBytes still passes.
    if (t->body.size() + n > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // stops the transfer
    }
    t->body.append(data, n);
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    // A non-zero return makes libcurl abort the transfer.
    return t->state->cancel.load(std::memory_order_relaxed) ? 1 : 0;
}

void Finish(HttpRequest::State& state, HttpResult result) {
    state.result = std::move(result);
    // Stored last, with release order: a thread that reads done with acquire order and sees true
    // also sees the whole result. The result must not be changed after this.
    state.done.store(true, std::memory_order_release);
}

// Takes its arguments by value because it runs detached and may outlive the caller's variables.
void Run(std::string url, HttpOptions options, std::shared_ptr<HttpRequest::State> state, bool plain) {
    Transfer t;
    t.state = state;
    t.maxBytes = options.maxBytes;
    HttpResult r;
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.status = HttpStatus::ConnectionError;
        r.error = "no HTTP client";
        Finish(*state, std::move(r));
        return;
    }
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    // Just one scheme is enabled for each transfer, chosen from the address that was checked.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, plain ? "http" : "https");
    // Redirects aren't followed, so the target can't lead past the address check; a 302 ends as
    // HttpError.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for time-outs, which is needed when transfers run on
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.timeout.count()));
    // Stops early when the server announces a size over the limit. OnData still counts, since a
    // reply may come without a length.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    // The progress callback, and with it cancelling, works only while this option is 0.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // No proxy from the environment: the request goes where the address says.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.httpCode);
    curl_easy_cleanup(curl);

    // Tested first because a stop by OnData returns as a general write error, which would
    // otherwise be reported as ConnectionError.
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        r.status = HttpStatus::TooLarge;
        r.error = "reply larger than " + std::to_string(options.maxBytes) + " bytes";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        r.status = HttpStatus::Timeout;
        r.error = "no answer within " + std::to_string(options.timeout.count()) + " ms";
    } else if (code != CURLE_OK) {
        r.status = HttpStatus::ConnectionError;
        // The buffer starts zeroed, so an empty one means libcurl wrote no detail and the general
        // text for the code is used.
        r.error = errorText[0] ? errorText : curl_easy_strerror(code);
    } else if (r.httpCode < 200 || r.httpCode > 299) {
        r.status = HttpStatus::HttpError;
        r.error = "HTTP status " + std::to_string(r.httpCode);
        // The body is kept for an HTTP error too, so the caller can read the server's explanation;
        // the branches above leave it empty.
        r.body = std::move(t.body);
    } else {
        r.status = HttpStatus::Ok;
        r.body = std::move(t.body);
    }
    Finish(*state, std::move(r));
}

}  // namespace

const char* HttpStatusName(HttpStatus status) {
    switch (status) {
        case HttpStatus::Pending:
            return "pending";
        case HttpStatus::Ok:
            return "ok";
        case HttpStatus::HttpError:
            return "HTTP error";
        case HttpStatus::ConnectionError:
            return "connection error";
        case HttpStatus::Timeout:
            return "time-out";
        case HttpStatus::TooLarge:
            return "too large";
        case HttpStatus::Refused:
            return "refused";
    }
    return "?";
}

HttpRequest::HttpRequest(std::string url) : url_(std::move(url)), state_(std::make_shared<State>()) {}

HttpRequest::~HttpRequest() {
    // Asks the worker to stop but doesn't wait for it.
    state_->cancel.store(true, std::memory_order_relaxed);
}

bool HttpUrlAllowed(const std::string& url) {
    if (StartsWith(url, "https://") && url.size() > 8) return true;
    return plainLoopbackAllowed.load() && IsLoopbackHttp(url);
}

void SetPlainHttpToLoopbackAllowed(bool allowed) {
    plainLoopbackAllowed.store(allowed);
}

std::shared_ptr<HttpRequest> HttpGet(std::string url, HttpOptions options) {
    auto request = std::make_shared<HttpRequest>(url);
    if (!HttpUrlAllowed(url)) {
        HttpResult r;
        r.status = HttpStatus::Refused;
        r.error = url.empty() ? "no address" : "only https addresses are fetched";
        // A refused request is returned already done, so callers handle it like any other outcome.
        Finish(*request->SharedState(), std::move(r));
        return request;
    }
    const bool plain = !StartsWith(url, "https://");
    GlobalInit();
    try {
        // Thread creation throws when the system can't provide one; the catch then finishes the
        // state, or a waiting caller would never see it done.
        std::thread(Run, std::move(url), options, request->SharedState(), plain).detach();
    } catch (const std::exception& e) {
        HttpResult r;
        r.status = HttpStatus::ConnectionError;
        r.error = std::string("no worker thread: ") + e.what();
        Finish(*request->SharedState(), std::move(r));
    }
    return request;
}

detail::SimpleWait WaitForHttp(std::shared_ptr<HttpRequest> request) {
    // The predicate owns a reference, so the request isn't destroyed, and thereby cancelled,
    // during the wait. A null request counts as finished.
    return WaitUntil([request = std::move(request)] { return !request || request->Done(); });
}

}  // namespace engine
