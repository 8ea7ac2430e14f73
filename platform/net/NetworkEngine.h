#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/net/HTTPBodyLimits.h"
#include "platform/net/HTTPHeaders.h"
#include "platform/net/HTTPRequest.h"
#include "platform/net/HTTPResponse.h"

namespace platform {
class HTTPCookieStorage;
}

namespace platform::detail {

void ensureCurlInitialized();

// A request ready for the wire.
struct TransferRequest {
    std::string url;  // absolute http or https text, sent as it is
    std::string method = "GET";
    HTTPHeaders headers;
    std::string body;
    double timeoutInterval = HTTPRequest::kDefaultTimeoutInterval;
    // Process-clock time the request was made; the time-out counts from it.
    double startTime = 0;
    // The cookie store to use; null when the request does not handle cookies.
    std::shared_ptr<HTTPCookieStorage> cookies;
    // The most body bytes taken before the transfer fails.
    std::size_t maximumBodyBytes = HTTPBodyLimits::kDefault;
    // False: the transfer ends, successfully, at the body's first bytes.
    bool keepsBody = true;
    // Requests with the same non-empty key get the same answer: one started
    // while another of that key is on the wire rides on it instead of going
    // out again. Empty: never shared (the session decides what may be).
    std::string shareKey;
};

// What came back: a response and its body, or a transport error.
struct TransferResult {
    HTTPResponsePtr response;
    std::string body;
    ErrorPtr error;
};

// All HTTP traffic of the process runs on one thread that drives a libcurl
// multi handle. Time-outs are judged on the process clock, which the thread
// re-reads at a short interval while a virtual clock is installed, so tests
// time requests out by moving the clock. Never destroyed; at exit the thread
// is stopped and transfers still running are dropped without a callback.
//
// Every started id is a rider: a request waiting for an answer, with its own
// completion and its own deadline. A rider whose share key matches a transfer
// on the wire joins it; each rider gets its own copy of the result, and a
// cancelled or timed-out rider leaves alone: the transfer stops when its last
// rider has left.
class NetworkEngine {
public:
    using Completion = std::function<void(TransferResult)>;

    static NetworkEngine& shared();

    // An id for a transfer about to start.
    std::uint64_t newTransferIdentifier();
    // Starts a transfer, or a ride on the one on the wire with the same share
    // key. `done` runs exactly once on the network thread (or at once on the
    // calling thread when the process is exiting), unless the process exits
    // while the transfer runs.
    void start(std::uint64_t id, TransferRequest request, Completion done);
    // Ends the rider with kURLErrorCancelled if it is still waiting; its
    // transfer goes on while other riders wait for it.
    void cancel(std::uint64_t id);
    // The same for several transfers, returning once the network thread has
    // ended them (their completions have run). Called on the network thread
    // itself, it only queues the cancel.
    void cancelAndWait(const std::vector<std::uint64_t>& ids);

    // Riders whose completion has not run yet (tests).
    std::size_t activeTransfers() const;

private:
    struct Rider {
        std::uint64_t id = 0;
        double deadline = 0;  // process clock
        Completion done;
    };
    struct Transfer;
    struct Command;

    NetworkEngine();
    static std::size_t receiveBody(char* bytes, std::size_t size, std::size_t count, void* user);
    static std::size_t receiveHeader(char* bytes, std::size_t size, std::size_t count, void* user);
    void run();
    void shutdown();
    void post(Command command);
    void begin(std::unique_ptr<Transfer> transfer);
    void finish(Transfer* transfer, int curlCode);
    // Ends the transfer; every rider gets the result.
    void end(Transfer* transfer, TransferResult result);
    // One rider leaves with an error of the code; the last one ends the transfer.
    void drop(std::uint64_t riderId, long long code);
    void deliver(Rider& rider, TransferResult result);
    void checkDeadlines();
    int pollMilliseconds();

    void* multi_ = nullptr;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::deque<Command> commands_;
    bool stopping_ = false;
    std::uint64_t nextId_ = 0;
    // Network-thread state: transfers by their first rider's id, each rider's
    // transfer, and the transfer on the wire for each share key.
    std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> active_;
    std::unordered_map<std::uint64_t, std::uint64_t> riderTransfer_;
    std::unordered_map<std::string, std::uint64_t> sharing_;
    std::size_t activeCount_ = 0;  // guarded by mutex_, for other threads
};

}  // namespace platform::detail
