#include "platform/net/NetworkEngine.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <future>
#include <limits>

#include "platform/foundation/Clock.h"
#include "platform/net/HTTPCookieStorage.h"
#include "platform/net/HTTPError.h"
#include "platform/net/TrustStore.h"

namespace platform::detail {
namespace {

// Longest wait for socket activity while a virtual clock is installed: how
// soon a move of virtual time is seen.
constexpr int kVirtualClockPollMilliseconds = 5;
constexpr int kIdlePollMilliseconds = 1000;
constexpr long kMaximumRedirects = 10;

long long urlErrorCodeFor(CURLcode code) {
    switch (code) {
        case CURLE_UNSUPPORTED_PROTOCOL: return kURLErrorUnsupportedURL;
        case CURLE_URL_MALFORMAT: return kURLErrorBadURL;
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST: return kURLErrorCannotFindHost;
        case CURLE_COULDNT_CONNECT: return kURLErrorCannotConnectToHost;
        case CURLE_OPERATION_TIMEDOUT: return kURLErrorTimedOut;
        case CURLE_TOO_MANY_REDIRECTS: return kURLErrorHTTPTooManyRedirects;
        case CURLE_PEER_FAILED_VERIFICATION: return kURLErrorServerCertificateUntrusted;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED: return kURLErrorSecureConnectionFailed;
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM: return kURLErrorNetworkConnectionLost;
        case CURLE_WEIRD_SERVER_REPLY: return kURLErrorBadServerResponse;
        case CURLE_BAD_CONTENT_ENCODING: return kURLErrorCannotDecodeContentData;
        case CURLE_ABORTED_BY_CALLBACK: return kURLErrorCancelled;
        default: return kURLErrorUnknown;
    }
}

// The time-out counts from the request's start, however the server sends:
// an answer that trickles in is given up when a silent one would be.
double deadline(const TransferRequest& request) {
    double timeout = request.timeoutInterval;
    if (!std::isfinite(timeout) || timeout <= 0) timeout = HTTPRequest::kDefaultTimeoutInterval;
    return request.startTime + timeout;
}

// A rider's own copy of a shared result: the body and the error's userInfo
// are values the rider's caller may change; the response cannot be changed.
TransferResult ownCopy(const TransferResult& result) {
    ErrorPtr error;
    if (result.error)
        error = std::make_shared<Error>(result.error->domain(), result.error->code(), result.error->userInfo().deepCopy());
    return TransferResult{result.response, result.body, std::move(error)};
}

}  // namespace

void ensureCurlInitialized() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct NetworkEngine::Transfer {
    ~Transfer() {
        // Before the cookie store (held by `request`) can go.
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }

    std::uint64_t id = 0;  // its first rider's
    TransferRequest request;
    // Waiting for the answer, in the order they came.
    std::vector<Rider> riders;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::shared_ptr<const std::string> caBundle;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    HTTPHeaders responseHeaders;
    std::string data;
    bool bodyTooLong = false;
    bool bodyDropped = false;
};

struct NetworkEngine::Command {
    enum class Kind { Start, Cancel } kind = Kind::Start;
    std::unique_ptr<Transfer> transfer;
    std::vector<std::uint64_t> ids;
    std::shared_ptr<std::promise<void>> ack;
};

NetworkEngine& NetworkEngine::shared() {
    static NetworkEngine* engine = [] {
        auto* created = new NetworkEngine();
        // Registered after the clock and curl were set up, so it runs before their teardown.
        std::atexit([] { shared().shutdown(); });
        return created;
    }();
    return *engine;
}

NetworkEngine::NetworkEngine() {
    ensureCurlInitialized();
    (void)clock();
    multi_ = curl_multi_init();
    // At most four connections to one host, as the phone's sessions keep:
    // requests beyond them queue and reuse the connections as they come free
    // instead of opening more than a small server has workers for.
    curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_MAX_HOST_CONNECTIONS, 4L);
    thread_ = std::thread([this] { run(); });
}

std::uint64_t NetworkEngine::newTransferIdentifier() {
    std::lock_guard lock(mutex_);
    return ++nextId_;
}

void NetworkEngine::start(std::uint64_t id, TransferRequest request, Completion done) {
    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->riders.push_back(Rider{id, deadline(request), std::move(done)});
    transfer->request = std::move(request);
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            Command command;
            command.kind = Command::Kind::Start;
            command.transfer = std::move(transfer);
            commands_.push_back(std::move(command));
            ++activeCount_;
            // Under the lock, so that shutdown() cannot free the multi handle meanwhile.
            curl_multi_wakeup(static_cast<CURLM*>(multi_));
        }
    }
    if (transfer) {
        // The process is exiting: nothing goes on the wire any more.
        auto url = transfer->request.url;
        auto callback = std::move(transfer->riders.front().done);
        transfer.reset();
        callback(TransferResult{nullptr, {}, makeURLError(kURLErrorCancelled, url)});
    }
}

void NetworkEngine::cancel(std::uint64_t id) {
    Command command;
    command.kind = Command::Kind::Cancel;
    command.ids = {id};
    post(std::move(command));
}

void NetworkEngine::cancelAndWait(const std::vector<std::uint64_t>& ids) {
    if (ids.empty()) return;
    Command command;
    command.kind = Command::Kind::Cancel;
    command.ids = ids;
    if (std::this_thread::get_id() == thread_.get_id()) {
        // A session dropped by a completion on this thread: waiting here would
        // never end. The cancel runs at the thread's next turn; the session has
        // already silenced the transfers' callbacks.
        post(std::move(command));
        return;
    }
    command.ack = std::make_shared<std::promise<void>>();
    auto done = command.ack->get_future();
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        commands_.push_back(std::move(command));
        curl_multi_wakeup(static_cast<CURLM*>(multi_));
    }
    done.wait();
}

void NetworkEngine::post(Command command) {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    commands_.push_back(std::move(command));
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

std::size_t NetworkEngine::activeTransfers() const {
    std::lock_guard lock(mutex_);
    return activeCount_;
}

void NetworkEngine::run() {
    while (true) {
        std::deque<Command> commands;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            commands.swap(commands_);
        }
        for (auto& command : commands) {
            if (command.kind == Command::Kind::Start) {
                begin(std::move(command.transfer));
                continue;
            }
            for (auto id : command.ids) drop(id, kURLErrorCancelled);
            if (command.ack) command.ack->set_value();
        }

        int running = 0;
        curl_multi_perform(static_cast<CURLM*>(multi_), &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(static_cast<CURLM*>(multi_), &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURLcode code = message->data.result;
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            if (transfer) finish(transfer, code);
        }
        checkDeadlines();
        curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, pollMilliseconds(), nullptr);
    }

    // Exiting: drop what is left without calling anyone back.
    for (auto& [id, transfer] : active_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer->easy);
    active_.clear();
    riderTransfer_.clear();
    sharing_.clear();
    std::deque<Command> left;
    {
        std::lock_guard lock(mutex_);
        left.swap(commands_);
    }
    // Dropped outside the lock: a completion may hold the last reference to
    // a session, whose destruction posts a cancel.
    for (auto& command : left)
        if (command.ack) command.ack->set_value();
}

void NetworkEngine::shutdown() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    if (thread_.joinable()) thread_.join();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
    multi_ = nullptr;
}

void NetworkEngine::begin(std::unique_ptr<Transfer> owned) {
    Transfer* t = owned.get();
    t->caBundle = TrustStore::caBundle();
    if (!t->request.shareKey.empty()) {
        // The same request on the wire, trusting the same certificates: ride on it.
        auto shared = sharing_.find(t->request.shareKey);
        if (shared != sharing_.end()) {
            auto wire = active_.find(shared->second);
            if (wire != active_.end() && wire->second->caBundle == t->caBundle) {
                wire->second->riders.push_back(std::move(t->riders.front()));
                riderTransfer_[t->id] = wire->first;
                return;
            }
        }
        sharing_[t->request.shareKey] = t->id;
    }
    riderTransfer_[t->id] = t->id;
    active_[t->id] = std::move(owned);
    const auto& request = t->request;
    CURL* e = curl_easy_init();
    if (!e) {
        end(t, TransferResult{nullptr, {}, makeURLError(kURLErrorUnknown, request.url)});
        return;
    }
    t->easy = e;
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Only http and https, for the request and for every redirect hop.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaximumRedirects);
    // Peer and host verification always on; there is no way to turn them off.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (t->caBundle) {
        curl_blob blob{const_cast<char*>(t->caBundle->data()), t->caBundle->size(), CURL_BLOB_NOCOPY};
        curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
    }
    // The URL text goes out as the caller wrote it ("/a/../b" included).
    curl_easy_setopt(e, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    // Loopback traffic never goes through a proxy named in the environment.
    curl_easy_setopt(e, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &NetworkEngine::receiveBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &NetworkEngine::receiveHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t);
    if (request.cookies) {
        curl_easy_setopt(e, CURLOPT_SHARE, static_cast<CURLSH*>(request.cookies->curlShareHandle()));
        curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");
    }

    if (request.method == "GET") {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
        if (request.method == "POST") {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
        } else {
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
        if (request.method == "POST" || !request.body.empty()) {
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, request.body.data());
        }
    }

    bool expectSet = false;
    for (const auto& [name, value] : request.headers) {
        if (HTTPHeaders::sameName(name, "Expect")) expectSet = true;
        // "Name;" is how libcurl sends a field with an empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        t->headerList = curl_slist_append(t->headerList, line.c_str());
    }
    // No "100 Continue" round trip before a body.
    if (!expectSet) t->headerList = curl_slist_append(t->headerList, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);

    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK)
        end(t, TransferResult{nullptr, {}, makeURLError(kURLErrorUnknown, request.url)});
}

void NetworkEngine::finish(Transfer* t, int curlCode) {
    auto code = static_cast<CURLcode>(curlCode);
    long redirects = 0;
    curl_easy_getinfo(t->easy, CURLINFO_REDIRECT_COUNT, &redirects);
    char* effective = nullptr;
    curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &effective);
    std::string finalURL = (redirects > 0 && effective) ? std::string(effective) : t->request.url;

    if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && t->bodyDropped)) {
        std::string failing = finalURL;
        if (code == CURLE_UNSUPPORTED_PROTOCOL) {
            char* next = nullptr;
            if (curl_easy_getinfo(t->easy, CURLINFO_REDIRECT_URL, &next) == CURLE_OK && next) failing = next;
        }
        Value info = Value::dictionary();
        if (t->bodyTooLong) {
            end(t, TransferResult{nullptr, {}, makeURLError(kURLErrorDataLengthExceedsMaximum, failing, info)});
            return;
        }
        if (t->errorBuffer[0]) info.set("NSDebugDescription", std::string(t->errorBuffer));
        end(t, TransferResult{nullptr, {}, makeURLError(urlErrorCodeFor(code), failing, info)});
        return;
    }
    long status = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    auto url = URL::parse(finalURL);
    if (!url) url = URL::parse(t->request.url);
    if (!url) {
        end(t, TransferResult{nullptr, {}, makeURLError(kURLErrorBadURL, finalURL)});
        return;
    }
    auto response = std::make_shared<HTTPResponse>(*url, static_cast<int>(status), std::move(t->responseHeaders));
    end(t, TransferResult{std::move(response), std::move(t->data), nullptr});
}

void NetworkEngine::end(Transfer* t, TransferResult result) {
    auto it = active_.find(t->id);
    if (it == active_.end()) return;
    std::unique_ptr<Transfer> owned = std::move(it->second);
    active_.erase(it);
    // A request made from here on goes out again.
    if (auto shared = sharing_.find(owned->request.shareKey); shared != sharing_.end() && shared->second == owned->id)
        sharing_.erase(shared);
    if (owned->easy) curl_multi_remove_handle(static_cast<CURLM*>(multi_), owned->easy);
    std::vector<Rider> riders = std::move(owned->riders);
    for (const auto& rider : riders) riderTransfer_.erase(rider.id);
    // The handle and the cookie store's share are released before anyone hears of the result.
    owned.reset();
    for (std::size_t i = 0; i < riders.size(); ++i)
        deliver(riders[i], i + 1 == riders.size() ? std::move(result) : ownCopy(result));
}

void NetworkEngine::drop(std::uint64_t riderId, long long code) {
    auto found = riderTransfer_.find(riderId);
    if (found == riderTransfer_.end()) return;
    auto it = active_.find(found->second);
    if (it == active_.end()) return;
    Transfer* t = it->second.get();
    if (t->riders.size() == 1) {
        end(t, TransferResult{nullptr, {}, makeURLError(code, t->request.url)});
        return;
    }
    auto rider = std::find_if(t->riders.begin(), t->riders.end(), [riderId](const Rider& r) { return r.id == riderId; });
    if (rider == t->riders.end()) return;
    Rider leaving = std::move(*rider);
    t->riders.erase(rider);
    riderTransfer_.erase(found);
    deliver(leaving, TransferResult{nullptr, {}, makeURLError(code, t->request.url)});
}

void NetworkEngine::deliver(Rider& rider, TransferResult result) {
    if (rider.done) {
        try {
            rider.done(std::move(result));
        } catch (...) {
            // A completion that throws must not take the network thread down.
        }
    }
    // Counted as active until its completion has run (parsed the body, posted
    // to its queue), so "nothing active" means nothing is still on its way.
    std::lock_guard lock(mutex_);
    if (activeCount_ > 0) --activeCount_;
}

void NetworkEngine::checkDeadlines() {
    if (active_.empty()) return;
    double now = clock().now();
    std::vector<std::uint64_t> expired;
    for (auto& [id, t] : active_)
        for (const auto& rider : t->riders)
            if (now >= rider.deadline) expired.push_back(rider.id);
    for (auto id : expired) drop(id, kURLErrorTimedOut);
}

int NetworkEngine::pollMilliseconds() {
    if (active_.empty()) return kIdlePollMilliseconds;
    long curlTimeout = -1;
    curl_multi_timeout(static_cast<CURLM*>(multi_), &curlTimeout);
    int wait = (curlTimeout < 0 || curlTimeout > kIdlePollMilliseconds) ? kIdlePollMilliseconds
                                                                          : static_cast<int>(curlTimeout);
    Clock& c = clock();
    if (c.isVirtual()) return std::min(wait, kVirtualClockPollMilliseconds);
    double now = c.now();
    double next = std::numeric_limits<double>::infinity();
    for (auto& [id, t] : active_)
        for (const auto& rider : t->riders) next = std::min(next, rider.deadline);
    double ms = std::ceil((next - now) * 1000);
    if (ms < 0) ms = 0;
    return ms < wait ? static_cast<int>(ms) : wait;
}

std::size_t NetworkEngine::receiveBody(char* bytes, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    // Returning short makes libcurl end the transfer with a write error.
    if (!t->request.keepsBody) {
        t->bodyDropped = true;
        return 0;
    }
    const std::size_t limit = t->request.maximumBodyBytes;
    if (size * count > limit - std::min(limit, t->data.size())) {
        t->bodyTooLong = true;
        return 0;
    }
    t->data.append(bytes, size * count);
    return size * count;
}

// Header lines of every response on the way (redirects, interim answers);
// a status line starts the fields over, so the final response's remain.
std::size_t NetworkEngine::receiveHeader(char* bytes, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::string_view line(bytes, size * count);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (line.empty()) return size * count;
    if (line.substr(0, 5) == "HTTP/") {
        t->responseHeaders = HTTPHeaders();
        return size * count;
    }
    auto trimmed = [](std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
        return std::string(s);
    };
    if (line.front() == ' ' || line.front() == '\t') {
        // An obsolete folded continuation of the previous field.
        t->responseHeaders.appendToLastValue(" " + trimmed(line));
        return size * count;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return size * count;
    t->responseHeaders.add(std::string(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
    return size * count;
}

}  // namespace platform::detail
