#include "tests/support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "tests/support/TestEnvironment.h"

namespace ztr::test {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The socket of the connection this server thread is serving now: httplib
// hands it to no handler, so it is noted on the way in (the plain server's
// own connection loop, the TLS handshake's callback) for the dropped-connection
// fault, which shuts it down (the server still owns and closes it).
thread_local int tConnectionSocket = -1;

// A stream over one accepted connection, as httplib's own, with the
// server's time-outs.
class ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(int fd, int readTimeoutMs, int writeTimeoutMs)
        : fd_(fd), readTimeoutMs_(readTimeoutMs), writeTimeoutMs_(writeTimeoutMs) {}

    bool is_readable() const override { return start_ < end_ || ready(POLLIN, readTimeoutMs_); }
    bool is_writable() const override { return ready(POLLOUT, writeTimeoutMs_); }

    ssize_t read(char* ptr, size_t size) override {
        if (start_ == end_) {
            if (!ready(POLLIN, readTimeoutMs_)) return -1;
            ssize_t n = retry([&] { return ::recv(fd_, buffer_, sizeof buffer_, 0); });
            if (n <= 0) return n;
            start_ = 0;
            end_ = static_cast<std::size_t>(n);
        }
        std::size_t count = std::min(size, end_ - start_);
        std::memcpy(ptr, buffer_ + start_, count);
        start_ += count;
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        return retry([&] { return ::send(fd_, ptr, size, MSG_NOSIGNAL); });
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { address(::getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { address(::getsockname, ip, port); }
    socket_t socket() const override { return fd_; }

private:
    template <class Call>
    static ssize_t retry(Call call) {
        ssize_t n;
        do n = call();
        while (n < 0 && errno == EINTR);
        return n;
    }

    bool ready(short events, int timeoutMs) const {
        pollfd p{fd_, events, 0};
        int n;
        do n = ::poll(&p, 1, timeoutMs);
        while (n < 0 && errno == EINTR);
        return n > 0 && !(p.revents & POLLNVAL);
    }

    void address(int (*query)(int, sockaddr*, socklen_t*), std::string& ip, int& port) const {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (query(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return;
        char text[INET6_ADDRSTRLEN] = {};
        if (address.ss_family == AF_INET) {
            const auto& in = reinterpret_cast<const sockaddr_in&>(address);
            inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
            port = ntohs(in.sin_port);
        } else if (address.ss_family == AF_INET6) {
            const auto& in6 = reinterpret_cast<const sockaddr_in6&>(address);
            inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
            port = ntohs(in6.sin6_port);
        }
        ip = text;
    }

    int fd_;
    int readTimeoutMs_, writeTimeoutMs_;
    char buffer_[4096];
    std::size_t start_ = 0, end_ = 0;
};

// httplib's plain server with a connection loop of its own (one request per
// connection, as the server is configured), so that the handler's thread knows
// its socket.
class PlainServer final : public httplib::Server {
private:
    bool process_and_close_socket(socket_t sock) override {
        tConnectionSocket = sock;
        auto millis = [](time_t sec, time_t usec) { return static_cast<int>(sec * 1000 + usec / 1000); };
        ConnectionStream stream(sock, millis(read_timeout_sec_, read_timeout_usec_),
                                millis(write_timeout_sec_, write_timeout_usec_));
        bool ok = false;
        // A connection that sends nothing is given up after the keep-alive time, or at stop().
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
        while (svr_sock_ != INVALID_SOCKET && std::chrono::steady_clock::now() < deadline) {
            pollfd p{sock, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                bool closed = false;
                ok = process_request(stream, true, closed, nullptr);
                break;
            }
        }
        tConnectionSocket = -1;
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return ok;
    }
};

// A self-signed certificate for the given names, written as PEM files.
std::string makeSelfSignedCertificate(const std::string& certPath, const std::string& keyPath,
                                      const std::string& subjectAltName) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!key) throw std::runtime_error("cannot generate a key");
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    unsigned char serial[8];
    RAND_bytes(serial, sizeof serial);
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert));
    BN_free(bn);
    // Validity is judged by the TLS library on the system clock, never the virtual one.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 30L * 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("ZTRNews tests"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    const std::pair<int, const char*> extensions[] = {
        {NID_subject_alt_name, subjectAltName.c_str()},
        {NID_basic_constraints, "critical,CA:TRUE"},
        {NID_subject_key_identifier, "hash"},
    };
    for (const auto& [nid, value] : extensions) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        if (ext) {
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
    }
    X509_sign(cert, key, EVP_sha256());

    std::string pem;
    if (BIO* bio = BIO_new(BIO_s_mem())) {
        PEM_write_bio_X509(bio, cert);
        char* data = nullptr;
        long length = BIO_get_mem_data(bio, &data);
        pem.assign(data, static_cast<std::size_t>(length));
        BIO_free(bio);
    }
    if (FILE* f = std::fopen(certPath.c_str(), "w")) {
        PEM_write_X509(f, cert);
        std::fclose(f);
    }
    if (FILE* f = std::fopen(keyPath.c_str(), "w")) {
        PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
        std::fclose(f);
    }
    X509_free(cert);
    EVP_PKEY_free(key);
    return pem;
}

}  // namespace

// ---------------------------------------------------------------------------
// RecordedRequest

std::string RecordedRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (equalsIgnoringCase(key, name)) return value;
    return {};
}

bool RecordedRequest::hasHeader(std::string_view name) const {
    for (const auto& entry : headers)
        if (equalsIgnoringCase(entry.first, name)) return true;
    return false;
}

// ---------------------------------------------------------------------------
// Reply

Reply Reply::json(std::string body, int status) { return text(std::move(body), status, "application/json"); }

Reply Reply::xml(std::string body, int status) { return text(std::move(body), status, "text/xml"); }

Reply Reply::text(std::string body, int status, std::string contentType) {
    Reply r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

Reply Reply::withStatus(int status) { return text("", status); }

Reply Reply::redirect(std::string location, int status) {
    Reply r = withStatus(status);
    r.headers.emplace_back("Location", std::move(location));
    return r;
}

Reply Reply::fixture(const std::string& relativePath, std::string contentType) {
    std::ifstream in(std::string(ZTR_TEST_FIXTURES_DIR) + "/" + relativePath, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "missing fixture " << relativePath;
        return text("missing fixture", 500);
    }
    std::ostringstream body;
    body << in.rdbuf();
    return text(body.str(), 200, std::move(contentType));
}

Reply Reply::truncated(std::string body, std::size_t announcedLength, std::string contentType) {
    Reply r = text(std::move(body), 200, std::move(contentType));
    r.fault = Fault::TruncatedBody;
    r.announcedLength = std::max(announcedLength, r.body.size() + 1);
    return r;
}

Reply Reply::dropped() {
    Reply r;
    r.fault = Fault::DroppedConnection;
    return r;
}

Reply Reply::trickled(std::string body, std::string contentType) {
    Reply r = text(std::move(body), 200, std::move(contentType));
    r.fault = Fault::Trickle;
    return r;
}

Reply& Reply::header(std::string name, std::string value) & {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

Reply&& Reply::header(std::string name, std::string value) && {
    headers.emplace_back(std::move(name), std::move(value));
    return std::move(*this);
}

Reply& Reply::hold() & {
    held = true;
    return *this;
}

Reply&& Reply::hold() && {
    held = true;
    return std::move(*this);
}

// ---------------------------------------------------------------------------
// LoopbackServer

LoopbackServer::LoopbackServer() : LoopbackServer(false, "") {}

std::unique_ptr<LoopbackServer> LoopbackServer::withTLS(const std::string& subjectAltName) {
    return std::unique_ptr<LoopbackServer>(new LoopbackServer(true, subjectAltName));
}

LoopbackServer::LoopbackServer(bool tls, const std::string& subjectAltName) : tls_(tls) {
    // A client that went away must not kill the test program when the server writes to it.
    static std::once_flag ignorePipe;
    std::call_once(ignorePipe, [] { std::signal(SIGPIPE, SIG_IGN); });

    if (tls) {
        certificateDir_ = std::make_unique<TempDir>();
        certificatePEM_ =
            makeSelfSignedCertificate(certificatePath(), certificateDir_->file("key.pem"), subjectAltName);
        auto server = std::make_unique<httplib::SSLServer>(certificatePath().c_str(),
                                                           certificateDir_->file("key.pem").c_str());
        if (!server->is_valid()) throw std::runtime_error("TLS server set-up failed");
        SSL_CTX_set_info_callback(server->ssl_context(), [](const SSL* ssl, int where, int) {
            if (where & SSL_CB_HANDSHAKE_START) tConnectionSocket = SSL_get_fd(ssl);
        });
        server_ = std::move(server);
    } else {
        server_ = std::make_unique<PlainServer>();
    }
    // Held requests each take a thread; leave plenty for the rest.
    server_->new_task_queue = [] { return new httplib::ThreadPool(32); };
    // One request per connection: an idle kept-alive connection would hold a
    // server thread and make stop() wait for the keep-alive time-out.
    server_->set_keep_alive_max_count(1);
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    server_->Put(".*", handler);
    server_->Patch(".*", handler);
    server_->Delete(".*", handler);
    server_->Options(".*", handler);

    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port");
    // The socket already listens: clients may connect before the thread accepts.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() before the accept loop has started would not end it.
    while (!server_->is_running()) std::this_thread::yield();
}

LoopbackServer::~LoopbackServer() { stop(); }

std::string LoopbackServer::baseURL() const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

std::string LoopbackServer::certificatePath() const {
    return certificateDir_ ? certificateDir_->file("cert.pem") : std::string();
}

void LoopbackServer::route(const std::string& method, const std::string& target, Reply reply) {
    Route r;
    r.reply = std::move(reply);
    auto q = target.find('?');
    std::lock_guard lock(mutex_);
    routes_[{method + " " + target.substr(0, q),
             q == std::string::npos ? std::nullopt : std::optional<std::string>(target.substr(q + 1))}] = std::move(r);
}

void LoopbackServer::route(const std::string& method, const std::string& target, Responder responder) {
    Route r;
    r.responder = std::move(responder);
    auto q = target.find('?');
    std::lock_guard lock(mutex_);
    routes_[{method + " " + target.substr(0, q),
             q == std::string::npos ? std::nullopt : std::optional<std::string>(target.substr(q + 1))}] = std::move(r);
}

std::string LoopbackServer::redirectChain(const std::string& prefix, int hops, Reply final) {
    for (int i = 0; i < hops; ++i)
        get(prefix + "/" + std::to_string(i), Reply::redirect(prefix + "/" + std::to_string(i + 1)));
    get(prefix + "/" + std::to_string(hops), std::move(final));
    return prefix + "/0";
}

std::optional<LoopbackServer::Route> LoopbackServer::findRoute(const std::string& method, const std::string& path,
                                                               const std::string* query) const {
    std::string key = method + " " + path;
    if (query) {
        auto exact = routes_.find({key, *query});
        if (exact != routes_.end()) return exact->second;
    }
    auto any = routes_.find({key, std::nullopt});
    if (any != routes_.end()) return any->second;
    return std::nullopt;
}

void LoopbackServer::waitAtGate() {
    std::unique_lock lock(mutex_);
    if (stopping_) return;
    std::size_t generation = releaseGeneration_;
    ++held_;
    cv_.notify_all();
    cv_.wait(lock, [&] { return stopping_ || releaseGeneration_ != generation; });
    --held_;
}

bool LoopbackServer::waitForDrip() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return stopping_ || dripsLeft_ > 0; });
    if (stopping_) return false;
    --dripsLeft_;
    return true;
}

void LoopbackServer::handle(const httplib::Request& req, httplib::Response& res) {
    RecordedRequest record;
    record.method = req.method;
    record.target = req.target;
    auto q = req.target.find('?');
    record.path = req.target.substr(0, q);
    if (q != std::string::npos) {
        record.hasQuery = true;
        record.query = req.target.substr(q + 1);
    }
    for (const auto& [name, value] : req.headers) {
        // httplib adds these to what it received.
        if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT") continue;
        record.headers.emplace_back(name, value);
    }
    record.body = req.body;

    std::optional<Route> route;
    {
        std::lock_guard lock(mutex_);
        log_.push_back(record);
        route = findRoute(record.method, record.path, record.hasQuery ? &record.query : nullptr);
    }
    cv_.notify_all();

    Reply reply;
    if (!route) {
        reply = Reply::text("not found", 404);
    } else if (route->responder) {
        reply = route->responder(record);
    } else {
        reply = *route->reply;
    }

    if (reply.held) waitAtGate();

    switch (reply.fault) {
        case Reply::Fault::DroppedConnection:
            if (tConnectionSocket >= 0) shutdown(tConnectionSocket, SHUT_RDWR);
            res.status = 500;
            return;
        case Reply::Fault::TruncatedBody: {
            res.status = reply.status;
            for (const auto& [name, value] : reply.headers) res.set_header(name, value);
            auto body = std::make_shared<std::string>(reply.body);
            auto calls = std::make_shared<int>(0);
            // Sends what there is, then fails: httplib closes the connection short of the announced length.
            res.set_content_provider(reply.announcedLength, reply.contentType,
                                     [body, calls](std::size_t, std::size_t, httplib::DataSink& sink) {
                                         if ((*calls)++ > 0) return false;
                                         if (!body->empty()) sink.write(body->data(), body->size());
                                         return true;
                                     });
            return;
        }
        case Reply::Fault::Trickle: {
            res.status = reply.status;
            for (const auto& [name, value] : reply.headers) res.set_header(name, value);
            auto body = std::make_shared<std::string>(reply.body);
            res.set_content_provider(body->size(), reply.contentType,
                                     [this, body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         if (!waitForDrip() || !sink.write(body->data() + offset, 1)) return false;
                                         {
                                             std::lock_guard lock(mutex_);
                                             ++trickled_;
                                         }
                                         cv_.notify_all();
                                         return true;
                                     });
            return;
        }
        case Reply::Fault::None:
            break;
    }
    res.status = reply.status;
    for (const auto& [name, value] : reply.headers) res.set_header(name, value);
    res.set_content(reply.body, reply.contentType);
}

std::vector<RecordedRequest> LoopbackServer::requests() const {
    std::lock_guard lock(mutex_);
    return log_;
}

std::size_t LoopbackServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return log_.size();
}

bool LoopbackServer::waitForRequests(std::size_t n, double realSeconds) const {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, std::chrono::duration<double>(realSeconds), [&] { return log_.size() >= n; });
}

void LoopbackServer::clearRequests() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

std::size_t LoopbackServer::heldCount() const {
    std::lock_guard lock(mutex_);
    return held_;
}

bool LoopbackServer::waitForHeld(std::size_t n, double realSeconds) const {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, std::chrono::duration<double>(realSeconds), [&] { return held_ >= n; });
}

void LoopbackServer::release() {
    {
        std::lock_guard lock(mutex_);
        ++releaseGeneration_;
    }
    cv_.notify_all();
}

void LoopbackServer::drip() {
    {
        std::lock_guard lock(mutex_);
        ++dripsLeft_;
    }
    cv_.notify_all();
}

bool LoopbackServer::waitForTrickled(std::size_t n, double realSeconds) const {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, std::chrono::duration<double>(realSeconds), [&] { return trickled_ >= n; });
}

void LoopbackServer::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopped_) return;
        stopped_ = true;
        stopping_ = true;
    }
    cv_.notify_all();
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace ztr::test
