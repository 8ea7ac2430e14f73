#include "tools/feed-server/FeedServer.h"

#include <brotli/encode.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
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

// The media types worth compressing, as the HTTP library chose them.
bool compressibleType(std::string_view contentType) {
    std::string type(contentType.substr(0, contentType.find(';')));
    type = trim(type);
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
    return (type.rfind("text/", 0) == 0 && type != "text/event-stream") || type == "image/svg+xml" ||
           type == "application/javascript" || type == "application/json" || type == "application/xml" ||
           type == "application/xhtml+xml";
}

// Whether an Accept-Encoding header takes the coding called any of `names`
// (q=0 refuses it; a coding not named is taken only through "*").
bool acceptsCoding(const std::string& header, std::initializer_list<std::string_view> names) {
    std::optional<bool> named;
    bool any = false;
    std::size_t start = 0;
    while (start <= header.size()) {
        std::size_t comma = header.find(',', start);
        if (comma == std::string::npos) comma = header.size();
        std::string_view item = std::string_view(header).substr(start, comma - start);
        start = comma + 1;
        std::string name = trim(item.substr(0, item.find(';')));
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        bool wanted = true;
        if (auto q = item.find(";"); q != std::string_view::npos) {
            std::string parameter = trim(item.substr(q + 1));
            if (parameter.size() > 2 && (parameter[0] == 'q' || parameter[0] == 'Q') && parameter[1] == '=')
                wanted = std::strtod(parameter.c_str() + 2, nullptr) > 0;
        }
        if (name == "*") any = wanted;
        else if (std::find(names.begin(), names.end(), name) != names.end()) named = wanted;
    }
    return named.value_or(any);
}

std::optional<std::string> brotliCompress(const std::string& body) {
    std::string out(BrotliEncoderMaxCompressedSize(body.size()), '\0');
    std::size_t size = out.size();
    // A middle quality: nearly the size of the best, at a fraction of its time.
    if (out.empty() || !BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, body.size(),
                                              reinterpret_cast<const uint8_t*>(body.data()), &size,
                                              reinterpret_cast<uint8_t*>(out.data())))
        return std::nullopt;
    out.resize(size);
    return out;
}

std::optional<std::string> gzipCompress(const std::string& body) {
    if (body.size() > std::numeric_limits<uInt>::max()) return std::nullopt;
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    std::string out(deflateBound(&stream, static_cast<uLong>(body.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    stream.avail_in = static_cast<uInt>(body.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) return std::nullopt;
    return out;
}

// Sends the bytes as they are: the HTTP library would otherwise compress a
// plain body afresh whenever the request names an encoding, even refused.
void setBody(httplib::Response& response, std::shared_ptr<const std::string> body, const std::string& contentType) {
    if (body->empty()) {
        response.set_content(std::string(), contentType);
        return;
    }
    const std::size_t size = body->size();
    response.set_content_provider(size, contentType,
                                  [body = std::move(body)](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                      if (offset >= body->size()) return false;
                                      return sink.write(body->data() + offset, std::min(length, body->size() - offset));
                                  });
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
    // An idle keep-alive connection holds its worker: enough workers that a
    // client's parallel connections never wait for one to time out.
    server->new_task_queue = [] { return new httplib::ThreadPool(32); };
    // Address reuse only: the library's default also sets SO_REUSEPORT, which
    // would let a second server share the port and take half the requests.
    // No Nagle delay: an answer goes out as its header and body in two writes,
    // and the second would wait for the client's delayed acknowledgement.
    // Accepted connections inherit the option from the listening socket.
    server->set_tcp_nodelay(true);
    server->set_socket_options([](int socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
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

    // The encoding of a body of this type; a range is always of the plain bytes.
    auto encodingFor = [&request](const std::string& contentType) {
        if (!compressibleType(contentType) || request.has_header("Range")) return Encoding::Identity;
        const std::string accepted = request.get_header_value("Accept-Encoding");
        if (acceptsCoding(accepted, {"br"})) return Encoding::Brotli;
        if (acceptsCoding(accepted, {"gzip", "x-gzip"})) return Encoding::Gzip;
        return Encoding::Identity;
    };
    auto send = [&response](std::shared_ptr<const std::string> body, const std::string& contentType, Encoding encoding) {
        if (compressibleType(contentType)) response.set_header("Vary", "Accept-Encoding");
        if (encoding != Encoding::Identity) response.set_header("Content-Encoding", encoding == Encoding::Brotli ? "br" : "gzip");
        setBody(response, std::move(body), contentType);
    };
    auto sendError = [&](int status, const std::string& message) {
        response.status = status;
        send(std::make_shared<const std::string>(errorBody(status, message)), "application/json", Encoding::Identity);
    };

    const FeedEntry* entry = manifest_.match(request.method, path, query);
    if (!entry) {
        if (path == "/" && (request.method == "GET" || request.method == "HEAD")) {
            response.status = 200;
            const Encoding encoding = encodingFor("application/json");
            std::shared_ptr<const std::string> body =
                encoding == Encoding::Identity
                    ? std::make_shared<const std::string>(index_)
                    : compressedBody("(index)", encoding, Source{}, [this] { return std::optional<std::string>(index_); });
            send(body ? body : std::make_shared<const std::string>(index_), "application/json",
                 body ? encoding : Encoding::Identity);
            log(request.method + " " + std::string(target) + " -> 200 (index)");
            return;
        }
        sendError(404, "no feed for " + request.method + " " + std::string(target));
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

    const bool hasBody = entry->status != 204 && entry->status != 304;
    auto cannotRead = [&] {
        response.headers.clear();
        sendError(500, "cannot read " + entry->file);
        log(request.method + " " + std::string(target) + " -> 500 cannot read " + entry->file);
    };
    std::string body;
    if (!entry->filePath.empty()) {
        const Encoding encoding = hasBody ? encodingFor(entry->contentType) : Encoding::Identity;
        if (encoding != Encoding::Identity) {
            struct stat info {};
            bool readable = ::stat(entry->filePath.c_str(), &info) == 0;
            bool readFailed = false;
            std::shared_ptr<const std::string> packed;
            if (readable) {
                Source source{static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino),
                              static_cast<unsigned long long>(info.st_size), static_cast<long long>(info.st_mtim.tv_sec),
                              static_cast<long long>(info.st_mtim.tv_nsec)};
                packed = compressedBody(entry->filePath, encoding, source, [&]() -> std::optional<std::string> {
                    auto bytes = platform::files::read(entry->filePath);
                    if (!bytes) readFailed = true;
                    return bytes;
                });
            }
            if (!readable || readFailed) {
                cannotRead();
                return;
            }
            if (packed) {
                response.status = entry->status;
                send(std::move(packed), entry->contentType, encoding);
                log(request.method + " " + std::string(target) + " -> " + std::to_string(entry->status) + " " +
                    entry->file);
                return;
            }
            // The body did not compress: it goes out as it is.
        }
        platform::ErrorPtr readError;
        auto bytes = platform::files::read(entry->filePath, &readError);
        if (!bytes) {
            cannotRead();
            return;
        }
        body = std::move(*bytes);
    }
    response.status = entry->status;
    if (hasBody) {
        if (request.has_header("Range")) {
            // The library answers the range from the plain body as before.
            response.set_content(body, entry->contentType);
        } else {
            send(std::make_shared<const std::string>(std::move(body)), entry->contentType, Encoding::Identity);
        }
    }
    log(request.method + " " + std::string(target) + " -> " + std::to_string(entry->status) + " " + entry->file);
}

std::shared_ptr<const std::string> FeedServer::compressedBody(
    const std::string& cacheKey, Encoding encoding, const Source& source,
    const std::function<std::optional<std::string>()>& body) const {
    const auto key = std::make_pair(cacheKey, encoding);
    {
        std::lock_guard lock(cacheMutex_);
        auto found = compressed_.find(key);
        if (found != compressed_.end() && found->second.source == source) return found->second.bytes;
    }
    // Compressed outside the lock: answers from the cache go on meanwhile.
    auto plain = body();
    if (!plain) return nullptr;
    auto packed = encoding == Encoding::Brotli ? brotliCompress(*plain) : gzipCompress(*plain);
    if (!packed) return nullptr;
    ++compressions_;
    auto bytes = std::make_shared<const std::string>(std::move(*packed));
    std::lock_guard lock(cacheMutex_);
    compressed_[key] = Compressed{source, bytes};
    return bytes;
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
