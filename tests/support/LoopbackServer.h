#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace ztr::test {

class TempDir;

// One request as the server received it.
struct RecordedRequest {
    std::string method;
    // The request target byte for byte: path, then "?" and the raw query when
    // the request had one. Nothing is decoded or re-encoded.
    std::string target;
    std::string path;   // raw path part of the target
    std::string query;  // raw query without "?"; "" when none
    bool hasQuery = false;
    // In name order (how the server library keeps them), not wire order.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // First value of a header (names compare without regard to case); "" when absent.
    std::string header(std::string_view name) const;
    bool hasHeader(std::string_view name) const;
};

// What a route answers.
struct Reply {
    enum class Fault {
        None,
        // Announces Content-Length `announcedLength`, sends `body` (shorter), then closes.
        TruncatedBody,
        // Closes the connection without sending a single byte of response.
        DroppedConnection,
        // Sends the header at once, then the body one byte per drip().
        Trickle,
    };

    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
    std::vector<std::pair<std::string, std::string>> headers;
    Fault fault = Fault::None;
    std::size_t announcedLength = 0;
    // Waits at the server's gate until release() (or stop()) before answering.
    bool held = false;

    static Reply json(std::string body, int status = 200);
    static Reply xml(std::string body, int status = 200);
    static Reply text(std::string body, int status = 200, std::string contentType = "text/plain");
    // A status with an empty body.
    static Reply withStatus(int status);
    static Reply redirect(std::string location, int status = 302);
    // A file under tests/fixtures (relative path); a missing file fails the test and answers 500.
    static Reply fixture(const std::string& relativePath, std::string contentType);
    static Reply truncated(std::string body, std::size_t announcedLength,
                           std::string contentType = "application/json");
    static Reply dropped();
    // Content-Length announced, the body sent a byte at a time as the test drips it.
    static Reply trickled(std::string body, std::string contentType = "application/json");

    Reply& header(std::string name, std::string value) &;
    Reply&& header(std::string name, std::string value) &&;
    Reply& hold() &;
    Reply&& hold() &&;
};

using Responder = std::function<Reply(const RecordedRequest&)>;

// A real HTTP server on 127.0.0.1 at an ephemeral port, serving from its own
// threads, for tests of code that talks HTTP. Routes answer by method and
// path (optionally an exact raw query); anything else answers 404. Every
// request is logged as received. Faults: any status, bodies that are not
// JSON or XML, truncated bodies, dropped connections, held responses that
// wait for release() and bodies that trickle a byte per drip(), so that a
// test can drive a "slow" server with the virtual clock and never sleeps.
class LoopbackServer {
public:
    LoopbackServer();
    // HTTPS with a self-signed certificate made at run time, naming
    // `subjectAltName` (OpenSSL's syntax); no client trusts it unless told to.
    static std::unique_ptr<LoopbackServer> withTLS(const std::string& subjectAltName = "IP:127.0.0.1,DNS:localhost");
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // `target` is a path, optionally followed by "?query": a route with a
    // query answers only that exact raw query and wins over a route of the
    // same path without one, which answers any query. A later route for the
    // same method and target replaces the earlier one.
    void route(const std::string& method, const std::string& target, Reply reply);
    void route(const std::string& method, const std::string& target, Responder responder);
    void get(const std::string& target, Reply reply) { route("GET", target, std::move(reply)); }
    void get(const std::string& target, Responder responder) { route("GET", target, std::move(responder)); }
    void post(const std::string& target, Reply reply) { route("POST", target, std::move(reply)); }
    void post(const std::string& target, Responder responder) { route("POST", target, std::move(responder)); }
    // GET `prefix`/0 redirects (302) to `prefix`/1 and so on; `prefix`/`hops`
    // answers `final`. Returns the first hop's path. hops == 0 routes `final` at `prefix`/0.
    std::string redirectChain(const std::string& prefix, int hops, Reply final);

    // "http://127.0.0.1:PORT" (https for a TLS server).
    std::string baseURL() const;
    std::string url(std::string_view target) const { return baseURL() + std::string(target); }
    int port() const { return port_; }
    bool isTLS() const { return tls_; }
    // PEM text and file of the TLS server's certificate ("" for plain HTTP).
    const std::string& certificatePEM() const { return certificatePEM_; }
    std::string certificatePath() const;

    std::vector<RecordedRequest> requests() const;
    std::size_t requestCount() const;
    // Waits (on a condition variable) until at least `n` requests arrived or
    // `realSeconds` passed; true when they arrived.
    bool waitForRequests(std::size_t n, double realSeconds = 10) const;
    void clearRequests();

    // Requests waiting at the gate now, and a wait until `n` of them do.
    std::size_t heldCount() const;
    bool waitForHeld(std::size_t n, double realSeconds = 10) const;
    // Lets every request waiting at the gate answer. Requests held later wait again.
    void release();

    // Lets a trickled answer send its next byte (a drip before the answer
    // waits for one is kept for it), and waits until `n` trickled bytes in
    // all have gone out.
    void drip();
    bool waitForTrickled(std::size_t n, double realSeconds = 10) const;

    // Releases the gate, stops accepting and joins the server's threads. Idempotent.
    void stop();

private:
    struct Route {
        std::optional<Reply> reply;
        Responder responder;
    };

    LoopbackServer(bool tls, const std::string& subjectAltName);
    void handle(const httplib::Request& req, httplib::Response& res);
    std::optional<Route> findRoute(const std::string& method, const std::string& path, const std::string* query) const;
    void waitAtGate();
    // False when the server stops first.
    bool waitForDrip();

    bool tls_ = false;
    std::unique_ptr<TempDir> certificateDir_;
    std::string certificatePEM_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
    // Key: method + " " + path, then the exact query (nullopt = any query).
    std::map<std::pair<std::string, std::optional<std::string>>, Route> routes_;
    std::vector<RecordedRequest> log_;
    std::size_t held_ = 0;
    std::size_t releaseGeneration_ = 0;
    std::size_t dripsLeft_ = 0;
    std::size_t trickled_ = 0;
    bool stopping_ = false;
    bool stopped_ = false;
};

}  // namespace ztr::test
