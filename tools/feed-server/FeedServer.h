#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "tools/feed-server/FeedManifest.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace ztr::feedserver {

// The local feed server: answers requests on 127.0.0.1 from a feed folder,
// only through its manifest, on a thread of its own. Text bodies are
// compressed (brotli, else gzip) only for a client whose Accept-Encoding asks
// for it, and each file once for as long as it stays the same.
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

    // How many bodies have been compressed since start (each file once per
    // encoding and version; later answers reuse the stored bytes).
    std::size_t compressionCount() const { return compressions_; }

    // The folder served when none is named: the installed feeds next to the
    // executable (<prefix>/share/ztrnews/feeds), else the source tree's.
    static std::string defaultRoot();

private:
    // The encodings a body is sent in; Identity when the client asks for none we make.
    enum class Encoding { Identity, Gzip, Brotli };
    // What a compressed body was made from: a file's identity and size, or nothing for the index.
    struct Source {
        unsigned long long device = 0, inode = 0, size = 0;
        long long modifiedSeconds = 0, modifiedNanoseconds = 0;
        bool operator==(const Source&) const = default;
    };
    struct Compressed {
        Source source;
        std::shared_ptr<const std::string> bytes;
    };

    void answer(const httplib::Request& request, httplib::Response& response) const;
    // `body` compressed in `encoding`: the stored bytes while `source` is what
    // they were made from, else compressed now and stored under `cacheKey`.
    std::shared_ptr<const std::string> compressedBody(const std::string& cacheKey, Encoding encoding, const Source& source,
                                                      const std::function<std::optional<std::string>()>& body) const;
    void log(const std::string& line) const;

    FeedManifest manifest_;
    std::string index_;  // JSON body of GET /
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::atomic<bool> listenEnded_{false};
    int port_ = 0;
    std::function<void(const std::string&)> requestLog_;
    mutable std::mutex logMutex_;
    mutable std::mutex cacheMutex_;
    mutable std::map<std::pair<std::string, Encoding>, Compressed> compressed_;
    mutable std::atomic<std::size_t> compressions_{0};
};

}  // namespace ztr::feedserver
