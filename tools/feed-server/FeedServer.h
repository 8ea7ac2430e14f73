#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "tools/feed-server/FeedManifest.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace ztr::feedserver {

// The local feed server: answers requests on 127.0.0.1 from a feed folder,
// only through its manifest, on a thread of its own.
class FeedServer {
public:
    static constexpr int kDefaultPort = 8765;
    static constexpr const char* kHost = "127.0.0.1";

    explicit FeedServer(FeedManifest manifest);
    ~FeedServer();
    FeedServer(const FeedServer&) = delete;
    FeedServer& operator=(const FeedServer&) = delete;

    // Binds kHost:port (0 picks a free port) and starts answering. Once this
    // returns true, connections are accepted (they queue until served).
    bool start(int port = kDefaultPort, std::string* error = nullptr);
    // Stops accepting, finishes requests in progress and joins the thread.
    // Safe to call more than once.
    void stop();
    // The bound port; 0 before start.
    int port() const { return port_; }
    std::string baseURL() const;

    // Called from the server's threads, one line per answered request
    // ("GET /path?query -> 200 file"); set before start.
    void setRequestLog(std::function<void(const std::string&)> log) { requestLog_ = std::move(log); }

    const FeedManifest& manifest() const { return manifest_; }

    // The folder served when none is named: the installed feeds next to the
    // executable (<prefix>/share/ztrnews/feeds), else the source tree's.
    static std::string defaultRoot();

private:
    void answer(const httplib::Request& request, httplib::Response& response) const;
    void log(const std::string& line) const;

    FeedManifest manifest_;
    std::string index_;  // JSON body of GET /
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::atomic<bool> listenEnded_{false};
    int port_ = 0;
    std::function<void(const std::string&)> requestLog_;
    mutable std::mutex logMutex_;
};

}  // namespace ztr::feedserver
