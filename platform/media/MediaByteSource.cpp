#include "platform/media/MediaByteSource.h"

#include <algorithm>
#include <cstring>

#include "platform/media/AVError.h"
#include "platform/net/HTTPBodyLimits.h"
#include "platform/net/HTTPError.h"
#include "platform/net/HTTPSession.h"

namespace platform {
namespace {

// "bytes 0-99/1234" → (0, 1234); total -1 for "*".
bool rangeSourceContentRange(const std::string& text, long long* first, long long* total) {
    long long a = 0, b = 0;
    char totalText[32] = {0};
    if (std::sscanf(text.c_str(), "bytes %lld-%lld/%31s", &a, &b, totalText) == 3) {
        *first = a;
        *total = totalText[0] == '*' ? -1 : std::atoll(totalText);
        return a >= 0 && b >= a;
    }
    if (std::sscanf(text.c_str(), "bytes */%31s", totalText) == 1) {
        *first = -1;
        *total = std::atoll(totalText);
        return true;
    }
    return false;
}

}  // namespace

long long MemoryByteSource::readAt(long long offset, std::uint8_t* buffer, long long size) {
    auto total = static_cast<long long>(data_.size());
    if (offset < 0 || size < 0) return -1;
    if (offset >= total) return 0;
    long long n = std::min(size, total - offset);
    std::memcpy(buffer, data_.data() + offset, static_cast<std::size_t>(n));
    return n;
}

HTTPRangeSource::HTTPRangeSource(URL url, Headers headers)
    : url_(std::move(url)), headers_(std::move(headers)), session_(std::make_shared<HTTPSession>()) {}

HTTPRangeSource::~HTTPRangeSource() { session_->invalidateAndCancel(); }

void HTTPRangeSource::cancel() {
    cancelled_.store(true);
    session_->invalidateAndCancel();
}

ErrorPtr HTTPRangeSource::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

std::string HTTPRangeSource::contentType() const {
    std::lock_guard lock(mutex_);
    return contentType_;
}

long long HTTPRangeSource::bytesTransferred() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

int HTTPRangeSource::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void HTTPRangeSource::setError(ErrorPtr error) {
    std::lock_guard lock(mutex_);
    if (!error_) error_ = std::move(error);
}

bool HTTPRangeSource::fetch(long long offset) {
    if (cancelled_.load()) {
        setError(makeAVError(AVErrorUnknown, "The media load was cancelled.",
                             makeURLError(kURLErrorCancelled, url_.absoluteString())));
        return false;
    }
    HTTPRequest request(url_.absoluteString());
    for (const auto& [name, value] : headers_) request.setValue(value, name);
    request.setValue("bytes=" + std::to_string(offset) + "-" + std::to_string(offset + kChunkSize - 1), "Range");
    request.cachePolicy = URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
    request.maximumBodyBytes = HTTPBodyLimits::kMedia;
    HTTPResult result = session_->fetchSynchronously(std::move(request));
    {
        std::lock_guard lock(mutex_);
        ++requests_;
        bytes_ += static_cast<long long>(result.data.size());
    }
    if (result.error) {
        setError(makeAVError(AVErrorUnknown, result.error->localizedDescription(), result.error));
        return false;
    }
    int status = result.response ? result.response->statusCode() : 0;
    {
        std::lock_guard lock(mutex_);
        if (result.response && contentType_.empty()) contentType_ = result.response->mimeType();
    }
    auto contentRange = result.response ? result.response->valueForHTTPHeaderField("Content-Range") : std::nullopt;
    long long first = 0, total = -1;
    if (status == 206 && contentRange && rangeSourceContentRange(*contentRange, &first, &total) && first == offset) {
        chunk_ = std::move(result.data);
        chunkOffset_ = offset;
        if (total >= 0) size_ = total;
        fetched_ = true;
        return true;
    }
    if (status == 200) {
        // The server sends the whole resource whatever the range asked.
        chunk_ = std::move(result.data);
        chunkOffset_ = 0;
        size_ = static_cast<long long>(chunk_.size());
        whole_ = true;
        fetched_ = true;
        return true;
    }
    if (status == 416) {
        // Past the end: the size is what the answer says, or this offset.
        if (contentRange && rangeSourceContentRange(*contentRange, &first, &total) && total >= 0) {
            size_ = total;
        } else {
            size_ = offset;
        }
        chunk_.clear();
        chunkOffset_ = offset;
        fetched_ = true;
        return true;
    }
    std::string reason = status == 206 ? "The server answered a range that was not asked for."
                                       : "HTTP " + std::to_string(status) + ": " +
                                             HTTPResponse::localizedStringForStatusCode(status);
    auto underlying = makeURLError(kURLErrorBadServerResponse, url_.absoluteString(),
                                   Value::dictionary({{kHTTPErrorStatusCodeKey, status}}));
    setError(makeAVError(AVErrorUnknown, reason, underlying));
    return false;
}

long long HTTPRangeSource::readAt(long long offset, std::uint8_t* buffer, long long size) {
    if (offset < 0 || size < 0) return -1;
    if (error()) return -1;
    if (size == 0) return 0;
    if (size_ >= 0 && offset >= size_) return 0;
    auto inChunk = [&] {
        return fetched_ && offset >= chunkOffset_ && offset < chunkOffset_ + static_cast<long long>(chunk_.size());
    };
    if (!inChunk() && !whole_) {
        if (!fetch(offset)) return -1;
    }
    if (!inChunk()) return 0;  // the end of the resource
    long long available = chunkOffset_ + static_cast<long long>(chunk_.size()) - offset;
    long long n = std::min(size, available);
    std::memcpy(buffer, chunk_.data() + (offset - chunkOffset_), static_cast<std::size_t>(n));
    return n;
}

long long HTTPRangeSource::size() {
    if (!fetched_ && !error()) {
        std::uint8_t probe = 0;
        readAt(0, &probe, 1);
    }
    return size_;
}

std::string HTTPRangeSource::head(std::size_t count) {
    std::string bytes(count, '\0');
    long long n = readAt(0, reinterpret_cast<std::uint8_t*>(bytes.data()), static_cast<long long>(count));
    bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return bytes;
}

}  // namespace platform
