#include "tools/feed-server/FeedServer.h"

#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Value.h"

using platform::Value;

namespace ztr::feedserver {

namespace {

std::string jsonText(const Value& value) {
    auto text = platform::json::serialize(value, true);
    return text ? *text + "\n" : std::string("{}\n");
}

std::string errorBody(int status, const std::string& message) {
    return jsonText(Value::dictionary({{"error", Value::dictionary({{"status", status}, {"message", message}})}}));
}

std::string trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

std::string withoutWeakPrefix(std::string tag) {
    return tag.rfind("W/", 0) == 0 ? tag.substr(2) : tag;
}

// If-None-Match uses the weak comparison: "W/" prefixes are ignored.
bool tagListMatches(const std::string& list, const std::string& tag) {
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        const std::string item = trim(std::string_view(list).substr(start, comma - start));
        if (item == "*" || (!item.empty() && withoutWeakPrefix(item) == withoutWeakPrefix(tag))) return true;
        start = comma + 1;
    }
    return false;
}

const std::string* headerValue(const FeedEntry& entry, std::string_view name) {
    for (const auto& [key, value] : entry.headers) {
        if (key.size() == name.size() && strncasecmp(key.c_str(), name.data(), name.size()) == 0) return &value;
    }
    return nullptr;
}

std::string buildIndex(const FeedManifest& manifest) {
    Value feeds = Value::array();
    for (const auto& entry : manifest.entries()) {
        Value row = Value::dictionary({{"method", entry.method}, {"path", entry.path}});
        if (entry.query) row.set("query", *entry.query);
        if (!entry.file.empty()) row.set("file", entry.file);
        row.set("status", entry.status);
        feeds.push(row);
    }
    return jsonText(Value::dictionary({{"server", "ZTRNews feed server"}, {"feeds", feeds}}));
}

}  // namespace

FeedServer::FeedServer(FeedManifest manifest) : manifest_(std::move(manifest)), index_(buildIndex(manifest_)) {}

FeedServer::~FeedServer() { stop(); }

bool FeedServer::start(int port, std::string* error) {
    auto failWith = [error](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    if (server_) return failWith("the feed server is already started");
    if (port < 0 || port > 65535) return failWith("port " + std::to_string(port) + " is out of range");

    auto server = std::make_unique<httplib::Server>();
    // Idle keep-alive connections hold up stop() for at most this long.
    server->set_keep_alive_timeout(2);
    // Address reuse only: the library's default also sets SO_REUSEPORT, which
    // would let a second server share the port and take half the requests.
    server->set_socket_options([](int socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    auto handler = [this](const httplib::Request& request, httplib::Response& response) { answer(request, response); };
    server->Get(".*", handler);
    server->Post(".*", handler);
    server->Put(".*", handler);
    server->Patch(".*", handler);
    server->Delete(".*", handler);
    server->Options(".*", handler);

    errno = 0;
    int bound = -1;
    if (port == 0) {
        bound = server->bind_to_any_port(kHost);
    } else if (server->bind_to_port(kHost, port)) {
        bound = port;
    }
    if (bound <= 0) {
        const int code = errno;
        return failWith("cannot listen on " + std::string(kHost) + ":" + std::to_string(port) +
                        (code ? std::string(": ") + std::strerror(code) : std::string()));
    }

    server_ = std::move(server);
    port_ = bound;
    listenEnded_ = false;
    thread_ = std::thread([this] {
        server_->listen_after_bind();
        listenEnded_ = true;
    });
    // stop() only takes effect once the accept loop runs, so wait for it.
    while (!server_->is_running() && !listenEnded_) std::this_thread::yield();
    return true;
}

void FeedServer::stop() {
    if (!server_) return;
    server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

std::string FeedServer::baseURL() const { return "http://" + std::string(kHost) + ":" + std::to_string(port_); }

void FeedServer::answer(const httplib::Request& request, httplib::Response& response) const {
    // Match on the request's own text, not on a decoded form, so the query
    // is compared exactly as the client sent it.
    std::string_view target = request.target.empty() ? std::string_view(request.path) : request.target;
    std::string_view path = target;
    std::string_view query;
    if (auto mark = target.find('?'); mark != std::string_view::npos) {
        path = target.substr(0, mark);
        query = target.substr(mark + 1);
    }

    const FeedEntry* entry = manifest_.match(request.method, path, query);
    if (!entry) {
        if (path == "/" && (request.method == "GET" || request.method == "HEAD")) {
            response.status = 200;
            response.set_content(index_, "application/json");
            log(request.method + " " + std::string(target) + " -> 200 (index)");
            return;
        }
        response.status = 404;
        response.set_content(errorBody(404, "no feed for " + request.method + " " + std::string(target)),
                             "application/json");
        log(request.method + " " + std::string(target) + " -> 404");
        return;
    }

    for (const auto& [name, value] : entry->headers) response.set_header(name, value);

    const std::string* etag = headerValue(*entry, "ETag");
    if (etag && entry->status == 200 && entry->method == "GET" && request.has_header("If-None-Match") &&
        tagListMatches(request.get_header_value("If-None-Match"), *etag)) {
        response.status = 304;
        log(request.method + " " + std::string(target) + " -> 304 " + entry->file);
        return;
    }

    std::string body;
    if (!entry->filePath.empty()) {
        platform::ErrorPtr readError;
        auto bytes = platform::files::read(entry->filePath, &readError);
        if (!bytes) {
            response.headers.clear();
            response.status = 500;
            response.set_content(errorBody(500, "cannot read " + entry->file), "application/json");
            log(request.method + " " + std::string(target) + " -> 500 cannot read " + entry->file);
            return;
        }
        body = std::move(*bytes);
    }
    response.status = entry->status;
    if (entry->status != 204 && entry->status != 304) response.set_content(body, entry->contentType);
    log(request.method + " " + std::string(target) + " -> " + std::to_string(entry->status) + " " + entry->file);
}

void FeedServer::log(const std::string& line) const {
    if (!requestLog_) return;
    std::lock_guard lock(logMutex_);
    requestLog_(line);
}

std::string FeedServer::defaultRoot() {
    namespace fs = std::filesystem;
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = '\0';
        std::error_code ec;
        const fs::path installed = fs::path(exe).parent_path() / ZTR_FEEDS_INSTALL_RELATIVE;
        if (fs::is_regular_file(installed / FeedManifest::kFileName, ec)) return installed.lexically_normal().string();
    }
    return ZTR_FEEDS_SOURCE_DIR;
}

}  // namespace ztr::feedserver
