/*
 * Serves canned HTTP replies over loopback from a worker thread, so look-up tests need no outside
 * network. The constructor binds and listens before it starts the thread, which makes the URL
 * usable at once. For each connection the worker reads the request head, records the path, copies
 * the matching reply, then sends it or holds the connection open. Replies and recorded paths are
 * shared with the test thread under one mutex. The destructor raises a stop flag, joins the worker
 * and only then closes the listening socket.
 */
#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for look-up tests. Answers one
// connection at a time with the reply set for the request's path (or the
// default reply); a reply can wait before answering or never answer at all.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LocalHttpServer {
  public:
    // Tests fill this by position, as in {200, "late", "text/plain", 0, true}, so the order of the
    // fields matters and new ones belong at the end.
    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "application/json; charset=utf-8";
        int delayMs = 0;    // wait before answering
        bool hang = false;  // never answer (until the client gives up)
    };

    LocalHttpServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, so test runs side by side don't collide;
        // getsockname reads the choice back.
        addr.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, because Serve uses the listening socket at once.
        thread_ = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer() {
        // The worker sees the flag within one 20 ms poll, though a delayed reply sleeps to its end
        // first. Closing the socket before the join would pull it from under the worker.
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // A port nothing listens on (this server's, once it is gone, is not safe; use a fresh bind).
    static std::string ClosedUrl() {
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(s);  // bound but never listened: connections are refused
        return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
    }

    void Set(const std::string& path, Reply reply) {
        // A repeated Set for a path replaces its reply for later requests; one already being
        // answered keeps its own copy.
        std::lock_guard lock(mutex_);
        replies_[path] = std::move(reply);
    }
    void SetDefault(Reply reply) {
        std::lock_guard lock(mutex_);
        default_ = std::move(reply);
    }
    std::vector<std::string> Paths() const {
        std::lock_guard lock(mutex_);
        // Returns a copy, so a test can inspect it while the worker goes on adding paths.
        return paths_;
    }

  private:
    void Serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The short time-out brings the loop back to the stop flag even when no client
            // connects.
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            Handle(c);
            ::close(c);
        }
    }
    void Handle(int c) {
        std::string request;
        char buf[1024];
        auto start = std::chrono::steady_clock::now();
        // Reads up to the blank line that ends the headers. A request body is not read, which is
        // enough for GET.
        while (request.find("\r\n\r\n") == std::string::npos && !stop_) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) {
                // Drops a client that has gone quiet once five seconds have passed since reading
                // began.
                if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) return;
                continue;
            }
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) return;
            request.append(buf, static_cast<std::size_t>(n));
        }
        std::string path;
        if (auto sp = request.find(' '); sp != std::string::npos) {
            auto sp2 = request.find(' ', sp + 1);
            // For "GET /getIp HTTP/1.1" the spaces are at 3 and 10, so this takes 6 characters
            // from 4: "/getIp".
            path = request.substr(sp + 1, sp2 - sp - 1);
        }
        Reply reply;
        {
            // The reply is copied under the lock, which is released before waiting or sending, so
            // a slow reply never blocks Set or Paths.
            std::lock_guard lock(mutex_);
            paths_.push_back(path);
            auto it = replies_.find(path);
            reply = it != replies_.end() ? it->second : default_;
        }
        if (reply.hang) {
            // Until the client closes or the server stops.
            while (!stop_) {
                pollfd p{c, POLLIN, 0};
                // Extra bytes are thrown away; a result of zero or less means the client has
                // closed or failed.
                if (::poll(&p, 1, 20) > 0 && ::recv(c, buf, sizeof buf, 0) <= 0) return;
            }
            return;
        }
        if (reply.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
        // The length counts bytes, not characters: "北京市" in UTF-8 counts as 9.
        std::string out = "HTTP/1.1 " + std::to_string(reply.status) +
                          " X\r\nContent-Type: " + reply.contentType +
                          "\r\nContent-Length: " + std::to_string(reply.body.size()) +
                          "\r\nConnection: close\r\n\r\n" + reply.body;
        std::size_t sent = 0;
        while (sent < out.size()) {
            // One call may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed
            // client into an error return instead of a signal that would end the test process.
            ssize_t n = ::send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    // Atomic because the destructor sets it while the worker reads it without the mutex.
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    Reply default_{404, "", "text/plain", 0, false};
    std::vector<std::string> paths_;
};
